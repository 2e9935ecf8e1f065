/*
 * Checks how a file of messages becomes an index of fixed-length records, and how that index is
 * loaded, changed and replaced. Tests build a message file with OmenPacket or from raw bytes, run
 * buildIndex(), and compare what loadIndex() returns with the known message offsets. A record is
 * 11 bytes: eight hexadecimal digits of position, a status byte and two area digits; several tests
 * edit index files by these offsets. openSessionIndex() ties the steps together and keeps a stamp
 * of the message file in the settings, so its tests prepare both files. Where a build must fail,
 * an old index is there first and has to survive unchanged.
 */
#include "packet/MessageIndex.h"
#include "packet/AreaNumbers.h"
#include "packet/IniFile.h"
#include "packet/OpenSession.h"
#include "packet/SessionFiles.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace palvex;
using namespace palvex::test;
using palvex::test::OmenPacket;

namespace {

// The tests rely on this choice of names and areas. Åke Testaaja is absent from message 1, the
// recipient of message 2 and the sender, in capitals, of message 3. Areas 1, 261 and 16 give the
// different index fields 01, 15 and 10.
OmenPacket threeMessages() {
    OmenPacket packet;
    packet.area(1, "YLEINEN").area(261, "ISO").area(16, "KUUSITOISTA");
    packet.message(101, 1, "Matti Meikäläinen", "Kaikki", "Hei", "Ensimmäinen\nrivi");
    packet.message(102, 261, "Liisa", "Åke Testaaja", "Re: Hei", "Toinen");
    packet.message(103, 16, "ÅKE TESTAAJA", "Liisa", "Vastaus", "");
    return packet;
}

struct IndexFixture : ::testing::Test {
    QTemporaryDir dir;
    // The third flag selects the ISO set. The first one selects the 7-bit set, as used in the
    // character set test below.
    CharsetFlags iso = {false, false, true};
    // With the number 01 these paths end in NEWMSG01.TXT and INDEX01.ZUV, the names expected in
    // the error texts.
    QString messages() const { return messageFilePath(dir.path(), "01"); }
    QString index() const { return indexFilePath(dir.path(), "01"); }
};

} // namespace

TEST_F(IndexFixture, EachRecordPointsAtItsHeaderLine) {
    // Text before the first message must not upset the positions, which count from the start of
    // the file and not from the first message.
    for (bool leadingText : {false, true}) {
        OmenPacket packet = threeMessages();
        if (leadingText)
            packet.preamble = "Paketin alku\r\n";
        packet.write(dir.path());
        ASSERT_TRUE(buildIndex(messages(), index(), iso, "Åke Testaaja").ok());
        const FileValue<MessageIndex> load = loadIndex(index());
        ASSERT_TRUE(load.ok());
        ASSERT_EQ(load.value.MessageCount, 3);
        EXPECT_EQ(load.value.IndexText.size(), 33);

        QFile file(messages());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<qint64> offsets = packet.messageOffsets();
        for (int r = 1; r <= 3; ++r) {
            const qint64 position = load.value.position(r);
            // The offsets count from zero and point at the 0x01 that opens a message. The index
            // counts from one and points at the byte after it, the "#". That makes a difference of
            // two: a message at offset 0 gets position 2.
            EXPECT_EQ(position, offsets[r - 1] + 2);
            // seek() counts from zero, so the position is lowered by one to land on the "#".
            ASSERT_TRUE(file.seek(position - 1));
            const QByteArray line = file.readLine();
            EXPECT_TRUE(line.startsWith("#" + QByteArray::number(100 + r) + " ")) << line.data();
        }
        if (!leadingText) {
            EXPECT_EQ(load.value.position(1), 2);
            // The status byte is a real zero byte. It is added as a char because a zero inside a
            // plain string literal would end the text there.
            EXPECT_EQ(load.value.record(1), QByteArray("00000002") + char(0) + "01");
        }
    }
}

