// VOTING.DAT and HEADERS.DAT of any bytes (two parts): every poll and
// ballot read belongs to the offset section right before its data, never
// to another record; the counts go only to a poll or message of the packet,
// no ballot counts twice for a message; a poll's text has exactly its own
// lines and no byte that could start or end a message; the session's counts
// file reads back entry by entry.
#include "FuzzInput.h"

#include "packet/OmenSessionWriter.h"
#include "packet/QwkVotingFile.h"

#include <QSet>

#include <algorithm>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// Blanks and tabs off both ends, as the reader drops them around a name.
QByteArray blanksOff(QByteArray text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool startsWithNoCase(const QByteArray& text, const char* prefix) {
    // The text alone is lowered, so the prefix must be given in lower case: "poll:" finds
    // "[POLL:x]", but "Poll:" as prefix could match nothing.
    return text.toLower().startsWith(prefix);
}

// The data section the reader should have taken for offset: the one after
// the first empty section of that name that is followed by data.
const PacketIniSection* dataOf(const QList<PacketIniSection>& sections, qint64 offset) {
    // Stopping one short of the end keeps sections[i + 1] in range: an offset section that comes
    // last has no data after it. An empty list skips the loop.
    for (qsizetype i = 0; i + 1 < sections.size(); ++i) {
        const QByteArray& next = sections[i + 1].name;
        // A "close:" section takes its offset as a poll or ballot would. A record reported at that
        // offset then fails the caller's name test, instead of being matched with a later section
        // of the same offset.
        if (headerBlockOffset(sections[i].name) == offset && sections[i].entries.isEmpty() &&
            (startsWithNoCase(next, "poll:") || startsWithNoCase(next, "vote:") ||
             startsWithNoCase(next, "close:")))
            return &sections[i + 1];
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 2);
    const QByteArray votingBytes = parts.file(0);
    // The same bytes go through the plain section reader, whose list serves as the reference for
    // what the voting reader makes of them.
    const QList<PacketIniSection> sections = readPacketIniSections(votingBytes);
    const QwkVoting voting = readQwkVoting(votingBytes);

    for (auto it = voting.polls.cbegin(); it != voting.polls.cend(); ++it) {
        // Header blocks lie at multiples of 128 and the first block of the file holds no message,
        // so 128 and 256 pass while 0 and 200 fail.
        require(it.key() >= 128 && it.key() % 128 == 0, "a poll at no header block");
        const PacketIniSection* section = dataOf(sections, it.key());
        // The null test must come first, as dataOf finds nothing for an offset without data.
        // mid(5) drops the five characters of "poll:", leaving the poll's id.
        require(section && startsWithNoCase(section->name, "poll:") &&
                    blanksOff(section->name.mid(5)) == it->id,
                "a poll taken from another record's section", [&] { return printable(it->id); });
        require(it->maxVotes >= 1 && it->results >= 0 && it->results <= 3,
                "a poll setting out of range");
    }
    for (auto it = voting.ballots.cbegin(); it != voting.ballots.cend(); ++it) {
        require(it.key() >= 128 && it.key() % 128 == 0, "a ballot at no header block");
        const PacketIniSection* section = dataOf(sections, it.key());
        // A ballot's target is compared with the raw In-Reply-To value of its own section, so a
        // value carried over from a neighbouring ballot shows up here.
        require(section && startsWithNoCase(section->name, "vote:") &&
                    section->value("In-Reply-To") == it->target,
                "a ballot taken from another record's section",
                [&] { return printable(it->target); });
        require(!(it->up && it->down), "a ballot both up and down");
    }
    // Each record uses up two sections, the empty offset one and its data. Five sections can
    // therefore give at most 5 / 2 = 2 records.
    require(voting.polls.size() + voting.ballots.size() <= sections.size() / 2,
            "more records than offset sections");

    const QHash<qint64, QByteArray> ids = headerMessageIds(readPacketIniSections(parts.file(1)));
    const QwkVoteTally tally = countQwkVotes(voting, ids);
    require(tally.ballots == voting.ballots.size(), "a ballot lost or made up");
    require(tally.countedNowhere >= 0 && tally.countedNowhere <= tally.ballots,
            "ballots counted nowhere out of range");
    int upAndDown = 0;
    for (auto it = tally.counts.cbegin(); it != tally.counts.cend(); ++it) {
        // The key tells what kind of count this is: an offset that holds a poll may have answers
        // but no up or down votes, and any other offset the reverse.
        if (voting.polls.contains(it.key())) {
            require(it->up == 0 && it->down == 0, "an up or down vote on a poll");
            require(it->answers.size() == voting.polls[it.key()].answers.size(),
                    "a count for an answer the poll lacks");
            // The bound is on each answer by itself. The sum over a poll's answers is not tested
            // against the number of ballots.
            for (const int n : it->answers)
                require(n >= 0 && n <= tally.ballots, "an answer counted past its ballots");
        } else {
            require(ids.contains(it.key()), "votes counted for a message not in the packet");
            require(it->answers.isEmpty(), "answers counted for a message");
            upAndDown += it->up + it->down;
        }
    }
    // A ballot is up or down but not both, and one counted nowhere adds nothing. With 5 ballots, 2
    // of them counted nowhere, the messages can share at most 3 votes.
    require(upAndDown <= tally.ballots - tally.countedNowhere, "a ballot counted twice");

    QList<QwkVotesEntry> entries;
    QList<qint64> offsets = voting.polls.keys();
    // Entry places are handed out in this order, so sorting ties them to the offsets in the packet
    // and not to the container's own order.
    std::sort(offsets.begin(), offsets.end());
    for (const qint64 at : offsets) {
        const QwkPoll& poll = voting.polls[at];
        const bool closed = voting.closedPolls.contains(poll.id);
        QwkVoteCount count = tally.counts.value(at);
        // A poll without votes has no tally and gets an empty count here. Resizing fills it with
        // zeros, so three answers give 0, 0, 0 and each answer has a count to write and read back.
        count.answers.resize(poll.answers.size());
        for (const bool pc : {false, true}) {
            CharsetFlags charset;
            charset.set8 = pc;
            charset.set9 = !pc;
            const QByteArray text = qwkPollText(poll, count, closed, charset);
            require(std::none_of(text.begin(), text.end(),
                                 [](char c) { return quint8(c) <= 3 || c == '\x1a'; }),
                    "a poll text holds a byte of the message file's structure");
            // The poll's own 227 bytes aside, exactly the lines it should have.
            qsizetype own = poll.subject.count(char(227));
            // 227 ends a line in the message file, but the poll's own strings may hold that byte
            // too. Those are counted apart so that they don't pass for extra lines.
            for (const QByteArray& line : poll.comments + poll.answers)
                own += line.count(char(227));
            // The conditions add 1 when true. Two comments, three answers, one vote allowed and no
            // results shown make 1 + 2 + 1 + 4 + 1 + 0 + 1 + 0 + 1 = 11 lines; allowing two votes
            // makes it 12.
            const qsizetype lines = 1 + poll.comments.size() + 1 +
                                    (poll.answers.isEmpty() ? 1 : 1 + poll.answers.size()) + 1 +
                                    (poll.maxVotes > 1) + 1 + qwkPollResultsShown(poll, closed) + 1;
            require(text.count(char(227)) == lines + own && text.endsWith(char(227)),
                    "a poll text with lines of its own making", [&] { return printable(text); });
        }
        // The place is taken before the append, so the first entry gets 1. The count goes in after
        // its resize, with one number for each answer.
        entries.append({int(entries.size() + 1), poll.id, true, closed, count});
    }
    const QList<PacketIniSection> reread = readPacketIniSections(qwkVotesFileText(entries));
    require(reread.size() == entries.size(), "the counts file lost or made up an entry");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Controls are blanked before the ends are trimmed, so that a blank put in place of a
        // control byte at either end goes too, as it does when the file is read.
        const QByteArray id = blanksOff(blankControls(entries[i].id));
        require(reread[i].name == QByteArray::number(entries[i].place) &&
                    reread[i].value("Message-ID") == id,
                "the counts file named an entry wrong", [&] { return printable(entries[i].id); });
        // Answers are numbered from 1 in the file and from 0 in the list: element 0 is read back
        // as "Answer1".
        for (qsizetype n = 0; n < entries[i].count.answers.size(); ++n)
            require(reread[i].value("Answer" + QByteArray::number(n + 1)) ==
                        QByteArray::number(entries[i].count.answers[n]),
                    "the counts file lost an answer's count");
    }
    return 0;
}
