/*
 * Pins down the 150-byte reply record and the header file made of such records. Encoding and
 * decoding are compared both with each other and with literal bytes, since a round trip alone
 * would not notice two matching mistakes. Texts are stored as a length byte followed by the bytes,
 * in fields of fixed size. Numbers are low byte first, and parts that do not fit near the start of
 * the record lie near its end. The header tests treat the file as a list of slots in which a
 * deleted record keeps its place.
 */
#include "packet/ReplyRecord.h"
#include "support/ReplyRecordBuilder.h"

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

QByteArray bytesAt(const QByteArray& record, int at, int size) {
    return record.mid(at, size);
}

} // namespace

TEST(ReplyRecord, EveryKindRoundTripsThroughItsBytes) {
    // moveTo is set afterwards because the replyRecord helper takes no target area.
    ReplyRecord move =
        replyRecord(ReplyRecord::MoveOrder, 3, 0x1234, "Kalle Kirjoittaja", "Siirtoon");
    move.moveTo = 7;
    // The values include the largest 16-bit area, the largest 32-bit number, an empty subject and
    // a number of 0.
    const ReplyRecord cases[] = {
        replyRecord(ReplyRecord::PublicMessage, 1, 0, "Kaikki", "Uusi viesti"),
        replyRecord(ReplyRecord::PrivateMessage, 1234, 812, "Matti Meik\xe4l\xe4inen",
                    "Re: Kes\xe4"),
        replyRecord(ReplyRecord::AliasMessage, 65535, 40000, "Sysop", "Aihe", "Salanimi"),
        replyRecord(ReplyRecord::PrivateMessage, 12, 70000, "Sysop", "Iso numero", "Salanimi"),
        replyRecord(ReplyRecord::DeleteOrder, 200, 4294967295u, "Roskaaja", {}),
        move,
    };
    for (const ReplyRecord& r : cases) {
        SCOPED_TRACE(r.subject.toStdString());
        const QByteArray bytes = encodeReplyRecord(r);
        ASSERT_EQ(bytes.size(), ReplyRecordSize);
        EXPECT_EQ(decodeReplyRecord(bytes), r);
        // The reserved bytes stay NUL.
        EXPECT_EQ(bytesAt(bytes, 114, 7), QByteArray(7, '\0'));
        // These two bytes hold the high area bytes of a move order. They are NUL here because 3
        // and 7 fit in one byte.
        EXPECT_EQ(bytesAt(bytes, 142, 2), QByteArray(2, '\0'));
        // The check starts at 146 and not at 144, since 144 and 145 carry the high word of the
        // number.
        EXPECT_EQ(bytesAt(bytes, 146, 4), QByteArray(4, '\0'));
    }
}

TEST(ReplyRecord, FieldsLieAtTheirOffsets) {
    const QByteArray reply = encodeReplyRecord(
        replyRecord(ReplyRecord::AliasMessage, 261, 40000, "Kalle", "Re: Kes\xe4", "Varjo"));
    EXPECT_EQ(reply[0], char(0x21));
    // 261 is 0x0105, so the low byte 05 comes first.
    EXPECT_EQ(bytesAt(reply, 1, 2), QByteArray("\x05\x01", 2));
    // 40000 is 0x9C40, low byte first; its high word is 0.
    EXPECT_EQ(bytesAt(reply, 3, 2), QByteArray("\x40\x9c", 2));
    EXPECT_EQ(bytesAt(reply, 144, 2), QByteArray(2, '\0'));
    // The length byte at 5 counts 5 letters, which end at offset 10. The next byte must be NUL.
    EXPECT_EQ(bytesAt(reply, 5, 6), QByteArray("\x05Kalle", 6));
    EXPECT_EQ(reply[11], '\0');
    EXPECT_EQ(bytesAt(reply, 41, 9), QByteArray("\x08Re: Kes\xe4", 9));
    EXPECT_EQ(bytesAt(reply, 121, 6), QByteArray("\x05Varjo", 6));

    // 70000 is 0x00011170: the low word at 3, the high word at 144.
    const QByteArray big =
        encodeReplyRecord(replyRecord(ReplyRecord::PublicMessage, 1, 70000, "Kaikki", "x"));
    EXPECT_EQ(bytesAt(big, 3, 2), QByteArray("\x70\x11", 2));
    EXPECT_EQ(bytesAt(big, 144, 2), QByteArray("\x01\x00", 2));

    ReplyRecord move = replyRecord(ReplyRecord::MoveOrder, 3, 0x1234, "Kalle", "Aihe");
    move.moveTo = 7;
    // A move order packs both areas into the space of one: the low byte of the source at 1 and of
    // the target at 2. The number stays at 3.
    EXPECT_EQ(encodeReplyRecord(move).left(5), QByteArray("\x08\x03\x07\x34\x12", 5));

    // A delete order: kind, area byte, NUL, number, the author; nothing else.
    const QByteArray order =
        encodeReplyRecord(replyRecord(ReplyRecord::DeleteOrder, 9, 0x0102, "Kalle", {}));
    QByteArray expected(ReplyRecordSize, '\0');
    // The size 11 is given because the bytes contain a NUL, where a plain string conversion would
    // stop. It covers five head bytes, the length byte and five letters.
    expected.replace(0, 11, QByteArray("\x02\x09\x00\x02\x01\x05Kalle", 11));
    EXPECT_EQ(order, expected);
}

