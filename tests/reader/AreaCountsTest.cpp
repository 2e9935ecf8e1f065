/*
 * Checks that messages are counted by their full area numbers even where areas share an index
 * field or a name. The index build writes a table with one number for each message,
 * sessionAreaNumbers() reads it back, or takes the numbers from the headers when the table is
 * gone, and areaCounts() joins them with the index's statuses for the area picker.
 */
#include "reader/AreaCounts.h"

#include "packet/AreaNumbers.h"
#include "packet/SessionFileNames.h"
#include "platform/Files.h"
#include "reader/ReaderSession.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace palvex {
namespace {

// Areas 57, 1001 and 1017 share the index field "39"; two areas have the
// same name.
test::OmenPacket sharedFieldPacket() {
    test::OmenPacket p;
    p.area(57, "Yleinen").area(1001, "DOVE-Net General").area(1017, "DOVE-Net General");
    p.message(1, 57, "Matti", "Kaikki", "Subj: A", "a");
    p.message(2, 1001, "Liisa", "Kaikki", "Subj: B", "b");
    p.message(3, 1017, "Pekka", "Kaikki", "Subj: C", "c");
    p.message(4, 1017, "Pekka", "Kaikki", "Subj: D", "d");
    p.message(5, 1001, "Matti", "Kaikki", "Subj: E", "e");
    return p;
}

TEST(AreaCountsTest, TheIndexBuildKeepsTheFullAreaNumbers) {
    test::ReaderSession s;
    const test::OmenPacket p = sharedFieldPacket();
    p.write(s.dir.path());
    const SessionIndexLoad load =
        openSessionIndex(s.dir.path(), p.sessionId, p.bbsName, {true, false, false}, "x");
    ASSERT_FALSE(load.failed);
    const QString table = s.dir.filePath(areaNumbersFileName(p.sessionId));
    // One line for each message in the packet's order, not one for each area, so 1001 and 1017
    // both come twice.
    EXPECT_EQ(test::readFile(table), QByteArray("57\r\n1001\r\n1017\r\n1017\r\n1001\r\n"));
    EXPECT_EQ(readAreaNumbers(table, 5), (QList<int>{57, 1001, 1017, 1017, 1001}));
    // A table of another build of the index is none.
    EXPECT_FALSE(readAreaNumbers(table, 4));
    // One bad line spoils the whole table: the lines belong to messages by position, and skipping
    // one would shift the rest.
    EXPECT_FALSE(decodeAreaNumbers("57\r\nx\r\n"));
}

TEST(AreaCountsTest, CountsNewAndAllMessagesOfEachAreaForThePicker) {
    test::ReaderSession s;
    s.write(sharedFieldPacket());
    OpenSession& session = s.shared();
    // Read: message 3 of area 1017.
    session.markStatus(3, StatusRead);
    const QList<int> fromTable = sessionAreaNumbers(session);
    EXPECT_EQ(fromTable, (QList<int>{57, 1001, 1017, 1017, 1001}));
    const QHash<int, AreaCount> counts = areaCounts(session.index(), fromTable);
    // New messages first, then all: area 1017 has messages 3 and 4, and 3 was marked read above,
    // so 1 of 2 is new.
    EXPECT_EQ(counts.value(1017), (AreaCount{1, 2}));
    EXPECT_EQ(counts.value(1001), (AreaCount{2, 2}));
    EXPECT_EQ(areaPickerEntries(session.areas(), counts),
              (QStringList{"57 Yleinen (1/1)", "1001 DOVE-Net General (2/2)",
                           "1017 DOVE-Net General (1/2)"}));

    // Indexed before the table was kept: the headers tell the numbers.
    ASSERT_TRUE(QFile::remove(session.filePath(areaNumbersFileName(s.sessionId))));
    EXPECT_EQ(sessionAreaNumbers(session), fromTable);
}

} // namespace
} // namespace palvex
