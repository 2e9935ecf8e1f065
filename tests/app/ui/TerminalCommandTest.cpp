/*
 * Triggers the "call" and "showhelp" commands of the main window and checks which programs are
 * started and what the user is told when a start fails. ScriptedDesktop records the program calls
 * and the messages. It really starts programs in the tests that need an error from the system, and
 * merely notes them in the test of the command lines. The settings have to be written before the
 * window is made and started. A last test, apart from these, covers the progress window.
 */
#include "app/ui/Mainform.h"
#include "app/ui/PctBar.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/ProcessRunner.h"
#include "platform/ui/SSPanel.h"
#include "support/ScriptedDesktop.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::ScriptedDesktop;

namespace {

// Follows the name of the program in the message. The leading space belongs to it, as the name is
// put directly in front.
const QString MissingTail = QStringLiteral(
    " ei löytynyt! Mene Alustukset -kohtaan ja edelleen Oletusarvot. Valitse sieltä haluamasi "
    "terminaaliohjelma ja palaa tähän kohtaan uudelleen.");

struct TerminalFixture : ::testing::Test {
    QTemporaryDir work;
    ProgramState state;
    ScriptedDesktop desktop;
    QString previous = QDir::currentPath();
    void SetUp() override {
        // The base directory and the current directory are the same here, as the settings file
        // written below is looked for there.
        state.BaseDir = work.path();
        QDir::setCurrent(work.path());
        ASSERT_TRUE(settingsFile(work.path()).write("USER", "Name", "Testi"));
    }
    void TearDown() override { QDir::setCurrent(previous); }
};

} // namespace

TEST_F(TerminalFixture, AMissingTerminalProgramIsNamedInCapitals) {
    ASSERT_TRUE(settingsFile(work.path()).write("USER", "TerminalPrg", "comm.exe"));
    desktop.setRunPrograms(true); // the real start finds no such program
    // Queued before the command, since the message box comes up while trigger() is running.
    desktop.answerMessage(MsgAnswer::Ok);
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    window.command("call")->trigger();
    ASSERT_EQ(desktop.programCalls().size(), 1);
    EXPECT_EQ(desktop.programCalls()[0].commandLine, "comm.exe");
    EXPECT_EQ(desktop.programCalls()[0].state, WindowState::Normal);
    // The main window does not wait for the terminal to end.
    EXPECT_FALSE(desktop.programCalls()[0].waited);
    ASSERT_EQ(desktop.calls().size(), 1);
    // The capitals are for the message alone: the command line above keeps "comm.exe" as it was
    // set.
    EXPECT_EQ(desktop.calls()[0].text, "COMM.EXE" + MissingTail);
    EXPECT_EQ(desktop.calls()[0].title, ProgramTitle);
    EXPECT_EQ(desktop.calls()[0].buttons, MsgButtons::Ok);
}

TEST_F(TerminalFixture, AnotherErrorShowsItsTextInCapitalsAndQuotes) {
    // A file that is there but is no program.
    QFile plain(QDir(work.path()).filePath("notaprogram.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("text");
    // Closed before the start, so that the contents are on disk and the file is not held open.
    plain.close();
    // The full path makes sure that the file is found, so the start fails for what the file is and
    // not for a missing name.
    ASSERT_TRUE(settingsFile(work.path()).write("USER", "TerminalPrg", plain.fileName()));
    desktop.setRunPrograms(true); // the system's own error for a file that is no program
    desktop.answerMessage(MsgAnswer::Ok);
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    window.command("call")->trigger();
    ASSERT_EQ(desktop.messages().size(), 1);
    const QString message = desktop.messages()[0];
    // The wording comes from the system and may vary, so the test checks its shape: quotes at both
    // ends, something between them, and capitals.
    EXPECT_TRUE(message.startsWith('"') && message.endsWith('"')) << message.toStdString();
    EXPECT_GT(message.size(), 2);
    EXPECT_EQ(message, message.toUpper());
    EXPECT_FALSE(message.contains(MissingTail));
}

TEST_F(TerminalFixture, TheMainWindowStartsTheTerminalAndTheHelp) {
    // Nothing is run, but the starts count as successful, so no answer to a message is queued.
    desktop.setRunPrograms(false);
    Mainform window(state, desktop);
    ASSERT_TRUE(window.startUp());
    window.command("call")->trigger();
    window.command("showhelp")->trigger();
    // Without a setting the terminal is "terminal.exe"; it started, so no message.
    EXPECT_EQ(desktop.programCommandLines(), (QStringList{"terminal.exe", helpCommandLine()}));
    EXPECT_EQ(desktop.programCommandLines()[1], "Winhelp.exe zuv.hlp");
    // The terminal runs in the working directory.
    EXPECT_EQ(desktop.programCalls()[0].workDir, state.BaseDir);
    EXPECT_TRUE(desktop.messages().isEmpty());
}

TEST(PctBar, ShowsThePercentageAtTheMainWindowsCorner) {
    QWidget main;
    // Moved away from the origin, so that equal positions below cannot come from two windows left
    // at their defaults.
    main.move(120, 80);
    PctBar bar(&main);
    EXPECT_EQ(bar.windowTitle(), "Odota hetki, työskentelen lujasti...");
    EXPECT_EQ(bar.pos(), main.pos());
    auto panel = bar.findChild<SSPanel*>("Panel3D1");
    ASSERT_NE(panel, nullptr);
    bar.show();
    // The ends 0 and 100 are included, so the panel must write "0%" out and not stay empty.
    for (int percent : {0, 25, 50, 75, 100}) {
        bar.setPercent(percent);
        EXPECT_EQ(panel->shownText(), QString::number(percent) + "%");
    }
}
