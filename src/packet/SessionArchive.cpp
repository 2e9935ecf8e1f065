/*
 * Copies sessions into numbered archive slots and back, and lists, describes, annotates and
 * deletes the slots. A slot is known by the three-digit extension of its files, and archivedFiles
 * pairs each session file name with its name in the slot. Nothing is remembered between calls:
 * every function looks at the directories anew. To archive, prepareArchive comes first, as it
 * creates the directory; freeArchiveSlot then gives the slot that copySessionToArchive fills.
 */
#include "SessionArchive.h"

#include "IniFile.h"
#include "MessageIndex.h"
#include "SessionFileNames.h"
#include "SessionList.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace palvex {

namespace {

const QString ArchiveFullText =
    QStringLiteral("Arkisto on täynnä: kaikki 1000 arkistopaikkaa (000-999) ovat käytössä. "
                   "Istuntoa ei arkistoitu. Tuhoa arkistosta vanhoja viestipaketteja tai siirrä "
                   "niitä luettavaksi ja yritä sitten uudelleen.");

// The slot named by the extension of a file name: three decimal digits.
int slotOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.size() - dot - 1 != 3)
        return -1;
    bool ok = false;
    const int slot = fileName.mid(dot + 1).toInt(&ok);
    // The number conversion also takes a sign, so an extension such as "+12" would pass as slot 12
    // without the digit test.
    return ok && fileName.at(dot + 1).isDigit() ? slot : -1;
}

} // namespace

QString archiveDirectory(const QString& baseDir) {
    return resolvePath(baseDir, ArchiveDirectoryName);
}

// Gives the lowest free slot, so gaps are filled first: with 0, 1 and 3 taken the result is 2. It
// is -1 when all are taken.
int firstFreeArchiveSlot(const QString& archiveDir) {
    // One look at the directory instead of one search per slot.
    QSet<int> taken;
    for (const QString& name : findFiles(archiveDir, ArchiveMessageFilesPattern)) {
        const int slot = slotOf(name);
        // The wide search pattern only gathers candidates; a name takes a slot only when it also
        // matches that slot's own pattern.
        if (slot >= 0 && matchesDosPattern(name, archiveSlotTakenPattern(slot)))
            taken.insert(slot);
    }
    for (int slot = 0; slot < ArchiveSlotCount; ++slot) {
        if (!taken.contains(slot))
            return slot;
    }
    return -1;
}

FileResult prepareArchive(const QString& baseDir) {
    const QString archiveDir = archiveDirectory(baseDir);
    if (!directoryExists(archiveDir) && !makeDirectory(archiveDir))
        return {QStringLiteral("Arkistohakemistoa ") + QDir::toNativeSeparators(archiveDir) +
                QStringLiteral(" ei voitu luoda. Istuntoa ei arkistoitu.")};
    // Only the error is passed on, so that a full archive is reported before copying starts. The
    // slot found is not reserved; the caller has to ask for it again.
    return {freeArchiveSlot(archiveDir).error};
}

FileValue<int> freeArchiveSlot(const QString& archiveDir) {
    const int slot = firstFreeArchiveSlot(archiveDir);
    return slot < 0 ? FileValue<int>::failed(ArchiveFullText) : FileValue<int>::of(slot);
}

