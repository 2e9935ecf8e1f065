/*
 * Checks how the messages of a QWK message file are located when block counts or .NDX entries
 * cannot be relied on. A built packet supplies the file bytes and the true header offsets;
 * planQwkMessages gets the bytes with a chosen list of offsets, and its plan is compared with the
 * extents worked out from the packet itself. Other tests cover the steps around that: reading
 * block numbers from .NDX records, collecting offsets from a directory, and judging whether a
 * block looks like a header.
 */
#include "packet/QwkMessageWalk.h"
#include "packet/QwkHeaderBlock.h"
#include "support/QwkPacketBuilder.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::msbinBytes;
using palvex::test::QwkMessage;
using palvex::test::QwkPacket;

namespace {

QwkPacket threeMessages() {
    QwkPacket packet;
    packet.conference(0, "Posti").conference(1001, "Keskustelu");
    packet.message(1001, "Eka", "All", "Yksi", QString(200, 'a'));
    packet.message(1001, "Toka", "All", "Kaksi", QString(300, 'b'));
    packet.message(0, "Kolmas", "All", "Kolme", QString(100, 'c'));
    packet.indexFiles = true;
    return packet;
}

// The offsets stand in for what the .NDX files would give, so a test can leave entries out or add
// false ones. QBuffer works on the byte array by pointer, so bytes must outlive it.
QwkMessagePlan plan(const QwkPacket& packet, const QList<qint64>& offsets) {
    QByteArray bytes = packet.messagesFile();
    QBuffer buffer(&bytes);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return planQwkMessages(buffer, bytes.size(), offsets);
}

// The true extents: each message runs from its header to the next header, or to the end of the
// file. The block count includes the header, so headers at 128 and 512 give (512 - 128) / 128 = 3.
QList<QwkMessageExtent> extents(const QwkPacket& packet) {
    QList<QwkMessageExtent> list;
    const QList<qint64> offsets = packet.headerOffsets();
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const qint64 end = i + 1 < offsets.size() ? offsets[i + 1] : packet.messagesFile().size();
        list.append({offsets[i], int((end - offsets[i]) / QwkBlockSize)});
    }
    return list;
}

} // namespace

TEST(QwkMessageWalk, ReadsTheBlockNumbersOfNdxRecords) {
    // Block 2 as two real BBS programs write it, and others.
    EXPECT_EQ(msbinBlockNumber(QByteArray("\x00\x00\x00\x82", 4)), 2);
    // The number is a Microsoft binary float: three mantissa bytes, low first, then an exponent
    // biased by 128. The mantissa's top bit is implied and its place holds the sign. For 40 82
    // that is 0.75 * 2^2 = 3. Anything that is no usable block number gives 0.
    const std::pair<qint64, QByteArray> cases[] = {
        {1, QByteArray("\x00\x00\x00\x81", 4)},   {3, QByteArray("\x00\x00\x40\x82", 4)},
        {129, QByteArray("\x00\x00\x01\x88", 4)}, {0, QByteArray(4, '\0')},
        {0, QByteArray("\x00\x00\x00\x80", 4)}, // one half
        {0, QByteArray("\x00\x00\x80\x82", 4)}, // negative
        {0, QByteArray("\x00\x00\x00\xff", 4)}, // far too large
        {0, QByteArray("\x00\x00\x00", 3)},     // cut short
    };
    for (const auto& [n, bytes] : cases)
        EXPECT_EQ(msbinBlockNumber(bytes), n) << bytes.toHex().constData();
    // A 24-bit mantissa holds every whole number up to 16777216 exactly. This loop only shows that
    // reader and builder agree; the literal bytes above fix the format.
    for (qint64 n : {2LL, 7LL, 255LL, 4096LL, 123457LL, 8388607LL, 16777216LL})
        EXPECT_EQ(msbinBlockNumber(msbinBytes(n)), n) << n;
}

TEST(QwkMessageWalk, FindsTheHeadersOfTheNdxFilesInAnyLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QwkPacket packet = threeMessages();
    packet.write(dir.path());
    // PERSONAL.NDX repeats an entry of another file; a cut record is left out.
    test::writeFile(QDir(dir.path()).filePath("personal.ndx"),
                    msbinBytes(packet.headerOffsets()[2] / 128 + 1) + '\0' + "\x00\x00");
    // Block numbers count from 1, so block 2 is offset 128. The offsets must come in file order,
    // and the one that two files name must appear once.
    EXPECT_EQ(qwkIndexOffsets(dir.path()), packet.headerOffsets());
    QTemporaryDir empty;
    EXPECT_TRUE(qwkIndexOffsets(empty.path()).isEmpty());
}

TEST(QwkMessageWalk, BlockCountsThatHoldAreKept) {
    QwkPacket packet = threeMessages();
    // A vote record that the .NDX files leave out, between two messages.
    packet.messages.insert(1, packet.messages[0]);
    packet.messages[1].status = 'V';
    packet.messages[1].rawText = QByteArray();
    const QwkMessagePlan walked =
        plan(packet, packet.headerOffsets().mid(0, 1) + packet.headerOffsets().mid(2));
    // The vote is expected in the plan although no entry names it: the count of the message before
    // it ends exactly at its header, so nothing has to be recovered.
    EXPECT_EQ(walked.messages, extents(packet));
    EXPECT_EQ(walked.recovered, 0);
    EXPECT_EQ(walked.end, packet.messagesFile().size());
}

