#include "WholeFile.h"

#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace palvex {

namespace {

// The temporary name of a target: beside it, so that the rename stays on
// one file system, and with an extension that no pattern of the program's
// own files matches. Earlier versions of the program also kept the old
// file under the backup name while they renamed.
const QString TempSuffix = QStringLiteral(".~uusi");
const QString OldBackupSuffix = QStringLiteral(".~vanha");

// The journal of a commit: its first line, the targets one a line (their
// paths from the journal's directory, percent-encoded), and its last line.
const QString JournalName = QStringLiteral(".palvex-kirjaus");
const QByteArray JournalFirstLine = "PALVEX-KIRJAUS 1";
const QByteArray JournalLastLine = "LOPPU";

QString tempPathFor(const QString& target) {
    return target + TempSuffix;
}

QString directoryOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString keptText() {
    return QStringLiteral(" Vanhat tiedostot jätettiin ennalleen.");
}

QString completedLaterText() {
    return QStringLiteral(" Tallennus viedään loppuun, kun tiedostoja seuraavan kerran "
                          "käsitellään.");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size();
}

// The deepest directory that holds every target.
QString commonDirectory(const QStringList& targets) {
    // Mostly the files of a set stand side by side.
    const QString first = directoryOf(targets.first());
    if (std::all_of(targets.cbegin(), targets.cend(),
                    [&first](const QString& target) { return directoryOf(target) == first; }))
        return QDir::cleanPath(first);
    QStringList common = QDir::cleanPath(first).split(QLatin1Char('/'));
    for (const QString& target : targets) {
        const QStringList parts = QDir::cleanPath(directoryOf(target)).split(QLatin1Char('/'));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same])
            ++same;
        common = common.mid(0, same);
    }
    const QString dir = common.join(QLatin1Char('/'));
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

QByteArray journalBytes(const QString& dir, const QStringList& targets) {
    QByteArray bytes = JournalFirstLine + '\n';
    for (const QString& target : targets) {
        const QFileInfo info(target);
        // A file beside the journal is named by its name alone.
        const QString relative = info.absolutePath() == dir
                                     ? info.fileName()
                                     : QDir(dir).relativeFilePath(info.absoluteFilePath());
        bytes += relative.toUtf8().toPercentEncoding("/") + '\n';
    }
    return bytes + JournalLastLine + '\n';
}

// The targets named by a journal in dir; nothing when it is not one.
std::optional<QStringList> journalTargets(const QString& dir, const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    if (lines.first() != JournalFirstLine || lines.last() != JournalLastLine)
        return std::nullopt;
    QStringList targets;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QString relative = QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i]));
        if (relative.isEmpty() || QDir::isAbsolutePath(relative))
            return std::nullopt;
        targets << QDir(dir).absoluteFilePath(relative);
    }
    return targets;
}

SimulatedKill* activeKill = nullptr;

} // namespace

// Counts the steps of one commit for a SimulatedKill.
class CommitSteps {
public:
    // True when a simulated kill stops the commit before its next step.
    bool stopHere() const {
        if (!activeKill || m_taken < activeKill->m_afterSteps)
            return false;
        activeKill->m_struck = true;
        return true;
    }
    // Counts a step taken; true when the commit stops after it.
    bool took() {
        ++m_taken;
        return stopHere();
    }

private:
    int m_taken = 0;
};

namespace {

FileResult killedResult() {
    return {QStringLiteral("Tallennus pysäytettiin kesken.")};
}

// Renames what the journal in dir names into place, and removes the
// journal: the second half of every commit of several files, and the whole
// of its recovery. A temporary that is gone was already renamed.
FileResult followJournal(const QString& dir, const QStringList& targets, bool sync,
                         CommitSteps* steps) {
    QStringList dirs;
    for (const QString& target : targets) {
        const QString temp = tempPathFor(target);
        // The rename is tried first: the temporary is mostly there.
        if (!renameFile(temp, target) && QFileInfo::exists(temp))
            return {cannotWriteText(target) + completedLaterText()};
        if (steps && steps->took())
            return killedResult();
        if (sync && !dirs.contains(directoryOf(target)))
            dirs << directoryOf(target);
    }
    if (sync) {
        for (const QString& d : dirs) {
            if (!syncDirectory(d))
                return {cannotWriteText(targets.first()) + completedLaterText()};
        }
    }
    const QString journal = QDir(dir).filePath(JournalName);
    if (!QFile::remove(journal))
        return {cannotWriteText(journal) + completedLaterText()};
    if (steps && steps->took())
        return killedResult();
    // A journal that came back after a crash would find nothing to rename,
    // but could name a later set's temporaries: its removal is forced too.
    if (sync && !syncDirectory(dir))
        return {cannotWriteText(targets.first())};
    return {};
}

} // namespace

QString cannotWriteText(const QString& path) {
    return QStringLiteral("Tiedostoa %1 ei voitu kirjoittaa.").arg(QFileInfo(path).fileName());
}

