#include "packet/IndexRecord.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace palvex;

TEST(IndexRecord, FieldsWrittenAreReadBackAtTheirPlaces) {
    const struct {
        qint64 position;
        quint8 status;
        int area;
        const char* bytes; // without the status byte
        int areaRead;
    } cases[] = {
        {2, 0, 1, "0000000201", 1},
        {0xFFFFFFFF, 0xFF, 255, "FFFFFFFFFF", 255},
        {0x1A2B3C, 0x18, 261, "001A2B3C15", 0x15}, // 261 is 105: its first and last digit
        {77, 0x81, 4660, "0000004D14", 0x14},
        {5, 1, -3, "0000000500", 0},
    };
    for (const auto& c : cases) {
        QByteArray record(IndexRecord::Size, '?');
        IndexRecord::encode(record.data(), c.position, c.status, c.area);
        const QByteArray text(c.bytes);
        EXPECT_EQ(record, text.left(8) + char(c.status) + text.mid(8)) << c.bytes;
        EXPECT_EQ(IndexRecord::position(record), c.position) << c.bytes;
        EXPECT_EQ(IndexRecord::status(record), c.status) << c.bytes;
        EXPECT_EQ(IndexRecord::areaField(record), indexAreaField(c.area)) << c.bytes;
        EXPECT_EQ(IndexRecord::area(record), c.areaRead) << c.bytes;
    }
    // A status byte sits where the file is written in place.
    EXPECT_EQ(IndexRecord::statusOffset(3), 2 * 11 + 8);
}

// A position field as a damaged or hand-edited index may hold reads as the
// lenient number parse reads it: lower-case digits, blanks, a sign, a "0x",
// a wrong digit (nothing).
TEST(IndexRecord, PositionFieldsNotWrittenByTheIndexReadLeniently) {
    const struct {
        const char* field;
        qint64 position;
    } cases[] = {
        {"0000004d", 0x4D},
        {"00a1B2c3", 0xA1B2C3},
        {" 000004D", 0x4D},
        {"000004D ", 0x4D},
        {"0x00004D", 0x4D},
        {"-000004D", -0x4D},
        {"+000004D", 0x4D},
        {"0000G04D", 0},
        {"        ", 0},
        {"000\x01"
         "004D",
         0},
    };
    for (const auto& c : cases) {
        QByteArray record = QByteArray(c.field).leftJustified(8, '?', true);
        record += '\x01';
        record += "01";
        EXPECT_EQ(IndexRecord::position(record), c.position) << c.field;
    }
}
