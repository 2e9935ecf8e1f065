/*
 * Pins down how settings are read from and written to an INI file, and how the user settings are
 * built on top of it. The tests that touch the disk work in temporary directories: they put raw
 * bytes or write() calls into a file and compare the values read back, or the exact bytes left
 * behind. A direct read() and a snapshot from load() must give the same answers, the snapshot
 * staying at the moment it was taken. withValue() is tested without a disk, as a step from old
 * file text to new. The user settings tests send first-run values and hand-written files through
 * the same reading code.
 */
#include "packet/IniFile.h"
#include "packet/UserSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(IniFile, SectionsAndKeysMatchWithoutLetterCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PALVEX.INI");
    // The byte E4 is ä in Latin-1. The l and i that follow are no UTF-8 continuation bytes, so
    // this value can only be read as Latin-1. The blanks around the equals sign and at the line's
    // end belong to neither name nor value.
    writeFile(path, "[user]\r\nName = Matti Meik\xe4l\xe4inen \r\n[Kotiboksi]\r\nLastRead= 12\r\n"
                    "inddat=01.02.2026 10:00:00\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read("USER", "name"), QString::fromUtf8("Matti Meikäläinen"));
    EXPECT_EQ(ini.read("kotiboksi", "lastread"), "12");
    EXPECT_EQ(ini.read("KOTIBOKSI", "IndDat"), "01.02.2026 10:00:00");
    // Three ways to end up with the default: the section lacks the key, the section itself is
    // missing although lastread exists in another one, and the file is missing.
    EXPECT_EQ(ini.read("Kotiboksi", "Quote", "oletus"), "oletus");
    EXPECT_EQ(ini.read("Muu", "lastread", "1"), "1");
    EXPECT_EQ(IniFile(dir.filePath("missing.ini")).read("USER", "name", "x"), "x");
}

TEST(IniFile, ASnapshotAnswersEveryKeyAsAReadDoesFromOneReadOfTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PALVEX.INI");
    // Keys before any section, a section that comes twice, a key given
    // twice, blanks around names and values, a line without "=".
    writeFile(path, "orpo=1\r\n[USER]\r\n name = Matti \r\nTop= 1215\r\nrikki\r\n"
                    "[Boksi]\r\nLastRead=3\r\nlastread=4\r\n[user]\r\nLeft=45\r\ntop=9\r\n"
                    "[Boksi]\nQuote=-1\n");
    IniFile ini(path);
    const IniSnapshot snapshot = ini.load();
    EXPECT_FALSE(snapshot.readFailed());
    // "orpo" stands before the first heading and so belongs to no section, "rikki" has no equals
    // sign and is no key, and "Top" exists only under USER. These lookups must give the default,
    // just as the unknown section does.
    const char* lookups[][3] = {
        {"USER", "NAME", "x"},      {"user", "top", "x"},    {"User", "left", "x"},
        {"boksi", "LASTREAD", "x"}, {"BOKSI", "quote", "x"}, {"USER", "orpo", "x"},
        {"USER", "rikki", "x"},     {"Muu", "name", "x"},    {"Boksi", "Top", "oletus"},
    };
    // The expected value is whatever read() answers, so this loop only proves that the two ways
    // agree. The fixed values after it prove that they are right.
    for (const auto& l : lookups) {
        SCOPED_TRACE(std::string(l[0]) + "/" + l[1]);
        EXPECT_EQ(snapshot.value(l[0], l[1], l[2]), ini.read(l[0], l[1], l[2]));
    }
    EXPECT_EQ(snapshot.value("USER", "name"), "Matti");
    EXPECT_EQ(snapshot.value("USER", "Top"), "1215"); // the first section's line
    EXPECT_EQ(snapshot.value("USER", "Left"), "45");  // found in the second [user]
    // Two lines differ only in letter case, LastRead=3 and lastread=4. The earlier one counts, so
    // the answer is 3.
    EXPECT_EQ(snapshot.value("Boksi", "LastRead"), "3");
    EXPECT_EQ(snapshot.value("Boksi", "Quote"), "-1"); // LF line ends read as well
    EXPECT_EQ(snapshot.value("USER", "orpo", "ei"), "ei");
    // The defaults of the settings names stand for missing keys.
    EXPECT_EQ(snapshot.value(SettingsNames::UserSection, SettingsNames::TerminalProgram),
              "terminal.exe");
    EXPECT_EQ(ini.read(SettingsNames::UserSection, SettingsNames::HeaderFontSize), "13,5");

    // The snapshot is the file as it was read.
    ASSERT_TRUE(ini.write("USER", "Name", "Maija"));
    EXPECT_EQ(snapshot.value("USER", "name"), "Matti");
    // load() reads the file again. Whoever holds an older snapshot has to load anew to see a
    // write, even one made through the same IniFile.
    EXPECT_EQ(ini.load().value("USER", "name"), "Maija");
}

