/*
 * Checks what a QWK reply packet carries beside its messages: the sections for HEADERS.DAT, the
 * ballots with their voting sections, and the session files that feed them. The encoder tests fill
 * a Packing, run it and read the result back with readMessageFile and readSections, so that a
 * section's name can be compared with the offset of the 128-byte header it belongs to. Tests of
 * the session files work in a temporary directory, where files named with the number 05 keep
 * votes, sent Message-IDs and replies between calls. The order of calls matters there, as each
 * round starts from what the last one left.
 */
#include "packet/AreaControl.h"
#include "packet/CastVotes.h"
#include "packet/OmenMessageFile.h"
#include "packet/QwkReplyFacts.h"
#include "packet/QwkReplyPacket.h"
#include "packet/QwkVotingFile.h"
#include "packet/ReplyFiles.h"
#include "packet/SentMessageIds.h"
#include "support/QwkReplyReader.h"
#include "support/ReplyRecordBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// In this set ä is byte 84 and Ä is byte 8E, in hex; the names below are spelled with them.
CharsetFlags pcSet() {
    CharsetFlags f;
    f.set8 = true;
    return f;
}

// Two hours east of UTC, as Finnish winter time.
QDateTime packingTime() {
    return QDateTime(QDate(2026, 12, 26), QTime(3, 7, 9), Qt::OffsetFromUTC, 7200);
}

const QByteArray LongSubject =
    "Kokous siirtyy ensi viikon torstaille, paikkana kirjaston sali"; // 62 characters

// Holds a source that a test changes field by field before run(). Both forms of the sender's name
// are filled in, since mixedCase decides which one goes out, and the clock and ids are fixed so
// that the expected bytes can be written down.
struct Packing {
    QwkReplySource source;
    Packing() {
        source.bbsId = "KOTIBOX";
        source.senderName = "MATTI MEIK\x8eL\x8eINEN";
        source.senderNameAsWritten = "Matti Meik\x84l\x84inen";
        source.charset = pcSet();
        source.clock = packingTime;
        int n = 0;
        // The counter lives in the lambda, hence mutable. Ids come as own1, own2 and so on, which
        // shows how many were asked for and in what order.
        source.newId = [n]() mutable {
            return "<own" + QByteArray::number(++n) + ".kotibox@palvex>";
        };
    }
    QwkReplyMessages run() const { return encodeQwkReplies(source); }
};

Ballot ballot(Ballot::Kind kind, int conference, QByteArray target, quint16 answers = 0) {
    Ballot b;
    b.id = "<vote-" + target.mid(1, target.indexOf('@') - 1) + "@palvex>";
    b.conference = conference;
    b.kind = kind;
    b.answers = answers;
    // Moved only now, because the id above is cut out of target first.
    b.target = std::move(target);
    b.subject = "Paras kahvila?";
    return b;
}

} // namespace

