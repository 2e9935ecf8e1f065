/*
 * Checks marking a range of messages as read, both in the index held in memory and in its file on
 * disk. The two have to stay equal: a successful call changes both and a failed one neither.
 */
#include "packet/MessageIndex.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Builds one 11-byte record per status: eight hex digits of position, the raw status byte and the
// area field "0A". The first record has position 1000, written "000003E8".
MessageIndex indexOf(const QList<quint8>& statuses) {
    MessageIndex index;
    for (int r = 0; r < statuses.size(); ++r)
        index.IndexText += QByteArray::number(1000 + r * 37, 16).toUpper().rightJustified(8, '0') +
                           char(statuses[r]) + "0A";
    index.MessageCount = int(statuses.size());
    return index;
}

} // namespace

TEST(IndexMarkReadTest, MarksOnlyUnshownRecordsInEitherOrder) {
    // Record numbers start at 1 and both ends are included. Status 0 becomes 1 and 16 becomes 17;
    // 2, 1, 8 and 20 stay. Reversed ends give the same range, and -5 to 99 is cut to the six
    // records present.
    const struct {
        int first, last;
        QList<quint8> after;
    } cases[] = {
        {1, 6, {1, 17, 2, 1, 8, 20}},   {6, 1, {1, 17, 2, 1, 8, 20}}, {2, 2, {0, 17, 2, 1, 8, 20}},
        {3, 5, {0, 16, 2, 1, 8, 20}}, // nothing to mark: the file is not written
        {-5, 99, {1, 17, 2, 1, 8, 20}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("INDEX01.ZUV");
        MessageIndex index = indexOf({0, 16, 2, 1, 8, 20});
        writeFile(path, index.IndexText);
        ASSERT_TRUE(markRead(index, c.first, c.last, path).ok()) << c.first << " " << c.last;
        const QByteArray expected = indexOf(c.after).IndexText;
        EXPECT_EQ(index.IndexText, expected) << c.first << " " << c.last;
        EXPECT_EQ(readFile(path), expected) << c.first << " " << c.last;
    }
}

TEST(IndexMarkReadTest, AFileThatCannotTakeTheMarksChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("INDEX01.ZUV");
    MessageIndex index = indexOf({0, 0, 0});
    const QByteArray before = index.IndexText;
    // Missing, and shorter than the last record to mark.
    EXPECT_EQ(markRead(index, 1, 3, path).error,
              "Hakemistotiedostoa INDEX01.ZUV ei voi kirjoittaa.");
    // The file holds two records but three are to be marked. The first two must not be marked
    // either, in the file or in memory.
    writeFile(path, before.left(2 * IndexRecordSize));
    EXPECT_FALSE(markRead(index, 1, 3, path).ok());
    EXPECT_EQ(index.IndexText, before);
    EXPECT_EQ(readFile(path), before.left(2 * IndexRecordSize));
}

// The marks go into the index the session holds, not into a copy of it: a
// search over a session of 200 000 messages would hold its 2 MB index three
// times over.
TEST(IndexMarkReadTest, TheIndexIsMarkedInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("INDEX01.ZUV");
    MessageIndex index = indexOf(QList<quint8>(2000, 0));
    writeFile(path, index.IndexText);
    // QByteArray shares its buffer between copies and detaches on writing, so a copy held during
    // the marking would move the data and change this pointer.
    const char* held = index.IndexText.constData();
    ASSERT_TRUE(markRead(index, 1, 2000, path).ok());
    EXPECT_EQ(index.IndexText.constData(), held);
    EXPECT_EQ(index.IndexText, indexOf(QList<quint8>(2000, 1)).IndexText);
    EXPECT_EQ(readFile(path), index.IndexText);
}