TEST(QwkMessageWalk, ABlockCountOneTooSmallIsCorrected) {
    struct Case {
        const char* name;
        qsizetype liar;         // the message whose count is one less than written
        bool withoutNextEntry;  // the .NDX files lack the entry after it
        bool voteAfter = false; // a vote record (no .NDX entry) follows it
    };
    const Case cases[] = {
        {"the first message", 0, false},
        {"the last message", 2, false},
        {"the entry after it missing: found by searching", 0, true},
        {"a vote after it is not taken into its text", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QwkPacket packet = threeMessages();
        if (c.voteAfter) {
            QwkMessage vote = packet.messages[0];
            vote.status = 'V';
            vote.rawText = QByteArray();
            packet.messages.insert(1, vote);
        }
        // Taken after the vote is inserted but before the count is falsified, so it holds the true
        // sizes.
        const QList<QwkMessageExtent> expected = extents(packet);
        // The reference is taken after the insertion, which could have moved the list's elements.
        QwkMessage& liar = packet.messages[c.liar];
        // A message of 3 blocks now claims 2, so its count ends at its own last text block instead
        // of at the next header.
        liar.blockCount = QByteArray::number(expected[c.liar].blocks - 1);
        QList<qint64> offsets;
        for (qsizetype i = 0; i < packet.messages.size(); ++i) {
            // Votes never get an entry. In the vote case the next entry therefore lies beyond the
            // vote, and stretching the message up to it would swallow the vote.
            if (packet.messages[i].status != 'V' && !(c.withoutNextEntry && i == c.liar + 1))
                offsets << packet.headerOffsets()[i];
        }
        const QwkMessagePlan walked = plan(packet, offsets);
        EXPECT_EQ(walked.messages, expected);
        EXPECT_EQ(walked.recovered, 1);
    }
}

TEST(QwkMessageWalk, AnEntryInsideATextOrABrokenHeaderIsPassedOver) {
    QwkPacket packet = threeMessages();
    const QList<qint64> headers = packet.headerOffsets();
    // An entry that points into the text of the second message changes nothing.
    QList<qint64> offsets = headers;
    // Inserted at 2 to keep the list ascending: one block past the second header is still inside
    // that message.
    offsets.insert(2, headers[1] + QwkBlockSize);
    QwkMessagePlan walked = plan(packet, offsets);
    EXPECT_EQ(walked.messages, extents(packet));
    EXPECT_EQ(walked.recovered, 0);

    // A block where the second header should be that is none: the search
    // forward finds the third.
    QByteArray bytes = packet.messagesFile();
    bytes.replace(headers[1], QwkBlockSize, QByteArray(QwkBlockSize, 'x'));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    walked = planQwkMessages(buffer, bytes.size(), headers);
    const QList<QwkMessageExtent> all = extents(packet);
    // The entry for the second header is not enough to make a message of a block of x. The first
    // message keeps its own length, and the blocks up to the third header belong to no message.
    EXPECT_EQ(walked.messages, (QList<QwkMessageExtent>{all[0], all[2]}));
    EXPECT_EQ(walked.recovered, 1);
    // A header an .NDX entry names stays one without its active byte.
    bytes = packet.messagesFile();
    bytes[headers[1] + 122] = ' ';
    QBuffer named(&bytes);
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    // The rest of this header is intact and an entry names it, so the blanked byte 122 does not
    // cost the message its place.
    walked = planQwkMessages(named, bytes.size(), headers);
    EXPECT_EQ(walked.messages, all);
    EXPECT_EQ(walked.recovered, 0);
}

TEST(QwkMessageWalk, WhatLooksLikeAHeader) {
    const QwkPacket packet = threeMessages();
    const QByteArray header = packet.headerBlock(packet.messages[0]);
    EXPECT_TRUE(looksLikeQwkHeader(header));
    // Overwrites bytes at an offset in a copy, so each check differs from the good header in one
    // field. The replacements fill their field: 7 bytes at 1, 8 at 8, 6 at 116.
    auto changed = [&header](int at, QByteArray bytes) {
        QByteArray block = header;
        block.replace(at, bytes.size(), bytes);
        return block;
    };
    EXPECT_TRUE(looksLikeQwkHeader(changed(122, "\xe2")));    // a killed message
    EXPECT_FALSE(looksLikeQwkHeader(changed(122, " ")));      // no active byte
    EXPECT_FALSE(looksLikeQwkHeader(changed(116, "0     "))); // no blocks
    EXPECT_FALSE(looksLikeQwkHeader(changed(116, "x     ")));
    EXPECT_FALSE(looksLikeQwkHeader(changed(1, "12a    "))); // no number
    // The date needs dashes; slashes are refused.
    EXPECT_FALSE(looksLikeQwkHeader(changed(8, "02/01/24")));
    EXPECT_FALSE(looksLikeQwkHeader(QByteArray(QwkBlockSize, ' ')));
    EXPECT_FALSE(looksLikeQwkHeader(header.left(100)));
}