TEST(ReplyRecord, OverlongTextsAreCutToTheirFields) {
    // Each text is a few bytes longer than its field: 40 against 35, 80 against 72 and 25 against
    // 20.
    const QByteArray addressee(40, 'A');
    const QByteArray subject(80, 'S');
    const QByteArray alias(25, 'N');
    const QByteArray bytes =
        encodeReplyRecord(replyRecord(ReplyRecord::AliasMessage, 5, 1, addressee, subject, alias));
    ASSERT_EQ(bytes.size(), ReplyRecordSize);
    // The neighbouring length bytes keep their own values.
    EXPECT_EQ(quint8(bytes[5]), 35);
    EXPECT_EQ(quint8(bytes[41]), 72);
    EXPECT_EQ(quint8(bytes[121]), 20);
    EXPECT_EQ(bytesAt(bytes, 114, 7), QByteArray(7, '\0'));
    // The alias field ends at 141, so a text that ran over would show up from 142 on. The small
    // number 1 keeps 144 and 145 NUL as well.
    EXPECT_EQ(bytesAt(bytes, 142, 8), QByteArray(8, '\0'));

    const ReplyRecord back = decodeReplyRecord(bytes);
    EXPECT_EQ(back.addressee, addressee.left(35));
    EXPECT_EQ(back.subject, subject.left(72));
    EXPECT_EQ(back.alias, alias.left(20));
}

TEST(ReplyRecord, DamagedLengthBytesStayInsideTheirFields) {
    // Filled with x, so that every text byte is there to be read and only the length bytes limit
    // the result.
    QByteArray bytes(ReplyRecordSize, 'x');
    bytes[0] = char(0x01);
    // The claimed lengths 200, 255 and 99 go past their fields. The decoder must cut them to 35,
    // 72 and 20, or the addressee would take in the subject behind it.
    bytes[5] = char(200);
    bytes[41] = char(255);
    bytes[121] = char(99);
    const ReplyRecord r = decodeReplyRecord(bytes);
    EXPECT_EQ(r.addressee.size(), 35);
    EXPECT_EQ(r.subject.size(), 72);
    EXPECT_EQ(r.alias.size(), 20);
    // A short piece reads its missing bytes as NUL.
    const ReplyRecord shortRecord = decodeReplyRecord(QByteArray("\x11\x02\x00\x05", 4));
    EXPECT_EQ(shortRecord.kind, ReplyRecord::PrivateMessage);
    EXPECT_EQ(shortRecord.area, 2);
    EXPECT_EQ(shortRecord.number, 5u);
    EXPECT_TRUE(shortRecord.addressee.isEmpty());
}

