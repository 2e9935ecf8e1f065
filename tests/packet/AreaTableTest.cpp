/*
 * Checks how an area file is read into numbers, flags and names, how areas are found and listed,
 * and how flags become a type text with indicators. The file tests build the bytes, write them to
 * a temporary directory and pass the path to loadAreaList together with the character set that the
 * area names are read in. A file that cannot be used is told by the error text of the result,
 * while an area list may be empty without any error.
 */
#include "packet/AreaTable.h"
#include "packet/SystemFile.h"
#include "support/PacketBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::OmenPacket;

namespace {

// Opening write-only empties the file, so a test may call this repeatedly for the same path. The
// QFile closes when the function ends, so the bytes are on file before the caller loads them.
QString writeSystem(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath("SYSTEM01.BBS");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

const CharsetFlags Iso{false, false, true};

} // namespace

TEST(AreaTable, ReadsNumbersFlagsAndConvertedNames) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.charset = 7;
    packet.bbsName = "Pulu [BBS]";
    // 261 is 256 + 5 and shares its low byte with area 5, so a reader that ignored the high byte
    // would mix them up. 261 before 260 shows that file order is kept, not sorted.
    packet.area(5, "Yleinen", 9).area(261, "Äänestys", 13).area(260, "Ohjelmat", 0);
    const QString path = writeSystem(dir, packet.systemFile());

    // The first flag selects the 7-bit set, in which the packet stores "Äänestys" as "[{nestys".
    AreaListLoad load = loadAreaList(path, {true, false, false});
    ASSERT_TRUE(load.error.isEmpty());
    EXPECT_EQ(load.bbsName, "Pulu [BBS]"); // the BBS name is not converted
    ASSERT_EQ(load.areas.size(), 3);
    EXPECT_EQ(load.areas[0].number, " 5");
    EXPECT_EQ(load.areas[1].number, " 261");
    EXPECT_EQ(load.areas[1].name, QString::fromUtf8("Äänestys"));
    EXPECT_EQ(load.areas[1].flags, 13);
    EXPECT_EQ(load.areas[2].number, " 260");
    EXPECT_EQ(load.pickerEntries,
              QStringList({"Yleinen", QString::fromUtf8("Äänestys"), "Ohjelmat"}));
    // The same bytes read as ISO keep their brackets.
    EXPECT_EQ(loadAreaList(path, Iso).areas[1].name, "[{nestys");

    ASSERT_TRUE(findArea(load.areas, 261).has_value());
    EXPECT_EQ(findArea(load.areas, 261)->name, QString::fromUtf8("Äänestys"));
    EXPECT_FALSE(findArea(load.areas, 6).has_value());
}

TEST(AreaTable, LowAndHighByteMakeTheNumber) {
    QTemporaryDir dir;
    QByteArray bytes = encodeSystemFile({"B", {}});
    // These 20 bytes make one whole record after the header. The number is split over two bytes
    // that are not adjacent: 5 + 1 * 256 = 261.
    bytes += QByteArray("\x05\x09\x01\x01X", 5) + QByteArray(15, '\0');
    EXPECT_EQ(loadAreaList(writeSystem(dir, bytes), Iso).areas.value(0).number, " 261");
}

TEST(AreaTable, PickerShowsNumbersFromThe257thArea) {
    QTemporaryDir dir;
    OmenPacket packet;
    for (int i = 0; i < 300; ++i)
        packet.area(1000 + i, QStringLiteral("Alue%1").arg(i));
    AreaListLoad load = loadAreaList(writeSystem(dir, packet.systemFile()), Iso);
    ASSERT_EQ(load.pickerEntries.size(), 300);
    EXPECT_EQ(load.pickerEntries[0], "Alue0");
    EXPECT_EQ(load.pickerEntries[255], "Alue255");
    // The 257th entry has index 256 and shows 1000 + 256. Only the picker changes: the area itself
    // keeps its name, as the last check shows.
    EXPECT_EQ(load.pickerEntries[256], " 1256");
    EXPECT_EQ(load.pickerEntries[299], " 1299");
    EXPECT_EQ(load.areas[299].name, "Alue299");
}

TEST(AreaTable, HeaderOnlyShortAndMissingFiles) {
    QTemporaryDir dir;
    const QByteArray header = encodeSystemFile({"Tyhjä", {}});
    // The checks below count bytes from the end of the header, so a header of another size stops
    // the test here.
    ASSERT_EQ(header.size(), 41);
    AreaListLoad empty = loadAreaList(writeSystem(dir, header), Iso);
    EXPECT_TRUE(empty.error.isEmpty());
    EXPECT_TRUE(empty.areas.isEmpty());
    EXPECT_TRUE(empty.pickerEntries.isEmpty());
    // A partial last record is no area.
    EXPECT_EQ(loadAreaList(writeSystem(dir, header + QByteArray(15, '\x01')), Iso).areas.size(), 0);
    // Five bytes are fewer than the 41 of the header, so this counts as unreadable, just like a
    // missing file. The message gives the file name without its directory.
    EXPECT_EQ(loadAreaList(writeSystem(dir, "short"), Iso).error,
              QStringLiteral("Aluetiedostoa SYSTEM01.BBS ei voi lukea."));
    EXPECT_EQ(loadAreaList(QDir(dir.path()).filePath("none.bbs"), Iso).error,
              QStringLiteral("Aluetiedostoa none.bbs ei voi lukea."));
}

TEST(AreaTable, TypeTextAndIndicators) {
    struct Case {
        const char* flags;
        const char* text;
        bool readOnly, privatePublic, alias, sysop;
    };
    // The flags are sums of bits: 1 + 4 is private, 1 + 8 public, and 1 + 4 + 8 both. Bit 32 (41 =
    // 32 + 8 + 1) replaces the public text with the alias text, and bit 2 (11 = 8 + 2 + 1) adds
    // "/SysOp". Bit 64 (73 = 64 + 9) changes nothing here. Without bit 1, 8 still reads as public
    // but is marked read-only.
    const Case cases[] = {
        {"0", "Lukualue", true, false, false, false},
        {"1", "", false, false, false, false},
        {"5", "Yksityinen", false, false, false, false},
        {"9", "Julkinen", false, false, false, false},
        {"13", "Yksit/Julkinen", false, true, false, false},
        {"8", "Julkinen", true, false, false, false},
        {"41", "Aliasalue", false, false, true, false},
        {"11", "Julkinen/SysOp", false, false, false, true},
        {"73", "Julkinen", false, false, false, false},
        {"2", "Lukualue/SysOp", false, false, false, true},
    };
    for (const Case& c : cases) {
        const AreaType type = areaTypeText(QString::fromLatin1(c.flags));
        EXPECT_EQ(type.text, QString::fromLatin1(c.text)) << c.flags;
        EXPECT_EQ(type.ReadOnlyArea, c.readOnly) << c.flags;
        EXPECT_EQ(type.PrivatePublicArea, c.privatePublic) << c.flags;
        EXPECT_EQ(type.AliasArea, c.alias) << c.flags;
        EXPECT_EQ(type.SysopArea, c.sysop) << c.flags;
    }
}
