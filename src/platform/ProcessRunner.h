#pragma once

#include "Desktop.h"
#include "ProgramSettingsNames.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace palvex {

// A command line of Palvex split into the program and its arguments.
struct CommandLine {
    QString program;
    QStringList arguments;
};

// Splits a command line without a shell. Blanks separate the words; a part
// in double quotes is one argument. A path that holds blanks but no quotes
// stays one argument too: the longest run of words at the start that names
// an existing file is the program, and later on the longest run of words
// that names an existing file or directory is one argument. Relative paths
// are taken from workDir.
CommandLine splitCommandLine(const QString& text, const QString& workDir);

// The text in double quotes when it holds a blank, so that it stays one
// argument of a command line.
QString quotedArgument(const QString& text);

// The Windows programs Palvex names and their counterparts here, kept
// in the section [Ohjelmat] of the settings file (ProgramSettingsNames.h).
// A value may name one of the program's own windows below.
using SettingsNames::ProgramSection;
inline const QString OwnHelpWindow = QStringLiteral("@ohje");
inline const QString OwnClipboardWindow = QStringLiteral("@leikepoyta");

// The Windows program names that are mapped ("write.exe", ...), small letters.
QStringList mappedProgramNames();
// The working default of a mapped name; empty for any other name.
QString defaultProgramFor(const QString& windowsName);

// The help file of the program and the command line that opens it,
// at a help context (100 reader, 200 editor, 400 outgoing messages) or,
// with context 0, at the main topic.
inline const QString HelpFileName = QStringLiteral("zuv.hlp");
QString helpCommandLine(int context = 0);
// Opens the help at a help context through the desktop; a help file that
// cannot be shown is reported in a message box.
void showHelp(Desktop& desktop, int context = 0);

// The message of a program that is not there.
QString programNotFoundText(const QString& program);

// The program's own windows (OwnHelpWindow, OwnClipboardWindow) are opened
// by the window side, which hands the runner an opener: it shows the window
// of the resolved command line and gives the start result and the shown
// window, which the runner watches until it is destroyed when asked to wait
// (null when there is nothing to wait for).
struct OwnWindowStart {
    ProgramStart start;
    QObject* window = nullptr;
};
using OwnWindowOpener = std::function<OwnWindowStart(const CommandLine& command, WindowState state,
                                                     const QString& workDir)>;

// Starts programs for the desktop: maps the Windows program names, has the
// opener show the program's own windows for the help viewer and the
// clipboard viewer, and starts any other program as a process of its own.
// Without an opener an own window is a program that is not there.
class ProcessRunner {
public:
    explicit ProcessRunner(ProgramLookup lookup = {}) : m_lookup(std::move(lookup)) {}
    void setLookup(ProgramLookup lookup) { m_lookup = std::move(lookup); }
    void setOwnWindowOpener(OwnWindowOpener opener) { m_ownWindows = std::move(opener); }

    // The command line with a mapped Windows program replaced by its
    // counterpart; the program may then be one of the own windows.
    CommandLine resolve(const QString& commandLine, const QString& workDir) const;

    // The arguments follow those of the command line, each one whole. The
    // program runs in workDir, where relative names of the command line are
    // found too; an empty workDir is the working directory Palvex was
    // started in.
    ProgramStart runAndWait(const QString& commandLine, const QStringList& arguments,
                            const QString& workDir, WindowState state);
    ProgramStart startProgram(const QString& commandLine, const QStringList& arguments,
                              const QString& workDir, WindowState state);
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

private:
    ProgramStart start(const QString& commandLine, const QStringList& arguments,
                       const QString& workDir, WindowState state, bool wait);
    ProgramStart openOwnWindow(const CommandLine& command, WindowState state, bool wait,
                               const QString& workDir);
    ProgramLookup m_lookup;
    OwnWindowOpener m_ownWindows;
};

} // namespace palvex
