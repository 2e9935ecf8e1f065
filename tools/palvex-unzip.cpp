// palvex-unzip -o ARCHIVE [DESTDIR]
// Extracts every entry of a ZIP archive into DESTDIR (or the current
// directory), overwriting files of the same name in any letter case.
// An archive with an entry that would land outside DESTDIR is refused as
// a whole before anything is written.

#include "ArchiveTool.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

using namespace palvex;
using namespace palvex::tools;

namespace {

const QString Program = QStringLiteral("palvex-unzip");

// The archive as named, its file name in any letter case, or with ".ZIP" added.
QString findArchive(const QString& name) {
    for (const QString& candidate : {name, withZipExtension(name)}) {
        const QFileInfo info(QDir::current().absoluteFilePath(candidate));
        const QString found = findPath(info.absolutePath(), info.fileName());
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return QString();
}

bool isInside(const QString& path, const QString& root) {
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The directory of parts below dest, made when missing; each part takes the
// spelling of an existing directory in another letter case. Empty when it
// cannot be made or would lie outside dest through a link: every existing
// part is checked before anything is made below it.
QString makeDirectories(const QString& dest, const QStringList& parts) {
    const QString root = QFileInfo(dest).canonicalFilePath();
    QString dir = dest;
    for (const QString& part : parts) {
        dir = resolvePath(dir, part);
        const QFileInfo info(dir);
        if (info.exists()) {
            if (!info.isDir() || !isInside(info.canonicalFilePath(), root))
                return QString();
        } else if (!QDir().mkdir(dir)) {
            return QString();
        }
    }
    return dir;
}

int extractEntry(zip_t* archive, zip_uint64_t index, const QString& target) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return fail(Program, QStringLiteral("tiedostoa %1 ei voi lukea arkistosta: %2")
                                 .arg(target, QString::fromLocal8Bit(zip_strerror(archive))));
    // A link in the target's place is replaced, never followed.
    if (QFileInfo(target).isSymLink())
        QFile::remove(target);
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[65536];
    zip_int64_t got = 0;
    while (ok && (got = zip_fread(entry, buffer, sizeof buffer)) > 0)
        ok = out.write(buffer, got) == got;
    const bool readOk = got >= 0;
    const QString readError = QString::fromLocal8Bit(zip_file_strerror(entry));
    zip_fclose(entry);
    if (!readOk) {
        out.cancelWriting();
        return fail(Program, QStringLiteral("arkisto on vahingoittunut (%1): %2")
                                 .arg(QFileInfo(target).fileName(), readError));
    }
    if (!ok || !out.commit())
        return fail(
            Program,
            QStringLiteral("tiedostoa %1 ei voi kirjoittaa: %2").arg(target, out.errorString()));
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
        QFile written(target);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime),
                                QFileDevice::FileModificationTime);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList args = argumentsOf(argc, argv);
    if (args.size() < 2 || args.size() > 3 ||
        args[0].compare(QLatin1String("-o"), Qt::CaseInsensitive) != 0)
        return fail(Program, QStringLiteral("käyttö: palvex-unzip -o ARKISTO [HAKEMISTO]"));

    const QString archivePath = findArchive(args[1]);
    if (archivePath.isEmpty())
        return fail(Program, QStringLiteral("arkistoa %1 ei löydy").arg(args[1]));

    const QString dest = QDir::cleanPath(
        QDir::current().absoluteFilePath(args.size() > 2 ? args[2] : QStringLiteral(".")));
    if (!QDir().mkpath(dest))
        return fail(Program, QStringLiteral("hakemistoa %1 ei voi luoda").arg(dest));

    int code = 0;
    zip_t* archive =
        zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return fail(Program,
                    QStringLiteral("arkisto %1 on vahingoittunut tai ei ole ZIP-arkisto: %2")
                        .arg(args[1], zipErrorText(code)));

    // Every name is checked before the first file is written.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QList<EntryPath> paths;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        EntryPath path = entryPath(name);
        if (!path.safe) {
            zip_discard(archive);
            return fail(Program, QStringLiteral("arkiston nimi \"%1\" osoittaa kohdehakemiston "
                                                "ulkopuolelle; mitään ei purettu")
                                     .arg(name));
        }
        paths << path;
    }

    for (zip_int64_t i = 0; i < count; ++i) {
        const EntryPath& path = paths[i];
        if (path.parts.isEmpty())
            continue;
        const QStringList dirs =
            path.isDirectory ? path.parts : path.parts.mid(0, path.parts.size() - 1);
        const QString dir = makeDirectories(dest, dirs);
        if (dir.isEmpty()) {
            zip_discard(archive);
            return fail(Program, QStringLiteral("hakemistoa %1 ei voi luoda kohdehakemistoon")
                                     .arg(dirs.join(QLatin1Char('/'))));
        }
        if (path.isDirectory)
            continue;
        const QString target = resolvePath(dir, path.parts.last());
        if (QFileInfo(target).isDir()) {
            zip_discard(archive);
            return fail(
                Program,
                QStringLiteral("%1 on hakemisto, tiedostoa ei voi purkaa sen päälle").arg(target));
        }
        if (const int failed = extractEntry(archive, zip_uint64_t(i), target)) {
            zip_discard(archive);
            return failed;
        }
    }
    zip_discard(archive);
    return 0;
}
