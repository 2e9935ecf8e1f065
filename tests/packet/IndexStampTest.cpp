/*
 * Checks the stamp that ties an index to its message file: the file's current stamp is compared
 * with the stored one, and storing puts it into the settings file.
 */
#include "packet/IndexStamp.h"
#include "packet/IniFile.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(IndexStamp, StoredStampDecidesWhetherTheIndexIsCurrent) {
    QTemporaryDir dir;
    const QString messages = QDir(dir.path()).filePath("NEWMSG05.TXT");
    writeFile(messages, "\x01#1 1:Yleinen\r\n");
    const QString stamp = fileStamp(messages);
    ASSERT_FALSE(stamp.isEmpty());

    EXPECT_TRUE(indexIsCurrent(messages, stamp));
    // Text after the stamp does no harm, but an empty stored stamp never counts as current.
    EXPECT_TRUE(indexIsCurrent(messages, stamp + " and more"));
    EXPECT_FALSE(indexIsCurrent(messages, ""));
    EXPECT_FALSE(indexIsCurrent(messages, "01.01.1990 00:00:00"));

    ASSERT_TRUE(storeIndexDate(dir.path(), "Kotiboksi", messages));
    // Lower-case names find the value stored for "Kotiboksi".
    EXPECT_EQ(settingsFile(dir.path()).read("kotiboksi", "inddat"), stamp);
}
