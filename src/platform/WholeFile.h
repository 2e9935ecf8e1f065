#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace palvex {

// "Tiedostoa NAME ei voitu kirjoittaa." for the file at path.
QString cannotWriteText(const QString& path);

// Writes a file that is read whole and written back whole: through
// QSaveFile, so that a failure leaves the old file as it was. The file and
// its directory are forced onto the disk before the call returns: what is
// written so is what the user cannot get again (settings, reply headers).
FileResult writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for a file written in pieces: writer writes the whole content to
// the device it is given and returns false when a write failed. The device
// is unbuffered, so every failed write, a full disk included, shows at once.
using WholeFileWriter = std::function<bool(QIODevice& out)>;
FileResult writeWholeFile(const QString& path, const WholeFileWriter& writer);

// Several files replaced together: each is first written under a temporary
// name beside its target (the target's name with ".~uusi"), and only when
// every one of them was written are they renamed into place. A rename
// replaces its target in one step, so a single file needs nothing more.
// For a set of files, a journal naming the set is put in place before the
// first rename: it marks the commit as done. A kill before the journal
// leaves the old files and temporaries that recovery removes (rolled back);
// a kill after it leaves a journal that recovery follows to the end (rolled
// forward), since every temporary was whole before the journal was written.
//
// The journal is the file ".palvex-kirjaus" in the deepest directory that
// holds every target: beside the files in the usual case, the working
// directory for a set that spans it and its ARKISTO. Recovery looks for it
// there: at start in the working directory and its subdirectories, and in
// the target's directory whenever a transaction stages a file.
class FileTransaction {
public:
    // Synced: every file and its directory are forced onto the disk before
    // the commit counts as done, for what the user cannot get again (replies,
    // the archive). NotSynced files survive a kill but not a power cut: what
    // can be built again from elsewhere (the index, the converted packet).
    enum class Sync { NotSynced, Synced };

    explicit FileTransaction(Sync sync = Sync::NotSynced);
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;
    ~FileTransaction();

    // The temporary path for target (a full path), for a caller that writes
    // the file itself, in pieces. Asking again for a target gives the same
    // path. A file that is never written there fails the commit. Empty, and
    // the commit fails with the reason, when the target's directory holds a
    // journal that cannot be followed: its files are left alone.
    QString stage(const QString& target);
    // Writes bytes for target under its temporary name.
    FileResult write(const QString& target, const QByteArray& bytes);
    // Copies source for target under its temporary name, keeping the
    // modification time of source.
    FileResult copy(const QString& source, const QString& target);

    // Puts every staged file in place over its target. Refused, with nothing
    // changed, after a failed write or copy; the message names the file. A
    // rename that fails once the journal is in place leaves the journal, and
    // the commit is completed when the files are next touched.
    FileResult commit();
    // Removes the temporary files; the targets stay as they were.
    void cancel();

private:
    struct Entry {
        QString temp;
        QString target;
    };
    FileResult refuse(const QString& target);

    QList<Entry> m_entries;
    // The directories where a commit cut short has been looked for.
    QStringList m_completedDirs;
    QString m_failure;
    Sync m_sync;
};

// Follows a journal that an interrupted commit left in dir to its end: the
// temporaries it names are renamed over their targets and the journal is
// removed. Nothing to do, and no failure, without a journal. A journal that
// cannot be followed is left with its files, and the message says so.
FileResult completeInterruptedCommit(const QString& dir);

// The recovery at start, before anything reads the files of dirs: first
// every journal in them is followed to its end; then every temporary that
// no journal names is removed, as its commit never counted. A backup
// ".~vanha" of an earlier version of the program whose target is missing is
// the only copy left and takes its name back; beside its target it is
// removed. When a journal cannot be followed nothing is removed.
FileResult recoverInterruptedCommits(const QStringList& dirs);

// A test seam in place of a kill: while one exists, a commit stops after
// the given number of its steps (each a change on the disk: the journal
// written, the journal in place, each file renamed, the journal removed),
// fails, and leaves every file as a killed program would: nothing is
// cleaned up, not even by the transaction's destructor.
class SimulatedKill {
public:
    explicit SimulatedKill(int afterSteps);
    SimulatedKill(const SimulatedKill&) = delete;
    SimulatedKill& operator=(const SimulatedKill&) = delete;
    ~SimulatedKill();

    // True once a commit was stopped.
    bool struck() const { return m_struck; }

private:
    friend class CommitSteps;
    int m_afterSteps;
    bool m_struck = false;
};

} // namespace palvex
