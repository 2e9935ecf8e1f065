/*
 * Checks how ProcessRunner splits a command line, maps the names of Windows programs and starts
 * real programs, waiting for them or not. The fixture makes a temporary directory current, so
 * relative names in commands and in checks mean the same files. Real shells, small scripts and the
 * project's own packer and unpacker show what a started program receives and where it runs. Help
 * and clipboard windows take another path, through an opener function that the test supplies. The
 * last test covers ScriptedDesktop, which records program calls and can answer them from a script.
 */
#include "platform/ProcessRunner.h"
#include "support/ProjectPrograms.h"
#include "support/ScriptedDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// A working directory of its own, made current for the test.
struct InWorkDir : ::testing::Test {
    QTemporaryDir work;
    // Read while the fixture is built, before SetUp changes the directory. TearDown goes back to
    // it before the temporary directory is removed, so the process is not left in a directory that
    // is gone.
    QString previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(work.path()); }
    void TearDown() override { QDir::setCurrent(previous); }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
    // Missing parent directories are made first, so a name may have a directory part. A failed
    // ASSERT here returns from this helper only, and the test itself goes on.
    void touch(const QString& name, const QByteArray& bytes = "x") const {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

using SplitCommandLine = InWorkDir;
using ProgramStarts = InWorkDir;

} // namespace

TEST_F(SplitCommandLine, KeepsPathsWithBlanksAsOneArgument) {
    // Blanks alone cannot show where an unquoted path ends. The unquoted paths with blanks in the
    // cases below are those of these two files, which exist, while paths with blanks that do not
    // exist are in quotes.
    touch("prog dir/palvex tool");
    touch("Down loads/OMEN01.ZIP");
    const QString tool = path("prog dir/palvex tool");
    const QString packet = path("Down loads/OMEN01.ZIP");
    struct Case {
        QString line;
        QString program;
        QStringList arguments;
    };
    const QList<Case> cases = {
        {"palvex-unzip -o /x/OMEN01.ZIP ", "palvex-unzip", {"-o", "/x/OMEN01.ZIP"}},
        {tool + " -o " + packet + " ", tool, {"-o", packet}},
        {tool + " -o Down loads/OMEN01.ZIP " + path("QWK"),
         tool,
         {"-o", "Down loads/OMEN01.ZIP", path("QWK")}},
        {tool + "  -m \"" + path("Up loads/RETURN01.ZIP") + "\" MSG01??.TXT HEADER01.BBS",
         tool,
         {"-m", path("Up loads/RETURN01.ZIP"), "MSG01??.TXT", "HEADER01.BBS"}},
        {"\"C:/Program Files/term.exe\" /s", "C:/Program Files/term.exe", {"/s"}},
        {"write.exe temp.txt", "write.exe", {"temp.txt"}},
        {"  ", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The directory is handed over so that a relative path with a blank, "Down
        // loads/OMEN01.ZIP", can be recognised as one file.
        const CommandLine split = splitCommandLine(c.line, work.path());
        EXPECT_EQ(split.program, c.program);
        EXPECT_EQ(split.arguments, c.arguments);
    }
}

TEST_F(SplitCommandLine, MapsTheWindowsProgramsThroughTheLookup) {
    QString asked;
    // The lookup gets the program name in small letters, whatever the command line used. An empty
    // answer means that there is no setting and the default applies.
    ProcessRunner runner([&](const QString& name) {
        asked = name;
        return name == "write.exe" ? QStringLiteral("myeditor --wait") : QString();
    });
    CommandLine write = runner.resolve("WRITE.EXE temp.txt", work.path());
    EXPECT_EQ(asked, "write.exe");
    EXPECT_EQ(write.program, "myeditor");
    // The setting is itself a command line: its program replaces WRITE.EXE and its own arguments
    // come before those of the call.
    EXPECT_EQ(write.arguments, (QStringList{"--wait", "temp.txt"}));

    // Without a setting the defaults: the program's own windows.
    EXPECT_EQ(runner.resolve("Winhelp.exe zuv.hlp", work.path()).program, OwnHelpWindow);
    EXPECT_EQ(runner.resolve("Winhelp.exe zuv.hlp", work.path()).arguments, QStringList{"zuv.hlp"});
    EXPECT_EQ(runner.resolve("clipbrd.exe", work.path()).program, OwnClipboardWindow);
    // The replacement depends on the platform, so the test asks only that there is one and that it
    // is not the Windows name.
    EXPECT_FALSE(runner.resolve("notepad.exe", work.path()).program.isEmpty());
    EXPECT_NE(runner.resolve("notepad.exe", work.path()).program, "notepad.exe");
    // The terminal of the defaults is the desktop's terminal here.
    EXPECT_NE(runner.resolve("Terminal.exe", work.path()).program, "Terminal.exe");
    // Any other program is left alone.
    EXPECT_EQ(runner.resolve("comm.exe /x", work.path()).program, "comm.exe");
}

TEST_F(ProgramStarts, RunAndWaitReturnsAfterTheEndWhileTimersTick) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A QTimer fires only while an event loop runs. Ticks during the 0.3 seconds of sleep show
    // that the wait keeps handling events.
    timer.start(10);
    ProcessRunner runner;
    const ProgramStart run = runner.runAndWait(
        "sh -c \"sleep 0.3; echo done > finished.txt; exit 3\"", WindowState::Minimized);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(QFileInfo::exists(path("finished.txt")));
    EXPECT_GT(ticks, 0);
}

