/*
 * Turns a command line into a running program or one of the program's own windows, and reports the
 * outcome in a ProgramStart. The line is split against the disk, so that unquoted names with
 * spaces stay whole; a mapped program name is then replaced by the configured or default command.
 * What results is opened as an own window, or located as a file and started as a process. Both
 * public ways of starting share one path and differ only in waiting. Waiting runs a nested event
 * loop, so other events of the program are handled before the call returns.
 */
#include "ProcessRunner.h"

#include "Files.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace palvex {

namespace {

// A piece of the command line with its place there. The positions include the quotes and text does
// not, so several words can be cut out of the line again with the spacing between them intact.
struct Word {
    QString text;
    bool quoted = false;
    qsizetype start = 0; // position in the command line
    qsizetype end = 0;   // one past the last character
};

// Quotes count only at the start of a word: a"b stays one word with the quote in it, and "a"b
// gives two words, a and b. An unclosed quote takes the rest of the line, and "" gives a word with
// empty text.
QList<Word> splitWords(const QString& line) {
    QList<Word> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        Word word;
        word.start = i;
        if (line[i] == QLatin1Char('"')) {
            word.quoted = true;
            ++i;
            while (i < n && line[i] != QLatin1Char('"'))
                word.text += line[i++];
            if (i < n)
                ++i; // the closing quote
        } else {
            while (i < n && !line[i].isSpace())
                word.text += line[i++];
        }
        word.end = i;
        words << word;
    }
    return words;
}

QString absoluteIn(const QString& workDir, const QString& path) {
    return QDir::cleanPath(QDir(workDir).absoluteFilePath(path));
}

// An existing entry by that path, its file name matched in any letter case.
QString existingPath(const QString& workDir, const QString& path, bool filesOnly) {
    // Made absolute first, so that a path with directories in it is split into parent and file
    // name. Only the last component is matched in any letter case; the directories before it must
    // be found as spelled.
    const QFileInfo info(absoluteIn(workDir, path));
    const QString found = findPath(info.absolutePath(), info.fileName());
    if (found.isEmpty())
        return QString();
    return !filesOnly || QFileInfo(found).isFile() ? found : QString();
}

// The longest run of unquoted words from first on that names an existing
// entry; first itself when none does.
qsizetype longestExistingRun(const QString& line, const QList<Word>& words, qsizetype first,
                             const QString& workDir, bool filesOnly) {
    qsizetype last = first;
    while (last + 1 < words.size() && !words[last + 1].quoted)
        ++last;
    // Longest first, so that "letter 1.txt" wins over an existing "letter". A single word is
    // returned without a look at the disk, so the result does not prove that the entry exists.
    for (qsizetype j = last; j > first; --j) {
        const QString joined = line.mid(words[first].start, words[j].end - words[first].start);
        if (!existingPath(workDir, joined, filesOnly).isEmpty())
            return j;
    }
    return first;
}

// The program to start: a path is looked up in any letter case, a bare
// name in the working directory and then along the search path. Empty
// when there is no such file.
QString locateProgram(const QString& program, const QString& workDir) {
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\')) ||
        QDir::isAbsolutePath(program))
        return existingPath(workDir, QDir::fromNativeSeparators(program), true);
    // Any file of that name is accepted here; whether the system can run it shows only when the
    // process starts.
    const QString here = existingPath(workDir, program, true);
    if (!here.isEmpty())
        return here;
    return QStandardPaths::findExecutable(program);
}

#ifdef Q_OS_WIN
void applyWindowState(QProcess& process, WindowState state) {
    // The modifier is called when the process is started, after this function has returned, hence
    // the state captured by value.
    process.setCreateProcessArgumentsModifier([state](QProcess::CreateProcessArguments* args) {
        WORD show = SW_SHOWNORMAL;
        if (state == WindowState::Minimized)
            show = SW_SHOWMINIMIZED;
        else if (state == WindowState::Maximized)
            show = SW_SHOWMAXIMIZED;
        else if (state == WindowState::DefaultSize)
            show = SW_SHOWDEFAULT;
        // Without this flag Windows ignores wShowWindow.
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = show;
    });
}
#else
// The window state is the started program's own business here.
void applyWindowState(QProcess&, WindowState) {}
#endif

} // namespace

