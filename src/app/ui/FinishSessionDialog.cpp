/*
 * Plays the user's side of a workflow that is delivered one FinishStep at a time. run starts it
 * with the picked row, then loops: it shows or carries out what the step asks and passes the
 * outcome back, which yields the next step, until the kind is Done. The helpers above it translate
 * between the workflow's enums and those of the desktop's message boxes.
 */
#include "FinishSessionDialog.h"

#include "Sessions.h"
#include "app/FinishSession.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"

#include <QWidget>

#include <optional>

namespace palvex {

namespace {

MsgIcon iconOf(FinishStep::Notice notice) {
    switch (notice) {
    case FinishStep::Notice::Information:
        return MsgIcon::Information;
    case FinishStep::Notice::Warning:
        return MsgIcon::Exclamation;
    case FinishStep::Notice::Stop:
        break;
    }
    // Stop shares this return with any value the switch does not name, so an unknown notice gets
    // the gravest icon.
    return MsgIcon::Stop;
}

// Ok counts as consent just like Yes; whatever is neither consent nor No becomes Cancel.
FinishAnswer answerOf(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Yes:
    case MsgAnswer::Ok:
        return FinishAnswer::Yes;
    case MsgAnswer::No:
        return FinishAnswer::No;
    case MsgAnswer::Cancel:
        break;
    }
    return FinishAnswer::Cancel;
}

// Only the archive and form questions offer Cancel and carry their own titles. The two about
// things left out share the plain Yes/No box at the end.
MsgAnswer ask(Desktop& desktop, const FinishStep& step) {
    switch (step.question) {
    case FinishStep::Question::Archive:
        return desktop.messageBox(step.text, MsgIcon::Question, MsgButtons::YesNoCancel,
                                  ArchiveQuestionTitle);
    case FinishStep::Question::Form:
        return desktop.messageBox(step.text, MsgIcon::Question, MsgButtons::YesNoCancel,
                                  FormatQuestionTitle);
    case FinishStep::Question::ReplaceEarlier:
        return desktop.messageBox(step.text, MsgIcon::Question, MsgButtons::YesNo, QString(),
                                  MsgAnswer::No);
    case FinishStep::Question::OrdersLeftOut:
    case FinishStep::Question::VotesLeftOut:
        break;
    }
    return desktop.messageBox(step.text, MsgIcon::Question, MsgButtons::YesNo);
}

} // namespace

FinishSessionDialog::FinishSessionDialog(QWidget& mainWindow, const ProgramState& state,
                                         Desktop& desktop, ArchiveHook archiveSession)
    : QObject(&mainWindow), m_main(mainWindow), m_state(state), m_desktop(desktop),
      m_archiveSession(std::move(archiveSession)) {}

void FinishSessionDialog::run() {
    // The workflow must know at the start whether there is a hook: the Archive case below calls it
    // untested, and calling an empty std::function throws.
    FinishSession finish(m_state, bool(m_archiveSession));
    if (!m_picker)
        m_picker = new Sessions(&m_main);
    FinishStep step = finish.choose(
        m_picker->pick(FinishPickerPrompt, finish.sessionNames(), FinishPickerEditText));
    // Filled at the first step marked busy and then held until run returns; a later step without
    // the mark does not end it.
    std::optional<BusyPointer> busy;
    while (step.kind != FinishStep::Kind::Done) {
        if (step.busy && !busy)
            busy.emplace(m_desktop);
        switch (step.kind) {
        case FinishStep::Kind::Notice:
            m_desktop.messageBox(step.text, iconOf(step.notice));
            step = finish.next();
            break;
        case FinishStep::Kind::Question:
            step = finish.answer(answerOf(ask(m_desktop, step)));
            break;
        case FinishStep::Kind::Archive:
            step = finish.archived(m_archiveSession(finish.sessionId()));
            break;
        case FinishStep::Kind::RunPacker: {
            // The packer is given the session's files by relative names and
            // runs in the working directory.
            const ProgramStart run =
                m_desktop.runAndWait(step.packer.commandLine, step.packer.arguments, step.directory,
                                     WindowState::Minimized);
            // The result goes back unjudged, so a failed start or run is also the workflow's to
            // handle.
            step = finish.packerRan(run);
            break;
        }
        case FinishStep::Kind::Done:
            break;
        }
    }
}

} // namespace palvex
