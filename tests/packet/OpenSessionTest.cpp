/*
 * Runs an OpenSession against real packet files in a temporary directory. The fixture builds a
 * packet, indexes its messages and loads the index and areas, which each test hands to a session.
 * Status changes then travel from the session's index in memory to bytes in the index file, either
 * at once through setStatus or later through markStatus followed by writeMarks or close. The rest
 * covers looking up areas by number, and the BBS settings and INFO lines that a session keeps
 * although the files change under it.
 */
#include "packet/OpenSession.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// Two messages of a packet whose files an unpacker left in small letters.
struct OpenSessionFixture : ::testing::Test {
    // Declared first and so destroyed last: the directory outlives the index and areas loaded from
    // it.
    QTemporaryDir dir;
    MessageIndex index;
    AreaList areas;

    // The order matters: the message file must have its final name before buildIndex reads it, and
    // the index must be on the disk before loadIndex can fill the member.
    void SetUp() override {
        OmenPacket packet;
        packet.area(1, "YLEINEN");
        packet.message(1, 1, "Matti", "Kaikki", "Subj: a", "yksi");
        packet.message(2, 1, "Liisa", "Matti", "Subj: b", "kaksi");
        packet.write(dir.path());
        QDir d(dir.path());
        // SYSTEM01.BBS keeps its capitals, so the directory holds names in both letter cases.
        ASSERT_TRUE(d.rename("NEWMSG01.TXT", "newmsg01.txt"));
        const CharsetFlags iso{false, false, true};
        ASSERT_TRUE(
            buildIndex(d.filePath("newmsg01.txt"), d.filePath("index01.zuv"), iso, "x").ok());
        index = loadIndex(d.filePath("index01.zuv")).value;
        areas = loadAreaList(d.filePath("SYSTEM01.BBS"), iso).areas;
    }
    // Sorted by name, so that two listings can be compared as a whole.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

// A session is given the directory and "01", not the file names, so it has to find the names as
// they are spelled on the disk. On a file system that tells letter cases apart, writing to a name
// in capitals would leave a second index beside the first.
TEST_F(OpenSessionFixture, WorksOnTheFilesInAnyLetterCase) {
    const QStringList before = files();
    OpenSession session(dir.path(), "01", index, areas);
    ASSERT_TRUE(session.openMessageFile().ok());
    EXPECT_EQ(session.messageFileSize(), QFileInfo(session.messageFilePath()).size());
    EXPECT_TRUE(session.messageFile().readLine().startsWith("\x01#1 "));

    ASSERT_TRUE(session.setStatus(2, StatusReplied).ok());
    EXPECT_EQ(session.index().status(2), StatusReplied);
    // The text in memory and the file must agree byte for byte after the change, as later changes
    // are placed by record position.
    EXPECT_EQ(readFile(QDir(dir.path()).filePath("index01.zuv")), session.index().IndexText);
    EXPECT_EQ(files(), before); // no second index in capitals

    session.close();
    EXPECT_FALSE(session.messageFileOpen());
    EXPECT_TRUE(session.areas().isEmpty());
    EXPECT_EQ(session.index().status(2), StatusReplied); // the index stays for the others
}

TEST_F(OpenSessionFixture, AMissingMessageFileIsNamedAndRemovingTheIndexTakesTheStatFile) {
    // A third spelling, neither all capitals nor all small letters; the removal below must match
    // it too.
    writeFile(QDir(dir.path()).filePath("Stat01.zuv"), "");
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("newmsg01.txt")));
    OpenSession session(dir.path(), "01", index, areas);
    // The error names the file in capitals, although the one removed was spelled in small letters.
    EXPECT_EQ(session.openMessageFile().error,
              QString::fromUtf8("Viestitiedostoa NEWMSG01.TXT ei voi avata."));
    EXPECT_FALSE(session.messageFileOpen());

    session.removeIndexFiles();
    EXPECT_FALSE(files().contains("index01.zuv"));
    EXPECT_FALSE(files().contains("Stat01.zuv"));
    EXPECT_TRUE(files().contains("SYSTEM01.BBS"));
}