QString programNotFoundText(const QString& program) {
    return QStringLiteral("Ohjelmaa ") + program + QStringLiteral(" ei löytynyt.");
}

// With files "my ed.exe" and "letter 1.txt" in workDir, the line my ed.exe letter 1.txt has four
// words. The run from word 0 ends at word 1, which gives the program; the run from word 2 ends at
// word 3, which gives one argument. The outcome thus depends on what is on the disk at that
// moment.
CommandLine splitCommandLine(const QString& text, const QString& workDir) {
    CommandLine command;
    const QList<Word> words = splitWords(text);
    if (words.isEmpty())
        return command;
    qsizetype i = 0;
    if (words[0].quoted) {
        command.program = words[0].text;
    } else {
        // Files only: a directory must not be taken for the program, while an argument below may
        // well name one.
        i = longestExistingRun(text, words, 0, workDir, true);
        command.program = text.mid(words[0].start, words[i].end - words[0].start);
    }
    for (++i; i < words.size(); ++i) {
        if (words[i].quoted) {
            command.arguments << words[i].text;
            continue;
        }
        const qsizetype last = longestExistingRun(text, words, i, workDir, false);
        command.arguments << text.mid(words[i].start, words[last].end - words[i].start);
        i = last;
    }
    return command;
}

// Makes a path survive splitCommandLine as one word whether or not the file exists. Text that
// already begins with a quote is left alone, so it is not quoted twice.
QString quotedArgument(const QString& text) {
    if (!text.contains(QLatin1Char(' ')) || text.startsWith(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// resolve compares a lower-cased name with these exactly, so an entry with a capital letter would
// never match.
QStringList mappedProgramNames() {
    using namespace SettingsNames;
    return {WordProcessorProgram, TextEditorProgram, ClipboardProgram, HelpProgram,
            TerminalProgramName};
}

// The result is a command line, not a path: resolve splits it again, which is why found paths go
// through quotedArgument. The two own-window names are markers that start recognises instead of
// looking for a file.
QString defaultProgramFor(const QString& windowsName) {
    using namespace SettingsNames;
    const QString name = windowsName.toLower();
    if (name == HelpProgram)
        return OwnHelpWindow;
    if (name == ClipboardProgram)
        return OwnClipboardWindow;
    if (name != WordProcessorProgram && name != TextEditorProgram && name != TerminalProgramName)
        return QString();
#ifdef Q_OS_WIN
    // The name may stand for itself, because resolve maps a name once and does not look up the
    // result again.
    return name;
#else
    if (name == TerminalProgramName) {
        // The desktop's chosen terminal, else the first one found.
        static const char* const terminals[] = {"x-terminal-emulator", "gnome-terminal", "konsole",
                                                "xfce4-terminal", "xterm"};
        for (const char* terminal : terminals) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(terminal));
            if (!path.isEmpty())
                return quotedArgument(path);
        }
        // Returned though the search has just missed it: start then fails to locate it and reports
        // it by name.
        return QStringLiteral("x-terminal-emulator");
    }
    // The first graphical text editor of the desktop, else whatever the
    // desktop opens a text file with.
    static const char* const editors[] = {
        "gnome-text-editor", "gedit",  "kate", "kwrite", "mousepad", "pluma", "xed",
        "featherpad",        "leafpad"};
    for (const char* editor : editors) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(editor));
        if (!path.isEmpty())
            return quotedArgument(path);
    }
    return QStringLiteral("xdg-open");
#endif
}

QString helpCommandLine(int context) {
    if (context == 0)
        return QStringLiteral("Winhelp.exe ") + HelpFileName;
    return QStringLiteral("Winhelp.exe -n ") + QString::number(context) + QLatin1Char(' ') +
           HelpFileName;
}

void showHelp(Desktop& desktop, int context) {
    const ProgramStart start = desktop.startProgram(helpCommandLine(context), WindowState::Normal);
    if (!start.started)
        desktop.messageBox(start.error.isEmpty() ? QStringLiteral("Ohjetta ei voitu avata.")
                                                 : start.error,
                           MsgIcon::Exclamation);
}

