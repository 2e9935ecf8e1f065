#include "ArchiveUnpack.h"

#include "ArchiveTool.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace palvex::tools {

namespace {

// A packet holds a dozen files; far more is no packet but an attack on the
// machine's time.
constexpr zip_int64_t MaxEntries = 10000;
// What the disk must keep free after unpacking, for the session files that
// are written next and for the rest of the system.
constexpr quint64 FreeSpaceMargin = 64ull * 1024 * 1024;

// The archive as named, its file name in any letter case, or with ".ZIP" added.
QString findArchive(const QDir& workingDir, const QString& name) {
    for (const QString& candidate : {name, withZipExtension(name)}) {
        const QFileInfo info(workingDir.absoluteFilePath(candidate));
        const QString found = findPath(info.absolutePath(), info.fileName());
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return QString();
}

// The names below the target, each directory listed once when it is first
// needed and kept up to date as entries are written, so that unpacking takes
// time in proportion to the entries and not to their square.
class TargetNames {
public:
    // The spelling of dir's entry named name in any letter case; name as
    // given when there is none.
    QString spelling(const QString& dir, const QString& name) {
        const QHash<QString, QString>& names = listing(dir);
        return names.value(name.toCaseFolded(), name);
    }
    void add(const QString& dir, const QString& name) {
        listing(dir).insert(name.toCaseFolded(), name);
    }
    // A directory just made: nothing to list.
    void addEmpty(const QString& dir) { m_dirs.insert(dir, {}); }
    // The directories below the target made or checked so far: each is a
    // directory inside the target, and stays one, since no entry is written
    // over a directory. A deep tree is checked once, not once per entry.
    bool checked(const QString& dir) const { return m_checked.contains(dir); }
    void setChecked(const QString& dir) { m_checked.insert(dir); }

private:
    QHash<QString, QString>& listing(const QString& dir) {
        auto found = m_dirs.find(dir);
        if (found != m_dirs.end())
            return *found;
        QHash<QString, QString> names;
        const QStringList entries = QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // Of two names that differ only in letter case, the first in name
        // order is the one found, as everywhere in Palvex.
        for (const QString& entry : entries) {
            const QString key = entry.toCaseFolded();
            if (!names.contains(key))
                names.insert(key, entry);
        }
        return *m_dirs.insert(dir, names);
    }
    QHash<QString, QHash<QString, QString>> m_dirs;
    QSet<QString> m_checked;
};

// The directory of parts below dest, made when missing; each part takes the
// spelling of an existing directory in another letter case. Empty when it
// cannot be made or would lie outside dest through a link: every existing
// part is checked before anything is made below it. root is dest's
// canonical path, found once for all the entries.
QString makeDirectories(const QString& dest, const QString& root, const QStringList& parts,
                        TargetNames& names) {
    QString dir = dest;
    for (const QString& part : parts) {
        const QString spelled = names.spelling(dir, part);
        const QString next = joinInside(dest, dir, {spelled});
        if (next.isEmpty())
            return QString();
        if (names.checked(next)) {
            dir = next;
            continue;
        }
        const QFileInfo info(next);
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir() || !isInside(info.canonicalFilePath(), root))
                return QString();
        } else if (QDir().mkdir(next)) {
            names.add(dir, spelled);
            names.addEmpty(next);
        } else {
            return QString();
        }
        names.setChecked(next);
        dir = next;
    }
    return dir;
}

// A new file beside target for its contents, under a name that no file
// has, opened for writing.
bool openBeside(const QString& target, QFile& out) {
    for (int i = 0; i < 1000; ++i) {
        out.setFileName(target + QStringLiteral(".~purku") + (i ? QString::number(i) : QString()));
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!out.exists())
            return false; // not a clash of names: the directory takes no file
    }
    return false;
}

// Puts the whole file in the target's place, over an older one.
bool replaceWith(const QString& temp, const QString& target) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    return !error;
}

