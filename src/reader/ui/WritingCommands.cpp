/*
 * Runs the reader's writing commands as chains of modal questions that end in the editor. A
 * command first checks for refusals, then gathers area, alias and subject as it needs them, and
 * has a HandOver built from the answers; without one no editor opens. The three commands that
 * write a message give the focus back to the body pane on every way out. The outgoing list is
 * different: it is a window that stays open beside the reader and calls back into this object to
 * edit a stored message. The alias is kept in the shared ProgramState, so it carries over from one
 * command to the next.
 */
#include "WritingCommands.h"

#include "Pakki.h"
#include "packet/MessageIndex.h"
#include "packet/ProgramState.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyFiles.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "reader/ReaderModel.h"
#include "writer/ui/AreaPickerDialog.h"
#include "writer/ui/EditBox.h"
#include "writer/ui/InputBox.h"
#include "writer/ui/Listoper.h"

#include <QPlainTextEdit>

namespace palvex {

namespace {

const QString NothingWritten =
    QStringLiteral("Ei ole muokattavaa. Uusia viestejä\nei ole vielä lainkaan kirjoitettu.");
const QString QuoteUnreadable =
    QStringLiteral("Viestiä ei voitu lukea viestitiedostosta. Vastausta ei aloitettu.");

} // namespace

WritingCommands::WritingCommands(ProgramState& state, Desktop& desktop, ReaderModel& model,
                                 Reader reader)
    : m_state(state), m_desktop(desktop), m_model(model), m_reader(std::move(reader)) {}

// The list's edit handler captures this object, so the list must not stay open after it. m_list is
// null when the list has already been deleted.
WritingCommands::~WritingCommands() {
    if (m_list)
        m_list->close();
}

// The result of exec() is not looked at, so a caller can tell a cancelled question only by the
// text that InputResult() returns.
QString WritingCommands::ask(const InputQuestion& question, QWidget* parent) {
    InputBox box(m_model.session(), m_desktop, parent ? parent : m_reader.window);
    box.setWindowTitle(question.caption);
    box.setPrompt(question.prompt);
    box.setText(question.proposed);
    box.setSearchVisible(question.userListButton);
    box.exec();
    return box.InputResult();
}

// Each answer is stored before it is checked, so a refused alias is what the next question is
// built from. The loop ends only with an answer that aliasTooLong() accepts.
void WritingCommands::askAlias() {
    for (;;) {
        m_state.AliasName = ask(aliasQuestion(m_state.AliasName));
        const std::optional<QString> tooLong = aliasTooLong(m_state.AliasName);
        if (!tooLong)
            return;
        m_desktop.messageBox(*tooLong);
    }
}

std::optional<ChosenArea> WritingCommands::pickArea() {
    AreaPickerDialog& picker = m_reader.areaPicker();
    picker.exec();
    const AreaChoice& choice = picker.choice();
    if (!choice.DialogAnswer)
        return std::nullopt;
    // The choice belongs to the picker, which is used again, so it is copied out here. The area
    // name becomes Latin-1 bytes, and characters outside that set are lost.
    return ChosenArea{choice.ChosenAreaName.toLatin1(), choice.ChosenAreaNumber,
                      choice.ChosenAreaType, choice.Type};
}

// Replies that could never be sent are not written at all.
std::optional<WriteRefusal> WritingCommands::unsendable() const {
    const OpenSession& session = m_model.session();
    const QString reason =
        unsendableRepliesReason(session.baseDir(), session.sessionId(), session.bbsName());
    if (reason.isEmpty())
        return std::nullopt;
    return WriteRefusal{reason, QString()};
}

// Shows the refusal and returns true, so that checks can be joined with ||: the first refusal is
// shown and the later checks are not run.
bool WritingCommands::refused(const std::optional<WriteRefusal>& refusal) {
    if (!refusal)
        return false;
    m_desktop.messageBox(refusal->text, MsgIcon::Stop, MsgButtons::Ok, refusal->title);
    return true;
}

void WritingCommands::focusBody() {
    m_reader.bodyPane->setFocus();
}

EditorContext WritingCommands::editorContext() {
    EditorContext context;
    const QPlainTextEdit* pane = m_reader.bodyPane;
    context.font = pane->font();
    context.textColor = pane->palette().color(QPalette::Text);
    context.backgroundColor = pane->palette().color(QPalette::Base);
    // A BBS that takes no QWK replies gets the OMEN reply packet, which
    // names at most 100 texts.
    OpenSession& session = m_model.session();
    context.omenOnly = session.settings().omenOnly;
    // The message replied to is the one shown when the editor opened.
    const int replied = m_model.CurrentMessage;
    Desktop& desktop = m_desktop;
    // The record number is captured by value, so a later move in the reader does not change which
    // message is marked. The session and the desktop are captured by reference and must outlive
    // the editor.
    context.markReplied = [&session, &desktop, replied] {
        const FileResult marked = session.setStatus(replied, StatusReplied);
        if (!marked.ok())
            desktop.messageBox(marked.error, MsgIcon::Exclamation);
    };
    // aboutWindow is called now to fetch the function that the editor will call later; it does not
    // open the window here.
    if (m_reader.aboutWindow)
        context.showAbout = m_reader.aboutWindow();
    return context;
}

void WritingCommands::openEditor(const HandOver& handOver) {
    Pakki* palette = m_reader.palette;
    if (palette)
        palette->hideForModal();
    {
        // The inner block destroys the editor before the palette is shown again.
        EditBox editor(handOver, m_state, m_model.session(), m_desktop, editorContext(),
                       m_reader.window);
        editor.exec();
    }
    if (palette)
        palette->showAfterModal();
}

// The refusals come first so that nobody answers questions for a reply that cannot be written. The
// quoted text is also fetched before the subject is asked, so an unreadable message ends the
// command early.
void WritingCommands::reply() {
    const ShownMessage m = m_model.message();
    if (refused(unsendable()) ||
        refused(replyRefusal(m, m_model.index().status(m_model.CurrentMessage))))
        return focusBody();
    if (m.Type.AliasArea)
        askAlias();
    const std::optional<QByteArray> text = m_model.quotableText(m_model.CurrentMessage);
    if (!text) {
        m_desktop.messageBox(QuoteUnreadable, MsgIcon::Exclamation);
        return focusBody();
    }
    const QString subject = ask(replySubjectQuestion(m));
    const std::optional<HandOver> handOver = buildReply(
        m, *text, m_model.session().charset(), m_model.QuoteInitials, m_state.AliasName, subject);
    if (handOver)
        openEditor(*handOver);
    focusBody();
    // The status word shows "Vastattu" once the reply was saved.
    if (handOver && m_reader.reloadMessage)
        m_reader.reloadMessage();
}

void WritingCommands::generalReply() {
    if (refused(unsendable()))
        return focusBody();
    // The area is picked before anything else is asked, because its type decides whether an alias
    // is needed and the subject question depends on it.
    const std::optional<ChosenArea> area = pickArea();
    if (!area || refused(generalReplyRefusal(*area)))
        return focusBody();
    if (area->type.AliasArea) {
        askAlias();
        // The alias passes through properName() and replaces the stored one, whereas reply() uses
        // it as it was answered.
        m_state.AliasName = properName(m_state.AliasName);
    }
    const ShownMessage m = m_model.message();
    const std::optional<QByteArray> text = m_model.quotableText(m_model.CurrentMessage);
    if (!text) {
        m_desktop.messageBox(QuoteUnreadable, MsgIcon::Exclamation);
        return focusBody();
    }
    const QString subject = ask(generalReplySubjectQuestion(m, *area));
    const std::optional<HandOver> handOver =
        buildGeneralReply(m, *text, m_model.session().charset(), m_model.QuoteInitials, *area,
                          m_state.AliasName, subject);
    if (handOver)
        openEditor(*handOver);
    focusBody();
}

void WritingCommands::newMessage() {
    if (refused(unsendable()))
        return focusBody();
    const std::optional<ChosenArea> area = pickArea();
    if (!area || refused(newMessageRefusal(*area)))
        return focusBody();
    if (area->type.AliasArea) {
        askAlias();
        m_state.AliasName = properName(m_state.AliasName);
    }
    const QString addressee = ask(addresseeQuestion(m_model.message(), *area));
    // An addressee shorter than MinWriteAnswerLength ends the command silently, before the subject
    // is asked.
    if (addressee.size() < MinWriteAnswerLength)
        return focusBody();
    const QString subject = ask(newMessageSubjectQuestion(addressee, *area));
    // The alias is handed over for any area, and outside an alias area it may be left from an
    // earlier command. The area goes with it, so its type is known there too.
    const std::optional<HandOver> handOver =
        buildNewMessage(*area, m_state.AliasName, addressee, subject);
    if (handOver)
        openEditor(*handOver);
    focusBody();
}

void WritingCommands::outgoingList() {
    if (!fileExists(m_model.session().replyFiles().headerPath())) {
        m_desktop.messageBox(NothingWritten, MsgIcon::Exclamation);
        return focusBody();
    }
    // Lives until the function returns, so it covers both building the list and filling it.
    BusyPointer busy(m_desktop);
    // WA_DeleteOnClose deletes a closed list and the QPointer then turns null, so the next call
    // builds a new one. A list still open is used again, with the colours it got when it was
    // built.
    if (!m_list) {
        m_list = new Listoper(m_model.session(), m_desktop, m_model.session().areas(),
                              m_reader.areaPicker(), m_reader.window);
        m_list->setAttribute(Qt::WA_DeleteOnClose);
        const QPalette colours = m_reader.bodyPane->palette();
        m_list->setTextColours(colours.color(QPalette::Text), colours.color(QPalette::Base));
        m_list->setEditHandler([this](const HandOver& handOver) { editStored(handOver); });
        // The pointer is copied for the hooks, which run long after this function has returned, so
        // the palette must outlive the list.
        Pakki* palette = m_reader.palette;
        m_list->setPaletteHooks(
            [palette] {
                if (palette)
                    palette->hideForModal();
            },
            [palette] {
                if (palette)
                    palette->showAfterModal();
            });
    }
    // Done for an open list as well, so that it takes in replies written since it was last filled.
    m_list->refreshList();
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
    if (m_reader.refreshDisplay)
        m_reader.refreshDisplay();
}

// The list is the editor's parent, so the editor opens over the list and not over the reader. The
// palette is not touched here, as the list has its own hooks for it.
void WritingCommands::editStored(const HandOver& handOver) {
    EditBox editor(handOver, m_state, m_model.session(), m_desktop, editorContext(), m_list);
    editor.exec();
}

} // namespace palvex