FileResult writeWholeFile(const QString& path, const QByteArray& bytes) {
    return writeWholeFile(path,
                          [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

FileResult writeWholeFile(const QString& path, const WholeFileWriter& writer) {
    // Unbuffered: a buffered QSaveFile loses the error of its last flush and
    // commits a cut file when the disk is full. An uncommitted QSaveFile
    // discards its temporary file. The commit forces the file onto the disk
    // before renaming it; the rename itself is in the directory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writer(file) ||
        !file.commit() || !syncDirectory(directoryOf(path)))
        return {cannotWriteText(path)};
    return {};
}

FileTransaction::FileTransaction(Sync sync) : m_sync(sync) {}

FileTransaction::~FileTransaction() {
    cancel();
}

QString FileTransaction::stage(const QString& target) {
    for (const Entry& e : m_entries) {
        if (e.target == target)
            return e.temp;
    }
    // A temporary left behind may belong to a commit that a kill cut short:
    // that commit is completed first, once for each directory. One that no
    // journal names never counted and must not pass for this transaction's
    // file.
    const QString dir = directoryOf(target);
    if (!m_completedDirs.contains(dir)) {
        if (const FileResult done = completeInterruptedCommit(dir); !done.ok()) {
            if (m_failure.isEmpty())
                m_failure = done.error;
            return QString();
        }
        m_completedDirs << dir;
    }
    const QString temp = tempPathFor(target);
    QFile::remove(temp);
    m_entries.append({temp, target});
    return temp;
}

FileResult FileTransaction::write(const QString& target, const QByteArray& bytes) {
    if (!writeAll(stage(target), bytes)) {
        if (m_failure.isEmpty())
            m_failure = cannotWriteText(target);
        return {cannotWriteText(target)};
    }
    return {};
}

FileResult FileTransaction::copy(const QString& source, const QString& target) {
    if (!copyFileKeepTime(source, stage(target))) {
        if (m_failure.isEmpty())
            m_failure = cannotWriteText(target);
        return {cannotWriteText(target)};
    }
    return {};
}

FileResult FileTransaction::refuse(const QString& target) {
    cancel();
    return {cannotWriteText(target) + keptText()};
}

FileResult FileTransaction::commit() {
    // A commit of this transaction that stops half done leaves a journal of
    // its own, to be completed before a file is staged again.
    m_completedDirs.clear();
    if (!m_failure.isEmpty())
        return {m_failure + keptText()};
    const bool sync = m_sync == Sync::Synced;
    QStringList targets;
    for (const Entry& e : m_entries) {
        if (!QFileInfo(e.temp).isFile() || QFileInfo(e.target).isDir() ||
            (sync && !syncFile(e.temp)))
            return refuse(e.target);
        targets << e.target;
    }
    if (targets.isEmpty())
        return {};

    // From here on a kill leaves the files as they are at that moment.
    CommitSteps steps;
    const auto killed = [this] {
        m_entries.clear();
        return killedResult();
    };
    if (steps.stopHere())
        return killed();

    if (targets.size() == 1) {
        const Entry e = m_entries.first();
        if (!renameFile(e.temp, e.target))
            return refuse(e.target);
        m_entries.clear();
        if (steps.took())
            return killed();
        if (sync && !syncDirectory(directoryOf(e.target)))
            return {cannotWriteText(e.target)};
        return {};
    }

    const QString dir = commonDirectory(targets);
    const QString journal = QDir(dir).filePath(JournalName);
    const QString journalTemp = tempPathFor(journal);
    // A journal of an earlier commit there must not be written over.
    if (const FileResult earlier = completeInterruptedCommit(dir); !earlier.ok()) {
        cancel();
        return earlier;
    }
    QFile journalFile(journalTemp);
    const QByteArray bytes = journalBytes(dir, targets);
    const bool written = journalFile.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         journalFile.write(bytes) == bytes.size() && syncToDisk(journalFile);
    journalFile.close();
    if (!written) {
        QFile::remove(journalTemp);
        return refuse(journal);
    }
    if (steps.took())
        return killed();
    if (!renameFile(journalTemp, journal) || !syncDirectory(dir)) {
        QFile::remove(journal);
        QFile::remove(journalTemp);
        return refuse(journal);
    }
    // The commit counts from here: the temporaries are the new files and
    // are never removed again.
    m_entries.clear();
    if (steps.took())
        return killed();
    return followJournal(dir, targets, sync, &steps);
}

void FileTransaction::cancel() {
    for (const Entry& e : m_entries)
        QFile::remove(e.temp);
    m_entries.clear();
    m_completedDirs.clear();
    m_failure.clear();
}

FileResult completeInterruptedCommit(const QString& dir) {
    const QString journal = QDir(dir).filePath(JournalName);
    if (!QFileInfo(journal).isFile())
        return {};
    QFile file(journal);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::optional<QStringList> targets =
        file.error() == QFileDevice::NoError ? journalTargets(dir, bytes) : std::nullopt;
    if (!targets)
        return {QStringLiteral("Keskeytynyttä tallennusta ei voitu viedä loppuun: tiedosto %1 on "
                               "vahingoittunut. Sen nimeämät tiedostot jätettiin ennalleen.")
                    .arg(QDir::toNativeSeparators(journal))};
    // Whether the set was synced is not known: it is synced now.
    return followJournal(dir, *targets, true, nullptr);
}

FileResult recoverInterruptedCommits(const QStringList& dirs) {
    for (const QString& dir : dirs) {
        if (const FileResult done = completeInterruptedCommit(dir); !done.ok())
            return done;
    }
    for (const QString& dir : dirs) {
        const QDir d(dir);
        const QStringList names =
            d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : names) {
            const QString path = d.filePath(name);
            if (name.endsWith(TempSuffix, Qt::CaseInsensitive)) {
                QFile::remove(path);
            } else if (name.endsWith(OldBackupSuffix, Qt::CaseInsensitive)) {
                const QString target = path.chopped(OldBackupSuffix.size());
                if (QFileInfo::exists(target))
                    QFile::remove(path);
                else if (!renameFile(path, target))
                    return {QStringLiteral("Tiedostoa %1 ei voitu palauttaa nimelle %2.")
                                .arg(name, QFileInfo(target).fileName())};
            }
        }
    }
    return {};
}

SimulatedKill::SimulatedKill(int afterSteps) : m_afterSteps(afterSteps) {
    activeKill = this;
}

SimulatedKill::~SimulatedKill() {
    activeKill = nullptr;
}

} // namespace palvex