TEST_F(ProgramStarts, StartProgramReturnsWhileTheProgramRuns) {
    ProcessRunner runner;
    const ProgramStart run = runner.startProgram(
        "sh -c \"exec 2>/dev/null; sleep 0.5; echo > late.txt\"", WindowState::Normal);
    EXPECT_TRUE(run.started);
    // The program sleeps for half a second before it writes the file, so the file can be absent
    // here only if the start did not wait.
    EXPECT_FALSE(QFileInfo::exists(path("late.txt")));
    // It runs on by itself.
    for (int waited = 0; waited < 5000 && !QFileInfo::exists(path("late.txt")); waited += 50)
        QTest::qWait(50);
    // Up to 5 seconds are allowed, in steps of 50 ms, so a slow machine does not fail the test and
    // a quick one does not wait long.
    EXPECT_TRUE(QFileInfo::exists(path("late.txt")));
}

TEST_F(ProgramStarts, AProgramThatCannotStartIsReported) {
    touch("plain.txt", "not a program");
    ProcessRunner runner;
    // Both ways of starting have to report the same failures, so the whole set runs once for each.
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait);
        auto start = [&](const QString& line) {
            return wait ? runner.runAndWait(line, WindowState::Normal)
                        : runner.startProgram(line, WindowState::Normal);
        };
        for (const QString& missing : {QStringLiteral("comm.exe"), path("no/such/prog") + " -x"}) {
            const ProgramStart run = start(missing);
            EXPECT_FALSE(run.started);
            EXPECT_TRUE(run.notFound);
            EXPECT_FALSE(run.error.isEmpty());
        }
        // This file exists but is no program. The start fails as it does for a missing one, yet
        // notFound stays false so that a caller can tell the two apart.
        const ProgramStart denied = start(path("plain.txt"));
        EXPECT_FALSE(denied.started);
        EXPECT_FALSE(denied.notFound);
        EXPECT_FALSE(denied.error.isEmpty());
    }
}

TEST_F(ProgramStarts, AProgramPathWithBlanksRunsWithItsArguments) {
    QDir().mkpath(path("my programs"));
    const QString unzip = path("my programs/palvex unzip");
    // QFile::copy carries the permissions over, so the copy can be run from its new path with a
    // blank in it.
    ASSERT_TRUE(QFile::copy(unpackerProgram(), unzip));
    touch("pack/NOTE.TXT", "note");
    QDir().mkpath(path("Down loads"));
    ASSERT_EQ(
        runProgram(packerProgram(), {"-m", path("Down loads/OMEN01.ZIP"), "NOTE.TXT"}, path("pack"))
            .exitCode,
        0);
    ProcessRunner runner;
    // The program path is left unquoted on purpose, and no target directory is given, so the note
    // is unpacked into the current directory.
    const ProgramStart run = runner.runAndWait(unzip + " -o " + path("Down loads/OMEN01.ZIP") + " ",
                                               WindowState::Minimized);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("NOTE.TXT")));

    // A failing program's message reaches the caller.
    const ProgramStart failed = runner.runAndWait(unzip + " -o NOSUCH.ZIP", WindowState::Minimized);
    // started tells only that the program ran. Its own failure shows in the exit code and the
    // output.
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.output.contains("NOSUCH.ZIP")) << failed.output.toStdString();
}