TEST(QwkReplyHeaders, EveryMessageHasItsSectionAtItsHeaderOffset) {
    Packing p;
    p.source.headersFile = true;
    p.source.records = {
        replyRecord(ReplyRecord::PublicMessage, 1203, 4711, "Ville Vastaaja", LongSubject),
        std::nullopt, // a deleted reply takes no section
        replyRecord(ReplyRecord::PublicMessage, 7, 0, "Kaikki", "Uusi"),
    };
    // The CR LF shrinks to one separator byte, so 3001 bytes go into 24 blocks of 128, the last
    // one padded. With the BBS id in block 0 and the header in block 1, the next header lands in
    // block 26.
    const QByteArray longText = QByteArray(3000, 'x') + "\r\n";
    // Texts are asked for by the index of the record. The deleted record keeps index 1, so the
    // second message's text is number 2.
    p.source.text = [&](int r) { return r == 0 ? longText : QByteArray("Hei\r\n"); };
    // Only the reply to 4711 has a known id. An empty answer must leave In-Reply-To out of the
    // section, not write it with an empty value.
    p.source.repliedId = [](const ReplyRecord& r) {
        return r.number == 4711 ? QByteArray("<4711.yleinen@kotibox.example>") : QByteArray();
    };
    const QwkReplyMessages out = p.run();
    const auto [first, messages] = readMessageFile(out.bytes);
    ASSERT_EQ(messages.size(), 2);
    const QList<ReadSection> sections = readSections(out.headers);
    ASSERT_EQ(sections.size(), 2);

    // The first message's header block is block 1; the second follows its
    // 25 text blocks (3002 bytes and the padding).
    EXPECT_EQ(sections[0].name, "80");
    // Sections are named by the byte offset of the header in hex, in small digits and without 0x:
    // 128 is 80, and 128 * 26 = 3328 is d00.
    EXPECT_EQ(messages[1].offset, 128 * 26);
    EXPECT_EQ(sections[1].name, QByteArray::number(qint64(messages[1].offset), 16));
    EXPECT_EQ(sections[1].name, "d00");

    const ReadSection& reply = sections[0];
    // The section follows the header in letter case, upper while mixedCase is off, but not in
    // length.
    EXPECT_EQ(reply.value("To"), "VILLE VASTAAJA");
    EXPECT_EQ(reply.value("Subject"), LongSubject) << "whole, where the header holds 25";
    EXPECT_EQ(messages[0].subject, LongSubject.left(25));
    EXPECT_EQ(reply.value("In-Reply-To"), "<4711.yleinen@kotibox.example>");
    EXPECT_EQ(reply.value("WhenWritten"), "20261226030709+0200");
    EXPECT_EQ(reply.value("Conference"), "1203");
    EXPECT_EQ(messages[0].conference, 1203);
    EXPECT_FALSE(reply.has("Sender")) << "the importer ignores it for users";

    const ReadSection& fresh = sections[1];
    EXPECT_FALSE(fresh.has("In-Reply-To"));
    EXPECT_EQ(fresh.value("Conference"), "7");
    // The deleted record between the two used up no id, so the second message has own2 and not
    // own3.
    EXPECT_EQ(reply.value("Message-ID"), "<own1.kotibox@palvex>");
    EXPECT_EQ(fresh.value("Message-ID"), "<own2.kotibox@palvex>");
}

// When a section is written, the To line takes the section's form of the name. Otherwise the name
// would come in two letter cases, and the one in the text would win.
TEST(QwkReplyHeaders, QwkeLinesSayWhatTheSectionSays) {
    Packing p;
    p.source.headersFile = true;
    p.source.longFields = true;
    p.source.records = {replyRecord(ReplyRecord::PublicMessage, 3, 0,
                                    "Pitkänimisen Vastaanottajan Täysi Nimi", LongSubject)};
    p.source.text = [](int) { return QByteArray("Teksti\r\n"); };
    const QwkReplyMessages out = p.run();
    const auto [first, messages] = readMessageFile(out.bytes);
    ASSERT_EQ(messages.size(), 1);
    const ReadSection section = readSections(out.headers).value(0);
    // The lines at the head of the text override the section on import.
    const QList<QByteArray> lines = messages[0].text.split(char(227));
    ASSERT_GE(lines.size(), 3);
    // The sender's 17 characters fit the header, so no From line comes between To and Subject.
    EXPECT_EQ(lines[0], "To: " + section.value("To"));
    EXPECT_EQ(lines[1], "Subject: " + section.value("Subject"));
}

TEST(QwkReplyHeaders, SubjectIsCutOnlyAtTheImportersLimitAndLineEndsNeverPass) {
    Packing p;
    p.source.headersFile = true;
    const QByteArray huge = QByteArray(1500, 's');
    // The name carries a CR LF, which in a file made of lines would end the To entry and start
    // another.
    p.source.records = {replyRecord(ReplyRecord::PublicMessage, 3, 0, "Bad\r\nName", huge)};
    const QwkReplyMessages out = p.run();
    const ReadSection section = readSections(out.headers).value(0);
    // Of the 1500 characters 1023 are kept and 477 dropped, with no mark for the cut.
    EXPECT_EQ(section.value("Subject"), QByteArray(1023, 's'));
    // CR and LF become one blank each, hence two blanks between the words.
    EXPECT_EQ(section.value("To"), "BAD  NAME");
}

