/*
 * Carries a session from the picker to a finished reply packet as a chain of modal steps, where a
 * refusal or an error ends the command. The steps hand their results on through the shared
 * ProgramState and m_earlier, so their order matters: chooseForm, for example, reads the settings
 * under the BbsName that pickSession stored. packQwk and packOmen both settle the upload directory
 * and the earlier packet before they make files, and remove the session's files only after
 * packReplies has succeeded.
 */
#include "FinishSession.h"

#include "Sessions.h"
#include "app/FinishSession.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/QwkReplyPacket.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionList.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace palvex {

FinishSession::FinishSession(QWidget& mainWindow, ProgramState& state, Desktop& desktop,
                             ArchiveHook archiveSession)
    : QObject(&mainWindow), m_main(mainWindow), m_state(state), m_desktop(desktop),
      m_archiveSession(std::move(archiveSession)) {}

void FinishSession::run() {
    const QString base = m_state.BaseDir;
    QDir::setCurrent(base);
    // The final step, whichever way the command ends.
    struct FinalStep {
        ProgramState& state;
        // Being a destructor, this runs on each return below, and only after packQwk or packOmen
        // has returned, so those can read the session from m_state up to their last line.
        ~FinalStep() {
            QDir::setCurrent(state.BaseDir);
            state.clearSession();
        }
    } finalStep{m_state};
    // The object outlives a run, so a path agreed to in an earlier run must not reach this one.
    m_earlier.clear();

    if (!pickSession())
        return;
    if (!hasReplies(base, m_state.SessionId)) {
        m_desktop.messageBox(NoRepliesWritten, MsgIcon::Information);
        return;
    }
    if (!archive())
        return;
    BusyPointer busy(m_desktop);
    if (!chooseForm())
        return;
    if (m_state.QwkMode)
        packQwk();
    else
        packOmen();
}

bool FinishSession::pickSession() {
    const QList<SessionEntry> sessions = listSessions(m_state.BaseDir);
    QStringList names;
    for (const SessionEntry& entry : sessions)
        names << entry.bbsName;
    // Made at the first use and kept for later runs; the main window is its parent and owns it.
    if (!m_picker)
        m_picker = new Sessions(&m_main);
    const int chosen = m_picker->pick(FinishPickerPrompt, names, FinishPickerEditText);
    // names was filled in the order of sessions, so the picked row is also the index there. An
    // empty list fails the upper test even for row 0.
    if (chosen < 0 || chosen >= sessions.size())
        return false;
    const SessionEntry& entry = sessions[chosen];
    m_state.SystemFileName = QDir(m_state.BaseDir).filePath(entry.systemFileName);
    m_state.SessionId = entry.sessionId;
    const AreaListLoad areas = loadAreaList(m_state.SystemFileName, m_state.Charset);
    if (!areas.error.isEmpty()) {
        m_desktop.messageBox(areas.error, MsgIcon::Stop);
        return false;
    }
    m_state.BbsName = areas.bbsName;
    return true;
}

// True means that the command goes on, not that something was archived: a No also gives true.
// False comes from Cancel or from a hook that reports failure.
bool FinishSession::archive() {
    // Without an archive there is nothing to offer.
    if (!m_archiveSession)
        return true;
    // With any other value than 0 the question is skipped and the session is archived at once.
    if (m_state.AutoArchive == 0) {
        const MsgAnswer answer = m_desktop.messageBox(
            ArchiveQuestion, MsgIcon::Question, MsgButtons::YesNoCancel, ArchiveQuestionTitle);
        if (answer == MsgAnswer::Cancel)
            return false;
        if (answer == MsgAnswer::No)
            return true;
    }
    const QString archiveDir = QDir(m_state.BaseDir).filePath(ArchiveDirectoryName);
    if (!directoryExists(resolvePath(m_state.BaseDir, ArchiveDirectoryName)))
        makeDirectory(archiveDir);
    if (m_archiveSession(m_state.SessionId))
        return true;
    m_desktop.messageBox(QStringLiteral("Istuntoa ei arkistoitu, joten pakkaus keskeytettiin. "
                                        "Kaikki tiedostot jäivät ennalleen."),
                         MsgIcon::Exclamation);
    return false;
}