// Failures are gathered over all files instead of ending at the first, so that the caller can show
// every file concerned.
ArchiveCopy copySessionToArchive(const QString& baseDir, const QString& sessionId, int slot,
                                 const QString& note) {
    const QString archiveDir = archiveDirectory(baseDir);
    // The slot's files are put in place together, so that a slot is whole or
    // not there: a slot with some of its files would show a broken entry, or
    // none at all while its files wait to mix with the next session's. The
    // session's files are removed once it is packed, so the copies are on
    // the disk before the archiving counts as done.
    QStringList failed;
    FileTransaction transaction(FileTransaction::Sync::Synced);
    for (const ArchivedFile& file : archivedFiles(sessionId, slot)) {
        const QString source = findPath(baseDir, file.sessionName);
        // A session not read yet has no index; it is built when the
        // session is read again.
        if (source.isEmpty() && (file.optional || file.sessionName == indexFileName(sessionId)))
            continue;
        const QString target = resolvePath(archiveDir, file.archiveName);
        if (source.isEmpty() || !transaction.copy(source, target).ok())
            failed << (source.isEmpty() ? file.sessionName : QFileInfo(source).fileName());
    }
    // The note joins the same transaction, so it appears together with the files it describes. An
    // empty note creates no file.
    if (failed.isEmpty() && !note.isEmpty()) {
        const QString target = resolvePath(archiveDir, archiveNoteName(sessionId, slot));
        if (!transaction.write(target, noteBytes(note) + "\r\n").ok())
            failed << QFileInfo(target).fileName();
    }
    ArchiveCopy copy;
    for (const QString& name : failed)
        copy.failures << QStringLiteral("Tiedoston ") + name +
                             QStringLiteral(" kopiointi ei onnistunut.");
    // One failed file is enough to skip the commit. The failures are therefore either those of
    // single files or the one error of the commit, not both.
    if (failed.isEmpty()) {
        const FileResult committed = transaction.commit();
        if (!committed.ok())
            copy.failures << committed.error;
    }
    return copy;
}

