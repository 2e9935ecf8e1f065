#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/QwkConversion.h"
#include "packet/QwkVotingFile.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "support/QwkPollPacket.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::QwkMessage;
using palvex::test::QwkPacket;
using palvex::test::qwkPollPacket;
using palvex::test::readFile;
using palvex::test::writeFile;

namespace {

class QwkPollConversion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(base()).mkdir("QWK"));
    }
    QString base() const { return m_dir.path(); }
    QString inBase(const QString& name) const { return QDir(base()).filePath(name); }

    QwkConversionResult convert(const QwkPacket& packet) {
        packet.write(QDir(base()).filePath("QWK"));
        return convertQwkPacket(base(), "AS");
    }
    QByteArray messageFile() const { return readFile(inBase("NEWMSGAS.TXT")); }

    // The messages of NEWMSG, each from its "#" to its 0x03.
    QList<QByteArray> messages() const {
        QList<QByteArray> all = messageFile().split('\x01');
        all.removeFirst();
        return all;
    }
    // The text lines of a message (after its 0x02, without the 0x03).
    static QList<QByteArray> textLines(const QByteArray& message) {
        QByteArray text = message.mid(message.indexOf('\x02') + 1);
        text.chop(text.endsWith("\x03\x1a") ? 2 : 1);
        return text.split('\n');
    }
    static bool hasLine(const QByteArray& message, const QByteArray& line) {
        return textLines(message).contains(line + '\r') || textLines(message).contains(line);
    }

    QTemporaryDir m_dir;
};

const QByteArray VoteWords = "uudet \x84\x84net t\x84ss\x84 paketissa: ";

} // namespace

