/*
 * Plays the desktop for tests: every dialog and program start is recorded first and then answered
 * from a queue the test filled beforehand, front first. A dialog that finds its queue empty fails
 * the test but still gets a harmless answer, so the code under test runs on; message boxes and
 * program starts can be allowed without a script. The destructor fails the test for answers nobody
 * asked for, so the script has to match in both directions.
 */
#include "ScriptedDesktop.h"

#include <gtest/gtest.h>

namespace palvex::test {

// Reports everything left over, since ADD_FAILURE does not end the function. The object should be
// destroyed while its test is still running, as the failure is counted for the test that runs at
// that moment.
ScriptedDesktop::~ScriptedDesktop() {
    // Message boxes are reported one by one because each may name the text it waited for; the
    // other kinds give only their number.
    for (const MessageAnswer& left : m_messageAnswers)
        ADD_FAILURE() << "a scripted message box never came"
                      << (left.expectedText ? ": \"" + left.expectedText->toStdString() + "\""
                                            : std::string());
    if (!m_inputAnswers.empty())
        ADD_FAILURE() << m_inputAnswers.size() << " scripted input box(es) never came";
    if (!m_fileAnswers.empty())
        ADD_FAILURE() << m_fileAnswers.size() << " scripted file dialog(s) never came";
    if (!m_programAnswers.empty())
        ADD_FAILURE() << m_programAnswers.size() << " scripted program start(s) never came";
    if (!m_fontAnswers.empty())
        ADD_FAILURE() << m_fontAnswers.size() << " scripted font dialog(s) never came";
    if (!m_colorAnswers.empty())
        ADD_FAILURE() << m_colorAnswers.size() << " scripted colour dialog(s) never came";
    if (!m_printAnswers.empty())
        ADD_FAILURE() << m_printAnswers.size() << " scripted print dialog(s) never came";
}

QStringList ScriptedDesktop::messages() const {
    QStringList texts;
    for (const Call& call : m_calls) {
        // The kind is compared as text, so it must stay the same word that messageBox() records.
        if (call.kind == QLatin1String("message"))
            texts << call.text;
    }
    return texts;
}

// Every set of buttons other than Ok and OkCancel is answered with Yes.
static MsgAnswer firstButton(MsgButtons buttons) {
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                        : MsgAnswer::Yes;
}

MsgAnswer ScriptedDesktop::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                      const QString& title,
                                      std::optional<MsgAnswer> defaultAnswer) {
    Call call;
    call.kind = QStringLiteral("message");
    call.text = text;
    call.title = title.isEmpty() ? ProgramTitle : title;
    call.icon = icon;
    call.buttons = buttons;
    call.defaultAnswer = defaultAnswer;
    // Recorded before the queue is looked at, so messages() lists unscripted boxes too.
    m_calls << call;
    if (m_messageAnswers.empty()) {
        // m_anyMessages only silences the empty queue. While answers are left, each box still
        // takes one and is checked against it.
        if (!m_anyMessages)
            ADD_FAILURE() << "unscripted message box \"" << text.toStdString() << "\" (title \""
                          << call.title.toStdString() << "\")";
        // The caller's defaultAnswer is recorded but does not decide the answer.
        return firstButton(buttons);
    }
    // Copied and removed before whileShown runs: the callback may bring up another box, which must
    // then get the next answer and not this one again.
    const MessageAnswer answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    // An answer without an expected text fits any box. On a mismatch the answer is used up and
    // returned all the same, so later boxes stay in step with the script.
    if (answer.expectedText && *answer.expectedText != text)
        ADD_FAILURE() << "message box \"" << text.toStdString() << "\" (title \""
                      << call.title.toStdString() << "\") where \""
                      << answer.expectedText->toStdString() << "\" was expected";
    if (answer.whileShown)
        answer.whileShown();
    return answer.answer;
}

std::optional<QString> ScriptedDesktop::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    Call call;
    call.kind = QStringLiteral("input");
    call.text = prompt;
    call.title = title.isEmpty() ? ProgramTitle : title;
    call.defaultText = defaultText;
    m_calls << call;
    if (m_inputAnswers.empty()) {
        ADD_FAILURE() << "unscripted input box \"" << prompt.toStdString() << "\" (title \""
                      << call.title.toStdString() << "\")";
        // Acts as if the user had accepted the suggested text unchanged.
        return defaultText;
    }
    std::optional<QString> answer;
    // Takes the value out by swapping, leaving an empty optional to be popped. A queued empty
    // optional reaches the caller as it is.
    answer.swap(m_inputAnswers.front());
    m_inputAnswers.pop_front();
    return answer;
}