TEST(IniFile, AReadAfterAChangeOfTheSameSizeAtTheSameMomentSeesTheChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PALVEX.INI");
    writeFile(path, "[Boksi]\r\nLastRead= 4\r\n");
    const QFileInfo first(path);
    IniFile ini(path);
    EXPECT_EQ(ini.read("Boksi", "lastread"), "4");
    // Another program writes the file within the same tick of the clock:
    // same length, same time, other bytes.
    writeFile(path, "[Boksi]\r\nLastRead= 7\r\n");
    QFile file(path);
    // ReadWrite keeps the bytes just written, while WriteOnly alone would empty the file.
    // setFileTime() needs the file to be open.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(first.lastModified(), QFileDevice::FileModificationTime));
    file.close();
    // The object that has already answered 4 is asked first, then a new one. Text remembered
    // inside one object or shared between objects would show up here as the old value.
    EXPECT_EQ(ini.read("Boksi", "lastread"), "7");
    EXPECT_EQ(IniFile(path).load().value("BOKSI", "LastRead"), "7");
    // And back, to a text read before.
    writeFile(path, "[Boksi]\r\nLastRead= 4\r\n");
    EXPECT_EQ(ini.read("Boksi", "lastread"), "4");
}

TEST(IniFile, AFileThatCannotBeReadGivesDefaultsAndSaysSo) {
    QTemporaryDir dir;
    // A directory in the file's place exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("PALVEX.INI"));
    const IniFile ini = settingsFile(dir.path());
    const IniSnapshot snapshot = ini.load();
    EXPECT_TRUE(snapshot.readFailed());
    EXPECT_EQ(snapshot.value("USER", "name", "x"), "x");
    EXPECT_EQ(ini.read("USER", "name", "y"), "y");
    // read() can only return a value, so its failure is asked for afterwards from the IniFile. A
    // snapshot carries its own flag instead, as checked above.
    EXPECT_TRUE(ini.lastReadFailed());
    // Nor can it be written; nothing is put in its place.
    IniFile writable = ini;
    EXPECT_FALSE(writable.write("USER", "name", "z"));
    EXPECT_TRUE(QFileInfo(ini.path()).isDir());

    // A missing file is no failure.
    const IniFile missing(dir.filePath("muu.ini"));
    // Default values alone do not tell a missing file from an unreadable one, since both give "x"
    // here. Only the failure flags separate them.
    EXPECT_FALSE(missing.load().readFailed());
    EXPECT_EQ(missing.read("USER", "name", "x"), "x");
    EXPECT_FALSE(missing.lastReadFailed());
}

