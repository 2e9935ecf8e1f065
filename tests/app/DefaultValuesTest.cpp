/*
 * Checks what readDefaultValues makes of a PALVEX.INI: the defaults when keys are missing, the
 * stored values when they are there, and the terminal shown for the program set. Each case goes
 * through valuesOf, which writes the text to a fresh folder and reads it back by way of
 * settingsFile.
 */
#include "app/DefaultValues.h"
#include "packet/IniFile.h"
#include "platform/ProcessRunner.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// A null ini means no file at all, while an empty but non-null one would write an empty file. The
// folder goes on return; the result is a value of its own.
DefaultValues valuesOf(const QByteArray& ini) {
    QTemporaryDir dir;
    if (!ini.isNull())
        writeFile(dir.filePath("PALVEX.INI"), ini);
    return readDefaultValues(settingsFile(dir.path()).load());
}

} // namespace

TEST(DefaultValues, AFreshFileGivesTheDefaultsOfTheDialog) {
    // A missing file and a file that lacks these keys must give the same defaults.
    for (const QByteArray& ini : {QByteArray(), QByteArray("[USER]\r\nName=Matti\r\n")}) {
        const DefaultValues v = valuesOf(ini);
        EXPECT_FALSE(v.autoArchive);
        EXPECT_EQ(v.headerFontName, "Arial");
        EXPECT_DOUBLE_EQ(v.headerFontSize, 13); // "13,5"
        EXPECT_TRUE(v.headerFontBold);
        EXPECT_EQ(v.headerFontColor, 16711680u);
        EXPECT_EQ(v.postFontColor, 255u);
        EXPECT_TRUE(v.postSound.isEmpty());
        EXPECT_EQ(v.terminalProgram, "Terminal.exe");
    }
}

TEST(DefaultValues, StoredValuesWin) {
    // Section and keys stand here in other letter cases than in the other tests, and some values
    // have a blank before them; neither may hinder the reading.
    const DefaultValues v = valuesOf("[user]\r\nautoark=-1\r\nheaderfontname=Times\r\n"
                                     "headerfontsize= 10.5\r\nHeaderFontBold=0\r\n"
                                     "headerfontcol= 255\r\npostfontcol= 65280\r\n"
                                     "postsound=/home/matti/posti.wav\r\n"
                                     "terminalprg=/usr/bin/minicom\r\n");
    EXPECT_TRUE(v.autoArchive);
    EXPECT_EQ(v.headerFontName, "Times");
    EXPECT_DOUBLE_EQ(v.headerFontSize, 10.5);
    EXPECT_FALSE(v.headerFontBold);
    EXPECT_EQ(v.headerFontColor, 255u);
    EXPECT_EQ(v.postFontColor, 65280u);
    EXPECT_EQ(v.postSound, "/home/matti/posti.wav");
    EXPECT_EQ(v.terminalShown, "/usr/bin/minicom");
    // Any value but 0 archives automatically; "13,5" is 13 as everywhere.
    EXPECT_TRUE(valuesOf("[USER]\r\nAutoArk= 1\r\n").autoArchive);
    // Reading the number stops at the comma, so 10,5 gives 10, while 10.5 above keeps its half.
    EXPECT_DOUBLE_EQ(valuesOf("[USER]\r\nHeaderFontSize=10,5\r\n").headerFontSize, 10);
}

TEST(DefaultValues, TheWindowsTerminalShowsWhatItIsHere) {
    // [Ohjelmat] names the counterpart; without it the platform's terminal.
    EXPECT_EQ(valuesOf("[Ohjelmat]\r\nterminal.exe=xterm -e minicom\r\n").terminalShown,
              "xterm -e minicom");
    // TERMINAL.EXE finds the key Terminal.exe: the counterpart is looked up without regard to
    // letter case.
    EXPECT_EQ(
        valuesOf("[USER]\r\nTerminalPrg=TERMINAL.EXE\r\n[ohjelmat]\r\nTerminal.exe=konsole\r\n")
            .terminalShown,
        "konsole");
    const DefaultValues fresh = valuesOf(QByteArray());
    EXPECT_EQ(fresh.terminalShown, defaultProgramFor("terminal.exe"));
#ifndef Q_OS_WIN
    EXPECT_NE(fresh.terminalShown, "Terminal.exe");
#endif
    // An empty setting is no terminal at all, not the default one.
    EXPECT_TRUE(valuesOf("[USER]\r\nTerminalPrg=\r\n").terminalProgram.isEmpty());
}
