#include "packet/IniFile.h"
#include "packet/UserSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(IniFile, SectionsAndKeysMatchWithoutLetterCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PALVEX.INI");
    writeFile(path, "[user]\r\nName = Matti Meik\xe4l\xe4inen \r\n[Kotiboksi]\r\nLastRead= 12\r\n"
                   "inddat=01.02.2026 10:00:00\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read("USER", "name"), QString::fromUtf8("Matti Meikäläinen"));
    EXPECT_EQ(ini.read("kotiboksi", "lastread"), "12");
    EXPECT_EQ(ini.read("KOTIBOKSI", "IndDat"), "01.02.2026 10:00:00");
    EXPECT_EQ(ini.read("Kotiboksi", "Quote", "oletus"), "oletus");
    EXPECT_EQ(ini.read("Muu", "lastread", "1"), "1");
    EXPECT_EQ(IniFile(dir.filePath("missing.ini")).read("USER", "name", "x"), "x");
}

TEST(IniFile, WriterReplacesTheKeyInAnyCaseOrAppendsItToItsSection) {
    const QByteArray before = "[USER]\r\nname=A\r\n\r\n[Boksi]\r\nlastread=3\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    const Case cases[] = {
        {"boksi", "LastRead", "7", "[USER]\r\nname=A\r\n\r\n[Boksi]\r\nLastRead=7\r\n"},
        {"user", "Upload", "/tmp", "[USER]\r\nname=A\r\nUpload=/tmp\r\n\r\n[Boksi]\r\nlastread=3\r\n"},
        {"Uusi", "CharSet", "8", before + "\r\n[Uusi]\r\nCharSet=8\r\n"},
        // A line end inside a value cannot add lines to the file.
        {"USER", "name", "A\r\n[x]", "[USER]\r\nname=A  [x]\r\n\r\n[Boksi]\r\nlastread=3\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::withValue(before, c.section, c.key, c.value), c.after) << c.key;
    EXPECT_EQ(IniFile::withValue("", "USER", "Top", " 0"), "[USER]\r\nTop= 0\r\n");
}

TEST(IniFile, BbsNamesWithLineEndsOrBracketsStayOneSection) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    ASSERT_TRUE(ini.write("USER", "Name", "Matti"));
    const char* names[] = {"Boksi\r\n[USER]\r\nTerminalPrg=/tmp/x", "[Kulma]Boksi", "A]B"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ini.write(name, "IndDat", "1"));
        ASSERT_TRUE(ini.write(name, "LastRead", "5"));
        EXPECT_EQ(ini.read(name, "inddat"), "1");
        EXPECT_EQ(ini.read(name, "lastread"), "5");
    }
    EXPECT_EQ(ini.read("USER", "TerminalPrg", "terminal.exe"), "terminal.exe");
    EXPECT_EQ(ini.read("USER", "Name"), "Matti");
    // Each BBS got one section of its own, written again in place.
    EXPECT_EQ(readFile(ini.path()).count("LastRead="), 3);
}

TEST(IniFile, WritesLatin1WithCrLfAndReadsBack) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    ASSERT_TRUE(ini.write("USER", "Name", QString::fromUtf8("Åke Öhman")));
    ASSERT_TRUE(ini.write("USER", "top", " 1215"));
    EXPECT_EQ(readFile(ini.path()), "[USER]\r\nName=\xc5ke \xd6hman\r\ntop= 1215\r\n");
    EXPECT_EQ(ini.read("user", "NAME"), QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(ini.read("user", "Top"), "1215");
}

TEST(IniFile, ValuesAreSeenCutAt254Characters) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    const QString longValue = QString(300, QLatin1Char('a'));
    ASSERT_TRUE(ini.write("USER", "SaveMsg", longValue));
    EXPECT_EQ(ini.read("USER", "SaveMsg"), QString(254, QLatin1Char('a')));
}

TEST(IniFile, FailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/palvex.ini"); // directory missing: cannot be written
    IniFile ini(path);
    EXPECT_FALSE(ini.write("USER", "Name", "x"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(IniFile, SettingsFileIsFoundInAnyLetterCase) {
    QTemporaryDir dir;
    writeFile(dir.filePath("Palvex.Ini"), "[USER]\r\nname=x\r\n");
    EXPECT_EQ(settingsFile(dir.path()).read("USER", "name"), "x");
}

TEST(UserSettings, FirstRunNamesOurArchiversWhenTheyStandBesideTheProgram) {
    QTemporaryDir work, programs, empty;
    writeFile(QDir(programs.path()).filePath(packerProgramName()), "");
    writeFile(QDir(programs.path()).filePath(unpackerProgramName()), "");

    IniFile ini = settingsFile(work.path());
    ASSERT_TRUE(writeFirstRunSettings(ini, work.path(), programs.path()));
    const QString base = QDir::toNativeSeparators(work.path());
    EXPECT_EQ(ini.read("USER", "Upload"), base);
    EXPECT_EQ(ini.read("USER", "Download"), base);
    EXPECT_EQ(ini.read("USER", "PkZip"),
              QDir::toNativeSeparators(QDir(programs.path()).filePath(packerProgramName())));
    EXPECT_EQ(ini.read("USER", "PkUnZip"),
              QDir::toNativeSeparators(QDir(programs.path()).filePath(unpackerProgramName())));
    EXPECT_EQ(ini.read("USER", "name"), "");

    // Without the programs, every path key holds the working directory.
    QTemporaryDir work2;
    IniFile ini2 = settingsFile(work2.path());
    ASSERT_TRUE(writeFirstRunSettings(ini2, work2.path(), empty.path()));
    EXPECT_EQ(ini2.read("USER", "PkZip"), QDir::toNativeSeparators(work2.path()));
    EXPECT_EQ(ini2.read("USER", "PkUnZip"), QDir::toNativeSeparators(work2.path()));
}

TEST(UserSettings, LoadPutsTheNameInProperCaseAndAppendsABlankToThePacker) {
    QTemporaryDir dir;
    writeFile(dir.filePath("PALVEX.INI"),
             "[User]\r\nname=MATTI MEIK\xc4L\xc4INEN\r\nupload=/up\r\ndownload=/down\r\n"
             "pkzip=/usr/bin/palvex-zip\r\npkunzip=/usr/bin/palvex-unzip\r\n");
    const UserSettingsLoad load = loadUserSettings(settingsFile(dir.path()));
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(load.settings.name, QString::fromUtf8("Matti Meikäläinen"));
    EXPECT_EQ(load.settings.uploadDir, "/up");
    EXPECT_EQ(load.settings.downloadDir, "/down");
    EXPECT_EQ(load.settings.packerPath, "/usr/bin/palvex-zip ");
    EXPECT_EQ(load.settings.unpackerPath, "/usr/bin/palvex-unzip");
}

TEST(UserSettings, ProperCase) {
    const char* cases[][2] = {
        {"MATTI MEIKÄLÄINEN", "Matti Meikäläinen"},
        {"Matti Meikäläinen", "Matti Meikäläinen"},
        {"matti meikäläinen", "matti meikäläinen"}, // the first letters keep their case
        {"ÅKE ÖHMAN-NIEMI", "Åke Öhman-niemi"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(properCase(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}