TEST(IniFile, WriterReplacesTheKeyInAnyCaseOrAppendsItToItsSection) {
    const QByteArray before = "[USER]\r\nname=A\r\n\r\n[Boksi]\r\nlastread=3\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    // A replaced line takes the caller's spelling of the key, so lastread becomes LastRead, while
    // the heading keeps its own. A new key goes right after the section's last key, before the
    // blank line that parts it from the next section. A new section is set off by a blank line. In
    // the last case CR and LF turn into one blank each, which gives the two blanks in "A  [x]".
    const Case cases[] = {
        {"boksi", "LastRead", "7", "[USER]\r\nname=A\r\n\r\n[Boksi]\r\nLastRead=7\r\n"},
        {"user", "Upload", "/tmp",
         "[USER]\r\nname=A\r\nUpload=/tmp\r\n\r\n[Boksi]\r\nlastread=3\r\n"},
        {"Uusi", "CharSet", "8", before + "\r\n[Uusi]\r\nCharSet=8\r\n"},
        // A line end inside a value cannot add lines to the file.
        {"USER", "name", "A\r\n[x]", "[USER]\r\nname=A  [x]\r\n\r\n[Boksi]\r\nlastread=3\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::withValue(before, c.section, c.key, c.value), c.after) << c.key;
    // Empty text gets no blank line before its first section. The value's leading blank is written
    // as given.
    EXPECT_EQ(IniFile::withValue("", "USER", "Top", " 0"), "[USER]\r\nTop= 0\r\n");
}

TEST(IniFile, BbsNamesWithLineEndsOrBracketsStayOneSection) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    ASSERT_TRUE(ini.write("USER", "Name", "Matti"));
    // Written as it stands, the first name would add a [USER] heading and a TerminalPrg line to
    // the file. The other two hold brackets that could be mistaken for the ends of the heading.
    const char* names[] = {"Boksi\r\n[USER]\r\nTerminalPrg=/tmp/x", "[Kulma]Boksi", "A]B"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ini.write(name, "IndDat", "1"));
        // The second write must recognise the heading that the first one made from the same name.
        // If it did not, a second section would be appended and the count at the end would be off.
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
    // Å is the single byte C5 and Ö is D6. The blank before 1215 stays in the file, and read()
    // drops it again.
    EXPECT_EQ(readFile(ini.path()), "[USER]\r\nName=\xc5ke \xd6hman\r\ntop= 1215\r\n");
    EXPECT_EQ(ini.read("user", "NAME"), QString::fromUtf8("Åke Öhman"));
    EXPECT_EQ(ini.read("user", "Top"), "1215");
}

TEST(IniFile, ValuesLatin1CannotHoldRoundTripExactly) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    // The value "Ã¤" shows why being in Latin-1 is not enough: its Latin-1 bytes C3 A4 are also
    // the UTF-8 form of ä and would be read back as that letter. Such a value has to be stored as
    // UTF-8 too.
    const QString values[] = {
        QString::fromUtf8("/home/matti/Stažené"),
        QString::fromUtf8("C:\\Käyttäjät\\Łukasz\\Загрузки"),
        QString::fromUtf8("€ ja 😀"),
        // Latin-1 can hold these, but their Latin-1 bytes would read as UTF-8.
        QString::fromUtf8("Ã¤"),
        QString::fromLatin1("Sta\xc5\xbe"
                            "en\xc3\xa9"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(ini.write("USER", "Download", value));
        EXPECT_EQ(ini.read("user", "download"), value);
    }
    // Such a value stands in the file as UTF-8; the other keys stay Latin-1.
    ASSERT_TRUE(ini.write("USER", "Name", QString::fromUtf8("Åke")));
    ASSERT_TRUE(ini.write("USER", "Download", QString::fromUtf8("/home/Stažené")));
    // The encoding is chosen for one value at a time. In the first line ž is C5 BE and é is C3 A9,
    // while in the second Å is C5 alone. The reader can tell them apart because C5 followed by k
    // is not valid UTF-8.
    EXPECT_EQ(readFile(ini.path()), "[USER]\r\nDownload=/home/Sta\xc5\xbe"
                                    "en\xc3\xa9\r\nName=\xc5ke\r\n");
}

TEST(IniFile, OlderLatin1FilesReadAsTheyWereWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("PALVEX.INI");
    // None of these values is valid UTF-8: E4 is followed by a plain l, C5 by another lead byte,
    // A9 stands without a lead byte, and FF never occurs in UTF-8. They must therefore be read
    // byte for byte as Latin-1.
    const QByteArray values[] = {
        "Matti Meik\xe4l\xe4inen", "\xc5\xc4\xd6\xe5\xe4\xf6", "C:\\L\xd6YD\xd6T",
        "\xa9 1995 \xb1 \xbd",     "caf\xe9 \xbb \xab",        "\xff\xfe\xe4",
    };
    for (const QByteArray& value : values) {
        writeFile(path, "[USER]\r\nname=" + value + "\r\n");
        EXPECT_EQ(IniFile(path).read("USER", "name"), QString::fromLatin1(value))
            << value.toHex().constData();
    }
}

TEST(IniFile, NamesLatin1CannotHoldAreRefused) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    ASSERT_TRUE(ini.write("USER", "Name", "Matti"));
    // The euro sign is not in Latin-1. A value can fall back on UTF-8, but a section or key name
    // cannot: write() returns false and the file keeps its bytes.
    EXPECT_FALSE(ini.write(QString::fromUtf8("Boksi €"), "CharSet", "8"));
    EXPECT_FALSE(ini.write("USER", QString::fromUtf8("Näppäin€"), "1"));
    EXPECT_EQ(readFile(ini.path()), "[USER]\r\nName=Matti\r\n");
    // Reading under such a name is no error, only a lookup that finds nothing.
    EXPECT_EQ(ini.read(QString::fromUtf8("Boksi €"), "CharSet", "ei"), "ei");
}

