#include "packet/SystemFile.h"

#include <gtest/gtest.h>

using namespace palvex;

TEST(SystemFile, RoundTripsNameAndAreaRecords) {
    SystemFileContents contents;
    contents.bbsName = "Kotiboksi";
    contents.areas = {{1, 9, "Yleinen"}, {261, 13, "Ohjelmointi"}};
    const QByteArray bytes = encodeSystemFile(contents);
    ASSERT_EQ(bytes.size(), 41 + 2 * 20);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes.mid(1, 9), "Kotiboksi");
    EXPECT_EQ(bytes[10], '\0');
    // Area 261: low byte 5, flags, high byte 1.
    EXPECT_EQ(bytes.mid(61, 3), QByteArray("\x05\x0d\x01", 3));

    const auto decoded = decodeSystemFile(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bbsName, "Kotiboksi");
    ASSERT_EQ(decoded->areas.size(), 2);
    EXPECT_EQ(decoded->areas[1].number, 261);
    EXPECT_EQ(decoded->areas[1].flags, 13);
    EXPECT_EQ(decoded->areas[1].name, "Ohjelmointi");
}

TEST(SystemFile, DamagedBytesDecodeWithinTheirFields) {
    EXPECT_FALSE(decodeSystemFile(QByteArray(40, '\0')));
    // A 41-byte file is a name and no areas.
    QByteArray header(41, '\0');
    header[0] = char(200); // length beyond the field
    const auto decoded = decodeSystemFile(header + QByteArray(19, 'x'));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bbsName.size(), 40);
    EXPECT_TRUE(decoded->areas.isEmpty());
    // Over-long names are cut to their fields when written.
    const QByteArray bytes = encodeSystemFile({QByteArray(45, 'N'), {{1, 0, QByteArray(20, 'a')}}});
    EXPECT_EQ(bytes.size(), 61);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[44], 16);
}