TEST_F(QwkPollConversion, PollsAreMessagesAndBallotsCountWithWhatTheyVoteOn) {
    const QwkConversionResult result = convert(qwkPollPacket());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 4);

    const QList<QByteArray> all = messages();
    ASSERT_EQ(all.size(), 4);
    // No ballot or closing is a message, not even an empty one.
    EXPECT_TRUE(all[0].startsWith("#101 ")) << all[0].toStdString();
    EXPECT_TRUE(all[1].startsWith("#102 ")) << all[1].toStdString();
    EXPECT_TRUE(all[2].startsWith("#110 ")) << all[2].toStdString();
    EXPECT_TRUE(all[3].startsWith("#111 ")) << all[3].toStdString();

    // The message voted on: two up, one down; the ballot on a message of an
    // earlier packet counts nowhere.
    EXPECT_TRUE(all[0].endsWith("Ostin uuden modeemin.\r\nSe toimii hyvin.\r\n" +
                                QByteArray(128 - 39, ' ') + "\r\n" + VoteWords +
                                "\x1E 2 \x1F 1\x03"))
        << all[0].toStdString();
    EXPECT_FALSE(all[2].contains(VoteWords)) << all[2].toStdString();

    // The open poll: its full question in the header and the text, its
    // comment, its answers with the new votes of this packet.
    const QByteArray question = "Mik\x84 on paras modeemi kotik\x84ytt\x94\x94n?";
    EXPECT_TRUE(all[1].startsWith("#102   1:Yleinen  1-hel-24  12:00  (-/-)  ()\r\n"))
        << all[1].toStdString();
    EXPECT_TRUE(all[1].contains("Sysop => All\r\nSubj: " + question + "\x02"))
        << all[1].toStdString();
    const QList<QByteArray> expectedPoll = {
        "\x8E\x84nestys: " + question,
        "Kerro, mit\x84 k\x84yt\x84t.",
        "",
        "Vastausvaihtoehdot:",
        "   1. USRobotics Courier (" + VoteWords.chopped(2) + ": 1)",
        "   2. ZyXEL U-1496 (" + VoteWords.chopped(2) + ": 2)",
        "   3. Hayes Ultra (" + VoteWords.chopped(2) + ": 0)",
        "",
        "Yhdell\x84 \x84\x84nell\x84 voi valita enint\x84\x84n 2 vaihtoehtoa.",
        "Tulokset n\x84kyv\x84t \x84\x84nest\x84neille.",
        "\x8E\x84net ovat vain t\x84m\x84n paketin tuomia uusia \x84\x84ni\x84, eiv\x84t "
        "\x84\x84nestyksen tulos.",
        "\x8E\x84nestys on avoinna.",
    };
    for (const QByteArray& line : expectedPoll)
        EXPECT_TRUE(hasLine(all[1], line)) << line.toStdString() << "\n" << all[1].toStdString();

    // The closed poll shows its hidden results now that it is closed.
    EXPECT_TRUE(hasLine(all[3], "   1. Kahvi (" + VoteWords.chopped(2) + ": 1)"))
        << all[3].toStdString();
    EXPECT_TRUE(hasLine(all[3], "   2. Tee (" + VoteWords.chopped(2) + ": 0)"));
    EXPECT_TRUE(hasLine(all[3], "\x8E\x84nestys on suljettu.")) << all[3].toStdString();

    // The session keeps the counts by the place of each message.
    EXPECT_EQ(readFile(inBase("VOTESAS.PVX")), "[1]\nMessage-ID=<101.yleinen@testbbs>\nUp=2\n"
                                               "Down=1\n"
                                               "[2]\nMessage-ID=<102.yleinen@testbbs>\nPoll=true\n"
                                               "Closed=false\nAnswer1=1\nAnswer2=2\nAnswer3=0\n"
                                               // What casting a vote offers.
                                               "MaxVotes=2\nPollAnswer0=USRobotics Courier\n"
                                               "PollAnswer1=ZyXEL U-1496\nPollAnswer2=Hayes Ultra\n"
                                               "[4]\nMessage-ID=<111.kahvila@testbbs>\nPoll=true\n"
                                               "Closed=true\nAnswer1=1\nAnswer2=0\n"
                                               "MaxVotes=1\nPollAnswer0=Kahvi\nPollAnswer1=Tee\n");

    // The reader finds exactly these four messages.
    CharsetFlags pc;
    pc.set8 = true;
    const QString indexPath = indexFilePath(base(), "AS");
    ASSERT_TRUE(buildIndex(messageFilePath(base(), "AS"), indexPath, pc, "Liisa").ok());
    EXPECT_EQ(loadIndex(indexPath).value.MessageCount, 4);
}

TEST_F(QwkPollConversion, APacketWithoutVotingFileLeavesNoCountsOfAnOlderSession) {
    QwkPacket packet = qwkPollPacket();
    packet.extraFiles.clear();
    packet.messages = {packet.messages[0], packet.messages[9]};
    writeFile(inBase("VotesAS.pvx"), "[1]\nUp=9\n");
    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 2);
    EXPECT_FALSE(messageFile().contains(VoteWords));
    EXPECT_FALSE(QFile::exists(inBase("VotesAS.pvx")));
    EXPECT_FALSE(QFile::exists(inBase("VOTESAS.PVX")));
}

TEST_F(QwkPollConversion, NoSectionIsAppliedToAMessageItDoesNotName) {
    QwkPacket packet = qwkPollPacket();
    packet.messages.resize(3); // #101 and the records #102 and #103
    QwkPacket alone = packet;
    alone.messages.resize(1);
    alone.extraFiles.clear();
    const QByteArray plain = [&] {
        EXPECT_TRUE(convert(alone).ok());
        return messageFile();
    }();

    const QByteArray second = QByteArray::number(packet.headerOffset(1), 16);
    const QByteArray third = QByteArray::number(packet.headerOffset(2), 16);
    packet.extraFiles = {
        // A poll section at the offset of an ordinary message, with a ballot
        // cast on it, and a ballot whose target HEADERS.DAT says stands
        // where a ballot record is.
        {"voting.dat", "[80]\n[poll:<x>]\nPollAnswer0 = A\n[" + second +
                           "]\n[vote:<v>]\nUpVote = true\nIn-Reply-To: <ghost>\n[" + third +
                           "]\n[vote:<w>]\nVotes = 0x1\nIn-Reply-To: <x>\n"},
        {"headers.dat", "[" + second + "]\nMessage-ID: <ghost>\n"},
    };
    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 1);
    EXPECT_EQ(messageFile(), plain);
    EXPECT_EQ(readFile(inBase("VOTESAS.PVX")), QByteArray());
}

