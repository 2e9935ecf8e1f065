#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace palvex {

// The packet archive: the subdirectory "ARKISTO" of the working directory
// keeps copies of sessions (index, messages, areas, information file and
// the user's note), each session under a slot 000-999 that is the extension
// of all its files.
inline constexpr int ArchiveSlotCount = 1000;
// The raw view of an archived message file shows at most this many bytes.
inline constexpr qint64 ArchiveRawViewLimit = 30000;

// "ARKISTO" in the working directory, found in any letter case.
QString archiveDirectory(const QString& baseDir);

// The first free slot, or -1 when all 1000 are taken. A slot is taken when
// a message file of any session stands in it.
int firstFreeArchiveSlot(const QString& archiveDir);

// Archiving a session goes in steps, the note asked between them:
// prepareArchive, the note, freeArchiveSlot, copySessionToArchive.
inline const QString ArchiveNotePrompt =
    QStringLiteral("Kirjoita haluamasi viitetiedot arkistoitavalle istunnolle. Jos et halua "
                   "kirjoittaa mitään, paina enter tai ESC");
inline const QString ArchiveNoteTitle = QStringLiteral("Viitetietojen kirjoitus");
inline const QString ArchivedText = QStringLiteral("Viestipaketti siirretty arkistoon.");
inline const QString NotArchivedText = QStringLiteral("Viestipakettia ei arkistoitu.");

// Before the note is asked: creates "ARKISTO" when missing. The refusal
// when it cannot be made or every slot is taken, so that a session that
// cannot be archived asks nothing and overwrites nothing.
[[nodiscard]] FileResult prepareArchive(const QString& baseDir);

// The first free slot, or the refusal of a full archive.
[[nodiscard]] FileValue<int> freeArchiveSlot(const QString& archiveDir);

// The copying of a session into its slot.
struct [[nodiscard]] ArchiveCopy {
    // One message per failed copy, in order, then the failed commit's.
    QStringList failures;
    bool ok() const { return failures.isEmpty(); }
    // The last word: archived or not.
    QString outcomeText() const { return ok() ? ArchivedText : NotArchivedText; }
};

// Copies the session's index, messages, system and information files into
// the slot, keeping their modification times, and writes the note when it
// is not empty. The slot gets all of them or none; the copies are on the
// disk when it succeeds.
ArchiveCopy copySessionToArchive(const QString& baseDir, const QString& sessionId, int slot,
                                 const QString& note);

// One archived session, as the archive window lists it.
struct ArchiveEntry {
    int slot = -1;
    QString fileName;  // "NEWMSG05.002" as it stands in the directory
    QString sessionId; // the two characters in front of its first "."
};
// Every slot 000-999 that holds a message file: the first such file of the
// slot (in directory order) names the entry. In slot order.
QList<ArchiveEntry> listArchive(const QString& archiveDir);

// What the archive window shows of an entry.
struct ArchiveEntryDetails {
    QString bbsName;       // from the archived SYSTEM file, whole
    QDateTime messageTime; // modification time of the archived message file
    qint64 messageBytes = 0;
    qint64 messageCount = 0; // length of the archived index / 11
    bool hasNote = false;
    QByteArray note;           // the whole note file
    QByteArray rawText;        // at most ArchiveRawViewLimit bytes of the message file
    bool rawTruncated = false; // the message file is longer than the raw view
};
ArchiveEntryDetails readArchiveEntry(const QString& archiveDir, const ArchiveEntry& entry);

// A note as the note file holds it, and back: Latin-1 when it can hold the
// text, UTF-8 otherwise; its lines end in CR LF.
QByteArray noteBytes(const QString& note);
QString noteText(const QByteArray& bytes);

// Writes note + CR LF to the note file of the entry, replacing it.
FileResult writeArchiveNote(const QString& archiveDir, const ArchiveEntry& entry,
                            const QString& note);

// Removes every file of the slot, whatever its session.
FileResult deleteArchiveSlot(const QString& archiveDir, int slot);

// True when a session with this id has any of its restored files in the
// working directory.
bool sessionIdInUse(const QString& baseDir, const QString& sessionId);

// Copies the archived files back into the working directory as the session's
// INDEX, NEWMSG, SYSTEM and INFO files, all of them or none: the old files
// of the session stay when any copy fails. An entry archived before its
// session was read has no index: an old index of the id is removed then, so
// that the index is built anew. The settings are not touched here.
FileResult restoreArchivedFiles(const QString& baseDir, const QString& archiveDir,
                                const ArchiveEntry& entry);

// After a restore: IndDat := the stamp of the restored message file and
// LastRead := "1" in the BBS's section, so that the restored index is used
// with its read marks and reading starts at the first message.
[[nodiscard]] bool storeRestoredSessionSettings(const QString& baseDir, const QString& bbsName,
                                                const QString& sessionId);

} // namespace palvex