QString ScriptedDesktop::openFileName(const FileDialogRequest& request) {
    Call call;
    call.kind = QStringLiteral("open");
    call.text = request.title;
    call.file = request;
    m_calls << call;
    // Shares its queue with saveFileName(), so a test must queue file answers in the order the
    // dialogs come, whichever kind they are. Only the recorded kind tells the two apart.
    if (m_fileAnswers.empty())
        return unscriptedFile(request);
    const QString answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

QString ScriptedDesktop::saveFileName(const FileDialogRequest& request) {
    Call call;
    call.kind = QStringLiteral("save");
    call.text = request.title;
    call.file = request;
    m_calls << call;
    if (m_fileAnswers.empty())
        return unscriptedFile(request);
    const QString answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

std::optional<FontChoice> ScriptedDesktop::chooseFont(const FontChoice& start) {
    Call call;
    call.kind = QStringLiteral("font");
    call.font = start;
    m_calls << call;
    if (m_fontAnswers.empty()) {
        ADD_FAILURE() << "unscripted font dialog";
        // The caller sees the same as for a queued empty answer; only the reported failure tells
        // them apart.
        return std::nullopt;
    }
    const std::optional<FontChoice> answer = m_fontAnswers.front();
    m_fontAnswers.pop_front();
    return answer;
}

std::optional<quint32> ScriptedDesktop::chooseColor(quint32 start) {
    Call call;
    call.kind = QStringLiteral("colour");
    call.color = start;
    m_calls << call;
    if (m_colorAnswers.empty()) {
        ADD_FAILURE() << "unscripted colour dialog";
        return std::nullopt;
    }
    const std::optional<quint32> answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return answer;
}

PrintOutcome ScriptedDesktop::print(const PrintRequest& request) {
    Call call;
    call.kind = QStringLiteral("print");
    call.text = request.text;
    call.title = request.title;
    // Only name and size are known from the request; the rest of the recorded font keeps its
    // defaults.
    call.font.name = request.fontName;
    call.font.size = request.fontSize;
    m_calls << call;
    if (m_printAnswers.empty()) {
        ADD_FAILURE() << "unscripted print dialog \"" << request.title.toStdString() << "\"";
        return {};
    }
    const PrintOutcome answer = m_printAnswers.front();
    m_printAnswers.pop_front();
    return answer;
}

void ScriptedDesktop::setBusy(bool busy) {
    // A counter, not a flag, so busy periods may nest: two calls with true and one with false
    // leave it one above its start. m_busyCalls counts only the calls with true and never goes
    // down.
    m_busy += busy ? 1 : -1;
    if (busy)
        ++m_busyCalls;
}

QStringList ScriptedDesktop::programCommandLines() const {
    QStringList lines;
    for (const ProgramCall& call : m_programCalls)
        lines << call.commandLine;
    return lines;
}

QString ScriptedDesktop::unscriptedFile(const FileDialogRequest& request) {
    ADD_FAILURE() << "unscripted file dialog \"" << request.title.toStdString() << "\"";
    return QString();
}

ProgramStart ScriptedDesktop::program(const QString& commandLine, const QStringList& arguments,
                                      const QString& workDir, WindowState state, bool wait) {
    // The working directory comes last in ProgramCall, unlike in the parameters here.
    m_programCalls << ProgramCall{commandLine, arguments, state, wait, workDir};
    // A scripted answer goes before the mode for unscripted programs, so nothing is started for it
    // even when that mode is Run.
    if (!m_programAnswers.empty()) {
        const ProgramStart answer = m_programAnswers.front();
        m_programAnswers.pop_front();
        return answer;
    }
    // In every mode but Run the program is only claimed to have started and ended with exit code
    // 0, whether or not the caller waits; Fail reports a failure as well.
    if (m_unscriptedPrograms != Unscripted::Run) {
        if (m_unscriptedPrograms == Unscripted::Fail)
            ADD_FAILURE() << "unscripted program start \"" << commandLine.toStdString()
                          << "\" with arguments \"" << arguments.join("\" \"").toStdString()
                          << "\"";
        ProgramStart done;
        done.started = true;
        done.exitCode = 0;
        return done;
    }
    // The one place where a real program is started, and wait picks which of the runner's two
    // calls does it.
    return wait ? m_runner.runAndWait(commandLine, arguments, workDir, state)
                : m_runner.startProgram(commandLine, arguments, workDir, state);
}

ProgramStart ScriptedDesktop::runAndWait(const QString& commandLine, const QStringList& arguments,
                                         const QString& workDir, WindowState state) {
    return program(commandLine, arguments, workDir, state, true);
}

ProgramStart ScriptedDesktop::startProgram(const QString& commandLine, const QStringList& arguments,
                                           const QString& workDir, WindowState state) {
    return program(commandLine, arguments, workDir, state, false);
}

} // namespace palvex::test