TEST_F(IndexFixture, StatusAndAreaFields) {
    threeMessages().write(dir.path());
    // The name is given in small letters, while the address lines hold it in mixed case and in
    // capitals. Both must match.
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "åke testaaja").ok());
    const MessageIndex mi = loadIndex(index()).value;
    // The user's name on the address line, in any case, as recipient or sender.
    EXPECT_EQ(mi.status(1), 0);
    EXPECT_EQ(mi.status(2), StatusPersonal);
    EXPECT_EQ(mi.status(3), StatusPersonal);
    // 261 is 105 in hexadecimal: its first and last digit.
    EXPECT_EQ(mi.record(2).mid(9), QByteArray("15"));
    EXPECT_EQ(mi.record(3).mid(9), QByteArray("10"));
    EXPECT_EQ(indexAreaField(0), QByteArray("00"));
    EXPECT_EQ(indexAreaField(255), QByteArray("FF"));
    // 4660 is 1234 in hexadecimal, of which the first and last digit remain. Different areas can
    // therefore share a field: 261 (105) and 21 (15) both give "15", so the field alone does not
    // identify an area.
    EXPECT_EQ(indexAreaField(4660), QByteArray("14"));
}

TEST_F(IndexFixture, UserNameIsMatchedInTheBbsCharacterSet) {
    OmenPacket packet = threeMessages();
    // In a 7-bit set Å is stored as a code below 128. Only a build that is told to read that set
    // turns it back into the letter of the user's name.
    packet.charset = 7;
    packet.write(dir.path());
    ASSERT_TRUE(buildIndex(messages(), index(), {true, false, false}, "Åke Testaaja").ok());
    EXPECT_EQ(loadIndex(index()).value.status(2), StatusPersonal);
    // Read as ISO the 7-bit name does not match.
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "Åke Testaaja").ok());
    EXPECT_EQ(loadIndex(index()).value.status(2), 0);
}

// Address lines in 8-bit sets and in UTF-8, the name found in either form,
// letter case ignored; an 8-bit line is not read as UTF-8 where it holds no
// character of UTF-8.
TEST_F(IndexFixture, TheNameIsFoundOnAddressLinesOfEitherForm) {
    // The last three lines mix both forms: ö is the single byte F6, å the UTF-8 pair C3 A5. F6
    // before an r is not valid UTF-8, so such a line cannot be decoded as a whole, yet the name in
    // it must be found. Letter case is ignored but accents are not: Ake does not match åke.
    const struct {
        QByteArray line;
        QString name;
        bool personal;
    } cases[] = {
        {"L\xe4hett\xe4j\xe4 => ake testaaja", "Ake Testaaja", true},
        {"L\xe4hett\xe4j\xe4 => \xc5ke Testaaja", "åke testaaja", true},
        {"L\xe4hett\xe4j\xe4 => Kaikki", "Ake Testaaja", false},
        {"L\xc3\xa4hett\xc3\xa4j\xc3\xa4 => \xc3\x85KE TESTAAJA", "åke testaaja", true},
        {"J\xf6r\xf6 => \xc3\xa5ke testaaja", "Åke Testaaja", true},
        {"J\xf6r\xf6 => \xc3\xa5ke testaaja", "Ake Testaaja", false},
        {"\xc3\xa5ke => J\xf6r\xf6 Testaaja", "Jörö testaaja", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // One message put together by hand: 0x01 before the header line, then the address line and
        // the subject, 0x02 before the text, 0x03 after it and 0x1A at the end of the file.
        QByteArray file = "\x01#1 1:A  1-tam-24  12:00  (-/-)  ()\r\n" + c.line +
                          "\r\nSubj: S\x02Teksti\r\n\x03\x1a";
        writeFile(messages(), file);
        ASSERT_TRUE(buildIndex(messages(), index(), iso, c.name).ok());
        EXPECT_EQ(loadIndex(index()).value.status(1), c.personal ? StatusPersonal : 0);
    }
}

TEST_F(IndexFixture, AnEmptyUserNameMarksNothingPersonal) {
    threeMessages().write(dir.path());
    // An empty string is found in any text, so a plain search for the name would mark all three
    // messages. The empty name needs a case of its own.
    ASSERT_TRUE(buildIndex(messages(), index(), iso, QString()).ok());
    const MessageIndex mi = loadIndex(index()).value;
    for (int r = 1; r <= mi.MessageCount; ++r)
        EXPECT_EQ(mi.status(r), 0);
}

TEST_F(IndexFixture, FileWithoutMessageStartsGivesEmptyIndex) {
    writeFile(messages(), "Pelkkää tekstiä\r\nilman viestejä\r\n\x1a");
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "x").ok());
    const FileValue<MessageIndex> load = loadIndex(index());
    // Having no messages is a success: an index without records is written and loads without
    // error. A missing index file, by contrast, is an error.
    EXPECT_TRUE(load.ok());
    EXPECT_EQ(load.value.MessageCount, 0);
    EXPECT_TRUE(QFile::exists(index()));
}