TEST_F(OpenSessionFixture, StatusChangesAreWrittenInPlaceAndSurviveReopening) {
    const QString path = QDir(dir.path()).filePath("index01.zuv");
    // The file holds more records than were loaded: none of them is lost.
    const QByteArray extra = QByteArray("000000FF") + char(0) + "01";
    // The extra record has the same shape as the others: eight characters, one status byte, then
    // the area. It is appended after the fixture loaded its index, so the session's copy in memory
    // is shorter than the file and must not be written over it whole.
    writeFile(path, readFile(path) + extra);
    const QByteArray before = readFile(path);
    {
        OpenSession session(dir.path(), "01", index, areas);
        ASSERT_TRUE(session.setStatus(1, StatusRead).ok());
        // The replied bit is on the disk before setStatus returns; the file
        // is read beside the session, which keeps it open.
        ASSERT_TRUE(session.setStatus(2, StatusReplied).ok());
        QByteArray expected = before;
        // The status is the byte at offset 8 of a record. Message 1 has its record at 0 and
        // message 2 at IndexRecordSize, hence the two offsets.
        expected[8] = char(StatusRead);
        expected[IndexRecordSize + 8] = char(StatusReplied);
        // Comparing the whole file shows that two bytes changed and nothing else, the extra record
        // included.
        EXPECT_EQ(readFile(path), expected);
    }
    const MessageIndex reopened = loadIndex(path).value;
    EXPECT_EQ(reopened.status(1), StatusRead);
    EXPECT_EQ(reopened.status(2), StatusReplied);
    EXPECT_EQ(reopened.IndexText.size(), before.size());
    EXPECT_EQ(reopened.IndexText.right(extra.size()), extra);
}

TEST_F(OpenSessionFixture, MarksSetInMemoryGoIntoTheFileAtOnceAndARefusedWriteIsTriedAgain) {
    const QString path = QDir(dir.path()).filePath("index01.zuv");
    const QByteArray whole = readFile(path);
    OpenSession session(dir.path(), "01", index, areas);
    // markStatus changes the index in memory and leaves the file alone; the write comes with
    // writeMarks or close.
    session.markStatus(1, StatusRead);
    session.markStatus(2, StatusRead);
    EXPECT_EQ(session.index().status(2), StatusRead);
    EXPECT_EQ(readFile(path), whole); // nothing written yet

    // A file cut short of the last marked record is neither lengthened nor
    // written; the marks wait.
    writeFile(path, whole.left(IndexRecordSize));
    // One record is left in the file and the marks reach to the second, so the write is refused as
    // a whole: the mark of message 1, which would still fit, is not written either.
    EXPECT_EQ(session.writeMarks().error,
              QStringLiteral("Hakemistotiedostoa index01.zuv ei voi kirjoittaa."));
    EXPECT_EQ(readFile(path), whole.left(IndexRecordSize));

    writeFile(path, whole);
    session.close(); // writes what waits
    const MessageIndex onDisk = loadIndex(path).value;
    EXPECT_EQ(onDisk.status(1), StatusRead);
    EXPECT_EQ(onDisk.status(2), StatusRead);
    EXPECT_EQ(onDisk.IndexText.size(), whole.size());
    // The eight characters before the status byte are untouched by the mark.
    EXPECT_EQ(onDisk.IndexText.left(8), whole.left(8));
}