TEST(QwkReplyHeaders, WithoutThePacketsHeadersFileNothingChanges) {
    Packing with;
    Packing without;
    // Both packings get the same record, text and clock and differ only in newId, so equal bytes
    // show that no id finds its way into the messages.
    for (Packing* p : {&with, &without}) {
        p->source.longFields = true;
        p->source.records = {replyRecord(ReplyRecord::PublicMessage, 3, 0,
                                         "Pitkänimisen Vastaanottajan Täysi Nimi", LongSubject)};
        p->source.text = [](int) { return QByteArray("Teksti\r\n"); };
        p->source.repliedId = [](const ReplyRecord&) { return QByteArray("<x@y>"); };
    }
    // Calling an empty std::function throws, so this also shows that no id is asked for while
    // headersFile is off.
    without.source.newId = {};
    const QwkReplyMessages a = with.run();
    const QwkReplyMessages b = without.run();
    EXPECT_TRUE(a.headers.isEmpty());
    EXPECT_EQ(a.bytes, b.bytes);
    // The recipient of the QWKE line stays as written when no section says otherwise.
    EXPECT_TRUE(a.bytes.contains("To: Pitkänimisen Vastaanottajan Täysi Nimi"));
}

TEST(QwkReplyHeaders, WhenWrittenIsLocalTimeWithItsOffset) {
    // The digits of the time are the same in every case, since local time is written and not
    // converted to UTC. An offset of -19800 seconds has to give -0530: one sign, with hours and
    // minutes both taken from the absolute value.
    const struct {
        int offsetSeconds;
        QByteArray expected;
    } cases[] = {
        {7200, "20261226030709+0200"},
        {0, "20261226030709+0000"},
        {-(5 * 3600 + 30 * 60), "20261226030709-0530"},
        {3 * 3600 + 45 * 60, "20261226030709+0345"},
    };
    for (const auto& c : cases) {
        const QDateTime when(QDate(2026, 12, 26), QTime(3, 7, 9), Qt::OffsetFromUTC,
                             c.offsetSeconds);
        EXPECT_EQ(qwkWhenWritten(when), c.expected);
    }
}

TEST(QwkReplyBallots, EachBallotIsOneBlockAndItsSectionsFollowOneAnother) {
    Packing p;
    p.source.headersFile = true;
    p.source.votingFile = true;
    p.source.records = {replyRecord(ReplyRecord::PublicMessage, 3, 0, "Kaikki", "Hei")};
    // The mask 0x5 has bits 0 and 2 set, a vote for the first and the third answer.
    p.source.ballots = {ballot(Ballot::Kind::Answers, 1203, "<poll1@kotibox.example>", 0x5),
                        ballot(Ballot::Kind::Up, 7, "<msg9@kotibox.example>"),
                        ballot(Ballot::Kind::Down, 7, "<msg10@kotibox.example>")};
    const QwkReplyMessages out = p.run();
    EXPECT_EQ(out.ballots, 3);
    const auto [first, records] = readMessageFile(out.bytes);
    ASSERT_EQ(records.size(), 4);
    const ReadMessage& vote = records[1];
    EXPECT_EQ(vote.status, 'V');
    // The count includes the header block itself, and a ballot has no text block after it.
    EXPECT_EQ(vote.blockCount, "1     ");
    EXPECT_EQ(vote.area, "   1203");
    EXPECT_EQ(vote.conference, 1203);
    // Block 0 is the BBS id, and the message takes block 1 and one blank text block. The ballots
    // are then blocks 3, 4 and 5, at 384, 512 and 640, in hex 180, 200 and 280.
    EXPECT_EQ(vote.offset, 128 * 3);
    EXPECT_EQ(QByteArray::number(qint64(records[3].offset), 16), "280");
    EXPECT_EQ(vote.sender, "MATTI MEIK\x8eL\x8eINEN" + QByteArray(8, ' '));

    // A ballot has no HEADERS.DAT section: only the message has one.
    EXPECT_EQ(readSections(out.headers).size(), 1);

    const QList<ReadSection> voting = readSections(out.voting);
    ASSERT_EQ(voting.size(), 6);
    // Only the odd entries are compared. The even sections are named by offsets, which the loop
    // works out from the records.
    const QByteArray expectedNames[] = {"", "vote:<vote-poll1@palvex>",
                                        "", "vote:<vote-msg9@palvex>",
                                        "", "vote:<vote-msg10@palvex>"};
    // The sections come in pairs, first the offset and then the vote. Because records[0] is the
    // message, i = 4 looks at records[3], the last ballot.
    for (int i = 0; i < 6; i += 2) {
        EXPECT_EQ(voting[i].name, QByteArray::number(qint64(records[1 + i / 2].offset), 16));
        EXPECT_TRUE(voting[i].entries.isEmpty()) << "the offset section is empty";
        EXPECT_EQ(voting[i + 1].name, expectedNames[i + 1]);
    }
    EXPECT_EQ(voting[1].value("In-Reply-To"), "<poll1@kotibox.example>");
    EXPECT_EQ(voting[1].value("Votes"), "0x5");
    EXPECT_EQ(voting[1].value("Conference"), "1203");
    EXPECT_EQ(voting[1].value("Sender"), "MATTI MEIK\x8eL\x8eINEN");
    // A ballot carries the key of its own kind alone: Votes for answers, UpVote or DownVote for
    // the others.
    EXPECT_FALSE(voting[1].has("UpVote"));
    EXPECT_EQ(voting[3].value("UpVote"), "true");
    EXPECT_FALSE(voting[3].has("Votes"));
    EXPECT_EQ(voting[5].value("DownVote"), "true");
    EXPECT_EQ(voting[5].value("Conference"), "7");
}

