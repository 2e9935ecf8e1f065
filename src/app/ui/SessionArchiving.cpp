/*
 * Archives one session in a fixed order: prepare the archive, ask for the note, find a slot, copy,
 * then report.
 */
#include "SessionArchiving.h"

#include "packet/SessionArchive.h"
#include "platform/Desktop.h"

#include <optional>

namespace palvex {

bool archiveSessionAsking(const QString& baseDir, const QString& sessionId, Desktop& desktop) {
    // A session that cannot be archived is refused before the note is asked.
    const FileResult prepared = prepareArchive(baseDir);
    if (!prepared.ok()) {
        desktop.messageBox(prepared.error, MsgIcon::Stop);
        return false;
    }
    // A cancelled box counts as an empty note and does not stop the archiving.
    const QString note =
        desktop.inputBox(ArchiveNotePrompt, ArchiveNoteTitle, QString()).value_or(QString());
    const FileValue<int> slot = freeArchiveSlot(archiveDirectory(baseDir));
    if (!slot.ok()) {
        desktop.messageBox(slot.error, MsgIcon::Stop);
        return false;
    }
    // Declared outside the block so that the result outlives the busy pointer, which ends before
    // the message boxes open.
    std::optional<ArchiveCopy> copy;
    {
        BusyPointer busy(desktop);
        copy = copySessionToArchive(baseDir, sessionId, slot.value, note);
    }
    for (const QString& failure : copy->failures)
        desktop.messageBox(failure, MsgIcon::Exclamation);
    desktop.messageBox(copy->outcomeText(), copy->ok() ? MsgIcon::Information : MsgIcon::Stop);
    return copy->ok();
}

} // namespace palvex