TEST(IniFile, BbsNamesWithBlankLikeBytesAtTheirEdgesFindTheirSection) {
    // 0x85 and 0xA0 are letters of the PC set; only ASCII blanks are trimmed.
    const QByteArray names[] = {"\x85"
                                "Boksi",
                                "Boksi\x85",
                                "\xa0"
                                "Boksi",
                                "Boksi\xa0",
                                "\x85\xa0",
                                " \xa0"
                                "Boksi\x85 "};
    for (const QByteArray& bytes : names) {
        SCOPED_TRACE(bytes.toHex().constData());
        // A new directory for each name, because the last check compares the whole file and
        // sections of earlier names would spoil it.
        QTemporaryDir dir;
        IniFile ini(dir.filePath("palvex.ini"));
        // Qt counts U+0085 and U+00A0 as white space, so QString::trimmed() would strip them and
        // turn these names into plain "Boksi". Trimming of names must stay limited to ASCII
        // blanks.
        const QString name = QString::fromLatin1(bytes);
        ASSERT_TRUE(ini.write(name, "CharSet", "8"));
        ASSERT_TRUE(ini.write(name, "LastRead", " 5"));
        ASSERT_TRUE(ini.write(name, "lastread", " 6"));
        EXPECT_EQ(ini.read(name, "charset"), "8");
        EXPECT_EQ(ini.read(name, "LASTREAD"), "6");
        // The same name without the edge bytes is another BBS.
        EXPECT_EQ(ini.read("Boksi", "charset", "ei"), "ei");
        // The heading holds the name's bytes unchanged, even the outer ASCII blanks of the last
        // one. The second write of the key replaced the line of the first and brought its own
        // spelling, lastread.
        EXPECT_EQ(readFile(ini.path()), "[" + bytes + "]\r\nCharSet=8\r\nlastread= 6\r\n");
    }
}

TEST(IniFile, ValuesAreSeenCutAt254Characters) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("palvex.ini"));
    const QString longValue = QString(300, QLatin1Char('a'));
    ASSERT_TRUE(ini.write("USER", "SaveMsg", longValue));
    EXPECT_EQ(ini.read("USER", "SaveMsg"), QString(254, QLatin1Char('a')));
    // Characters, not bytes, of a value stored in UTF-8.
    ASSERT_TRUE(ini.write("USER", "SaveMsg", QString(300, QChar(0x17E))));
    // U+017E takes two bytes in UTF-8, so these 254 characters are 508 bytes. A cut made at 254
    // bytes would leave only 127 characters.
    EXPECT_EQ(ini.read("USER", "SaveMsg"), QString(254, QChar(0x17E)));
}