// The numbers lie on both sides of 4095 and 4096 and go up to 65535, the largest value of 16 bits.
// 1000 is given twice, and the lookup must return TUHAT, not TOINEN TUHAT.
TEST(OpenSessionAreas, AreasAreFoundByNumberInTheThousandsAndTheFirstOfTwinsWins) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.area(1, "YLEINEN").area(1000, "TUHAT").area(4095, "FFF").area(4096, "TASAN");
    packet.area(65535, "VIIMEINEN").area(1000, "TOINEN TUHAT").area(256, "KORKEA");
    packet.message(1, 1, "A", "B", "Subj: s", "t");
    packet.write(dir.path());
    const CharsetFlags iso{false, false, true};
    // An empty index is enough here, as areas are looked up without it.
    OpenSession session(dir.path(), "01", {},
                        loadAreaList(QDir(dir.path()).filePath("SYSTEM01.BBS"), iso).areas);
    const struct {
        int number;
        const char* name; // null: no such area
    } cases[] = {{1, "YLEINEN"},       {1000, "TUHAT"},  {4095, "FFF"}, {4096, "TASAN"},
                 {65535, "VIIMEINEN"}, {256, "KORKEA"},  {0, nullptr},  {2, nullptr},
                 {255, nullptr},       {65534, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        // The result is a null pointer for a number without an area, so callers must test it
        // before use. That holds for -1 as well as for gaps such as 255, just below an existing
        // area.
        const AreaRecord* area = session.area(c.number);
        if (!c.name) {
            EXPECT_EQ(area, nullptr) << c.number;
            continue;
        }
        ASSERT_NE(area, nullptr) << c.number;
        EXPECT_EQ(area->name, QString::fromLatin1(c.name)) << c.number;
    }
    // The new list replaces the old one, lookup included: 1000 is gone. The number is text with a
    // leading blank, and " 7" is found as 7.
    session.setAreas({{QStringLiteral("UUSI"), QStringLiteral(" 7"), 9}});
    EXPECT_EQ(session.area(1000), nullptr);
    ASSERT_NE(session.area(7), nullptr);
    session.close();
    EXPECT_EQ(session.area(7), nullptr);
}

// Besides its files the session holds its BBS as the opening gave it, and
// the BBS's section of PALVEX.INI as it stood then: a change of the file
// while the session is read does not reach the reader, the editor or the
// outgoing list halfway. So does its INFO file.
TEST_F(OpenSessionFixture, HoldsItsBbsAndTheBbsSettingsAsTheOpeningFoundThem) {
    // The section name in PALVEX.INI consists of these same bytes. The name is converted for
    // showing, where 0x8E becomes Ä and 0x84 becomes ä, but the settings are looked up by the
    // unconverted one.
    const QByteArray pcName = "Kellarin \x8E\x84nilinja"; // as the packet spells it
    const QString ini = QDir(dir.path()).filePath("PALVEX.INI");
    writeFile(ini, "[" + pcName +
                       "]\r\nCharSet=8\r\nLastRead= 2\r\nQuote=-1\r\nLastUsedMode= 0\r\n"
                       "OmenUsed=-1\r\nQWKUsed= 0\r\nFontName=Courier\r\nFontSize=12.75\r\n"
                       "FontItalic=-1\r\nFontBold= 0\r\nForeColor=255\r\n");
    writeFile(QDir(dir.path()).filePath("INFO01.BBS"), "SYSOP: Kalle\r\nORIGIN: Kellari \x8E\r\n");
    OpenSession session(
        dir.path(), "01", index, areas,
        SessionBbs{QString::fromLatin1(pcName), QString(), CharsetFlags{false, true, false}, true});

    EXPECT_EQ(session.bbsName(), QString::fromLatin1(pcName));
    EXPECT_EQ(session.shownBbsName(), QString::fromUtf8("Kellarin Äänilinja"));
    EXPECT_EQ(session.systemFilePath(), QDir(dir.path()).filePath("SYSTEM01.BBS"));
    EXPECT_TRUE(session.charset().set8);
    EXPECT_TRUE(session.qwkMode());
    EXPECT_TRUE(session.hasInfoFile());
    // The key matches in any letter case, with or without its colon. The answer is the whole line,
    // key included, in the bytes of the file without conversion.
    EXPECT_EQ(session.infoLine("origin"), QByteArray("ORIGIN: Kellari \x8E"));
    EXPECT_EQ(session.replyFiles().headerPath(), QDir(dir.path()).filePath("HEADER01.BBS"));

    const BbsSettings& read = session.settings();
    EXPECT_EQ(read.charsetCode, "8");
    // The blank after the equals sign is not part of the value.
    EXPECT_EQ(read.lastRead, "2");
    EXPECT_TRUE(read.quoteInitials);
    // This follows from LastUsedMode= 0, even though QWKUsed is 0 in the same section.
    EXPECT_TRUE(read.qwkReplies);
    EXPECT_TRUE(read.omenOnly);
    EXPECT_EQ(read.fontName, "Courier");
    EXPECT_DOUBLE_EQ(read.fontSize, 12.75);
    EXPECT_TRUE(read.fontItalic);
    EXPECT_FALSE(read.fontBold);
    EXPECT_EQ(read.foreColor, "255");
    // BackColor is not in the section, so this is the default.
    EXPECT_EQ(read.backColor, "0");

    // Rewrites the section with other values for three keys; the session must go on giving those
    // it read when it was opened.
    writeFile(ini, "[" + pcName + "]\r\nCharSet=9\r\nLastRead= 5\r\nQuote= 0\r\n");
    EXPECT_EQ(session.settings().charsetCode, "8");
    EXPECT_EQ(session.settings().lastRead, "2");
    EXPECT_TRUE(session.settings().quoteInitials);
    // The quote dialog has stored a new style: the session follows it.
    session.setQuoteInitials(false);
    EXPECT_FALSE(session.settings().quoteInitials);

    // The INFO file is read once, at the first question.
    writeFile(QDir(dir.path()).filePath("INFO01.BBS"), "ORIGIN: Toinen\r\n");
    EXPECT_EQ(session.infoLine("ORIGIN"), QByteArray("ORIGIN: Kellari \x8E"));
    EXPECT_EQ(session.infoLine("sysop:"), QByteArray("SYSOP: Kalle"));
    // An opening that has just written it hands it over.
    OpenSession given(dir.path(), "01", index, areas,
                      SessionBbs{QString::fromLatin1(pcName), QString(), CharsetFlags{}, true});
    // Takes the place of reading: INFO01.BBS on the disk says Toinen by now, yet the answer is
    // Kolmas.
    given.holdInfoFile("SYSOP: Ville\r\nORIGIN: Kolmas\r\n");
    EXPECT_EQ(given.infoLine("origin"), QByteArray("ORIGIN: Kolmas"));
}

