/*
 * Checks how directory lists and file lookups for the program's own files behave in a build tree
 * and in an installation. A temporary tree gets an executable directory plus the helper and data
 * directories that InstalledHelperDir and InstalledDataDir name relative to it. Files are added
 * step by step, so each later expectation depends on those written before it.
 */
#include "platform/ProgramFiles.h"
#include "platform/InstallDirs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(ProgramFiles, TheExecutablesDirectoryComesFirstThenTheInstalledPlaces) {
    QTemporaryDir prefix;
    QDir top(prefix.path());
    const QString bin = top.filePath("bin");
    const QString helpers = QDir::cleanPath(bin + "/" + InstalledHelperDir);
    const QString data = QDir::cleanPath(bin + "/" + InstalledDataDir);
    ASSERT_TRUE(top.mkpath(bin) && top.mkpath(helpers) && top.mkpath(data));
    EXPECT_EQ(programFileDirs(bin, ProgramFileKind::Helper), QStringList({bin, helpers}));
    EXPECT_EQ(programFileDirs(bin, ProgramFileKind::Data), QStringList({bin, data}));

    // Installed: found where the installation put them.
    writeFile(data + "/zuv.hlp", "<html/>");
    writeFile(helpers + "/palvex-zip", "");
    writeFile(helpers + "/palvex-unzip", "");
    // The name is asked for in capitals but stored in lower case: the search ignores letter case
    // and returns the stored spelling.
    EXPECT_EQ(findProgramFile(bin, "ZUV.HLP", ProgramFileKind::Data), data + "/zuv.hlp");
    // The kind limits the places searched: zuv.hlp lies only in the data directory, so a helper
    // search gives an empty string.
    EXPECT_EQ(findProgramFile(bin, "zuv.hlp", ProgramFileKind::Helper), QString());
    EXPECT_EQ(programFileDir(bin, {"palvex-zip", "palvex-unzip"}, ProgramFileKind::Helper),
              helpers);

    // A build tree: beside the executable wins; both archivers must be there.
    writeFile(top.filePath("bin/zuv.hlp"), "<html/>");
    writeFile(top.filePath("bin/palvex-zip"), "");
    EXPECT_EQ(findProgramFile(bin, "zuv.hlp", ProgramFileKind::Data), top.filePath("bin/zuv.hlp"));
    // bin now holds palvex-zip but not palvex-unzip, so the directory with the full pair still
    // wins.
    EXPECT_EQ(programFileDir(bin, {"palvex-zip", "palvex-unzip"}, ProgramFileKind::Helper),
              helpers);
    writeFile(top.filePath("bin/palvex-unzip"), "");
    EXPECT_EQ(programFileDir(bin, {"palvex-zip", "palvex-unzip"}, ProgramFileKind::Helper), bin);

    // Neither: the executable's own directory.
    EXPECT_EQ(programFileDir(bin, {"palvex-missing"}, ProgramFileKind::Helper), bin);
}