// The mapping's own arguments come before those of the caller: a name mapped to "C:/My Ed/ed.exe"
// /w and called with a.txt gives that program with /w and a.txt. The whole program text must equal
// a mapped name, so one written with a directory is normally left as it is.
CommandLine ProcessRunner::resolve(const QString& commandLine, const QString& workDir) const {
    CommandLine command = splitCommandLine(commandLine, workDir);
    const QString name = command.program.toLower();
    if (!mappedProgramNames().contains(name))
        return command;
    // A missing look-up function and a blank setting both lead to the default.
    QString mapped = m_lookup ? m_lookup(name).trimmed() : QString();
    if (mapped.isEmpty())
        mapped = defaultProgramFor(name);
    CommandLine target = splitCommandLine(mapped, workDir);
    target.arguments += command.arguments;
    return target;
}

// Events are handled during the wait, so the caller's objects can change, or another start can
// come in, before this returns.
ProgramStart ProcessRunner::runAndWait(const QString& commandLine, const QStringList& arguments,
                                       const QString& workDir, WindowState state) {
    return start(commandLine, arguments, workDir, state, true);
}

ProgramStart ProcessRunner::startProgram(const QString& commandLine, const QStringList& arguments,
                                         const QString& workDir, WindowState state) {
    return start(commandLine, arguments, workDir, state, false);
}

ProgramStart ProcessRunner::openOwnWindow(const CommandLine& command, WindowState state, bool wait,
                                          const QString& workDir) {
    if (!m_ownWindows) {
        ProgramStart missing;
        missing.notFound = true;
        missing.error = programNotFoundText(command.program);
        return missing;
    }
    const OwnWindowStart opened = m_ownWindows(command, state, workDir);
    // The guarded pointer covers a window that is null or already gone, for which no destroyed
    // signal would come. The wait ends when the window is deleted; closing or hiding it is not
    // enough.
    QPointer<QObject> watched(opened.window);
    if (wait && opened.start.started && watched) {
        QEventLoop loop;
        QObject::connect(watched, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return opened.start;
}

ProgramStart ProcessRunner::start(const QString& commandLine, const QStringList& arguments,
                                  const QString& directory, WindowState state, bool wait) {
    // Palvex enters its working directory once at start and stays there.
    const QString workDir =
        QDir::cleanPath(directory.isEmpty() ? QDir::currentPath() : QDir(directory).absolutePath());
    CommandLine command = resolve(commandLine, workDir);
    // Appended as they are, after the splitting: each stays one argument, spaces and quotes
    // included.
    command.arguments += arguments;
    ProgramStart result;
    if (command.program.isEmpty()) {
        result.notFound = true;
        result.error = programNotFoundText(commandLine.trimmed());
        return result;
    }
    // Must come before locateProgram, which would search the disk for the marker names and report
    // them as not found.
    if (command.program == OwnHelpWindow || command.program == OwnClipboardWindow)
        return openOwnWindow(command, state, wait, workDir);

    const QString program = locateProgram(command.program, workDir);
    if (program.isEmpty()) {
        result.notFound = true;
        result.error = programNotFoundText(command.program);
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(workDir);
    applyWindowState(process, state);

    if (!wait) {
        process.setStandardInputFile(QProcess::nullDevice());
        // The detached program outlives the local QProcess, and only the success of the start is
        // known.
        result.started = process.startDetached();
        if (!result.started)
            result.error = process.errorString();
        return result;
    }

    // The program ends while the event loop runs: timers tick and menus answer.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never sends finished, so this error must end the loop itself.
    // After a crash finished still comes, and quitting here would be too early for the exit
    // status.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    // The start can fail inside start() itself. The quit sent then comes before the loop runs and
    // is lost, so entering the loop would wait forever.
    if (process.state() != QProcess::NotRunning && process.error() != QProcess::FailedToStart)
        loop.exec();
    if (process.error() == QProcess::FailedToStart) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    result.output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    } else {
        // A crashed program still counts as started. The error text tells it apart from one that
        // ended normally with -1, for which error stays empty.
        result.exitCode = -1;
        result.error = process.errorString();
    }
    return result;
}

} // namespace palvex