TEST(QwkReplyBallots, TheSixteenthAnswerFitsTheMask) {
    Packing p;
    p.source.votingFile = true;
    // Bits 0 and 15 stand for the first and the sixteenth answer. The mask is 16 bits unsigned, so
    // the top bit must come out as 0x8001 and not as a negative number.
    p.source.ballots = {ballot(Ballot::Kind::Answers, 3, "<poll@x>", 0x8001)};
    const QwkReplyMessages out = p.run();
    EXPECT_EQ(readSections(out.voting).value(1).value("Votes"), "0x8001");
    // The two switches are independent: voting sections are written although the headers file is
    // off.
    EXPECT_TRUE(out.headers.isEmpty());
}

TEST(QwkReplyBallots, WithoutThePacketsVotingFileBallotsAreLeftOutAndCounted) {
    Packing p;
    p.source.records = {replyRecord(ReplyRecord::PublicMessage, 3, 0, "Kaikki", "Hei")};
    // Copied before the ballot is set, so it gives the same packet with no votes at all for the
    // comparison of bytes.
    Packing plain = p;
    p.source.ballots = {ballot(Ballot::Kind::Up, 3, "<m@x>")};
    const QwkReplyMessages out = p.run();
    EXPECT_EQ(out.ballots, 0);
    // The count is the only sign of the vote that stayed behind, as the bytes do not show it.
    EXPECT_EQ(out.ballotsLeftOut, 1);
    EXPECT_TRUE(out.voting.isEmpty());
    EXPECT_EQ(out.bytes, plain.run().bytes);
}

TEST(QwkReplyNames, MixedCaseKeepsTheLetterCaseOfEveryName) {
    // One switch covers four places together: the recipient, the user's name, the alias and the
    // section's To. A name left out of it would appear in two letter cases within one packet.
    const struct {
        bool mixedCase;
        QByteArray recipient, sender, aliasSender, to;
    } cases[] = {
        {false, "VILLE V\x8e\x8eR\x8eNEN", "MATTI MEIK\x8eL\x8eINEN", "KIRJAVA KETTU",
         "VILLE V\x8e\x8eR\x8eNEN"},
        {true, "Ville V\x84\x84r\x84nen", "Matti Meik\x84l\x84inen", "Kirjava Kettu",
         "Ville V\x84\x84r\x84nen"},
    };
    for (const auto& c : cases) {
        Packing p;
        p.source.mixedCase = c.mixedCase;
        p.source.headersFile = true;
        p.source.records = {
            replyRecord(ReplyRecord::PublicMessage, 3, 0, "Ville V\x84\x84r\x84nen", "Hei"),
            replyRecord(ReplyRecord::AliasMessage, 3, 0, "Ville V\x84\x84r\x84nen", "Hei",
                        "Kirjava Kettu")};
        const QwkReplyMessages out = p.run();
        const auto [first, messages] = readMessageFile(out.bytes);
        ASSERT_EQ(messages.size(), 2);
        // Names are padded with blanks to 25 bytes in the header, so they are trimmed before
        // comparing.
        EXPECT_EQ(messages[0].recipient.trimmed(), c.recipient);
        EXPECT_EQ(messages[0].sender.trimmed(), c.sender);
        EXPECT_EQ(messages[1].sender.trimmed(), c.aliasSender);
        EXPECT_EQ(readSections(out.headers).value(0).value("To"), c.to);
    }
}

