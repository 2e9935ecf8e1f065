/*
 * Checks two texts around starting a terminal program: the command line taken from the settings
 * and the message shown after the attempt. No program is started; the results are filled in by
 * hand.
 */
#include "app/TerminalCommand.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/ProgramStart.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

TEST(TerminalCommand, RunsTheUsersTerminalProgramOrTerminalExe) {
    QTemporaryDir work;
    ProgramState state;
    state.BaseDir = work.path();
    ASSERT_TRUE(settingsFile(work.path()).write("USER", "Name", "Matti Meikäläinen"));
    // The settings file exists here but holds no TerminalPrg, which gives the fallback name.
    EXPECT_EQ(terminalCommandLine(state), "terminal.exe");
    const QString telix = "C:\\Ohjelmat\\Telix 3\\TELIX.EXE /f";
    ASSERT_TRUE(settingsFile(work.path()).write("USER", "TerminalPrg", telix));
    // Backslashes, the blank in the directory name and the switch come back from the settings
    // unchanged.
    EXPECT_EQ(terminalCommandLine(state), telix);
}

TEST(TerminalCommand, AMissingProgramIsToldFromAnotherFaultAndAStartedOneGivesNoMessage) {
    ProgramStart started;
    started.started = true;
    ProgramStart missing;
    missing.notFound = true;
    missing.error = "No such file or directory";
    ProgramStart refused;
    refused.error = "Käyttö estetty";
    struct Case {
        QString program;
        ProgramStart start;
        QString message;
    };
    // An empty message stands for success. Otherwise the inserted text is upper-cased, letters
    // beyond ASCII included: "Käyttö estetty" becomes "KÄYTTÖ ESTETTY". A program not found is
    // named with its arguments, and the system's own error text is left out.
    const Case cases[] = {
        {"comm.exe", started, ""},
        {"/usr/bin/minicom -D /dev/ttyS0", missing,
         "/USR/BIN/MINICOM -D /DEV/TTYS0 ei löytynyt! Mene Alustukset -kohtaan ja edelleen "
         "Oletusarvot. Valitse sieltä haluamasi terminaaliohjelma ja palaa tähän kohtaan "
         "uudelleen."},
        {"comm.exe", refused, "\"KÄYTTÖ ESTETTY\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalStartMessage(c.program, c.start), c.message) << c.program.toStdString();
}