bool FinishSession::chooseForm() {
    const IniSnapshot settings = settingsFile(m_state.BaseDir).load();
    const CharsetFlags flags =
        charsetFlagsFromCode(settings.value(m_state.BbsName, SettingsNames::Charset));
    // The BBS's stored charset replaces the current one only if its flags give a code; otherwise
    // m_state.Charset keeps the value that pickSession loaded the areas with.
    if (!charsetCode(flags).isEmpty())
        m_state.Charset = flags;

    const FormChoice choice = chooseReplyForm(settings, m_state.BbsName);
    ReplyForm form = choice.form;
    // Unless the form is already decided, choice.form is only the proposal: Yes keeps it and No
    // takes the other one. With Omen proposed, No gives Qwk and QwkMode becomes true.
    if (choice.kind != FormChoice::Decided) {
        const QString question = choice.kind == FormChoice::AskBoth
                                     ? bothFormsQuestion(m_state.BbsName, choice.form)
                                     : UnknownFormatQuestion;
        const MsgAnswer answer = m_desktop.messageBox(question, MsgIcon::Question,
                                                      MsgButtons::YesNoCancel, FormatQuestionTitle);
        if (answer == MsgAnswer::Cancel)
            return false;
        if (answer == MsgAnswer::No)
            form = form == ReplyForm::Omen ? ReplyForm::Qwk : ReplyForm::Omen;
    }
    m_state.QwkMode = form == ReplyForm::Qwk;
    return true;
}

bool FinishSession::uploadDirReady() {
    const QString upload = m_state.User.uploadDir;
    if (!upload.isEmpty() && directoryExists(upload))
        return true;
    m_desktop.messageBox(QStringLiteral("Lähtevien viestien hakemistoa ") +
                             QDir::toNativeSeparators(upload) +
                             QStringLiteral(" ei löydy. Valitse hakemisto kohdasta Alustukset ja "
                                            "Lähtevät viestit. Mitään ei pakattu."),
                         MsgIcon::Stop);
    return false;
}