TEST(QwkReplyNames, TheSenderNameAsWrittenIsConvertedIntoTheSet) {
    // Both functions take the name in Unicode and return bytes of the set; they differ in letter
    // case alone.
    EXPECT_EQ(qwkSenderNameAsWritten(QStringLiteral("Matti Meikäläinen"), pcSet()),
              "Matti Meik\x84l\x84inen");
    EXPECT_EQ(qwkSenderName(QStringLiteral("Matti Meikäläinen"), pcSet()),
              "MATTI MEIK\x8eL\x8eINEN");
}

TEST(CastVotes, BallotsRoundTripAndALaterVoteOnTheSameTargetReplacesTheFirst) {
    QTemporaryDir dir;
    const BallotFile file(dir.path(), "05");
    // Before the first vote there is no ballot file, and that reads as an empty list.
    EXPECT_TRUE(file.ballots().value.isEmpty());
    Ballot poll = ballot(Ballot::Kind::Answers, 1203, "<poll1@x>", 0x3);
    // The ballot file separates its fields by tabs, so a tab kept in the subject would read as one
    // more field. It is stored as a blank.
    poll.subject = "Tab\there";
    ASSERT_TRUE(file.cast(poll).ok());
    ASSERT_TRUE(file.cast(ballot(Ballot::Kind::Up, 7, "<m9@x>")).ok());
    // This vote has the target of the one before it, so three casts leave two ballots, and the one
    // on <m9@x> is now a down vote.
    ASSERT_TRUE(file.cast(ballot(Ballot::Kind::Down, 7, "<m9@x>")).ok());
    const QList<Ballot> read = file.ballots().value;
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].subject, "Tab here");
    // Changed to the stored form, so that the next line can compare the whole ballot, mask and
    // target included.
    poll.subject = "Tab here";
    EXPECT_EQ(read[0], poll);
    EXPECT_EQ(read[1].kind, Ballot::Kind::Down);
    EXPECT_EQ(ballotCount(dir.path(), "05"), 2);

    // Index 0 is right both times: after the first removal the remaining ballot has moved up to
    // it.
    ASSERT_TRUE(file.remove(0).ok());
    ASSERT_TRUE(file.remove(0).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath("BALLOT05.PVX"))) << "the last removal takes the file";
}

TEST(CastVotes, DamagedLinesAreLeftOut) {
    // The fields are id, conference, kind, answers in hex, target and subject. The second line has
    // an unknown kind, the third a conference above 65535, the fourth a mask of 17 bits and the
    // last too few fields. The fifth is good although it ends in LF alone.
    const QByteArray bytes = "<a@x>\t3\tup\t0\t<m@x>\tAihe\r\n"
                             "<b@x>\t3\tsideways\t0\t<m@x>\tAihe\r\n"
                             "<c@x>\t70000\tup\t0\t<m@x>\tAihe\r\n"
                             "<d@x>\t3\tanswers\t1ffff\t<p@x>\tAihe\r\n"
                             "<e@x>\t3\tanswers\t8000\t<p@x>\tAihe\n"
                             "short line\r\n";
    const QList<Ballot> read = decodeBallots(bytes);
    // A damaged line costs only itself: the fifth line is still read after three bad ones.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].id, "<a@x>");
    EXPECT_EQ(read[1].answers, 0x8000);
}

