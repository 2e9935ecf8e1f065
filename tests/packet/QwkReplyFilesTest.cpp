/*
 * Checks the small helpers between a session's reply files and a QWK packet: one turns line ends
 * into the QWK separator byte, one finds a reply's text by session and record number, and one adds
 * blocks to a work file under QWK.
 */
#include "packet/QwkReplyFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(CrLfToQwk, EachCrLfPairBecomes227) {
    const QByteArray sep(1, char(227));
    EXPECT_EQ(crLfToQwk("A\r\nB\r\n"), "A" + sep + "B" + sep);
    EXPECT_EQ(crLfToQwk("no line ends"), "no line ends");
    EXPECT_EQ(crLfToQwk("a\rb\nc"), "a\rb\nc");
    // Only a CR directly before an LF makes a pair: of CR CR LF LF the middle two become 227 and
    // the outer two stay.
    EXPECT_EQ(crLfToQwk("\r\r\n\n"), "\r" + sep + "\n");
}

TEST(ReplyText, IsReadWholeByTwoDigitNumber) {
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("MSG0503.TXT"), "Hei\r\nvaan\r\n");
    writeFile(QDir(dir.path()).filePath("msg0512.txt"), "kaksitoista");
    EXPECT_EQ(readReplyText(dir.path(), "05", 3), "Hei\r\nvaan\r\n");
    EXPECT_EQ(readReplyText(dir.path(), "05", 12), "kaksitoista");
    EXPECT_EQ(readReplyText(dir.path(), "05", 7), "");
}

TEST(QwkWorkFile, AppendsWholeBlocks) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("QWK"));
    const QByteArray block(128, 'x');
    ASSERT_TRUE(appendToQwkFile(dir.path(), "BOKSI.MSG", block));
    ASSERT_TRUE(appendToQwkFile(dir.path(), "BOKSI.MSG", block));
    EXPECT_EQ(QFileInfo(QDir(dir.path()).filePath("QWK/BOKSI.MSG")).size(), 256);
}
