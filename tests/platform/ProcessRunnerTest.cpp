#include "platform/ProcessRunner.h"
#include "platform/ClipboardWindow.h"
#include "platform/HelpWindow.h"
#include "support/ProjectPrograms.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// A working directory of its own, made current for the test.
struct InWorkDir : ::testing::Test {
    QTemporaryDir work;
    QString previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(work.path()); }
    void TearDown() override { QDir::setCurrent(previous); }
    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }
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
        const CommandLine split = splitCommandLine(c.line, work.path());
        EXPECT_EQ(split.program, c.program);
        EXPECT_EQ(split.arguments, c.arguments);
    }
}

TEST_F(SplitCommandLine, MapsTheWindowsProgramsThroughTheLookup) {
    QString asked;
    ProcessRunner runner([&](const QString& name) {
        asked = name;
        return name == "write.exe" ? QStringLiteral("myeditor --wait") : QString();
    });
    CommandLine write = runner.resolve("WRITE.EXE temp.txt", work.path());
    EXPECT_EQ(asked, "write.exe");
    EXPECT_EQ(write.program, "myeditor");
    EXPECT_EQ(write.arguments, (QStringList{"--wait", "temp.txt"}));

    // Without a setting the defaults: the program's own windows.
    EXPECT_EQ(runner.resolve("Winhelp.exe zuv.hlp", work.path()).program, OwnHelpWindow);
    EXPECT_EQ(runner.resolve("Winhelp.exe zuv.hlp", work.path()).arguments, QStringList{"zuv.hlp"});
    EXPECT_EQ(runner.resolve("clipbrd.exe", work.path()).program, OwnClipboardWindow);
    EXPECT_FALSE(runner.resolve("notepad.exe", work.path()).program.isEmpty());
    EXPECT_NE(runner.resolve("notepad.exe", work.path()).program, "notepad.exe");
    // Any other program is left alone.
    EXPECT_EQ(runner.resolve("terminal.exe /x", work.path()).program, "terminal.exe");
}

TEST_F(ProgramStarts, RunAndWaitReturnsAfterTheEndWhileTimersTick) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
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
    EXPECT_FALSE(QFileInfo::exists(path("late.txt")));
    // It runs on by itself.
    for (int waited = 0; waited < 5000 && !QFileInfo::exists(path("late.txt")); waited += 50)
        QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(path("late.txt")));
}

TEST_F(ProgramStarts, AProgramThatCannotStartIsReported) {
    touch("plain.txt", "not a program");
    ProcessRunner runner;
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
        const ProgramStart denied = start(path("plain.txt"));
        EXPECT_FALSE(denied.started);
        EXPECT_FALSE(denied.notFound);
        EXPECT_FALSE(denied.error.isEmpty());
    }
}

TEST_F(ProgramStarts, AProgramPathWithBlanksRunsWithItsArguments) {
    QDir().mkpath(path("my programs"));
    const QString unzip = path("my programs/palvex unzip");
    ASSERT_TRUE(QFile::copy(unpackerProgram(), unzip));
    touch("pack/NOTE.TXT", "note");
    QDir().mkpath(path("Down loads"));
    ASSERT_EQ(
        runProgram(packerProgram(), {"-m", path("Down loads/OMEN01.ZIP"), "NOTE.TXT"}, path("pack"))
            .exitCode,
        0);
    ProcessRunner runner;
    const ProgramStart run = runner.runAndWait(unzip + " -o " + path("Down loads/OMEN01.ZIP") + " ",
                                               WindowState::Minimized);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("NOTE.TXT")));

    // A failing program's message reaches the caller.
    const ProgramStart failed = runner.runAndWait(unzip + " -o NOSUCH.ZIP", WindowState::Minimized);
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.output.contains("NOSUCH.ZIP")) << failed.output.toStdString();
}

TEST_F(ProgramStarts, TheHelpViewerOpensTheHelpAtItsContext) {
    // The working directory has no help file: the one beside the program serves.
    ProcessRunner runner;
    struct Case {
        int context;
        const char* heading;
    };
    for (const Case& c : {Case{100, "Viestien lukeminen"}, Case{200, "Viestin kirjoittaminen"},
                          Case{400, "Lähtevät viestit"}, Case{0, "Palvex -ohje"}}) {
        SCOPED_TRACE(c.context);
        const ProgramStart run =
            runner.startProgram(helpCommandLine(c.context), WindowState::Normal);
        ASSERT_TRUE(run.started) << run.error.toStdString();
        HelpWindow* help = HelpWindow::instance();
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->context(), c.context);
        EXPECT_EQ(help->browser()->textCursor().block().text().trimmed(),
                  QString::fromUtf8(c.heading));
    }
    HelpWindow::instance()->close();

    const ProgramStart missing = runner.startProgram("winhelp.exe nosuch.hlp", WindowState::Normal);
    EXPECT_FALSE(missing.started);
    EXPECT_TRUE(missing.notFound);
}

TEST_F(ProgramStarts, TheClipboardViewerShowsAndFollowsTheClipboard) {
    QApplication::clipboard()->setText("lainattu rivi");
    ProcessRunner runner;
    ASSERT_TRUE(runner.startProgram("CLIPBRD.EXE", WindowState::Normal).started);
    ClipboardWindow* window = ClipboardWindow::instance();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownText(), "lainattu rivi");
    QApplication::clipboard()->setText("toinen");
    EXPECT_EQ(window->shownText(), "toinen");

    // Waiting for an own window lasts until it is closed.
    QTimer::singleShot(50, window, &QWidget::close);
    const ProgramStart run = runner.runAndWait("clipbrd.exe", WindowState::Maximized);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(ClipboardWindow::instance()->isVisible());
    ClipboardWindow::instance()->close();
}

TEST(ScriptedPrograms, RecordsStartsAndAnswersFromTheScript) {
    ScriptedDesktop desktop;
    ProgramStart missing;
    missing.notFound = true;
    missing.error = "Ohjelmaa ei löytynyt.";
    desktop.answerProgram(missing);
    EXPECT_TRUE(desktop.startProgram("comm.exe", WindowState::Normal).notFound);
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
    desktop.answerMessage(MsgAnswer::Ok);
    showHelp(desktop, 200);
    EXPECT_EQ(desktop.programCalls().last().commandLine, helpCommandLine(200));
    EXPECT_EQ(desktop.messages(), QStringList{"Ohjelmaa ei löytynyt."});
}