TEST(CastVotes, OwnMessageIdsAreUniqueAndNameTheBbs) {
    QSet<QByteArray> seen;
    // The ids are made in quick succession, so ids resting on a coarse clock alone would collide
    // and leave the set below 1000.
    for (int i = 0; i < 1000; ++i) {
        const QByteArray id = newMessageId(QStringLiteral("KOTIBOX"));
        // The BBS id goes into the Message-ID in lower case, after a dot that parts it from the
        // unique beginning.
        EXPECT_TRUE(id.startsWith('<') && id.endsWith(".kotibox@palvex>")) << id.constData();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(QwkReplyFacts, RepliesFindTheIdOfTheMessageByAreaAndNumber) {
    // Three messages; the third has the number of the first in another area.
    QByteArray file;
    QHash<qint64, QByteArray> byPosition;
    const auto add = [&](int number, int area, const QByteArray& id) {
        file += MessageStart;
        // The positions count from 1 and point just past MessageStart. The mark has already been
        // added here, so file.size() is the index of the # and one more is its position.
        byPosition.insert(file.size() + 1, id);
        file += "#" + QByteArray::number(number) + "  " + areaLabel(area, "Alue") +
                "26.12.26  03:07  (-/-)  \r\nA => B\r\nSubj: S" + HeaderEnd + "teksti\r\n" +
                TextEnd;
    };
    add(4711, 1203, "<first@x>");
    add(4712, 1203, "<second@x>");
    add(4711, 7, "<third@x>");
    file += FileEnd;
    byPosition.insert(3, "<not a message start>");
    const QHash<MessageKey, QByteArray> ids = messageIdsByNumber(file, byPosition);
    // The key is the area first and the number second; 4711 alone would fit two of the messages.
    EXPECT_EQ(ids.value({1203, 4711}), "<first@x>");
    EXPECT_EQ(ids.value({1203, 4712}), "<second@x>");
    EXPECT_EQ(ids.value({7, 4711}), "<third@x>");
    // The id put at a position where no message starts is dropped and gets no key of its own.
    EXPECT_EQ(ids.size(), 3);
}

TEST(QwkReplyFacts, APollKeptByTheConversionCanBeVotedOnWithItsAnswers) {
    QTemporaryDir dir;
    QwkVotesEntry poll{2, "<poll@x>", true, false, {{}, {}, {0, 0, 0}}};
    poll.maxVotes = 2;
    poll.answerTexts = {"Kahvi", "Tee", "Kaakao"};
    QwkVotesEntry message{3, "<m@x>", false, false, {1, 0, {}}};
    writeFile(QDir(dir.path()).filePath("VOTES05.PVX"), qwkVotesFileText({poll, message}));
    // The entry is found by its number, 2, and gives what a ballot needs: the id to vote on, the
    // answers in their order and how many of them may be chosen.
    const std::optional<VoteTarget> target = voteTarget(dir.path(), "05", 2, 100);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->poll);
    EXPECT_EQ(target->messageId, "<poll@x>");
    EXPECT_EQ(target->maxVotes, 2);
    EXPECT_EQ(target->answers, (QList<QByteArray>{"Kahvi", "Tee", "Kaakao"}));
    // A message voted on is no poll; without its Message-ID it cannot be voted on.
    EXPECT_FALSE(voteTarget(dir.path(), "05", 3, 200));
    // The facts come from the session's files: VOTES05.PVX is there, and HDRID05.PVX is not.
    EXPECT_TRUE(readQwkReplyFacts(dir.path(), "05").votingFile);
    EXPECT_FALSE(readQwkReplyFacts(dir.path(), "05").headersFile);
}

TEST(WriteQwkRepliesFacts, TheDoorsMixedCaseAndThePacketsHeadersReachTheFiles) {
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return QDir(dir.path()).filePath(name); };
    // Three packings follow in this one directory, each with different files beside the same
    // reply. The reply has no text file, so it goes with an empty text.
    writeFile(at("INFO05.BBS"), "ORIGIN:KOTIBOX\r\nSYSOP:Sysop\r\nSELECT:OFF\r\n");
    writeFile(at("HEADER05.BBS"), encodeReplyHeader({replyRecord(ReplyRecord::PublicMessage, 3, 0,
                                                                 "Ville Vastaaja", LongSubject)}));
    // Without the door's word the names go upper case and no HEADERS.DAT.
    QwkReplyWrite written = writeQwkReplies(dir.path(), "05", "Matti Meikäläinen", {});
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_TRUE(written.extraPaths.isEmpty());
    EXPECT_EQ(readMessageFile(readFile(written.path)).second.value(0).recipient.trimmed(),
              "VILLE VASTAAJA");

    writeFile(at("DOORID05.BBS"), "DOOR = SBBS\r\nMIXEDCASE = YES\r\n");
    // The file is empty: its being there is enough to have HEADERS.DAT written.
    writeFile(at("HDRID05.PVX"), "");
    written = writeQwkReplies(dir.path(), "05", "Matti Meikäläinen", {});
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    const ReadMessage m = readMessageFile(readFile(written.path)).second.value(0);
    EXPECT_EQ(m.recipient.trimmed(), "Ville Vastaaja");
    // The charset flags were left empty, and ä then goes out as E4, its ISO byte.
    EXPECT_EQ(m.sender.trimmed(), "Matti Meik\xe4l\xe4inen");
    ASSERT_EQ(written.extraPaths.size(), 1);
    EXPECT_EQ(readSections(readFile(written.extraPaths[0])).value(0).value("Subject"), LongSubject);
    // The BBS keeps the Message-ID the reply went with: answers to it are the user's.
    const QByteArray sentId =
        readSections(readFile(written.extraPaths[0])).value(0).value("Message-ID");
    EXPECT_FALSE(sentId.isEmpty());
    // Exactly one id is kept, so the first packing, which wrote no sections, recorded none.
    EXPECT_EQ(readSentMessageIds(dir.path(), "05"), QSet<QByteArray>{sentId});

    // A HEADERS.DAT left by an earlier packing never goes with a packet
    // that should have none.
    ASSERT_TRUE(QFile::remove(at("HDRID05.PVX")));
    // HEADERS.DAT of the second packing still lies in QWK when this one starts, so not writing a
    // new one is not enough: the old one has to be deleted.
    written = writeQwkReplies(dir.path(), "05", "Matti", {});
    ASSERT_TRUE(written.ok());
    EXPECT_FALSE(QFile::exists(at("QWK/HEADERS.DAT")));
}