// On and off are stored as -1 and 0, and OmenUsed= 1 does not count as on. The OMEN limit needs
// OmenUsed=-1 and falls away when QWKUsed is -1 too. QWK replies need a stored LastUsedMode of 0;
// a missing key gives OMEN replies. A font size of 0 or none gives 9.75, and 13,5 is read up to
// the comma as 13.
TEST(BbsSettings, TheOmenLimitTheReplyFormAndTheFontSizeFromWhatIsStored) {
    const struct {
        const char* section;
        bool omenOnly;
        bool qwkReplies;
        double fontSize;
    } cases[] = {
        {"", false, false, 9.75}, // nothing stored: OMEN replies without a limit
        {"OmenUsed=-1\r\n", true, false, 9.75},
        {"OmenUsed=-1\r\nQWKUsed=-1\r\nLastUsedMode= 0\r\n", false, true, 9.75},
        {"OmenUsed= 1\r\nLastUsedMode=-1\r\nFontSize=0\r\n", false, false, 9.75},
        {"QWKUsed=-1\r\nFontSize=13,5\r\n", false, false, 13},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // The section in front sets OmenUsed=-1 for another BBS. If it leaked into Kotiboksi, the
        // first row would read omenOnly as true.
        writeFile(QDir(dir.path()).filePath("PALVEX.INI"),
                  QByteArray("[Toinen]\r\nOmenUsed=-1\r\n[Kotiboksi]\r\n") + c.section);
        const BbsSettings read = BbsSettings::read(settingsFile(dir.path()).load(), "Kotiboksi");
        EXPECT_EQ(read.omenOnly, c.omenOnly) << c.section;
        EXPECT_EQ(read.qwkReplies, c.qwkReplies) << c.section;
        EXPECT_DOUBLE_EQ(read.fontSize, c.fontSize) << c.section;
    }
}