bool FinishSession::mayReplaceEarlier(const QString& path) {
    // Cleared before any return, so m_earlier holds a path only after a Yes. An empty path means
    // there is nothing to replace, and no question is asked.
    m_earlier.clear();
    if (path.isEmpty())
        return true;
    if (m_desktop.messageBox(replacePacketQuestion(path), MsgIcon::Question, MsgButtons::YesNo,
                             QString(), MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    m_earlier = path;
    return true;
}

std::function<ProgramStart()> FinishSession::packerRun(const PackerCommand& command) {
    // The command is copied into the function, which therefore does not depend on how long the
    // caller's argument lives. It does hold this, so it must be called while the object exists.
    return [this, command] {
        QDir::setCurrent(m_state.BaseDir);
        const ProgramStart run = m_desktop.runAndWait(command.commandLine, command.arguments,
                                                      m_state.BaseDir, WindowState::Minimized);
        // The current directory belongs to the whole process, so it is set again after the run,
        // whatever happened to it meanwhile.
        QDir::setCurrent(m_state.BaseDir);
        return run;
    };
}

void FinishSession::writeLastRead() {
    // A failed write is only reported. Both callers come here with the packet already packed, so
    // there is nothing left to stop.
    if (!settingsFile(m_state.BaseDir)
             .write(m_state.BbsName, SettingsNames::LastRead, QStringLiteral("0")))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Exclamation);
}

void FinishSession::packQwk() {
    const QString base = m_state.BaseDir;
    const QString id = m_state.SessionId;
    const QString upload = m_state.User.uploadDir;
    const FileValue<QString> bbsId = qwkReplyBbsId(base, id);
    if (!bbsId.ok()) {
        m_desktop.messageBox(bbsId.error, MsgIcon::Stop);
        return;
    }
    // The order of the tests keeps the replace question from being asked when the upload directory
    // is missing. Nothing has been written yet, so returning needs no cleaning up.
    if (!uploadDirReady() || !mayReplaceEarlier(earlierQwkReplyPacket(upload, bbsId.value)))
        return;

    // The conversion noted whether the BBS's door reads the longer fields.
    const bool longFields = settingsFile(base).read(m_state.BbsName, SettingsNames::QwkeDoor) ==
                            SettingsNames::BoolTrue;
    const QwkReplyWrite written =
        writeQwkReplies(base, id, m_state.User.name, m_state.Charset, longFields);
    // The message file is made again from the replies at the next try.
    const auto stop = [&](const QString& text, MsgIcon icon) {
        // From the writing of the message file until the packing has succeeded, each early return
        // goes through stop, so that no half-used message file stays behind. An empty text cleans
        // up without a message, as when the user has just answered No.
        if (!written.path.isEmpty())
            deleteFile(written.path);
        if (!text.isEmpty())
            m_desktop.messageBox(text, icon);
    };
    if (!written.ok()) {
        stop(written.error, MsgIcon::Stop);
        return;
    }
    // Orders left out are a matter for the user only if messages remain. With 2 orders left out
    // and 5 messages the question is asked; with 2 and 0 there is nothing to pack and the command
    // stops.
    if (written.ordersLeftOut > 0) {
        if (written.messages == 0) {
            stop(NoQwkMessagesLeft, MsgIcon::Exclamation);
            return;
        }
        if (m_desktop.messageBox(ordersLeftOutQuestion(written.ordersLeftOut), MsgIcon::Question,
                                 MsgButtons::YesNo) != MsgAnswer::Yes) {
            stop(QString(), MsgIcon::None);
            return;
        }
    }

    const QString packet = QDir(upload).filePath(qwkReplyPacketName(written.bbsId));
    // The fourth list, where packOmen passes its replies, is empty here: the message file packed
    // is derived from the replies and can be written again.
    const PackedReplies packed = packReplies(
        {packet,
         m_earlier,
         {qwkReplyMessageName(written.bbsId)},
         {},
         packerRun(qwkPackerCommand(m_state.User.packerPath, upload, base, written.bbsId))});
    if (!packed.ok()) {
        stop(packed.error, MsgIcon::Stop);
        return;
    }

    // Reached only with a good packet, so the deleting starts here. The downloaded packet is
    // looked up by the BBS id from the written replies, whereas the session's files and the reply
    // header go by the session id.
    const QString download = m_state.User.downloadDir;
    if (!download.isEmpty() && directoryExists(download)) {
        const QString downloaded = findPath(download, qwkPacketName(written.bbsId));
        if (!downloaded.isEmpty())
            deleteFile(downloaded);
    }
    deleteSessionFiles(base, download, id);
    const QString header = findPath(base, replyHeaderFileName(id));
    if (!header.isEmpty())
        deleteFile(header);
    writeLastRead();
    m_desktop.messageBox(packetReadyText(packet, packed.kept), MsgIcon::Information);
}

void FinishSession::packOmen() {
    const QString base = m_state.BaseDir;
    const QString id = m_state.SessionId;
    const QString upload = m_state.User.uploadDir;
    // Tested before any question is asked, because no answer could make these replies fit the
    // form. The refusal's text depends on whether the BBS's QwkUsed setting reads exactly -1.
    if (hasRepliesBeyondOmenLimit(base, id)) {
        const IniSnapshot settings = settingsFile(base).load();
        const bool qwkKnown =
            parseNumber(settings.value(m_state.BbsName, SettingsNames::QwkUsed)) == -1;
        m_desktop.messageBox(omenLimitRefusal(qwkKnown), MsgIcon::Exclamation);
        return;
    }
    if (!uploadDirReady() || !mayReplaceEarlier(earlierOmenReplyPacket(upload, id)))
        return;

    const OmenReplyParts parts = prepareOmenReplyParts(base, id);
    // Also needed when the preparation itself fails, since some parts may have been made before
    // the error.
    const auto removeMadeParts = [&parts] {
        for (const QString& made : parts.madeFiles)
            deleteFile(made);
    };
    if (!parts.ok()) {
        removeMadeParts();
        m_desktop.messageBox(parts.error, MsgIcon::Stop);
        return;
    }
    const QStringList contents = omenPacketContents(base, id, parts);
    // The lists sent are copies; the replies exist only here.
    QStringList replies;
    // Sorts the contents into made copies and real replies. madeFiles is compared by full path, so
    // the name must be joined to base first: if contents are A, B and C and madeFiles holds only
    // base/C, replies becomes base/A and base/B.
    for (const QString& name : contents) {
        const QString file = QDir(base).filePath(name);
        if (!parts.madeFiles.contains(file))
            replies << file;
    }
    const QString packet = QDir(upload).filePath(omenReplyPacketName(id));
    const PackedReplies packed =
        packReplies({packet, m_earlier, contents, replies,
                     packerRun(omenPackerCommand(m_state.User.packerPath, upload, id, parts))});
    if (!packed.ok()) {
        removeMadeParts();
        m_desktop.messageBox(packed.error, MsgIcon::Stop);
        return;
    }
    writeLastRead();
    m_desktop.messageBox(packetReadyText(packet, packed.kept), MsgIcon::Information);
    // Comes after the message box, so the session's files are still there while the user reads it.
    deleteSessionFiles(base, m_state.User.downloadDir, id);
}

} // namespace palvex