TEST(IniFile, FailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/palvex.ini"); // directory missing: cannot be written
    IniFile ini(path);
    // The missing directory is not made on the way, so write() reports failure and no file
    // appears.
    EXPECT_FALSE(ini.write("USER", "Name", "x"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(IniFile, SettingsFileIsFoundInAnyLetterCase) {
    QTemporaryDir dir;
    writeFile(dir.filePath("Palvex.Ini"), "[USER]\r\nname=x\r\n");
    // On a file system that tells letter cases apart, opening a fixed spelling would miss this
    // file, so settingsFile() has to match the name without regard to case.
    EXPECT_EQ(settingsFile(dir.path()).read("USER", "name"), "x");
}

TEST(UserSettings, FirstRunNamesOurArchiversWhenTheyStandBesideTheProgram) {
    QTemporaryDir work, programs, empty;
    // Empty files are enough: the first run looks for the names beside the program and does not
    // need programs that work.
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
    // No default is passed, so an empty name and a missing key look the same here.
    EXPECT_EQ(ini.read("USER", "name"), "");

    // Without the programs, every path key holds the working directory.
    QTemporaryDir work2;
    IniFile ini2 = settingsFile(work2.path());
    ASSERT_TRUE(writeFirstRunSettings(ini2, work2.path(), empty.path()));
    EXPECT_EQ(ini2.read("USER", "PkZip"), QDir::toNativeSeparators(work2.path()));
    EXPECT_EQ(ini2.read("USER", "PkUnZip"), QDir::toNativeSeparators(work2.path()));
}

TEST(UserSettings, AWorkingDirectoryLatin1CannotHoldIsLoadedExactly) {
    QTemporaryDir root, noPrograms;
    const QString work = QDir(root.path()).filePath(QString::fromUtf8("Stažené"));
    ASSERT_TRUE(QDir().mkpath(work));

    IniFile ini = settingsFile(work);
    ASSERT_TRUE(writeFirstRunSettings(ini, work, noPrograms.path()));
    const UserSettingsLoad load = loadUserSettings(ini);
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(load.settings.downloadDir, QDir::toNativeSeparators(work));
    EXPECT_EQ(load.settings.uploadDir, QDir::toNativeSeparators(work));
    // The unpacker's path comes back exactly as stored. The packer's is not compared here, since
    // loading appends a blank to it.
    EXPECT_EQ(load.settings.unpackerPath, QDir::toNativeSeparators(work));
    // One changed letter in the stored path would name a directory that does not exist. The letter
    // ž is outside Latin-1, so the path passes through the UTF-8 form of a value.
    EXPECT_TRUE(QDir(load.settings.downloadDir).exists());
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
    // The blank is added while loading; the pkzip line in the file has none. Code that needs the
    // bare file name has to allow for it.
    EXPECT_EQ(load.settings.packerPath, "/usr/bin/palvex-zip ");
    EXPECT_EQ(load.settings.unpackerPath, "/usr/bin/palvex-unzip");
}

TEST(UserSettings, AnUnreadableFileLoadsNothingAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("palvex.ini"));
    const UserSettingsLoad load = loadUserSettings(settingsFile(dir.path()));
    // Empty fields can also come from a file whose values are empty, so a caller must look at this
    // flag before trusting them.
    EXPECT_TRUE(load.failed);
    EXPECT_EQ(load.settings.name, "");
    EXPECT_EQ(load.settings.downloadDir, "");
    EXPECT_EQ(load.settings.packerPath, ""); // no blank after a path never read
}

TEST(UserSettings, ProperCase) {
    const char* cases[][2] = {
        {"MATTI MEIKÄLÄINEN", "Matti Meikäläinen"}, {"Matti Meikäläinen", "Matti Meikäläinen"},
        {"matti meikäläinen", "matti meikäläinen"}, // the first letters keep their case
        {"ÅKE ÖHMAN-NIEMI", "Åke Öhman-niemi"},     {"", ""},
    };
    // Letters after the first of a word are lowered, and a blank starts a new word but a hyphen
    // does not: ÖHMAN-NIEMI becomes Öhman-niemi.
    for (const auto& c : cases)
        EXPECT_EQ(properCase(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}
