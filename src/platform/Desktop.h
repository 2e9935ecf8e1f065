#pragma once

#include "platform/ProgramStart.h"
#include "platform/Version.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace palvex {

enum class MsgIcon { None, Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    QString title;
    QString filter;    // "EXE -Files |*.EXE": pairs of description | pattern
    QString directory; // where the dialog opens; empty: the current directory
    QString fileName;  // proposed name
    bool mustExist = false;
    bool overwritePrompt = false;
};

// A font of the font dialog, in the units of the settings file: size in
// points, colour 0x00BBGGRR.
struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    quint32 color = 0;
};

// A text to print, in the font of the window that shows it; its lines end in
// LF or CR LF.
struct PrintRequest {
    QString title; // the document's name in the printer's queue
    QString text;
    QString fontName;
    double fontSize = 0; // points
};

// What became of printing: printed is false when the print dialog was
// cancelled or the printer could not be used (error says why, in Finnish).
struct PrintOutcome {
    bool printed = false;
    QString error;
};

// Gives this platform's command for a Windows program name of Palvex
// ("write.exe", "notepad.exe", "clipbrd.exe", "winhelp.exe"); an empty answer
// means the platform default.
using ProgramLookup = std::function<QString(const QString& programName)>;

// The one seam between the program and the desktop's standard dialogs and
// services. QtDesktop shows the real dialogs; tests use ScriptedDesktop,
// which records every call and answers from a script.
class Desktop {
public:
    virtual ~Desktop() = default;

    // An empty title means the program title; without a default answer the
    // first button is the default.
    virtual MsgAnswer messageBox(const QString& text, MsgIcon icon = MsgIcon::None,
                                 MsgButtons buttons = MsgButtons::Ok,
                                 const QString& title = QString(),
                                 std::optional<MsgAnswer> defaultAnswer = std::nullopt) = 0;

    // Builds the window of a box that may come soon, hidden, so that it
    // shows without delay; the next messageBox of the same icon, buttons,
    // title and default answer uses it, with its own text. Nothing is shown;
    // a desktop that builds no windows ahead does nothing.
    virtual void prepareMessageBox(MsgIcon /*icon*/, MsgButtons /*buttons*/ = MsgButtons::Ok,
                                   const QString& /*title*/ = QString(),
                                   std::optional<MsgAnswer> /*defaultAnswer*/ = std::nullopt) {}

    // The one-line input box. Cancel gives no value.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                            const QString& defaultText = QString()) = 0;

    // File dialogs; cancel is reported as an empty name.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;

    // The font dialog with its colour choice and the colour dialog, opened at
    // start; cancel gives no value.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& start) = 0;
    virtual std::optional<quint32> chooseColor(quint32 start) = 0;

    // The hourglass pointer; calls nest.
    virtual void setBusy(bool busy) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;

    // Plays a WAV file without waiting for it to end.
    virtual void playSound(const QString& wavPath) = 0;

    // The print dialog; when it is confirmed, the text is printed as one
    // document on the chosen printer (or into a PDF file).
    virtual PrintOutcome print(const PrintRequest& request) = 0;

    // Starts a program from a command line as Palvex keeps it (no shell) and
    // returns when it has ended; the event loop keeps running meanwhile. The
    // arguments that this program adds (file names) follow the command
    // line's own, each passed on whole as one argument. The program runs in
    // workDir, and relative names of the command line are taken from there;
    // an empty workDir is the working directory Palvex was started in.
    virtual ProgramStart runAndWait(const QString& commandLine, const QStringList& arguments,
                                    const QString& workDir, WindowState state) = 0;
    // Starts a program and returns at once.
    virtual ProgramStart startProgram(const QString& commandLine, const QStringList& arguments,
                                      const QString& workDir, WindowState state) = 0;
    // The forms without a directory run the program in the working directory.
    ProgramStart runAndWait(const QString& commandLine, const QStringList& arguments,
                            WindowState state) {
        return runAndWait(commandLine, arguments, QString(), state);
    }
    ProgramStart startProgram(const QString& commandLine, const QStringList& arguments,
                              WindowState state) {
        return startProgram(commandLine, arguments, QString(), state);
    }
    ProgramStart runAndWait(const QString& commandLine, WindowState state) {
        return runAndWait(commandLine, {}, QString(), state);
    }
    ProgramStart startProgram(const QString& commandLine, WindowState state) {
        return startProgram(commandLine, {}, QString(), state);
    }
    // Where the Windows program names of Palvex find their counterparts.
    virtual void setProgramLookup(ProgramLookup lookup) = 0;
};

// Shows the hourglass pointer for the lifetime of the object.
class BusyPointer {
public:
    explicit BusyPointer(Desktop& desktop) : m_desktop(desktop) { m_desktop.setBusy(true); }
    ~BusyPointer() { m_desktop.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    Desktop& m_desktop;
};

} // namespace palvex
