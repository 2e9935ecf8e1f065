/*
 * Tests the voting part of a QWK packet from raw bytes to finished text. Sections are read as name
 * and key/value lists, a section named by a hexadecimal offset ties the poll, vote or close
 * section after it to a message record, and ballots are then tallied against polls and messages.
 * The offset is the key that joins these steps: polls, ballots and counts are all looked up by it.
 * The last tests turn counts into the texts a reader sees and into a votes file, which is read
 * back with the same section reader. The tests share no state, just the small helpers at the top.
 */
#include "packet/QwkVotingFile.h"

#include <gtest/gtest.h>

using namespace palvex;

namespace {

// Selects the PC character set, where ä is byte 0x84 and Ä is 0x8E; the expected strings below
// depend on these bytes.
CharsetFlags pcSet() {
    CharsetFlags flags;
    flags.set8 = true;
    return flags;
}

// Selects the set where ä is 0xE4 and Ä is 0xC4, and where the vote line uses + and - in place of
// arrows.
CharsetFlags isoSet() {
    CharsetFlags flags;
    flags.set9 = true;
    return flags;
}

// The lines of a text ended by 227.
QList<QByteArray> qwkLines(const QByteArray& text) {
    // 227 is 0xE3, the QWK line end. Blank lines inside the text survive the split as empty
    // elements, so tests can check them.
    QList<QByteArray> lines = text.split(char(227));
    // A text that ends in 227 splits into one extra empty element, dropped here. A missing final
    // 227 would therefore go unnoticed, which is why the poll text test also checks the ending
    // with endsWith.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(PacketIniSections, KeysEndAtTheFirstSeparatorInAnyCaseAndLineEnding) {
    // The input mixes both line endings and both separators. The key before the first section and
    // the line without a separator yield nothing, so "80" ends up with three entries: Utf8,
    // Subject and Key. Spaces inside the brackets and around values are trimmed.
    const QList<PacketIniSection> sections = readPacketIniSections("ignored = before any section\n"
                                                                   "[80]\r\n"
                                                                   "Utf8 = true\r\n"
                                                                   "Subject: Re: a=b\r\n"
                                                                   "  Key = value: with colon  \n"
                                                                   "no separator here\n"
                                                                   "\n"
                                                                   "[ poll:<1@x> ]\n"
                                                                   "Subject: first\n"
                                                                   "subject: second\n");
    // ASSERT rather than EXPECT, because the indexing below needs both sections to exist.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].name, "80");
    EXPECT_EQ(sections[0].value("utf8"), "true");
    EXPECT_EQ(sections[0].value("SUBJECT"), "Re: a=b"); // ":" came first
    // Here "=" comes before ":", so the colon stays in the value.
    EXPECT_EQ(sections[0].value("Key"), "value: with colon");
    EXPECT_EQ(sections[0].entries.size(), 3);
    EXPECT_EQ(sections[1].name, "poll:<1@x>");
    EXPECT_EQ(sections[1].value("Subject"), "first"); // the first of a repeated key
    // Starts as true so that the check below proves the call itself cleared it.
    bool found = true;
    EXPECT_EQ(sections[1].value("Missing", &found), QByteArray());
    EXPECT_FALSE(found);
}

TEST(PacketIniSections, OnlyWholeBlockOffsetsPastTheFirstNameAHeader) {
    // An offset is plain hexadecimal, a multiple of 128 and above zero: "1a80" is 6784, or 53
    // blocks of 128, while "40" is 64 and "81" is 129, so both give -1. Prefixes, signs and spaces
    // are refused too. The last two cases mark the length limit: fifteen digits pass, but sixteen
    // are refused even though 2^60 would fit in qint64.
    const struct {
        const char* name;
        qint64 offset;
    } cases[] = {
        {"80", 128},
        {"100", 256},
        {"1a80", 6784},
        {"1A80", 6784},
        {"0", -1},
        {"40", -1},
        {"81", -1},
        {"0x80", -1},
        {"-80", -1},
        {" 80", -1},
        {"8O", -1},
        {"", -1},
        {"poll:80", -1},
        {"fffffffffffff80", 0xfffffffffffff80LL},
        {"1000000000000000", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headerBlockOffset(c.name), c.offset) << c.name;
}

TEST(QwkVoting, ReadsPollsBallotsAndClosingsByTheirHeaderOffset) {
    // Four records, each an empty offset section followed by its data section. The poll has no
    // PollAnswer2, so PollAnswer3 is left out. The second ballot mixes letter case in its section
    // name, keys and value to show that none of them matter.
    const QwkVoting voting = readQwkVoting("[80]\n"
                                           "[poll:<p@bbs>]\n"
                                           "Utf8 = false\n"
                                           "Results = 2\n"
                                           "MaxVotes = 3\n"
                                           "Comment0 = Eka\n"
                                           "Comment1 = Toka\n"
                                           "PollAnswer0 = Yksi\n"
                                           "PollAnswer1 = Kaksi\n"
                                           "PollAnswer3 = not after a gap\n"
                                           "Subject: Kysymys\n"
                                           "Sender: Sysop\n"
                                           "\n"
                                           "[100]\n"
                                           "[vote:<v1@bbs>]\n"
                                           "Votes = 0x2\n"
                                           "In-Reply-To: <p@bbs>\n"
                                           "Sender: Liisa\n"
                                           "\n"
                                           "[180]\n"
                                           "[VOTE:<v2@bbs>]\n"
                                           "downvote = TRUE\n"
                                           "in-reply-to: <m@bbs>\n"
                                           "\n"
                                           "[200]\n"
                                           "[close:<c@bbs>]\n"
                                           "In-Reply-To: <p@bbs>\n");
    ASSERT_EQ(voting.polls.size(), 1);
    // value() gives a default object for a missing key instead of failing, so a wrong offset would
    // show up as empty fields in the checks below.
    const QwkPoll poll = voting.polls.value(0x80);
    EXPECT_EQ(poll.id, "<p@bbs>");
    EXPECT_EQ(poll.subject, "Kysymys");
    EXPECT_EQ(poll.sender, "Sysop");
    EXPECT_EQ(poll.results, 2);
    EXPECT_EQ(poll.maxVotes, 3);
    EXPECT_EQ(poll.comments, QList<QByteArray>({"Eka", "Toka"}));
    EXPECT_EQ(poll.answers, QList<QByteArray>({"Yksi", "Kaksi"}));

    ASSERT_EQ(voting.ballots.size(), 2);
    const QwkBallot first = voting.ballots.value(0x100);
    EXPECT_EQ(first.id, "<v1@bbs>");
    EXPECT_EQ(first.target, "<p@bbs>");
    EXPECT_EQ(first.sender, "Liisa");
    // Votes is a bit mask with bit 0 for the first answer, so 0x2 picks the second one, "Kaksi".
    // The 0x prefix is accepted here, unlike in an offset section's name.
    EXPECT_EQ(first.answers, 2u);
    EXPECT_FALSE(first.up || first.down);
    const QwkBallot second = voting.ballots.value(0x180);
    EXPECT_TRUE(second.down);
    EXPECT_FALSE(second.up);
    EXPECT_EQ(second.target, "<m@bbs>");

    // The set holds the id from In-Reply-To, the poll being closed, not the close record's own id
    // "<c@bbs>".
    EXPECT_EQ(voting.closedPolls, QSet<QByteArray>({"<p@bbs>"}));
}

// The answers go by their numbers, not their order in the section: in any
// letter case, the first of a repeated key, "01" no number of its own; and
// a poll of thousands of answers keeps them all.
TEST(QwkVoting, PollAnswersAreTakenByTheirNumbers) {
    // Numbers 0, 1 and 2 are found out of order and come back sorted. Number 3 is missing, so the
    // list ends there and PollAnswer4 is dropped.
    const QwkVoting voting = readQwkVoting("[80]\n[poll:<p>]\n"
                                           "PollAnswer2 = Kolme\n"
                                           "pollanswer0 = Yksi\n"
                                           "PollAnswer01 = not a number of its own\n"
                                           "POLLANSWER1 = Kaksi\n"
                                           "PollAnswer1 = repeated\n"
                                           "PollAnswerX = no number\n"
                                           "PollAnswer4 = not after a gap\n");
    EXPECT_EQ(voting.polls.value(0x80).answers, QList<QByteArray>({"Yksi", "Kaksi", "Kolme"}));

    QByteArray many = "[80]\n[poll:<p>]\n";
    // Written from 2999 down to 0, so the section order is the reverse of the wanted one. The
    // value of every answer is its own number, which makes a misplaced answer visible at either
    // end of the list.
    for (int n = 2999; n >= 0; --n)
        many += "PollAnswer" + QByteArray::number(n) + " = " + QByteArray::number(n) + "\n";
    const QList<QByteArray> answers = readQwkVoting(many).polls.value(0x80).answers;
    ASSERT_EQ(answers.size(), 3000);
    EXPECT_EQ(answers.first(), "0");
    EXPECT_EQ(answers.last(), "2999");
}

TEST(QwkVoting, PollDefaultsAndOutOfRangeValues) {
    // The lines go into the poll section and the other fields are what must come out. MaxVotes
    // below 1 or not a number falls back to 1; Results outside 0 to 3 or not a number falls back
    // to 0.
    const struct {
        const char* lines;
        int maxVotes;
        int results;
    } cases[] = {
        {"", 1, 0},
        {"MaxVotes = 0\nResults = 0\n", 1, 0},
        {"MaxVotes = 2\nResults = 1\n", 2, 1},
        {"MaxVotes = -4\nResults = 4\n", 1, 0},
        {"MaxVotes = many\nResults = x\n", 1, 0},
        {"Results = 3\n", 1, 3},
    };
    for (const auto& c : cases) {
        // The lines are pasted in front of PollAnswer0, so a case must be empty or end in a
        // newline; otherwise the answer would become part of its last value.
        const QwkVoting voting =
            readQwkVoting(QByteArray("[80]\n[poll:<p>]\n") + c.lines + "PollAnswer0 = A\n");
        ASSERT_TRUE(voting.polls.contains(0x80)) << c.lines;
        EXPECT_EQ(voting.polls[0x80].maxVotes, c.maxVotes) << c.lines;
        EXPECT_EQ(voting.polls[0x80].results, c.results) << c.lines;
    }
}

TEST(QwkVoting, DataCountsOnlyRightAfterItsEmptyOffsetSection) {
    // All the cases share one input, so a section wrongly carried over from one case to the next
    // would also be caught.
    const QwkVoting voting = readQwkVoting(
        // No offset section before it: belongs to no record.
        "[vote:<lone>]\nUpVote = true\nIn-Reply-To: <m>\n"
        // An offset section that holds keys is a HEADERS.DAT-like section.
        "[80]\nMessage-ID: <m>\n[poll:<p1>]\nPollAnswer0 = A\n"
        // An offset that names no header block.
        "[81]\n[poll:<p2>]\nPollAnswer0 = A\n"
        // Something else between the offset and the data.
        "[100]\n[other]\n[poll:<p3>]\nPollAnswer0 = A\n"
        // An offset met twice: the first data counts.
        "[180]\n[poll:<p4>]\nPollAnswer0 = A\n"
        "[180]\n[poll:<p5>]\nPollAnswer0 = B\n"
        // The data section is not taken for the next offset.
        "[200]\n[vote:<v>]\nUpVote = true\nIn-Reply-To: <m>\n[280]\n");
    // Comparing the whole key list shows that the refused polls did not land under some other
    // offset either.
    EXPECT_EQ(voting.polls.keys(), QList<qint64>({0x180}));
    EXPECT_EQ(voting.polls.value(0x180).id, "<p4>");
    EXPECT_EQ(voting.ballots.keys(), QList<qint64>({0x200}));
}

TEST(QwkVoting, BallotsCountForTheirPollOrMessageAndNowhereElse) {
    QwkVoting voting;
    QwkPoll poll;
    poll.id = "<p>";
    poll.answers = {"A", "B", "C"};
    voting.polls.insert(0x80, poll);
    // Adds a ballot under its own record offset. It writes to the captured voting, so the calls
    // must come before the count, and the offsets must differ because a repeated one would replace
    // the earlier ballot.
    auto ballot = [&](qint64 at, const QByteArray& target, bool up, bool down, quint32 answers) {
        QwkBallot b;
        b.target = target;
        b.up = up;
        b.down = down;
        b.answers = answers;
        voting.ballots.insert(at, b);
    };
    ballot(0x100, "<p>", false, false, 0x5);     // A and C
    ballot(0x180, "<p>", false, false, 0x2);     // B
    ballot(0x200, "<p>", false, false, 0x8);     // past the last answer
    ballot(0x280, "<m>", true, false, 0);        // up
    ballot(0x300, "<m>", true, false, 0);        // up
    ballot(0x380, "<m>", false, true, 0);        // down
    ballot(0x400, "<m>", false, false, 0x1);     // an answer on a message
    ballot(0x480, "<gone>", true, false, 0);     // a message of an earlier packet
    ballot(0x500, "", true, false, 0);           // names nothing
    ballot(0x580, "<other>", false, false, 0x1); // a poll of an earlier packet

    ballot(0x680, "<q>", true, false, 0); // the id HEADERS.DAT gives the poll's record
    ballot(0x780, "<r>", true, false, 0); // the id it gives a ballot's record

    // The second argument pairs record offsets with message ids. Offsets 0x80 and 0x100 already
    // belong to a poll and a ballot, so votes for "<q>" and "<r>" do not count as votes on
    // messages.
    const QwkVoteTally tally =
        countQwkVotes(voting, {{0x600, "<m>"}, {0x700, "<n>"}, {0x80, "<q>"}, {0x100, "<r>"}});
    EXPECT_EQ(tally.ballots, 12);
    // The ballots at 0x200, 0x400, 0x480, 0x500, 0x580, 0x680 and 0x780. The other five of the
    // twelve are counted.
    EXPECT_EQ(tally.countedNowhere, 7);
    EXPECT_EQ(tally.counts.keys().size(), 2);
    // 0x5 is binary 101 and adds to A and C, 0x2 adds to B. The bit of 0x8 has no answer to go to.
    EXPECT_EQ(tally.counts.value(0x80).answers, QList<int>({1, 1, 1}));
    EXPECT_EQ(tally.counts.value(0x80).up, 0);
    EXPECT_EQ(tally.counts.value(0x600).up, 2);
    EXPECT_EQ(tally.counts.value(0x600).down, 1);
    // A message without votes gets no entry, rather than one with zeros.
    EXPECT_FALSE(tally.counts.contains(0x700));
}

TEST(QwkVoting, PollTextShowsQuestionAnswersNewVotesAndState) {
    QwkPoll poll;
    poll.subject = "Paras modeemi?";
    poll.comments = {"Valitse kaksi."};
    poll.answers = {"Courier", "ZyXEL"};
    poll.maxVotes = 2;
    QwkVoteCount count;
    count.answers = {3, 0};

    const QList<QByteArray> open = qwkLines(qwkPollText(poll, count, false, isoSet()));
    // A hex escape takes in every hex digit that follows it, so a letter from a to f right after
    // one needs the literal split in two. The sentence about new votes is one element written as
    // two joined literals.
    const QList<QByteArray> expected = {
        "\xC4\xE4nestys: Paras modeemi?",
        "Valitse kaksi.",
        "",
        "Vastausvaihtoehdot:",
        "   1. Courier (uudet \xE4\xE4net t\xE4ss\xE4 paketissa: 3)",
        "   2. ZyXEL (uudet \xE4\xE4net t\xE4ss\xE4 paketissa: 0)",
        "",
        "Yhdell\xE4 \xE4\xE4nell\xE4 voi valita enint\xE4\xE4n 2 vaihtoehtoa.",
        "Tulokset n\xE4kyv\xE4t \xE4\xE4nest\xE4neille.",
        "\xC4\xE4net ovat vain t\xE4m\xE4n paketin tuomia uusia \xE4\xE4ni\xE4, eiv\xE4t "
        "\xE4\xE4nestyksen tulos.",
        "\xC4\xE4nestys on avoinna.",
    };
    EXPECT_EQ(open, expected);
    // The program's words in the PC set; the packet's own bytes stay.
    const QByteArray pc = qwkPollText(poll, count, true, pcSet());
    EXPECT_TRUE(pc.startsWith("\x8E\x84nestys: Paras modeemi?\xE3")) << pc.toStdString();
    EXPECT_TRUE(pc.endsWith("\x8E\x84nestys on suljettu.\xE3")) << pc.toStdString();
}

TEST(QwkVoting, ResultsSettingDecidesWhetherTheNewVotesShow) {
    // Setting 2 appears both open and closed, since there the state decides; setting 3 hides the
    // counts even when closed. The rule line is expected whether the counts show or not.
    const struct {
        int results;
        bool closed;
        bool shown;
        const char* rule;
    } cases[] = {
        {0, false, true, "Tulokset n\xE4kyv\xE4t \xE4\xE4nest\xE4neille."},
        {1, false, true, "Tulokset n\xE4kyv\xE4t kaikille."},
        {2, false, false, "Tulokset n\xE4kyv\xE4t vasta, kun \xE4\xE4nestys on suljettu."},
        {2, true, true, "Tulokset n\xE4kyv\xE4t vasta, kun \xE4\xE4nestys on suljettu."},
        {3, true, false, "Tulokset ovat salaiset."},
    };
    for (const auto& c : cases) {
        QwkPoll poll;
        poll.subject = "Q";
        poll.answers = {"A"};
        poll.results = c.results;
        QwkVoteCount count;
        // Seven, so that the text searched for cannot be mistaken for the answer's own number, 1.
        count.answers = {7};
        const QByteArray text = qwkPollText(poll, count, c.closed, isoSet());
        EXPECT_EQ(qwkPollResultsShown(poll, c.closed), c.shown) << c.results;
        EXPECT_EQ(text.contains("paketissa: 7"), c.shown) << c.results << text.toStdString();
        EXPECT_TRUE(qwkLines(text).contains(c.rule)) << c.results << text.toStdString();
        EXPECT_TRUE(text.contains("   1. A")) << c.results; // the answers always show
    }
}

TEST(QwkVoting, VoteLineHasTheArrowsOfThePcSet) {
    QwkVoteCount count;
    count.up = 3;
    count.down = 1;
    // The line starts with the 0xE3 line end and has none at its end, so it can follow text whose
    // last line is still open.
    EXPECT_EQ(qwkVoteLine(count, pcSet()),
              "\xE3uudet \x84\x84net t\x84ss\x84 paketissa: \x1E 3 \x1F 1");
    EXPECT_EQ(qwkVoteLine(count, isoSet()), "\xE3uudet \xE4\xE4net t\xE4ss\xE4 paketissa: + 3 - 1");
}

TEST(QwkVoting, VotesFileReadsBackByPlace) {
    // The fields are positional, and the two neighbouring flags can be swapped without a compile
    // error. The first number is the place, which becomes the section name.
    QwkVotesEntry poll{2, "<p>", true, true, {}};
    poll.count.answers = {1, 0};
    QwkVotesEntry message{5, "<m\x01>", false, false, {}};
    message.count.up = 2;
    message.count.down = 1;
    const QList<PacketIniSection> sections =
        readPacketIniSections(qwkVotesFileText({poll, message}));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].name, "2");
    EXPECT_EQ(sections[0].value("Message-ID"), "<p>");
    EXPECT_EQ(sections[0].value("Closed"), "true");
    // The votes file numbers answers from 1, so Answer1 is answers[0], unlike PollAnswer0 in the
    // packet.
    EXPECT_EQ(sections[0].value("Answer1"), "1");
    EXPECT_EQ(sections[0].value("Answer2"), "0");
    EXPECT_EQ(sections[1].name, "5");
    EXPECT_EQ(sections[1].value("Message-ID"), "<m >"); // no control byte in a line
    EXPECT_EQ(sections[1].value("Up"), "2");
    EXPECT_EQ(sections[1].value("Down"), "1");
}
