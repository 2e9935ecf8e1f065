/*
 * Drives the import of settings from zuvost.cfg, pvxedit.ini and pakki.cfg into the settings file
 * of the same directory. The tests write old files into a temporary directory, run the conversion
 * and read the result back through IniFile. The conversion returns an error text, which is empty
 * when it went well. After a successful import the old files are gone; when reading or writing
 * fails they stay, so the settings are still there to import.
 */
#include "packet/OldConfiguration.h"
#include "packet/IniFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(OldConfiguration, IsImportedAndItsFilesDeleted) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeFile(d.filePath("ZUVOST.CFG"),
              "versio 2\r\nMATTI MEIKALAINEN\r\nohitettu\r\nC:\\UP\r\nC:\\DOWN\r\nC:\\PKZIP.EXE\r\n"
              "C:\\PKUNZIP.EXE\r\n");
    // The five numbers run on over the line end, in the order Top, Height, Width, WindowState,
    // Left: 100, 2000 and 3000, then 0 and 400.
    writeFile(d.filePath("pvxedit.ini"), "100,2000,3000\r\n0,400\r\n");
    writeFile(d.filePath("pakki.cfg"), "15, 45\r\n");
    const QStringList obsolete{"78bit.pvx",  "stat05.zuv", "QUOTE05.X", "svemsg05.txt",
                               "inddat05.d", "cfgbc05.c",  "cfgfon05.f"};
    for (const QString& name : obsolete)
        writeFile(d.filePath(name), "x");
    // Has the same 05 as the files to be deleted, so a deletion that went by the number alone
    // would take it too.
    writeFile(d.filePath("newmsg05.txt"), "kept");

    ASSERT_TRUE(hasOldConfiguration(dir.path()));
    ASSERT_EQ(convertOldConfiguration(dir.path()), QString());

    IniFile ini = settingsFile(dir.path());
    EXPECT_EQ(ini.read("USER", "Name"), "MATTI MEIKALAINEN");
    EXPECT_EQ(ini.read("USER", "Upload"), "C:\\UP");
    EXPECT_EQ(ini.read("USER", "Download"), "C:\\DOWN");
    EXPECT_EQ(ini.read("USER", "PkZip"), "C:\\PKZIP.EXE");
    EXPECT_EQ(ini.read("USER", "PkUnZip"), "C:\\PKUNZIP.EXE");
    EXPECT_EQ(ini.read("Editor", "Top"), "100");
    EXPECT_EQ(ini.read("Editor", "Height"), "2000");
    EXPECT_EQ(ini.read("Editor", "Width"), "3000");
    EXPECT_EQ(ini.read("Editor", "WindowState"), "0");
    EXPECT_EQ(ini.read("Editor", "Left"), "400");
    EXPECT_EQ(ini.read("Pakki", "Top"), "15");
    EXPECT_EQ(ini.read("Pakki", "Left"), "45");

    for (const QString& name : obsolete)
        EXPECT_FALSE(QFile::exists(d.filePath(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(d.filePath("ZUVOST.CFG")));
    EXPECT_FALSE(QFile::exists(d.filePath("pvxedit.ini")));
    EXPECT_FALSE(QFile::exists(d.filePath("pakki.cfg")));
    EXPECT_TRUE(QFile::exists(d.filePath("newmsg05.txt")));
    EXPECT_FALSE(hasOldConfiguration(dir.path()));
}

TEST(OldConfiguration, WithoutCompanionsOnlyUserIsWritten) {
    QTemporaryDir dir;
    // Bare line feeds must end the lines just as the CR LF pairs above do.
    writeFile(QDir(dir.path()).filePath("zuvost.cfg"), "1\nNimi\n3\n/up\n/down\n/zip\n/unzip\n");
    ASSERT_EQ(convertOldConfiguration(dir.path()), QString());
    IniFile ini = settingsFile(dir.path());
    EXPECT_EQ(ini.read("USER", "name"), "Nimi");
    // The third argument is returned for a key that is absent, so "none" shows that no value was
    // written, not even an empty one.
    EXPECT_EQ(ini.read("Editor", "Top", "none"), "none");
    EXPECT_EQ(ini.read("Pakki", "Top", "none"), "none");
}

TEST(OldConfiguration, CompanionNumbersEndAtACommaABlankOrALineEnd) {
    // A run of separators counts as one: in " 15  45 " the leading blank and the double blank must
    // not produce an empty number. The last form also ends without a line end.
    const char* forms[] = {"15,45\r\n", "15, 45\r\n", " 15  45 \r\n", "15\r\n45\r\n", "15\t45"};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        QTemporaryDir dir;
        const QDir d(dir.path());
        writeFile(d.filePath("zuvost.cfg"), "1\nNimi\n3\n/up\n/down\n/zip\n/unzip\n");
        writeFile(d.filePath("pakki.cfg"), form);
        ASSERT_EQ(convertOldConfiguration(dir.path()), QString());
        IniFile ini = settingsFile(dir.path());
        EXPECT_EQ(ini.read("Pakki", "Top"), "15");
        EXPECT_EQ(ini.read("Pakki", "Left"), "45");
    }
}

TEST(OldConfiguration, AnUnreadableOldFileIsKeptAndReported) {
    QTemporaryDir dir;
    // A directory in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("zuvost.cfg"));
    // This file could be read by itself. It must still be there afterwards, because a failure on
    // zuvost.cfg has to end the import before a companion is deleted.
    writeFile(QDir(dir.path()).filePath("pakki.cfg"), "15, 45\r\n");
    EXPECT_EQ(convertOldConfiguration(dir.path()),
              "Tiedostoa zuvost.cfg ei voi lukea. Vanhoja asetuksia ei siirretty.");
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("zuvost.cfg")).isDir());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("pakki.cfg")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("PALVEX.INI")));
}

TEST(OldConfiguration, ASettingsFileThatCannotBeWrittenKeepsTheOldFiles) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeFile(d.filePath("zuvost.cfg"), "1\nNimi\n3\n/up\n/down\n/zip\n/unzip\n");
    writeFile(d.filePath("pakki.cfg"), "15, 45\r\n");
    writeFile(d.filePath("stat05.zuv"), "x");
    // A directory in the settings file's place cannot be written.
    ASSERT_TRUE(d.mkdir("PALVEX.INI"));
    EXPECT_EQ(convertOldConfiguration(dir.path()),
              "Fataali virhe kirjoitettaessa PALVEX.INI -tiedostoon.");
    for (const char* name : {"zuvost.cfg", "pakki.cfg", "stat05.zuv"})
        EXPECT_TRUE(QFile::exists(d.filePath(name))) << name;
    // The old configuration still counts as present, so a later start can try the import again.
    EXPECT_TRUE(hasOldConfiguration(dir.path()));
}
