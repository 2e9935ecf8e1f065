#pragma once

#include "platform/Desktop.h"
#include "platform/ProcessRunner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace palvex::test {

// A Desktop for tests: records every call with its texts and answers from a
// script. A call with no scripted answer gets the default answer of its kind
// (OK / the first button, the input box's default text, an empty file name).
class ScriptedDesktop : public Desktop {
public:
    struct Call {
        QString kind; // "message", "input", "open", "save", "sound", "clipboard"
        QString text; // message text, prompt, or file dialog title
        QString title;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        FileDialogRequest file; // for "open" and "save"
        QString defaultText;    // for "input"
    };

    // Answers, used in the order given.
    void answerMessage(MsgAnswer answer) { m_messageAnswers.push_back(answer); }
    void answerInput(std::optional<QString> answer) { m_inputAnswers.push_back(std::move(answer)); }
    void answerFile(const QString& path) { m_fileAnswers.push_back(path); }

    // A program start: recorded always; by default the real runner runs it,
    // unless a result was scripted for it.
    struct ProgramCall {
        QString commandLine;
        WindowState state = WindowState::Normal;
        bool waited = false;
    };
    void answerProgram(const ProgramStart& result) { m_programAnswers.push_back(result); }
    // false: every start without a scripted result succeeds at once with exit code 0.
    void setRunPrograms(bool run) { m_runPrograms = run; }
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
                         const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    void setBusy(bool busy) override;
    QString clipboardText() override { return m_clipboard; }
    void setClipboardText(const QString& text) override { m_clipboard = text; }
    void playSound(const QString& wavPath) override { m_sounds << wavPath; }
    ProgramStart runAndWait(const QString& commandLine, WindowState state) override;
    ProgramStart startProgram(const QString& commandLine, WindowState state) override;
    void setProgramLookup(ProgramLookup lookup) override { m_runner.setLookup(std::move(lookup)); }

private:
    ProgramStart program(const QString& commandLine, WindowState state, bool wait);

    QList<Call> m_calls;
    QList<ProgramCall> m_programCalls;
    std::deque<ProgramStart> m_programAnswers;
    bool m_runPrograms = true;
    ProcessRunner m_runner;
    std::deque<MsgAnswer> m_messageAnswers;
    std::deque<std::optional<QString>> m_inputAnswers;
    std::deque<QString> m_fileAnswers;
    QString m_clipboard;
    QStringList m_sounds;
    int m_busy = 0;
    int m_busyCalls = 0;
};

} // namespace palvex::test