TEST(AreaControl, ChangesAreFoundAgainstTheSubscriptionsAndALaterChoiceReplacesTheMessages) {
    QTemporaryDir dir;
    // The selection works with indexes into this list, while subscriptions and changes use area
    // numbers: index 3 is area 1203.
    const AreaList areas = {{"YLEINEN", " 1", 73},
                            {"OHJELMAT", " 2", 73},
                            {"MYYDAAN", " 3", 9},
                            {"KAUKAINEN", " 1203", 9}};
    AreaSelection selection(areas);
    ASSERT_EQ(selection.chosen(), (QList<int>{0, 1}));
    selection.remove(0);
    ASSERT_TRUE(selection.add(3));
    // Areas 2 and 1203 are chosen now, against 1 and 2 subscribed. So 1 has to be dropped and 1203
    // added, and 2 needs no message.
    const QSet<int> subscribed{1, 2};
    const QList<AreaChange> changes = areaChanges(selection, subscribed);
    EXPECT_EQ(changes, (QList<AreaChange>{{1, false}, {1203, true}}));
    // A message of the user's own stays; the control messages are replaced.
    const ReplyFiles replies(dir.path(), "05");
    // The subject of this message is ADD as well, so the subject alone must not decide which
    // replies are replaced.
    ASSERT_TRUE(
        replies.save(replyRecord(ReplyRecord::PublicMessage, 2, 0, "Kaikki", "ADD"), "x", -1, false)
            .ok());
    ASSERT_EQ(writeAreaControlMessages(dir.path(), "05", "SBBS", changes).value, 2);
    // Area 1 is chosen again and so agrees with the subscriptions: its message has to go, and the
    // one for 1203 must be there once and not twice.
    ASSERT_TRUE(selection.add(0));
    const FileValue<int> again =
        writeAreaControlMessages(dir.path(), "05", "SBBS", areaChanges(selection, subscribed));
    ASSERT_EQ(again.value, 1);
    QList<QByteArray> left;
    for (const ReplySlot& slot : replies.records().value) {
        // A deleted reply leaves an empty slot, which must be skipped before the record is read.
        if (slot)
            left << slot->addressee + ' ' + slot->subject + ' ' + QByteArray::number(slot->area);
    }
    EXPECT_EQ(left, (QList<QByteArray>{"Kaikki ADD 2", "SBBS ADD 1203"}));
}