// A 0x01 as the file's last byte opens no message: a record for it would
// point past the end, and the reader would take the index for damaged at
// every opening.
TEST_F(IndexFixture, AMessageStartAtTheVeryEndOpensNoMessage) {
    OmenPacket packet = threeMessages();
    packet.write(dir.path());
    const QByteArray whole = readFile(messages());
    for (const QByteArray& content : {QByteArray("\x01"), whole + '\x01'}) {
        writeFile(messages(), content);
        ASSERT_TRUE(buildIndex(messages(), index(), iso, "x").ok());
        const FileValue<MessageIndex> load = loadIndex(index());
        ASSERT_TRUE(load.ok());
        // A lone 0x01 is a file of one byte, and a record for it would hold position 2, past the
        // end. Added to the whole packet, the extra byte must leave the count at 3, not 4.
        EXPECT_EQ(load.value.MessageCount, content.size() == 1 ? 0 : 3);
        for (int r = 1; r <= load.value.MessageCount; ++r)
            EXPECT_LE(load.value.position(r), content.size());
    }
}

TEST_F(IndexFixture, ProgressReachesEachQuarterOnce) {
    OmenPacket packet;
    packet.area(1, "A");
    for (int i = 0; i < 200; ++i)
        packet.message(i + 1, 1, "Lähettäjä", "Vastaanottaja", "Aihe", "Teksti");
    packet.write(dir.path());
    QList<int> shown;
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "x", [&](int p) { shown << p; }).ok());
    // The callback runs five times for 200 messages, with the start and the end both reported. A
    // build that called it for each message, or repeated a quarter, would give a longer list.
    EXPECT_EQ(shown, QList<int>({0, 25, 50, 75, 100}));
    EXPECT_EQ(loadIndex(index()).value.MessageCount, 200);
}

TEST_F(IndexFixture, MessagesAcrossReadBlocksAreAllFound) {
    // Long texts put message starts on either side of the read blocks.
    OmenPacket packet;
    packet.area(2, "B");
    // A line is 71 characters, so the texts run from 21300 to 25489 characters. Each is one line
    // longer than the one before, so that the message starts do not keep one fixed distance from
    // the block edges.
    const QString longText = QString(70, QLatin1Char('x')) + QStringLiteral("\n");
    for (int i = 0; i < 60; ++i)
        packet.message(i + 1, 2, "L", "V", "A", longText.repeated(300 + i));
    packet.write(dir.path());
    const QList<qint64> offsets = packet.messageOffsets();
    // Guards the test itself: if the whole packet fitted into one read block, no block edge would
    // be crossed and the checks below would prove nothing.
    ASSERT_GT(offsets.last(), IndexScanBlockSize);
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "x").ok());
    const MessageIndex mi = loadIndex(index()).value;
    ASSERT_EQ(mi.MessageCount, 60);
    for (int r = 1; r <= 60; ++r)
        EXPECT_EQ(mi.position(r), offsets[r - 1] + 2) << r;
}

