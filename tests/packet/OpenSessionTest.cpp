#include "packet/OpenSession.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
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
    QTemporaryDir dir;
    MessageIndex index;
    AreaList areas;

    void SetUp() override {
        OmenPacket packet;
        packet.area(1, "YLEINEN");
        packet.message(1, 1, "Matti", "Kaikki", "Subj: a", "yksi");
        packet.message(2, 1, "Liisa", "Matti", "Subj: b", "kaksi");
        packet.write(dir.path());
        QDir d(dir.path());
        ASSERT_TRUE(d.rename("NEWMSG01.TXT", "newmsg01.txt"));
        const CharsetFlags iso{false, false, true};
        ASSERT_TRUE(
            buildIndex(d.filePath("newmsg01.txt"), d.filePath("index01.zuv"), iso, "x").ok());
        index = loadIndex(d.filePath("index01.zuv")).value;
        areas = loadAreaList(d.filePath("SYSTEM01.BBS"), iso).areas;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

TEST_F(OpenSessionFixture, WorksOnTheFilesInAnyLetterCase) {
    const QStringList before = files();
    OpenSession session(dir.path(), "01", index, areas);
    ASSERT_TRUE(session.openMessageFile().ok());
    EXPECT_EQ(session.messageFileSize(), QFileInfo(session.messageFilePath()).size());
    EXPECT_TRUE(session.messageFile().readLine().startsWith("\x01#1 "));

    ASSERT_TRUE(session.setStatus(2, StatusReplied).ok());
    EXPECT_EQ(session.index().status(2), StatusReplied);
    EXPECT_EQ(readFile(QDir(dir.path()).filePath("index01.zuv")), session.index().IndexText);
    EXPECT_EQ(files(), before); // no second index in capitals

    session.close();
    EXPECT_FALSE(session.messageFileOpen());
    EXPECT_TRUE(session.areas().isEmpty());
    EXPECT_EQ(session.index().status(2), StatusReplied); // the index stays for the others
}

TEST_F(OpenSessionFixture, AMissingMessageFileIsNamedAndRemovingTheIndexTakesTheStatFile) {
    writeFile(QDir(dir.path()).filePath("Stat01.zuv"), "");
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("newmsg01.txt")));
    OpenSession session(dir.path(), "01", index, areas);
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
    writeFile(path, readFile(path) + extra);
    const QByteArray before = readFile(path);
    {
        OpenSession session(dir.path(), "01", index, areas);
        ASSERT_TRUE(session.setStatus(1, StatusRead).ok());
        // The replied bit is on the disk before setStatus returns; the file
        // is read beside the session, which keeps it open.
        ASSERT_TRUE(session.setStatus(2, StatusReplied).ok());
        QByteArray expected = before;
        expected[8] = char(StatusRead);
        expected[IndexRecordSize + 8] = char(StatusReplied);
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
    session.markStatus(1, StatusRead);
    session.markStatus(2, StatusRead);
    EXPECT_EQ(session.index().status(2), StatusRead);
    EXPECT_EQ(readFile(path), whole); // nothing written yet

    // A file cut short of the last marked record is neither lengthened nor
    // written; the marks wait.
    writeFile(path, whole.left(IndexRecordSize));
    EXPECT_EQ(session.writeMarks().error,
              QStringLiteral("Hakemistotiedostoa index01.zuv ei voi kirjoittaa."));
    EXPECT_EQ(readFile(path), whole.left(IndexRecordSize));

    writeFile(path, whole);
    session.close(); // writes what waits
    const MessageIndex onDisk = loadIndex(path).value;
    EXPECT_EQ(onDisk.status(1), StatusRead);
    EXPECT_EQ(onDisk.status(2), StatusRead);
    EXPECT_EQ(onDisk.IndexText.size(), whole.size());
    EXPECT_EQ(onDisk.IndexText.left(8), whole.left(8));
}

TEST(OpenSessionAreas, AreasAreFoundByNumberInTheThousandsAndTheFirstOfTwinsWins) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.area(1, "YLEINEN").area(1000, "TUHAT").area(4095, "FFF").area(4096, "TASAN");
    packet.area(65535, "VIIMEINEN").area(1000, "TOINEN TUHAT").area(256, "KORKEA");
    packet.message(1, 1, "A", "B", "Subj: s", "t");
    packet.write(dir.path());
    const CharsetFlags iso{false, false, true};
    OpenSession session(dir.path(), "01", {},
                        loadAreaList(QDir(dir.path()).filePath("SYSTEM01.BBS"), iso).areas);
    const struct {
        int number;
        const char* name; // null: no such area
    } cases[] = {{1, "YLEINEN"},       {1000, "TUHAT"},  {4095, "FFF"}, {4096, "TASAN"},
                 {65535, "VIIMEINEN"}, {256, "KORKEA"},  {0, nullptr},  {2, nullptr},
                 {255, nullptr},       {65534, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        const AreaRecord* area = session.area(c.number);
        if (!c.name) {
            EXPECT_EQ(area, nullptr) << c.number;
            continue;
        }
        ASSERT_NE(area, nullptr) << c.number;
        EXPECT_EQ(area->name, QString::fromLatin1(c.name)) << c.number;
    }
    session.setAreas({{QStringLiteral("UUSI"), QStringLiteral(" 7"), 9}});
    EXPECT_EQ(session.area(1000), nullptr);
    ASSERT_NE(session.area(7), nullptr);
    session.close();
    EXPECT_EQ(session.area(7), nullptr);
}