// The message of a failure; empty when the entry is in place.
QString extractEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat,
                     const QString& target) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return QStringLiteral("tiedostoa %1 ei voi lukea arkistosta: %2")
            .arg(target, QString::fromLocal8Bit(zip_strerror(archive)));
    // A link in the target's place is replaced, never followed.
    if (QFileInfo(target).isSymLink())
        QFile::remove(target);
    QFile out;
    bool ok = openBeside(target, out);
    const auto cancel = [&out] {
        if (out.isOpen() || out.exists())
            out.remove();
    };
    char buffer[65536];
    zip_int64_t got = 0;
    quint64 written = 0;
    bool overSize = false;
    while (ok && (got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
        // The free space was checked for the size the archive declares:
        // an entry that unpacks to more is damaged or made to fill the disk.
        written += quint64(got);
        if (written > stat.size) {
            overSize = true;
            break;
        }
        ok = out.write(buffer, got) == got;
    }
    const bool readOk = got >= 0 && !overSize;
    const QString readError = overSize ? QStringLiteral("purkautuu ilmoitettua kokoa suuremmaksi")
                                       : QString::fromLocal8Bit(zip_file_strerror(entry));
    zip_fclose(entry);
    if (!readOk) {
        cancel();
        return QStringLiteral("arkisto on vahingoittunut (%1): %2")
            .arg(QFileInfo(target).fileName(), readError);
    }
    // What is buffered goes out first (a full disk shows here too), so that
    // the time set afterwards stays.
    ok = ok && out.flush();
    const QString writeError = out.errorString();
    if (ok && stat.valid & ZIP_STAT_MTIME)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime),
                        QFileDevice::FileModificationTime);
    if (ok) {
        out.close();
        ok = out.error() == QFileDevice::NoError;
    }
    if (!ok || !replaceWith(out.fileName(), target)) {
        const QString why = ok ? QStringLiteral("tiedostoa ei voi siirtää paikalleen") : writeError;
        cancel();
        return QStringLiteral("tiedostoa %1 ei voi kirjoittaa: %2").arg(target, why);
    }
    return QString();
}

// Reads the whole entry into bytes, with the words and the checks of
// extractEntry; the message of a failure, empty when it is read.
QString readEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const QString& target,
                  QByteArray& bytes) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return QStringLiteral("tiedostoa %1 ei voi lukea arkistosta: %2")
            .arg(target, QString::fromLocal8Bit(zip_strerror(archive)));
    bytes = QByteArray(qsizetype(stat.size), Qt::Uninitialized);
    qsizetype have = 0;
    zip_int64_t got = 0;
    while (have < bytes.size() &&
           (got = zip_fread(entry, bytes.data() + have, zip_uint64_t(bytes.size() - have))) > 0)
        have += qsizetype(got);
    // The end of the entry is read too: the checksum is tested there, and
    // one byte more than the archive declares is damage, as in extractEntry.
    if (got >= 0 && have == bytes.size()) {
        char extra = 0;
        got = zip_fread(entry, &extra, 1);
    }
    const bool overSize = got > 0;
    const bool readOk = got == 0;
    const QString readError = overSize ? QStringLiteral("purkautuu ilmoitettua kokoa suuremmaksi")
                                       : QString::fromLocal8Bit(zip_file_strerror(entry));
    zip_fclose(entry);
    if (!readOk) {
        bytes = QByteArray();
        return QStringLiteral("arkisto on vahingoittunut (%1): %2")
            .arg(QFileInfo(target).fileName(), readError);
    }
    bytes.truncate(have);
    return QString();
}

// An entry as checked before anything is written.
struct Entry {
    EntryPath path;
    zip_stat_t stat;
};

} // namespace

