/*
 * Checks how one 128-byte QWK message header is packed from a record and unpacked again. The tests
 * build a record or a raw block, send it through encodeQwkHeaderBlock and decodeQwkHeaderBlock,
 * and compare the outcome with literal bytes or with what went in. Both directions count: a record
 * whose fields fit must survive encoding, and an arbitrary block must survive decoding, so the
 * decoder may drop nothing that the encoder cannot put back.
 */
#include "packet/QwkHeaderBlock.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace palvex;

namespace {

QwkHeaderBlock replyHeader() {
    QwkHeaderBlock h;
    h.status = ' ';
    h.number = "  65535"; // right-aligned, as a reply writes the area
    h.date = "03-07-24";
    h.time = "09:05";
    h.recipient = "SARI SOITTAJA";
    h.sender = "MATTI MEIK\x84L\x84INEN";
    h.subject = "Re: Kitarat";
    h.reference = "1017";
    h.blockCount = "3";
    // The largest value two bytes can hold, so both conference bytes come out as FF.
    h.conference = 0xFFFF;
    h.logicalNumber = 3;
    return h;
}

} // namespace

TEST(QwkHeaderBlock, EncodesEveryFieldAtItsPlace) {
    // The widths add up to 1 + 7 + 8 + 5 + 25 + 25 + 25 + 12 + 8 + 6 + 6 = 128. The last piece
    // holds a NUL, so it needs its explicit length; a plain literal would end there.
    const QByteArray expected =
        QByteArray(" ") + "  65535" + "03-07-24" + "09:05" + "SARI SOITTAJA" + QByteArray(12, ' ') +
        "MATTI MEIK\x84L\x84INEN" + QByteArray(8, ' ') + "Re: Kitarat" + QByteArray(14, ' ') +
        QByteArray(12, ' ') + "1017    " + "3     " + QByteArray("\xe1\xff\xff\x03\x00 ", 6);
    ASSERT_EQ(expected.size(), 128);
    EXPECT_EQ(encodeQwkHeaderBlock(replyHeader()), expected);
}

TEST(QwkHeaderBlock, LongFieldsAreCutToTheirWidth) {
    QwkHeaderBlock h = replyHeader();
    // Text fields hold 25 bytes and the number 7. The excess is dropped on the right, so 123456789
    // leaves 1234567.
    h.recipient = "A RECIPIENT OF THIRTY CHARS..";
    h.subject = QByteArray(72, 's');
    h.number = "123456789";
    const QByteArray block = encodeQwkHeaderBlock(h);
    ASSERT_EQ(block.size(), 128);
    const QwkHeaderBlock back = decodeQwkHeaderBlock(block);
    EXPECT_EQ(back.recipient, "A RECIPIENT OF THIRTY CHA");
    EXPECT_EQ(back.subject, QByteArray(25, 's'));
    EXPECT_EQ(back.number, "1234567");
    EXPECT_EQ(back.sender, h.sender); // the neighbours are untouched
    EXPECT_EQ(back.date, h.date);
}

TEST(QwkHeaderBlock, RoundTrips) {
    // Fields that fit come back as they were.
    for (const QwkHeaderBlock& h : {replyHeader(), QwkHeaderBlock()})
        EXPECT_EQ(decodeQwkHeaderBlock(encodeQwkHeaderBlock(h)), h);

    // Any 128 bytes come back unchanged: right-aligned fields keep their
    // blanks, NUL filling and control bytes stay what they were.
    QByteArray arbitrary(128, '\0');
    // 37 is odd, so the 128 steps give 128 different bytes: 11, 48, 85 and so on.
    for (int i = 0; i < 128; ++i)
        arbitrary[i] = char((i * 37 + 11) % 256);
    QList<QByteArray> blocks = {arbitrary, QByteArray(128, ' '), QByteArray(128, '\0')};

    // Every block of the message files of packets made by BBS software.
    const QDir real(QStringLiteral(PALVEX_REAL_PACKETS_DIR));
    for (const char* folder : {"vision3/TESTBBS_QWK", "vision3/VISION3_QWK", "pcboard_jamjam"}) {
        const QString path = findPath(real.filePath(folder), "MESSAGES.DAT");
        if (path.isEmpty())
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file's first block is passed over, and so is a tail shorter than a block. Text
        // blocks are taken along with headers.
        for (qsizetype at = 128; at + 128 <= bytes.size(); at += 128)
            blocks << bytes.mid(at, 128);
    }
    for (const QByteArray& block : blocks) {
        ASSERT_EQ(block.size(), 128);
        EXPECT_EQ(encodeQwkHeaderBlock(decodeQwkHeaderBlock(block)), block);
    }
}

TEST(QwkHeaderBlock, ConferenceAndLogicalNumberAreUnsignedLittleEndian) {
    QByteArray block(128, ' ');
    // Low byte first: 0x80E9 is 33001, which a signed 16-bit read would turn into -32535.
    block[123] = char(0xE9);
    block[124] = char(0x80);
    block[125] = char(0x34);
    block[126] = char(0x12);
    const QwkHeaderBlock h = decodeQwkHeaderBlock(block);
    EXPECT_EQ(h.conference, 33001);
    EXPECT_EQ(h.logicalNumber, 0x1234);
    EXPECT_EQ(h.networkTag, ' ');
}

TEST(QwkHeaderBlock, DecodingIntoAUsedRecordLeavesNothingOfTheBlockBefore) {
    QwkHeaderBlock full;
    full.status = '*';
    full.number = "1234567";
    full.recipient = "Vastaanottaja Pitkänimi";
    full.sender = "Lähettäjä Pitkänimi";
    full.subject = "Aihe joka täyttää kentän";
    full.reference = "7654321";
    full.blockCount = "99";
    full.conference = 65535;
    QwkHeaderBlock brief;
    brief.number = "5";
    brief.sender = "A";
    brief.blockCount = "1";
    brief.conference = 3;

    QwkHeaderBlock reused;
    decodeQwkHeaderBlock(encodeQwkHeaderBlock(full), reused);
    // Compared with a fresh decode, not with full: the subject takes 28 bytes in UTF-8 and is cut
    // to 25.
    EXPECT_EQ(reused, decodeQwkHeaderBlock(encodeQwkHeaderBlock(full)));
    decodeQwkHeaderBlock(encodeQwkHeaderBlock(brief), reused);
    EXPECT_EQ(reused, decodeQwkHeaderBlock(encodeQwkHeaderBlock(brief)));
    EXPECT_EQ(reused.recipient, QByteArray());
    EXPECT_EQ(reused.sender, QByteArray("A"));
}
