#pragma once

#include "platform/Desktop.h"
#include "platform/ProcessRunner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace palvex::test {

// A Desktop for tests: records every call with its texts and answers from a
// script. A box or dialog with no scripted answer fails the test, naming its
// text and title, and the code goes on with an answer of its kind: a message
// box gets the first button (OK or Yes), an input box its default text, a
// file dialog an empty name (cancel).
class ScriptedDesktop : public Desktop {
public:
    ScriptedDesktop() = default;
    // Answers still queued fail the test: the box or program they were
    // meant for never came.
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    struct Call {
        QString kind; // "message", "input", "open", "save", "font", "colour", "print"
        QString text; // message text, prompt, or file dialog title
        QString title;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        std::optional<MsgAnswer> defaultAnswer; // for "message": none is the first button
        FileDialogRequest file;                 // for "open" and "save"
        QString defaultText;                    // for "input"
        FontChoice font;   // for "font": where the dialog opened; for "print": the font
        quint32 color = 0; // for "colour": where the dialog opened
    };

    // Answers, used in the order given.
    void answerMessage(MsgAnswer answer) { m_messageAnswers.push_back({answer, std::nullopt, {}}); }
    // The answer to a box that must show this text; another text fails the test.
    void expectMessage(const QString& text, MsgAnswer answer = MsgAnswer::Ok) {
        m_messageAnswers.push_back({answer, text, {}});
    }
    // The same, and whileShown runs as the box would be on the screen: to
    // look at what the window shows beneath it.
    void expectMessage(const QString& text, std::function<void()> whileShown) {
        m_messageAnswers.push_back({MsgAnswer::Ok, text, std::move(whileShown)});
    }
    // Message boxes with no scripted answer pass, answered with the first
    // button. For tests that do not care about the boxes at all.
    void allowAnyMessages() { m_anyMessages = true; }
    void answerInput(std::optional<QString> answer) { m_inputAnswers.push_back(std::move(answer)); }
    void answerFile(const QString& path) { m_fileAnswers.push_back(path); }
    // The font and colour dialogs; std::nullopt is cancel.
    void answerFont(std::optional<FontChoice> answer) { m_fontAnswers.push_back(answer); }
    void answerColor(std::optional<quint32> answer) { m_colorAnswers.push_back(answer); }

    // The print dialog: recorded as a call of kind "print" (text, title and
    // font of the request), answered by the scripted outcome; printing
    // without one fails the test and prints nothing.
    void answerPrint(const PrintOutcome& outcome) { m_printAnswers.push_back(outcome); }

    // A program start: recorded always, answered by the scripted result. One
    // without a scripted result fails the test and starts nothing, unless
    // the test said what to do with such starts: setRunPrograms(true) runs
    // them for real, setRunPrograms(false) has each one succeed at once with
    // exit code 0.
    struct ProgramCall {
        QString commandLine;
        QStringList arguments; // those added to the command line, each whole
        WindowState state = WindowState::Normal;
        bool waited = false;
        QString workDir; // empty: the working directory
    };
    void answerProgram(const ProgramStart& result) { m_programAnswers.push_back(result); }
    void setRunPrograms(bool run) {
        m_unscriptedPrograms = run ? Unscripted::Run : Unscripted::Pretend;
    }
    const QList<ProgramCall>& programCalls() const { return m_programCalls; }
    QStringList programCommandLines() const;

    const QList<Call>& calls() const { return m_calls; }
    // The texts of the message boxes shown so far.
    QStringList messages() const;
    void clear() { m_calls.clear(); }
    int busyDepth() const { return m_busy; }
    int busyCalls() const { return m_busyCalls; }
    const QStringList& soundsPlayed() const { return m_sounds; }

    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title, std::optional<MsgAnswer> defaultAnswer) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    std::optional<FontChoice> chooseFont(const FontChoice& start) override;
    std::optional<quint32> chooseColor(quint32 start) override;
    void setBusy(bool busy) override;
    QString clipboardText() override { return m_clipboard; }
    void setClipboardText(const QString& text) override { m_clipboard = text; }
    void playSound(const QString& wavPath) override { m_sounds << wavPath; }
    PrintOutcome print(const PrintRequest& request) override;
    using Desktop::runAndWait;
    using Desktop::startProgram;
    ProgramStart runAndWait(const QString& commandLine, const QStringList& arguments,
                            const QString& workDir, WindowState state) override;
    ProgramStart startProgram(const QString& commandLine, const QStringList& arguments,
                              const QString& workDir, WindowState state) override;
    void setProgramLookup(ProgramLookup lookup) override { m_runner.setLookup(std::move(lookup)); }

private:
    ProgramStart program(const QString& commandLine, const QStringList& arguments,
                         const QString& workDir, WindowState state, bool wait);
    QString unscriptedFile(const FileDialogRequest& request);

    struct MessageAnswer {
        MsgAnswer answer;
        std::optional<QString> expectedText;
        std::function<void()> whileShown;
    };
    enum class Unscripted { Fail, Pretend, Run };

    QList<Call> m_calls;
    QList<ProgramCall> m_programCalls;
    std::deque<ProgramStart> m_programAnswers;
    Unscripted m_unscriptedPrograms = Unscripted::Fail;
    ProcessRunner m_runner;
    std::deque<MessageAnswer> m_messageAnswers;
    bool m_anyMessages = false;
    std::deque<std::optional<QString>> m_inputAnswers;
    std::deque<QString> m_fileAnswers;
    std::deque<std::optional<FontChoice>> m_fontAnswers;
    std::deque<std::optional<quint32>> m_colorAnswers;
    std::deque<PrintOutcome> m_printAnswers;
    QString m_clipboard;
    QStringList m_sounds;
    int m_busy = 0;
    int m_busyCalls = 0;
};

} // namespace palvex::test