TEST_F(IndexFixture, AHeaderSplitBetweenTwoReadBlocksGivesTheSameRecord) {
    // The first message's 0x01 lands d bytes before the end of the first
    // block: the block ends on the 0x01 itself, inside the header line,
    // inside the address line, inside the user's name, or just after it.
    // Last: an address line longer than a whole block.
    const int cuts[] = {1, 2, 3, 12, 30, 45, 52, 60, 64, 90};
    for (int cut : cuts) {
        OmenPacket packet = threeMessages();
        // With this recipient message 1 is personal too, so the loop below can expect the same
        // status of all three. The name now also stands in the message that is cut by the block
        // edge.
        packet.messages[0].recipient = QStringLiteral("Åke Testaaja");
        // Filling up to the block size less the cut puts the first 0x01 exactly that many bytes
        // before the edge. With a cut of 1 it is the last byte of the block.
        packet.preamble = QByteArray(IndexScanBlockSize - cut, 'p');
        packet.write(dir.path());
        const QList<qint64> offsets = packet.messageOffsets();
        ASSERT_EQ(offsets[0], IndexScanBlockSize - cut);
        ASSERT_TRUE(buildIndex(messages(), index(), iso, "Åke Testaaja").ok()) << cut;
        const MessageIndex mi = loadIndex(index()).value;
        ASSERT_EQ(mi.MessageCount, 3) << cut;
        const QByteArray areas[] = {"01", "15", "10"};
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(mi.position(r), offsets[r - 1] + 2) << cut << " " << r;
            EXPECT_EQ(mi.status(r), StatusPersonal) << cut << " " << r;
            EXPECT_EQ(mi.record(r).mid(9), areas[r - 1]) << cut << " " << r;
        }
    }
    OmenPacket packet = threeMessages();
    // The name comes after more than a full block of x, so the scan must carry an unfinished
    // address line over at least one whole block. Message 2 must still be found at its right place
    // afterwards.
    packet.messages[0].recipient =
        QString(IndexScanBlockSize + 500, QLatin1Char('x')) + QStringLiteral(" Åke Testaaja");
    packet.write(dir.path());
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "Åke Testaaja").ok());
    const MessageIndex mi = loadIndex(index()).value;
    ASSERT_EQ(mi.MessageCount, 3);
    EXPECT_EQ(mi.status(1), StatusPersonal);
    EXPECT_EQ(mi.position(2), packet.messageOffsets()[1] + 2);
}

TEST_F(IndexFixture, UnreadableMessageFileLeavesTheIndexAsItWas) {
    // There is no message file in the directory. The old index must stay as it is, so the build
    // may not empty the index file before it knows that the messages can be read.
    writeFile(index(), "OLD");
    const FileResult result = buildIndex(messages(), index(), iso, "x");
    EXPECT_EQ(result.error, QStringLiteral("Viestitiedostoa NEWMSG01.TXT ei voi lukea."));
    EXPECT_EQ(readFile(index()), QByteArray("OLD"));
}