TEST_F(QwkPollConversion, ProgramsWordsFollowTheStoredCharacterSet) {
    const struct {
        const char* code; // empty: none chosen yet
        QByteArray voteLine;
    } cases[] = {
        {"", VoteWords + "\x1E 2 \x1F 1"},
        {"8", VoteWords + "\x1E 2 \x1F 1"},
        {"9", "uudet \xE4\xE4net t\xE4ss\xE4 paketissa: + 2 - 1"},
        {"7", "uudet {{net t{ss{ paketissa: + 2 - 1"},
    };
    for (const auto& c : cases) {
        QFile::remove(inBase("PALVEX.INI"));
        if (*c.code) {
            ASSERT_TRUE(settingsFile(base()).write("Testi-BBS", "CharSet", c.code));
        }
        ASSERT_TRUE(convert(qwkPollPacket()).ok()) << c.code;
        EXPECT_TRUE(messages().value(0).endsWith(c.voteLine + "\x03")) << c.code;
    }
}

TEST_F(QwkPollConversion, APollLongerThanTheWritersBufferIsWrittenWhole) {
    // A poll with thousands of comments in a packet of a few blocks: its
    // text is many times the buffer that the small messages.dat sizes.
    QwkPacket packet = qwkPollPacket();
    QByteArray comments;
    QList<QByteArray> lines;
    for (int n = 0; n < 3000; ++n) {
        lines.append("Kommentti " + QByteArray::number(n) + ": " + QByteArray(60, 'a' + n % 26));
        comments += "Comment" + QByteArray::number(n) + " = " + lines.last() + "\n";
    }
    QByteArray& voting = packet.extraFiles[0].second;
    const QByteArray oneComment = "Comment0 = Kerro, mit\x84 k\x84yt\x84t.\n";
    ASSERT_TRUE(voting.contains(oneComment));
    voting.replace(oneComment, comments);

    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QList<QByteArray> all = messages();
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].startsWith("#101 "));
    ASSERT_TRUE(all[1].startsWith("#102 "));
    for (const QByteArray& line : lines)
        ASSERT_TRUE(hasLine(all[1], line)) << line.toStdString();
    EXPECT_TRUE(hasLine(all[1], "\x8E\x84nestys on avoinna."));
    EXPECT_TRUE(all[2].startsWith("#110 "));
}

// The question of a poll is shown whole, however long VOTING.DAT has it:
// here many times the room the writer keeps for a header line, in a
// packet of a few blocks.
TEST_F(QwkPollConversion, AQuestionLongerThanTheWritersBufferIsShownWhole) {
    QwkPacket packet = qwkPollPacket();
    QByteArray& voting = packet.extraFiles[0].second;
    const QByteArray question = "Subject: Mik\x84 on paras modeemi";
    ASSERT_TRUE(voting.contains(question));
    QByteArray longer;
    for (int n = 0; longer.size() < 300 * 1024; ++n)
        longer += " kysymys " + QByteArray::number(n);
    voting.replace(question, question + longer);

    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QList<QByteArray> all = messages();
    ASSERT_EQ(all.size(), 4);
    ASSERT_TRUE(all[1].startsWith("#102 "));
    const QByteArray header = all[1].left(all[1].indexOf('\x02'));
    EXPECT_TRUE(
        header.endsWith("\r\nSubj: Mik\x84 on paras modeemi" + longer + " kotik\x84ytt\x94\x94n?"))
        << header.right(80).toStdString();
    EXPECT_TRUE(all[2].startsWith("#110 "));
}