QList<ArchiveEntry> listArchive(const QString& archiveDir) {
    QList<ArchiveEntry> entries;
    QSet<int> seen;
    // findFiles gives directory order: the first file of a slot names it.
    for (const QString& name : findFiles(archiveDir, ArchiveAnyEntryPattern)) {
        const int slot = slotOf(name);
        // A slot counts as seen only after a name has passed all three tests, so a file that does
        // not match the entry pattern does not hide a later one that does.
        if (slot < 0 || seen.contains(slot) || !matchesDosPattern(name, archiveEntryPattern(slot)))
            continue;
        seen.insert(slot);
        entries.append({slot, name, sessionIdOf(name)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.slot < b.slot; });
    return entries;
}

ArchiveEntryDetails readArchiveEntry(const QString& archiveDir, const ArchiveEntry& entry) {
    ArchiveEntryDetails details;
    const QList<ArchivedFile> files = archivedFiles(entry.sessionId, entry.slot);
    // The positions in the list matter here: 2 must be the file that holds the BBS name and 0,
    // used below, the index. Reordering archivedFiles would break both reads without an error.
    details.bbsName = readBbsName(resolvePath(archiveDir, files[2].archiveName));

    const QFileInfo index(resolvePath(archiveDir, files[0].archiveName));
    // Index records have a fixed size, so the file size gives the message count without reading
    // the file. An entry with no index shows 0.
    details.messageCount = index.isFile() ? index.size() / IndexRecordSize : 0;

    QFile messages(resolvePath(archiveDir, entry.fileName));
    const QFileInfo messageInfo(messages.fileName());
    details.messageTime = messageInfo.lastModified();
    details.messageBytes = messageInfo.size();
    // The time and size above come from the directory, so they are filled in even when the file
    // cannot be opened.
    if (messages.open(QIODevice::ReadOnly)) {
        details.rawText = messages.read(ArchiveRawViewLimit);
        details.rawTruncated = messageInfo.size() > ArchiveRawViewLimit;
    }

    QFile note(resolvePath(archiveDir, archiveNoteName(entry.sessionId, entry.slot)));
    if (note.exists() && note.open(QIODevice::ReadOnly)) {
        // Tells an empty note from a missing one, as the text alone cannot.
        details.hasNote = true;
        details.note = note.readAll();
    }
    return details;
}

QByteArray noteBytes(const QString& typed) {
    // Lines end in CR LF on disk, whatever the note box gives.
    QString note = typed;
    // Everything is brought to LF first; otherwise a CR LF already there would become CR CR LF in
    // the next step.
    note.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    note.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // One character above 0xFF turns the whole note into UTF-8. A note with "ä" alone stores it as
    // E4, but with "€" also in the text the same letter is stored as C3 A4.
    for (const QChar c : note) {
        if (c.unicode() > 0xFF)
            return note.toUtf8();
    }
    return note.toLatin1();
}

// Reverses noteBytes without any mark in the file: UTF-8 is tried first, and bytes that are not
// valid UTF-8 are read as Latin-1. An E4 followed by CR is such a case.
QString noteText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Unlike the copying of a session, this writes a file for an empty note too, holding just CR LF.
FileResult writeArchiveNote(const QString& archiveDir, const ArchiveEntry& entry,
                            const QString& note) {
    return writeWholeFile(resolvePath(archiveDir, archiveNoteName(entry.sessionId, entry.slot)),
                          noteBytes(note) + "\r\n");
}

// Ends at the first file that cannot be deleted; those deleted before it stay deleted. A slot
// without files counts as success.
FileResult deleteArchiveSlot(const QString& archiveDir, int slot) {
    for (const QString& name : findFiles(archiveDir, archiveSlotPattern(slot))) {
        if (!deleteFile(QDir(archiveDir).filePath(name)))
            return {QStringLiteral("Tiedostoa ") + name +
                    QStringLiteral(" ei voitu poistaa arkistosta.")};
    }
    return {};
}

bool sessionIdInUse(const QString& baseDir, const QString& sessionId) {
    // Only the session names are looked at, so slot 0 merely fills the argument. One file found is
    // enough, an optional one included.
    for (const ArchivedFile& file : archivedFiles(sessionId, 0)) {
        if (!findPath(baseDir, file.sessionName).isEmpty())
            return true;
    }
    return false;
}

// Copies are gathered first and committed together, and old files are deleted only after that. A
// failed copy or commit thus returns before any leftover of an earlier session is removed.
FileResult restoreArchivedFiles(const QString& baseDir, const QString& archiveDir,
                                const ArchiveEntry& entry) {
    const QList<ArchivedFile> files = archivedFiles(entry.sessionId, entry.slot);
    const QString indexName = indexFileName(entry.sessionId);
    bool withoutIndex = false;
    // An optional file the entry lacks must not be left from another session
    // of the same id.
    QStringList absentOptional;
    // A moved entry leaves the archive once it is restored: the restored
    // files are on the disk before that.
    FileTransaction transaction(FileTransaction::Sync::Synced);
    for (const ArchivedFile& file : files) {
        const QString source = findPath(archiveDir, file.archiveName);
        if (source.isEmpty() && file.sessionName == indexName) {
            withoutIndex = true;
            continue;
        }
        if (source.isEmpty() && file.optional) {
            absentOptional << file.sessionName;
            continue;
        }
        // A required file that was not found is still handed to copy, under its plain archive
        // name, so that an error about it comes from there.
        const FileResult copied = transaction.copy(
            source.isEmpty() ? QDir(archiveDir).filePath(file.archiveName) : source,
            resolvePath(baseDir, file.sessionName));
        if (!copied.ok())
            return copied;
    }
    const FileResult committed = transaction.commit();
    if (!committed.ok())
        return committed;
    for (const QString& name : absentOptional) {
        const QString old = findPath(baseDir, name);
        if (!old.isEmpty() && !deleteFile(old))
            return {QStringLiteral("Vanhaa tiedostoa ") + QFileInfo(old).fileName() +
                    QStringLiteral(" ei voitu poistaa.")};
    }
    // An index left from another session of this id would describe other messages than those just
    // restored.
    if (withoutIndex) {
        const QString oldIndex = findPath(baseDir, indexName);
        if (!oldIndex.isEmpty() && !deleteFile(oldIndex))
            return {QStringLiteral("Vanhaa hakemistotiedostoa ") + QFileInfo(oldIndex).fileName() +
                    QStringLiteral(" ei voitu poistaa.")};
    }
    for (const QString& name : absentOptional) {
        const QString old = findPath(baseDir, name);
        if (!old.isEmpty() && !deleteFile(old))
            return {QStringLiteral("Vanhaa tiedostoa ") + QFileInfo(old).fileName() +
                    QStringLiteral(" ei voitu poistaa.")};
    }
    return {};
}

bool storeRestoredSessionSettings(const QString& baseDir, const QString& bbsName,
                                  const QString& sessionId) {
    IniFile ini = settingsFile(baseDir);
    // The stamp is taken from the message file in the working directory, so the files must be
    // restored before this is called.
    const QString messages = resolvePath(baseDir, messageFileName(sessionId));
    return ini.write(bbsName, {{SettingsNames::IndexStamp.name, fileStamp(messages)},
                               {SettingsNames::LastRead.name, QStringLiteral("1")}});
}

} // namespace palvex
