// The message file read block by block for a pass over many messages: every
// span is the file's own bytes, forwards, backwards, across the blocks' ends,
// longer than a block and at the file's end.
#include "reader/MessageFileView.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

QByteArray fileBytes(qint64 size) {
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    QRandomGenerator random(29);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

TEST(MessageFileView, EverySpanIsTheFilesBytesInAnyOrder) {
    constexpr qint64 block = MessageFileView::BlockBytes;
    const qint64 size = 3 * block + 12345;
    const QByteArray bytes = fileBytes(size);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("NEWMSG01.TXT");
    writeFile(path, bytes);

    // Message-sized spans (1-based start, end after the last byte).
    QList<QPair<qint64, qint64>> forwards;
    for (qint64 at = 1; at <= size;) {
        const qint64 end = std::min(size + 1, at + 700 + at % 5000);
        forwards.append({at, end});
        at = end;
    }
    const QList<QPair<qint64, qint64>> backwards(forwards.crbegin(), forwards.crend());
    const QList<QPair<qint64, qint64>> jumps = {
        {1, 2},
        {block - 10, block + 10},             // across a block's end
        {5, 5},                               // empty
        {2, 2 * block + 100},                 // longer than a block
        {size - 100, size + 1},               // the file's end
        {block + 1, block + 2},               // back into the long span
        {1, size + 1},                        // the whole file
        {size - 2 * block, size - block + 7}, // backwards across blocks
    };
    const QList<QPair<qint64, qint64>>* orders[] = {&forwards, &backwards, &jumps};
    for (const QList<QPair<qint64, qint64>>* order : orders) {
        const MessageFileView view(path);
        ASSERT_TRUE(view.ok());
        EXPECT_EQ(view.size(), size);
        for (const auto& [start, end] : *order) {
            const QByteArray span = view.span(start, end);
            ASSERT_EQ(span.size(), end - start) << start << "-" << end;
            EXPECT_TRUE(span == bytes.mid(start - 1, end - start)) << start << "-" << end;
        }
    }
}

TEST(MessageFileView, ASpanOutsideTheFileOrAMissingFileGivesNothing) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("NEWMSG01.TXT");
    writeFile(path, "0123456789");
    const MessageFileView view(path);
    const QPair<qint64, qint64> outside[] = {{0, 3}, {5, 4}, {3, 12}, {11, 12}, {-4, 2}};
    for (const auto& [start, end] : outside)
        EXPECT_TRUE(view.span(start, end).isEmpty()) << start << "-" << end;
    EXPECT_EQ(view.span(10, 11), "9"); // still readable after the refusals

    const MessageFileView missing(QDir(dir.path()).filePath("NEWMSG02.TXT"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.span(1, 2).isEmpty());
}