// Areas above 255 and numbers above 65535 keep their value: a delete order
// carries the area's high byte at 2, a move order the high bytes of its two
// areas at 142 and 143, and both the number's high word at 144.
TEST(ReplyRecord, OrdersBeyondByteAreasKeepTheirHighBytes) {
    struct Case {
        quint8 kind;
        int area, moveTo;
        quint32 number;
        QByteArray head;   // bytes 0-4
        QByteArray highAt; // bytes 142-145
    };
    // For the move from 0x0305 to 0x1207 the low bytes 05 and 07 lie at 1 and 2, the high bytes 03
    // and 12 at 142 and 143. A delete order has only one area and keeps it together: 3000 is
    // 0x0BB8, stored as B8 0B at 1 and 2.
    const Case cases[] = {
        {ReplyRecord::MoveOrder, 3, 7, 0x1234, QByteArray("\x08\x03\x07\x34\x12", 5),
         QByteArray(4, '\0')},
        {ReplyRecord::MoveOrder, 0x0305, 0x1207, 0x1234, QByteArray("\x08\x05\x07\x34\x12", 5),
         QByteArray("\x03\x12\x00\x00", 4)},
        {ReplyRecord::MoveOrder, 255, 256, 70000, QByteArray("\x08\xff\x00\x70\x11", 5),
         QByteArray("\x00\x01\x01\x00", 4)},
        {ReplyRecord::DeleteOrder, 0x0305, 0, 0x1234, QByteArray("\x02\x05\x03\x34\x12", 5),
         QByteArray(4, '\0')},
        {ReplyRecord::DeleteOrder, 3000, 0, 4294967295u, QByteArray("\x02\xb8\x0b\xff\xff", 5),
         QByteArray("\x00\x00\xff\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.toHex().toStdString());
        ReplyRecord order = replyRecord(c.kind, c.area, c.number, "Kalle", "Aihe");
        order.moveTo = c.moveTo;
        EXPECT_TRUE(fitsReplyRecord(order));
        const QByteArray bytes = encodeReplyRecord(order);
        EXPECT_EQ(bytes.left(5), c.head);
        EXPECT_EQ(bytesAt(bytes, 142, 4), c.highAt);
        // Read back the same way, as the outgoing-message list reads it.
        const ReplyRecord back = decodeReplyRecord(bytes);
        EXPECT_EQ(back.area, c.area);
        EXPECT_EQ(back.number, c.number);
        // In a delete order byte 2 belongs to the area, so there is no target to compare.
        if (c.kind == ReplyRecord::MoveOrder) {
            EXPECT_EQ(back.moveTo, c.moveTo);
        }
    }

    ReplyRecord move = replyRecord(ReplyRecord::MoveOrder, 12, 1, "Kalle", "x");
    // 65536 is the first value that needs a third byte. Such an order has to be turned down before
    // encoding, as its target would wrap to area 0.
    move.moveTo = 65536;
    EXPECT_FALSE(fitsReplyRecord(move));
    move.moveTo = 12;
    move.area = -1;
    EXPECT_FALSE(fitsReplyRecord(move));
    EXPECT_TRUE(fitsReplyRecord(replyRecord(ReplyRecord::PublicMessage, 3000, 99999, "A", "B")));
}

TEST(ReplyHeader, FreeSlotsAreReusedBeforeAppending) {
    // Without any records the first slot is 0, the same as the list size.
    EXPECT_EQ(findFreeSlot({}), 0);

    QList<ReplySlot> records;
    const ReplyRecord first = replyRecord(ReplyRecord::PublicMessage, 1, 0, "Kaikki", "Eka");
    // Slot 0 of an empty list is one past its end, so putting the record there appends it.
    putReplyRecord(records, findFreeSlot(records), first);
    // One saved message and no free slot: the next one gets record 1.
    EXPECT_EQ(findFreeSlot(records), 1);
    putReplyRecord(records, 1, replyRecord(ReplyRecord::PrivateMessage, 2, 40000, "Matti", "Toka"));
    putReplyRecord(records, 2,
                   replyRecord(ReplyRecord::PublicMessage, 3, 70000, "Liisa", "Kolmas"));

    // Deleting record 0 of three: the next message takes record 0.
    records[0] = std::nullopt;
    const QByteArray file = encodeReplyHeader(records);
    ASSERT_EQ(file.size(), 3 * ReplyRecordSize);
    // An empty slot is encoded as 150 NUL bytes, which is how the deletion survives in the file.
    EXPECT_TRUE(isFreeSlot(QByteArrayView(file).first(ReplyRecordSize)));

    QList<ReplySlot> read = decodeReplyHeader(file);
    ASSERT_EQ(read.size(), 3);
    EXPECT_FALSE(read[0]);
    // Record 2 is still record 2 after reading, although record 0 is empty.
    EXPECT_EQ(read[2]->number, 70000u);
    EXPECT_EQ(findFreeSlot(read), 0);
    const ReplyRecord again = replyRecord(ReplyRecord::PublicMessage, 4, 0, "Kaikki", "Uusi");
    putReplyRecord(read, findFreeSlot(read), again);
    EXPECT_EQ(decodeReplyHeader(encodeReplyHeader(read)), read);
    EXPECT_EQ(*read[0], again);
    // With the gap filled again, the answer is the list size, and the next message is appended.
    EXPECT_EQ(findFreeSlot(read), 3);
}

TEST(ReplyHeader, DamagedFilesGiveWholeRecordsOnly) {
    const ReplyRecord r = replyRecord(ReplyRecord::PublicMessage, 1, 0, "Kaikki", "Eka");
    // A partial last record is left out, so the file written back is whole.
    const QByteArray file = encodeReplyRecord(r) + QByteArray(60, 'z');
    const QList<ReplySlot> records = decodeReplyHeader(file);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(encodeReplyHeader(records).size(), ReplyRecordSize);
    // A slot beyond the end keeps its number: the records between are free.
    QList<ReplySlot> padded = records;
    // The list has one record, so putting one at 3 must add the empty slots 1 and 2 first.
    putReplyRecord(padded, 3, r);
    ASSERT_EQ(padded.size(), 4);
    EXPECT_FALSE(padded[1]);
    EXPECT_FALSE(padded[2]);
    EXPECT_EQ(*padded[3], r);
    // Only 150 NUL bytes make a free slot.
    QByteArray almost(ReplyRecordSize, '\0');
    // Only the last byte differs from NUL, so a test of the kind byte or of the first few bytes
    // would take the slot for free.
    almost[149] = '\x01';
    EXPECT_FALSE(isFreeSlot(almost));
    EXPECT_TRUE(decodeReplyHeader(almost)[0].has_value());
}