TEST_F(IndexFixture, AnIndexOfAnyLengthLoadsWhole) {
    // More messages than 32767 bytes of records hold (2978).
    OmenPacket packet;
    packet.area(1, "A");
    for (int i = 0; i < 3100; ++i)
        packet.message(i + 1, 1, "L", "V", "S", "T");
    packet.write(dir.path());
    ASSERT_TRUE(buildIndex(messages(), index(), iso, "x").ok());
    const FileValue<MessageIndex> built = loadIndex(index());
    EXPECT_TRUE(built.ok());
    ASSERT_EQ(built.value.MessageCount, 3100);
    EXPECT_EQ(built.value.position(3100), packet.messageOffsets().last() + 2);

    // None of these sizes is a multiple of 11: 32767 bytes are 2978 records and 9 bytes over,
    // 40000 are 3636 and 4 over. The incomplete record at the end is left out of the count and is
    // no error.
    for (int size : {32767, 32768, 40000}) {
        writeFile(index(), QByteArray(size, 'A'));
        const FileValue<MessageIndex> load = loadIndex(index());
        EXPECT_TRUE(load.ok()) << size;
        EXPECT_EQ(load.value.MessageCount, size / IndexRecordSize) << size;
    }
    const FileValue<MessageIndex> missing = loadIndex(indexFilePath(dir.path(), "99"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, QString("Error reading indexfile."));
}

TEST_F(IndexFixture, AStatusChangeWritesOnlyItsOwnByte) {
    QByteArray file;
    // Five records with positions 100 to 500, written as hexadecimal: the first is 00000064, the
    // second 000000C8.
    for (int r = 1; r <= 5; ++r)
        file += QByteArray::number(r * 100, 16).toUpper().rightJustified(8, '0') + char(0) + "01";
    writeFile(index(), file);

    // An index held only in part never cuts the file.
    MessageIndex part;
    // The session knows two of the five records. Writing its whole index text back would drop the
    // other three from the file.
    part.IndexText = file.left(2 * IndexRecordSize);
    part.MessageCount = 2;
    ASSERT_TRUE(OpenSession(dir.path(), "01", part).setStatus(2, StatusReplied).ok());
    QByteArray expected = file;
    // The status follows the eight position digits, so the byte of record 2 is at 11 + 8 = 19,
    // counted from zero. No other byte may differ.
    expected[IndexRecordSize + 8] = char(StatusReplied);
    EXPECT_EQ(readFile(index()), expected);

    // A file that no longer holds the record is neither lengthened nor
    // created; the record keeps its status.
    const MessageIndex whole = loadIndex(index()).value;
    writeFile(index(), file.left(3 * IndexRecordSize));
    {
        OpenSession shorter(dir.path(), "01", whole);
        EXPECT_EQ(shorter.setStatus(4, StatusRead).error,
                  QStringLiteral("Hakemistotiedostoa INDEX01.ZUV ei voi kirjoittaa."));
        // The status in memory may change only once the byte is on disk; otherwise the session
        // would show a mark that is gone at the next start.
        EXPECT_EQ(shorter.index().status(4), 0);
        EXPECT_EQ(readFile(index()), file.left(3 * IndexRecordSize));
    }
    // Opening a missing file for writing normally creates it. Here that would leave an index with
    // a single byte or record in it, so the file has to be there before the write.
    QFile::remove(index());
    OpenSession missing(dir.path(), "01", whole);
    EXPECT_FALSE(missing.setStatus(1, StatusRead).ok());
    EXPECT_EQ(missing.index().status(1), 0);
    EXPECT_FALSE(QFile::exists(index()));
}

TEST_F(IndexFixture, AMessageFileOver4GiBIsRefused) {
    threeMessages().write(dir.path());
    writeFile(index(), "OLD");
    QFile file(messages());
    // Sparse: the file takes no room on disk.
    if (!file.resize(MaxMessageFileSize + 1))
        GTEST_SKIP() << "the file system does not take a file of 4 GiB";
    // A position has eight hexadecimal digits and cannot go above FFFFFFFF, which is 4294967295.
    // In a larger file a message could start where no record can point, so the file is refused as
    // a whole and the old index stays.
    const FileResult result = buildIndex(messages(), index(), iso, "x");
    EXPECT_EQ(result.error, QStringLiteral("Viestitiedosto NEWMSG01.TXT on liian suuri (yli 4 Gt): "
                                           "sitä ei voi lukea."));
    EXPECT_EQ(readFile(index()), QByteArray("OLD"));
    file.remove();
}

TEST_F(IndexFixture, StatusBitsAreExclusiveAndKeepThePersonalBit) {
    struct Case {
        quint8 before;
        quint8 bit;
        quint8 after;
    };
    // The bit of 16 marks a personal message and survives a change, while 1, 2, 4 and 8 replace
    // each other: 17 is 16 + 1, and setting 2 gives 16 + 2 = 18. Setting a bit that is already
    // there, as in the third case, changes nothing.
    const Case cases[] = {{17, 2, 18}, {18, 1, 17}, {18, 2, 18}, {0, 8, 8},
                          {1, 4, 4},   {16, 1, 17}, {24, 2, 18}};
    for (const Case& c : cases) {
        QByteArray text = QByteArray("00000002") + char(0) + "01" + QByteArray("0000000A") +
                          char(c.before) + "FF";
        writeFile(index(), text);
        OpenSession session(dir.path(), "01", loadIndex(index()).value);
        ASSERT_TRUE(session.setStatus(2, c.bit).ok());
        const MessageIndex& mi = session.index();
        EXPECT_EQ(mi.status(2), c.after) << int(c.before) << " + " << int(c.bit);
        EXPECT_EQ(mi.status(1), 0);
        EXPECT_EQ(readFile(index()), mi.IndexText);
        // Record 2 begins at byte 11: its position takes bytes 11 to 18, the status is byte 19 and
        // the area starts at 20. The fields on both sides of the status must be unchanged.
        EXPECT_EQ(readFile(index()).mid(11, 8), QByteArray("0000000A"));
        EXPECT_EQ(readFile(index()).mid(20), QByteArray("FF"));
    }
}

TEST_F(IndexFixture, SessionStartRebuildsOnlyAStaleIndex) {
    const QString base = dir.path();
    OmenPacket packet = threeMessages();
    packet.write(base);
    IniFile ini = settingsFile(base);
    EXPECT_TRUE(ini.write("Testi-BBS", "LastRead", " 7"));

    // No inddat is stored yet, so the index counts as stale and is built. A build also puts the
    // reading place back to 1 and stores the stamp of the message file.
    SessionIndexLoad first = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
    ASSERT_FALSE(first.failed);
    EXPECT_TRUE(first.rebuilt);
    EXPECT_EQ(first.index.MessageCount, 3);
    EXPECT_EQ(ini.read("Testi-BBS", "lastread"), "1");
    EXPECT_EQ(ini.read("Testi-BBS", "inddat"), fileStamp(messageFilePath(base, "01")));
    EXPECT_TRUE(QFile::exists(usersFilePath(base, "01")));

    // The index of a message file that has not changed is loaded as it is.
    ASSERT_TRUE(OpenSession(base, "01", first.index).setStatus(2, StatusRead).ok());
    EXPECT_TRUE(ini.write("Testi-BBS", "LastRead", " 3"));
    SessionIndexLoad second = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
    EXPECT_FALSE(second.rebuilt);
    // Liisa sent message 2, so it is personal by itself, but the read mark was set by hand. A new
    // build would have lost it, which makes this proof that the stored index was loaded.
    EXPECT_EQ(second.index.status(2), StatusRead | StatusPersonal);
    EXPECT_EQ(ini.read("Testi-BBS", "lastread"), "3");

    // A new message file (another date) gets a new index.
    QFile file(messages());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The new date is earlier than the stored one and the index is rebuilt all the same. The
    // stamps are compared for being different, not for which is newer.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                 QFileDevice::FileModificationTime));
    file.close();
    SessionIndexLoad third = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
    EXPECT_TRUE(third.rebuilt);
    // A rebuild loses the marks of the user: only the personal bit, worked out again from the
    // address line, is left.
    EXPECT_EQ(third.index.status(2), StatusPersonal);
}

// A kill while a new build goes in place never leaves an index beside the
// area numbers of another build, nor one that the next start takes for the
// new message file's; that start builds the index again.
TEST_F(IndexFixture, AKillWhileTheIndexGoesInPlaceLeavesNoMismatchedIndex) {
    const QString base = dir.path();
    const QString areas = resolvePath(base, areaNumbersFileName("01"));
    OmenPacket oldPacket = threeMessages();
    OmenPacket newPacket;
    newPacket.area(300, "OHJELMAT").area(2000, "TUHANSIA");
    for (int i = 0; i < 40; ++i)
        newPacket.message(500 + i, i % 3 ? 2000 : 300, "Liisa", "Kaikki", "Aihe", "Teksti");
    const QDateTime older = QDateTime::currentDateTime().addDays(-2);

    // What each packet's build gives.
    std::map<QByteArray, QByteArray> areasOfIndex;
    for (OmenPacket* packet : {&oldPacket, &newPacket}) {
        packet->write(base);
        ASSERT_TRUE(buildIndex(messages(), index(), iso, "Liisa", {}, areas).ok());
        areasOfIndex[readFile(index())] = readFile(areas);
    }
    const QByteArray newIndex = readFile(index());
    // The two packets must give different indexes. If they were equal, a mismatched pair could not
    // be noticed below.
    ASSERT_EQ(areasOfIndex.size(), 2u);

    bool struck = true;
    // The kill comes with a higher k in each round, from 0 on, until a round is completed without
    // being struck. That last round runs the same checks on an undisturbed start.
    for (int k = 0; struck; ++k) {
        SCOPED_TRACE(k);
        QDir(base).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(base));
        oldPacket.write(base);
        // The old message file is dated two days back, so the new packet written over it gets
        // another stamp and calls for a new index.
        setModified(messages(), older);
        ASSERT_FALSE(openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa").failed);
        newPacket.write(base);
        {
            // The kill applies only inside this block. What it left behind is examined and
            // repaired after the block has ended.
            SimulatedKill kill(k);
            const SessionIndexLoad load = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
            struck = kill.struck();
            EXPECT_EQ(load.failed, struck);
        }
        // A kill may leave no index at all, which is allowed. An index that does exist must be one
        // of the two complete ones, beside its own area numbers.
        if (QFile::exists(index())) {
            const auto build = areasOfIndex.find(readFile(index()));
            ASSERT_NE(build, areasOfIndex.end()) << "a torn index";
            EXPECT_EQ(readFile(areas), build->second);
        }
        // The next start: what the kill left is cleaned up, and the index
        // is the new message file's, whatever it was before.
        ASSERT_TRUE(recoverInterruptedCommits({base}).ok());
        const SessionIndexLoad next = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
        ASSERT_FALSE(next.failed);
        // After a kill the stored stamp must not match the new message file, so this start builds
        // again. After the undisturbed round the index is already up to date and is only loaded.
        EXPECT_EQ(next.rebuilt, struck);
        EXPECT_EQ(next.index.IndexText, newIndex);
        EXPECT_EQ(readFile(areas), areasOfIndex[newIndex]);
        // No half-finished file with the ending used for new versions may be left over once the
        // next start is done.
        EXPECT_TRUE(findFiles(base, "*.~uusi").isEmpty());
    }
}

TEST_F(IndexFixture, SessionStartWithoutMessageFileChangesNothing) {
    const QString base = dir.path();
    writeFile(index(), "OLD");
    IniFile ini = settingsFile(base);
    // The stored stamp does not belong to any message file here, so a start that looked only at
    // the stamp would begin a rebuild and reset the reading place to 1. Both values must outlive
    // the failed start.
    EXPECT_TRUE(ini.write("Testi-BBS", {{"LastRead", " 5"}, {"IndDat", "01.01.2000 00:00:00"}}));
    SessionIndexLoad load = openSessionIndex(base, "01", "Testi-BBS", iso, "x");
    EXPECT_TRUE(load.failed);
    EXPECT_EQ(load.messages, QStringList{"Viestitiedostoa NEWMSG01.TXT ei voi lukea."});
    EXPECT_EQ(readFile(index()), QByteArray("OLD"));
    EXPECT_EQ(ini.read("Testi-BBS", "lastread"), "5");
    EXPECT_EQ(ini.read("Testi-BBS", "inddat"), "01.01.2000 00:00:00");
}

TEST_F(IndexFixture, AnIndexStampThatCannotBeStoredIsReported) {
    const QString base = dir.path();
    threeMessages().write(base);
    // The settings file cannot be written: a directory stands in its place.
    ASSERT_TRUE(QDir(base).mkdir("PALVEX.INI"));
    SessionIndexLoad load = openSessionIndex(base, "01", "Testi-BBS", iso, "Liisa");
    // The session is read all the same, with its new index.
    EXPECT_FALSE(load.failed);
    EXPECT_TRUE(load.rebuilt);
    EXPECT_EQ(load.index.MessageCount, 3);
    // The warning follows from how a start decides: with no stamp stored, the next one takes the
    // index for stale, builds it again, puts the reading place back to 1 and loses the read marks.
    // The user is told while the session goes on.
    EXPECT_EQ(load.messages,
              QStringList{QString::fromUtf8(
                  "Tiedostoa PALVEX.INI ei voitu kirjoittaa. Viestien hakemisto rakennetaan "
                  "uudelleen, kun istunto luetaan seuraavan kerran: lukukohta ja luetuiksi "
                  "merkityt viestit eivät säily.")});
}

#ifdef Q_OS_UNIX
TEST_F(IndexFixture, AnIndexThatDoesNotFitOnTheDiskLeavesTheOldOne) {
    OmenPacket packet;
    packet.area(1, "A");
    for (int i = 0; i < 400; ++i)
        packet.message(i + 1, 1, "L", "V", "S", "T");
    packet.write(dir.path());
    // Written before the limit begins, as is the message file, which is itself well over 4000
    // bytes.
    writeFile(index(), "OLD");
    {
        // The message file is read; the 4400 bytes of index do not fit.
        FileSizeLimit limit(4000);
        // If the limit were not in force the build would succeed, and the test would fail for a
        // misleading reason.
        ASSERT_TRUE(limit.active());
        const FileResult result = buildIndex(messages(), index(), iso, "x");
        EXPECT_EQ(result.error,
                  QStringLiteral("Hakemistotiedostoa INDEX01.ZUV ei voi kirjoittaa."));
    }
    // 400 records of 11 bytes go 400 bytes over the limit, so the write breaks off near its end.
    // An index written straight over the old one would have destroyed it by then.
    EXPECT_EQ(readFile(index()), QByteArray("OLD"));
}
#endif