UnpackResult unpackArchive(const QString& workingDir, const QString& archiveName,
                           const QString& destName, HeldEntry* held) {
    const auto fail = [](const QString& message) { return UnpackResult{message}; };
    const QDir working(workingDir);
    const QString archivePath = findArchive(working, archiveName);
    if (archivePath.isEmpty())
        return fail(QStringLiteral("arkistoa %1 ei löydy").arg(archiveName));

    const QString dest = QDir::cleanPath(
        working.absoluteFilePath(destName.isEmpty() ? QStringLiteral(".") : destName));
    if (!QDir().mkpath(dest))
        return fail(QStringLiteral("hakemistoa %1 ei voi luoda").arg(dest));

    int code = 0;
    zip_t* archive =
        zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return fail(QStringLiteral("arkisto %1 on vahingoittunut tai ei ole ZIP-arkisto: %2")
                        .arg(archiveName, zipErrorText(code)));
    const auto refuse = [archive, fail](const QString& message) {
        zip_discard(archive);
        return fail(message);
    };

    // Every entry is checked before the first file is written.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > MaxEntries)
        return refuse(QStringLiteral("arkistossa on %1 tiedostoa, enintään %2 hyväksytään; "
                                     "mitään ei purettu")
                          .arg(count)
                          .arg(MaxEntries));
    QList<Entry> entries;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        Entry entry{entryPath(name), {}};
        if (entry.path.tooLong)
            return refuse(QStringLiteral("arkiston nimessä \"%1\" on yli %2 merkin osa; mitään "
                                         "ei purettu")
                              .arg(name)
                              .arg(MaxNamePartBytes));
        if (!entry.path.safe)
            return refuse(QStringLiteral("arkiston nimi \"%1\" osoittaa kohdehakemiston "
                                         "ulkopuolelle; mitään ei purettu")
                              .arg(name));
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &entry.stat) != 0 ||
            !(entry.stat.valid & ZIP_STAT_SIZE))
            return refuse(QStringLiteral("arkisto on vahingoittunut: tiedoston \"%1\" kokoa ei "
                                         "voi lukea; mitään ei purettu")
                              .arg(name));
        if (!entry.path.isDirectory)
            total = entry.stat.size > ~quint64(0) - total ? ~quint64(0) : total + entry.stat.size;
        entries << entry;
    }
    // The standard library asks the file system alone; QStorageInfo also
    // reads the whole table of mounts, which costs more than a small packet's
    // unpacking.
    std::error_code spaceError;
    const std::filesystem::space_info space =
        std::filesystem::space(QFileInfo(dest).filesystemFilePath(), spaceError);
    const qint64 available =
        spaceError || space.available > quint64(std::numeric_limits<qint64>::max())
            ? -1
            : qint64(space.available);
    if (available >= 0 &&
        (total > quint64(available) || quint64(available) - total < FreeSpaceMargin))
        return refuse(QStringLiteral("arkiston tiedostot vievät purettuina %1 Mt, levyllä on "
                                     "vapaana %2 Mt; purku jättäisi levylle alle %3 Mt. "
                                     "Mitään ei purettu")
                          .arg(total / (1024 * 1024))
                          .arg(quint64(available) / (1024 * 1024))
                          .arg(FreeSpaceMargin / (1024 * 1024)));

    const QString heldKey = held ? held->name.toCaseFolded() : QString();
    std::optional<QByteArray> heldBytes;
    TargetNames names;
    // No entry can change what dest itself is: each lands below it.
    const QString root = QFileInfo(dest).canonicalFilePath();
    for (zip_int64_t i = 0; i < count; ++i) {
        const EntryPath& path = entries[i].path;
        if (path.parts.isEmpty())
            continue;
        const QStringList dirs =
            path.isDirectory ? path.parts : path.parts.mid(0, path.parts.size() - 1);
        const QString dir = makeDirectories(dest, root, dirs, names);
        if (dir.isEmpty())
            return refuse(QStringLiteral("hakemistoa %1 ei voi luoda kohdehakemistoon")
                              .arg(dirs.join(QLatin1Char('/'))));
        if (path.isDirectory)
            continue;
        const QString spelled = names.spelling(dir, path.parts.last());
        const QString target = joinInside(dest, dir, {spelled});
        if (target.isEmpty() || QFileInfo(target).isDir())
            return refuse(
                QStringLiteral("%1 on hakemisto, tiedostoa ei voi purkaa sen päälle").arg(target));
        const bool heldName =
            held && path.parts.size() == 1 && path.parts.last().toCaseFolded() == heldKey;
        if (heldName && entries[i].stat.size <= HeldEntry::MaxHeldBytes) {
            QByteArray bytes;
            if (const QString failed =
                    readEntry(archive, zip_uint64_t(i), entries[i].stat, target, bytes);
                !failed.isEmpty())
                return refuse(failed);
            heldBytes = std::move(bytes);
            continue;
        }
        // A later file of the name, too large to hold, replaces the held one.
        if (heldName)
            heldBytes.reset();
        if (const QString failed = extractEntry(archive, zip_uint64_t(i), entries[i].stat, target);
            !failed.isEmpty())
            return refuse(failed);
        names.add(dir, spelled);
    }
    zip_discard(archive);
    if (held)
        held->bytes = std::move(heldBytes);
    return UnpackResult{};
}

} // namespace palvex::tools