#ifndef Q_OS_WIN
TEST_F(ProgramStarts, TheArgumentsThisProgramAddsReachTheProgramWhole) {
    // The user's command line names a program in a directory with blanks
    // and an option; the file names come as they are, quotes and all.
    const QString shower = path("my programs/show args");
    // The script prints one argument per line, so an argument split at a blank would show up as an
    // extra line.
    touch("my programs/show args", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    QFile::setPermissions(shower, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList names = {QString::fromUtf8("q\" \"b.QWK"), "Down loads/OMEN01.ZIP", "\"",
                               QString::fromUtf8("Äänilinja €.txt")};
    // The second command line reaches the same script through the lookup, whose answer also has
    // blanks in its path.
    ProcessRunner runner([&](const QString& name) { return name == "write.exe" ? shower : ""; });
    for (const QString& line : {shower + " -o", QStringLiteral("write.exe -o")}) {
        SCOPED_TRACE(line.toStdString());
        const ProgramStart run = runner.runAndWait(line, names, WindowState::Minimized);
        ASSERT_TRUE(run.started) << run.error.toStdString();
        // The script ends its last line with a newline too, yet no empty item follows the names,
        // so the output comes without that final newline.
        EXPECT_EQ(run.output.split('\n'), QStringList{"-o"} + names);
    }
}
#endif

#ifndef Q_OS_WIN
TEST_F(ProgramStarts, AProgramRunsInTheDirectoryItIsGiven) {
    touch("tools/where", "#!/bin/sh\npwd -P\n");
    QFile::setPermissions(path("tools/where"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path("session"));
    // pwd -P prints the path with symbolic links resolved, and a temporary directory may lie
    // behind one, so the expected path is resolved as well.
    const auto real = [](const QString& dir) { return QFileInfo(dir).canonicalFilePath(); };
    struct Case {
        QString commandLine;
        QString workDir;
        QString ranIn;
    };
    const QList<Case> cases = {
        {path("tools/where"), path("session"), path("session")},
        // A relative program name is found from the directory given.
        {"../tools/where", path("session"), path("session")},
        // Without a directory the program runs in the working directory.
        {path("tools/where"), QString(), work.path()},
    };
    ProcessRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.commandLine + " in " + c.workDir).toStdString());
        const ProgramStart run =
            runner.runAndWait(c.commandLine, {}, c.workDir, WindowState::Minimized);
        ASSERT_TRUE(run.started) << run.error.toStdString();
        EXPECT_EQ(run.output, real(c.ranIn));
    }
    // The directory is given to the started program alone; this process stays where it was.
    EXPECT_EQ(QDir::currentPath(), work.path());

    // A program that is started and left running gets its directory too.
    ASSERT_TRUE(runner
                    .startProgram("sh -c \"pwd -P > started.txt\"", {}, path("session"),
                                  WindowState::Normal)
                    .started);
    for (int waited = 0; waited < 5000 && !QFileInfo::exists(path("session/started.txt"));
         waited += 50)
        QTest::qWait(50);
    QFile started(path("session/started.txt"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(started.readAll()).trimmed(), real(path("session")));
}
#endif

TEST_F(ProgramStarts, ThePackerPacksTheRelativeNamesOfItsDirectory) {
    // The session's files lie in a directory that is not the current one.
    QDir().mkpath(path("up"));
    touch("session/MSG01.TXT", "viesti");
    touch("session/HEADER01.BBS", "otsikot");
    // A decoy of the same name in the current directory. Had the packer run there, it would have
    // packed this text, which the last check would show.
    touch("MSG01.TXT", "not this one");
    ProcessRunner runner;
    const ProgramStart run =
        runner.runAndWait(quotedArgument(packerProgram()) + " -m ",
                          {path("up/RETURN01.ZIP"), "MSG01.TXT", "HEADER01.BBS"}, path("session"),
                          WindowState::Minimized);
    ASSERT_TRUE(run.started) << run.error.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("up/RETURN01.ZIP")));
    // Moved into the packet from the session's directory, the other one left.
    EXPECT_FALSE(QFileInfo::exists(path("session/MSG01.TXT")));
    EXPECT_FALSE(QFileInfo::exists(path("session/HEADER01.BBS")));
    EXPECT_TRUE(QFileInfo::exists(path("MSG01.TXT")));
    // The packet is unpacked into a directory of its own, so the text compared below can come only
    // from the packet.
    QDir().mkpath(path("check"));
    ASSERT_EQ(
        runProgram(unpackerProgram(), {"-o", path("up/RETURN01.ZIP"), path("check")}, work.path())
            .exitCode,
        0);
    QFile packed(path("check/MSG01.TXT"));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    EXPECT_EQ(packed.readAll(), "viesti");
}

