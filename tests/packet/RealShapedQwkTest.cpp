/*
 * Runs a generated QWK packet of at least 2000 messages through conversion and indexing, and
 * compares the outcome with what the generator expects. The first test makes sure the packet has
 * the traits that make the run worthwhile: a very long message, vote records and widely spread
 * conference numbers. The second writes the packet out, converts it, checks the info file and the
 * area list, then builds the index and cuts the message file at the indexed positions. The stages
 * read files left by earlier ones, so their order matters.
 */
#include "support/RealShapedQwk.h"
#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "packet/OmenMessageFile.h"
#include "packet/QwkConversion.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/SessionFiles.h"
#include "packet/SystemFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::ExpectedQwkMessage;
using palvex::test::QwkMessage;
using palvex::test::readFile;
using palvex::test::RealShapedQwk;

TEST(RealShapedQwk, HasTheShapeOfARealPacket) {
    const RealShapedQwk q = palvex::test::realShapedQwk();
    int longest = 0;
    int votes = 0;
    for (const QwkMessage& m : q.packet.messages) {
        const QwkHeaderBlock header = decodeQwkHeaderBlock(q.packet.headerBlock(m));
        longest = std::max(longest, header.blockCount.trimmed().toInt());
        // A QWK block count includes the header block, so a count of 1 is a vote with no text
        // block after it.
        if (m.status == 'V' && header.blockCount.trimmed() == "1")
            ++votes;
    }
    EXPECT_EQ(longest, RealShapedQwk::LongMessageBlocks);
    EXPECT_GT(votes, 0);
    QList<int> numbers;
    for (const auto& c : q.packet.conferences)
        numbers << c.number;
    // The numbers reach past one byte and, with 33001, past the signed 16-bit range, so a
    // conversion that narrows them shows up in the second test.
    for (const int n : {0, 57, 1001, 1017, 33001})
        EXPECT_TRUE(numbers.contains(n)) << n;
    EXPECT_GE(q.packet.messages.size(), 2000);
    // Every record but the votes reads as a message.
    EXPECT_EQ(q.expected.size(), q.packet.messages.size() - votes);
}

TEST(RealShapedQwk, TheWholePacketConvertsAndEveryMessageReadsRight) {
    const RealShapedQwk q = palvex::test::realShapedQwk();
    QTemporaryDir dir;
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkdir("QWK"));
    q.packet.write(QDir(base).filePath("QWK"));
    const QString id = makeQwkSessionId(base);
    ASSERT_EQ(id, "KI");

    const QwkConversionResult result = convertQwkPacket(base, id);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.note.isEmpty()) << result.note.toStdString();
    EXPECT_EQ(result.messageCount, q.expected.size());

    // Line 4 of control.dat has no comma: all of it is the sysop's name.
    EXPECT_EQ(readFile(infoFilePath(base, id)),
              "ORIGIN:KELLARI\r\nSYSOP:" + toPc(q.packet.sysop.toLatin1()) +
                  "\r\nC_SET:\r\nMSGNUM:\r\nCHAINS:\r\nSELECT:OFF\r\n");

    // The area list: every conference under its own number; the private
    // mail makes conference 0 a private area.
    const auto system = decodeSystemFile(readFile(systemFilePath(base, id)));
    ASSERT_TRUE(system.has_value());
    // The loop pairs areas with conferences by index, so the sizes must agree before it starts.
    ASSERT_EQ(system->areas.size(), q.packet.conferences.size());
    QHash<int, QByteArray> areaNames;
    for (qsizetype i = 0; i < system->areas.size(); ++i) {
        const SystemAreaRecord& area = system->areas[i];
        EXPECT_EQ(area.number, q.packet.conferences[i].number);
        // 5 is 1 + 4 and 9 is 1 + 8: area 0 takes private mail only, the others public only.
        EXPECT_EQ(area.flags, area.number == 0 ? 5 : 9) << area.number;
        areaNames.insert(area.number, area.name);
    }

    // Every message as the reader finds it through the index.
    CharsetFlags pcSet;
    pcSet.set8 = true;
    const QString messagePath = messageFilePath(base, id);
    const QString indexPath = indexFilePath(base, id);
    // The user name given here decides which messages get StatusPersonal, checked at the end of
    // the loop below.
    ASSERT_TRUE(buildIndex(messagePath, indexPath, pcSet, RealShapedQwk::UserName).ok());
    const FileValue<MessageIndex> load = loadIndex(indexPath);
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    // The loop reads q.expected at r - 1, so a differing count has to stop the test here.
    ASSERT_EQ(load.value.MessageCount, q.expected.size());
    const QByteArray file = readFile(messagePath);
    ASSERT_TRUE(file.endsWith("\x03\x1a"));
    for (int r = 1; r <= load.value.MessageCount; ++r) {
        const ExpectedQwkMessage& e = q.expected[r - 1];
        // Positions count from 1, file offsets from 0. A message ends where the next one begins;
        // the last ends one byte before the end of the file, which drops the 0x1A and keeps the
        // 0x03.
        const qint64 start = load.value.position(r) - 1;
        const qint64 end =
            r < load.value.MessageCount ? load.value.position(r + 1) - 1 : file.size() - 1;
        const QByteArray text = file.mid(start, end - start);
        const MessageHeader header = parseHeader(messageHeader(text));
        const QByteArray body = messageBody(text);
        EXPECT_EQ(header.MessageNumber, e.number) << "message " << r;
        EXPECT_EQ(header.MessageArea, e.area) << "message " << r;
        // Looked up by the message's own area number, so the message file and the area list are
        // shown to agree.
        EXPECT_EQ(areaNames.value(header.MessageArea), e.areaName) << "message " << r;
        EXPECT_EQ(header.Sender, e.sender) << "message " << r;
        EXPECT_EQ(header.Recipient, e.recipient) << "message " << r;
        EXPECT_EQ(header.SubjectLine, "Subj: " + e.subject) << "message " << r;
        EXPECT_EQ(body.left(e.text.size()), e.text) << "message " << r;
        // After the text only the blank filling of its last block.
        const QByteArray filling = body.mid(e.text.size());
        EXPECT_EQ(filling, QByteArray(filling.size(), ' ')) << "message " << r;
        EXPECT_EQ((load.value.status(r) & StatusPersonal) != 0, e.toUser) << "message " << r;
    }
}