TEST_F(ProgramStarts, OwnWindowsOpenThroughTheOpenerAndAreWaitedOnUntilGone) {
    // Without an opener there is no help viewer to start.
    ProcessRunner bare;
    const ProgramStart missing = bare.startProgram(helpCommandLine(200), WindowState::Normal);
    EXPECT_FALSE(missing.started);
    EXPECT_TRUE(missing.notFound);
    EXPECT_TRUE(missing.error.contains(OwnHelpWindow)) << missing.error.toStdString();

    QList<CommandLine> opened;
    QObject* window = nullptr;
    ProcessRunner runner;
    // The opener stands for the program's own windows: it records the command and returns a plain
    // QObject, whose lifetime is what a waiting call watches.
    runner.setOwnWindowOpener([&](const CommandLine& command, WindowState, const QString&) {
        opened << command;
        window = new QObject;
        OwnWindowStart start;
        start.start.started = true;
        start.start.exitCode = 0;
        start.window = window;
        return start;
    });
    EXPECT_TRUE(runner.startProgram(helpCommandLine(200), WindowState::Normal).started);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].program, OwnHelpWindow);
    EXPECT_EQ(opened[0].arguments, (QStringList{"-n", "200", HelpFileName}));
    // startProgram does not wait, so this window is still there and the test has to delete it.
    delete window;

    // Waiting lasts until the window is gone; the event loop runs meanwhile.
    bool gone = false;
    // The timer is tied to this object: if the test ends early, the timer goes with it and the
    // lambda cannot touch locals that are gone.
    QObject timerOwner;
    QTimer::singleShot(50, &timerOwner, [&] {
        delete window;
        gone = true;
    });
    // The window is deleted by a timer that needs a running event loop, so this call returns only
    // if it handles events while it waits. gone being true afterwards shows that it did not return
    // early.
    const ProgramStart run = runner.runAndWait("CLIPBRD.EXE", WindowState::Maximized);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(gone);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].program, OwnClipboardWindow);
}

TEST(ScriptedPrograms, RecordsStartsAndAnswersFromTheScript) {
    ScriptedDesktop desktop;
    ProgramStart missing;
    missing.notFound = true;
    missing.error = "Ohjelmaa ei löytynyt.";
    // The answer has to be queued before the start that is to receive it.
    desktop.answerProgram(missing);
    EXPECT_TRUE(desktop.startProgram("comm.exe", WindowState::Normal).notFound);
    // With real starts switched off, a program that does not exist still counts as run with exit
    // code 0, and the call is recorded all the same.
    desktop.setRunPrograms(false);
    EXPECT_EQ(desktop.runAndWait("no-such-packer -m A.ZIP *.TXT", WindowState::Minimized).exitCode,
              0);
    ASSERT_EQ(desktop.programCalls().size(), 2);
    EXPECT_EQ(desktop.programCalls()[0].commandLine, "comm.exe");
    EXPECT_FALSE(desktop.programCalls()[0].waited);
    EXPECT_EQ(desktop.programCalls()[1].state, WindowState::Minimized);
    EXPECT_TRUE(desktop.programCalls()[1].waited);

    // A help file that cannot be opened is reported, not passed over.
    desktop.answerProgram(missing);
    // showHelp makes two calls here, the program start that fails and then the message with its
    // error, so both answers are queued first.
    desktop.answerMessage(MsgAnswer::Ok);
    showHelp(desktop, 200);
    EXPECT_EQ(desktop.programCalls().last().commandLine, helpCommandLine(200));
    EXPECT_EQ(desktop.messages(), QStringList{"Ohjelmaa ei löytynyt."});
}
