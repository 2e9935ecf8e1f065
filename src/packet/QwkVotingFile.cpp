/*
 * Turns the voting data of a QWK packet into counts and text. The bytes are first split into
 * sections; readQwkVoting then pairs each empty offset section with the data section after it, and
 * countQwkVotes joins the ballots to polls by id and to messages by the ids that headerMessageIds
 * collected. Polls, ballots and counts are all keyed by the byte offset of a header block, which
 * ties the steps together. The last functions write a poll's text, a message's vote line and the
 * session's vote file. No state is kept between calls.
 */
#include "QwkVotingFile.h"

#include "Charsets.h"
#include "OmenSessionWriter.h"
#include "QwkHeaderBlock.h"
#include "TextBytes.h"

#include <QString>

namespace palvex {

namespace {

constexpr char QwkLineEnd = char(227);
// The PC set's triangles up and down.
constexpr char PcUp = '\x1e';
constexpr char PcDown = '\x1f';

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    // For a text of blanks alone both ends meet and the result is empty. The view points into the
    // caller's bytes, so it must not outlive them.
    return text.sliced(begin, end - begin);
}

// The size test comes first because first() may not be asked for more bytes than the text has.
bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The id after a section's "poll:", "vote:" or "close:".
QByteArray afterPrefix(const QByteArray& name, QByteArrayView prefix) {
    // The name must already be known to begin with the prefix, as sliced() has no check of its
    // own; readQwkVoting tests it with startsWithNoCase. "poll: abc" gives "abc".
    return trimmed(QByteArrayView(name).sliced(prefix.size())).toByteArray();
}

bool isTrue(const QByteArray& value) {
    const QByteArray v = value.toLower();
    return v == "true" || v == "yes" || v == "on" || v == "1";
}

// A number of the file, decimal or with "0x" hexadecimal; fallback when it
// is none.
qint64 number(const QByteArray& value, qint64 fallback) {
    bool ok = false;
    qint64 n = 0;
    // "0x1F" is read as "1F" in base 16 and gives 31. A bare "0x" leaves no digits, so the
    // conversion fails and the fallback is returned.
    if (startsWithNoCase(value, "0x"))
        n = value.mid(2).toLongLong(&ok, 16);
    else
        n = value.toLongLong(&ok, 10);
    return ok ? n : fallback;
}

// The numbered keys key0, key1, ... of a section, up to the first missing;
// of a key that repeats, the first. One pass over the entries: a poll may
// have thousands of answers, and looking each one up would go through
// them all each time.
QList<QByteArray> numbered(const PacketIniSection& section, const char* key) {
    const QByteArrayView prefix(key);
    const qsizetype most = section.entries.size();
    // An unbroken run from 0 cannot be longer than the section has entries, so a key numbered at
    // or above that count can never be reached and needs no place. The pointers lead into
    // section.entries, which stays unchanged meanwhile.
    QList<const QByteArray*> byNumber(most, nullptr);
    for (const auto& [k, v] : section.entries) {
        // At least one and at most nine characters after the prefix: the largest number,
        // 999999999, fits even a 32-bit qsizetype.
        if (k.size() <= prefix.size() || k.size() > prefix.size() + 9)
            continue;
        const QByteArrayView digits = QByteArrayView(k).sliced(prefix.size());
        // A leading zero is refused so that "PollAnswer01" does not stand for answer 1;
        // "PollAnswer0" itself passes.
        if (QByteArrayView(k).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0 ||
            (digits.size() > 1 && digits.front() == '0'))
            continue;
        qsizetype n = 0;
        bool digitsOnly = true;
        for (const char c : digits) {
            digitsOnly = digitsOnly && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        // digitsOnly must be tested before n is used as an index: a character below '0' can make n
        // negative. The test for an empty place lets the first of repeated keys win.
        if (digitsOnly && n < most && !byNumber[n])
            byNumber[n] = &v;
    }
    QList<QByteArray> values;
    // Keys 0, 1 and 3 give two values. Skipping the gap instead would move answer 3 to place 2,
    // and bit n of a ballot would no longer mean PollAnswer n.
    for (const QByteArray* value : byNumber) {
        if (!value)
            break;
        values.append(blankControls(*value));
    }
    return values;
}

// One of the program's texts in the BBS's set.
QByteArray words(const QString& text, const CharsetFlags& charset) {
    // The text passes through Latin-1, so only characters of that set may be used in the program's
    // words; the Finnish letters are in it.
    return toBbsCharset(charset, text.toLatin1());
}

} // namespace

// An empty result can mean a missing key or a key with an empty value; only found tells them
// apart.
QByteArray PacketIniSection::value(QByteArrayView key, bool* found) const {
    for (const auto& [k, v] : entries) {
        if (k.size() == key.size() && QByteArrayView(k).compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return QByteArray();
}

QList<PacketIniSection> readPacketIniSections(QByteArrayView bytes) {
    QList<PacketIniSection> sections;
    qsizetype at = 0;
    QByteArrayView line;
    while (takeLine(bytes, at, line)) {
        // The CR has to go before the trimming: isBlank does not know it, and blanks in front of
        // it would stay at the end of the value.
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmed(line);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // A "[" without a "]" names no section, and the line is tried as a key line below.
            // "[]" does open a section, with an empty name that headerBlockOffset refuses. Text
            // after the "]" is dropped.
            if (close > 0) {
                sections.append({trimmed(line.sliced(1, close - 1)).toByteArray(), {}});
                continue;
            }
        }
        if (sections.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        const qsizetype colon = line.indexOf(':');
        // In "PollAnswer0: a=b" the colon is at 11 and the equals sign at 14, so the key is
        // "PollAnswer0" and the value "a=b".
        qsizetype separator = equals < 0 ? colon : colon < 0 ? equals : std::min(equals, colon);
        // Leaves out a line with no separator (-1) and one that starts with it (0), which would
        // have an empty key.
        if (separator <= 0)
            continue;
        sections.last().entries.append({trimmed(line.first(separator)).toByteArray(),
                                        trimmed(line.sliced(separator + 1)).toByteArray()});
    }
    return sections;
}

qint64 headerBlockOffset(QByteArrayView name) {
    // Fifteen hexadecimal digits are far past any file's size and cannot overflow.
    if (name.isEmpty() || name.size() > 15)
        return -1;
    qint64 offset = 0;
    for (const char c : name) {
        const int digit = QChar::fromLatin1(c).isDigit() ? c - '0'
                          : c >= 'a' && c <= 'f'         ? c - 'a' + 10
                          : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                                         : -1;
        if (digit < 0)
            return -1;
        // "80" gives 8 * 16 + 0 = 128, the second block and so the first message. "a0" gives 160,
        // which is no multiple of 128 and is refused below.
        offset = offset * 16 + digit;
    }
    // The first block of messages.dat is the producer's line, not a message.
    if (offset < QwkBlockSize || offset % QwkBlockSize != 0)
        return -1;
    return offset;
}

QHash<qint64, QByteArray> headerMessageIds(const QList<PacketIniSection>& sections) {
    QHash<qint64, QByteArray> ids;
    for (const PacketIniSection& section : sections) {
        const qint64 offset = headerBlockOffset(section.name);
        const QByteArray id = section.value("Message-ID");
        // When sections repeat an offset, the first one with an id that is not empty counts.
        if (offset >= 0 && !id.isEmpty() && !ids.contains(offset))
            ids.insert(offset, id);
    }
    return ids;
}

QwkVoting readQwkVoting(QByteArrayView bytes) {
    QwkVoting voting;
    const QList<PacketIniSection> sections = readPacketIniSections(bytes);
    QSet<qint64> seen;
    // A place needs a section after it, so the last section is never tried as one.
    for (qsizetype i = 0; i + 1 < sections.size(); ++i) {
        const PacketIniSection& place = sections[i];
        const qint64 offset = headerBlockOffset(place.name);
        if (offset < 0 || !place.entries.isEmpty())
            continue;
        const PacketIniSection& data = sections[i + 1];
        const bool poll = startsWithNoCase(data.name, "poll:");
        const bool vote = startsWithNoCase(data.name, "vote:");
        const bool close = startsWithNoCase(data.name, "close:");
        // Here i has not moved past the data section, so that section is tried as a place itself.
        // In "[80]", "[100]", "[poll:x]" the poll belongs to offset 0x100, and 0x80 gets nothing.
        if (!poll && !vote && !close)
            continue;
        ++i; // the data section belongs to this offset alone
        if (seen.contains(offset))
            continue;
        // One set serves all three kinds, so an offset can never be both a poll and a ballot.
        seen.insert(offset);
        if (poll) {
            QwkPoll p;
            p.id = afterPrefix(data.name, "poll:");
            // The subject is kept as it came, unlike the sender, answers and comments; qwkPollText
            // passes it through blankControls when it writes the question.
            p.subject = data.value("Subject");
            p.sender = blankControls(data.value("Sender"));
            p.answers = numbered(data, "PollAnswer");
            p.comments = numbered(data, "Comment");
            const qint64 maxVotes = number(data.value("MaxVotes"), 1);
            // A value out of range falls back to the default and is not cut to the nearest limit:
            // 70000 becomes 1, not 65535.
            p.maxVotes = maxVotes >= 1 && maxVotes <= 0xFFFF ? int(maxVotes) : 1;
            const qint64 results = number(data.value("Results"), 0);
            p.results = results >= 0 && results <= 3 ? int(results) : 0;
            voting.polls.insert(offset, p);
        } else if (vote) {
            QwkBallot b;
            b.id = afterPrefix(data.name, "vote:");
            b.target = data.value("In-Reply-To");
            b.sender = blankControls(data.value("Sender"));
            b.up = isTrue(data.value("UpVote"));
            // At most one of the two is set, and up wins when the section claims both.
            // countQwkVotes relies on this when it chooses the counter.
            b.down = !b.up && isTrue(data.value("DownVote"));
            const qint64 answers = number(data.value("Votes"), 0);
            // "Votes=5" sets bits 0 and 2, the first and third answers. A value that does not fit
            // 32 bits chooses nothing.
            b.answers = answers > 0 && answers <= 0xFFFFFFFFLL ? quint32(answers) : 0;
            voting.ballots.insert(offset, b);
        } else {
            // Only the target is kept, not the offset of the closing record: a closed poll is
            // known by its id.
            const QByteArray target = data.value("In-Reply-To");
            if (!target.isEmpty())
                voting.closedPolls.insert(target);
        }
    }
    return voting;
}

QwkVoteTally countQwkVotes(const QwkVoting& voting, const QHash<qint64, QByteArray>& messageIds) {
    QwkVoteTally tally;
    // A poll is found before a message of the same id; of two with one id,
    // the first in the file.
    QHash<QByteArray, qint64> pollAt;
    QHash<QByteArray, qint64> messageAt;
    // A QHash has no order to its entries, so the offsets are compared to find the first in the
    // file. Polls without an id are left out, as no ballot could name them.
    for (auto it = voting.polls.cbegin(); it != voting.polls.cend(); ++it) {
        if (!it->id.isEmpty() && (!pollAt.contains(it->id) || pollAt[it->id] > it.key()))
            pollAt.insert(it->id, it.key());
    }
    for (auto it = messageIds.cbegin(); it != messageIds.cend(); ++it) {
        // A record that VOTING.DAT describes is no message, whatever id a
        // section of HEADERS.DAT gives it.
        if (voting.polls.contains(it.key()) || voting.ballots.contains(it.key()))
            continue;
        if (!messageAt.contains(*it) || messageAt[*it] > it.key())
            messageAt.insert(*it, it.key());
    }
    for (const QwkBallot& ballot : voting.ballots) {
        ++tally.ballots;
        bool counted = false;
        // An empty target is settled before the look-ups, so it cannot match a message whose id is
        // empty.
        if (ballot.target.isEmpty()) {
            // votes for nothing
        } else if (const auto poll = pollAt.constFind(ballot.target); poll != pollAt.cend()) {
            const QwkPoll& p = voting.polls[*poll];
            // The first ballot on a poll creates its entry, even if it chooses no answer; a poll
            // without ballots gets none. The resize fills new counts with 0 and leaves earlier
            // ones alone.
            QwkVoteCount& count = tally.counts[*poll];
            count.answers.resize(p.answers.size());
            // The mask has 32 bits and a shift by 32 or more is undefined, so the answers from the
            // 33rd on get no votes.
            for (int n = 0; n < p.answers.size() && n < 32; ++n) {
                if (ballot.answers & (quint32(1) << n)) {
                    ++count.answers[n];
                    counted = true;
                }
            }
        } else if (const auto message = messageAt.constFind(ballot.target);
                   message != messageAt.cend() && (ballot.up || ballot.down)) {
            // Unlike a poll's, a message's entry is made only when there is a vote to count in it.
            QwkVoteCount& count = tally.counts[*message];
            ++(ballot.up ? count.up : count.down);
            counted = true;
        }
        // Besides ballots whose target is absent, this takes in a ballot on a poll with no bit for
        // an existing answer and one on a message with neither up nor down. Such a ballot on a
        // poll is not tried as a message vote.
        if (!counted)
            ++tally.countedNowhere;
    }
    return tally;
}

bool qwkPollResultsShown(const QwkPoll& poll, bool closed) {
    // Hidden results stay hidden until the poll is closed; secret ones always.
    return poll.results == 0 || poll.results == 1 || (poll.results == 2 && closed);
}

QByteArray qwkPollText(const QwkPoll& poll, const QwkVoteCount& count, bool closed,
                       const CharsetFlags& charset) {
    QByteArray text;
    // Two ways to add a line: line() takes bytes already in the packet's set, say() converts the
    // program's words first. Packet text given to say() would be converted a second time.
    auto line = [&](const QByteArray& bytes) { text += bytes + QwkLineEnd; };
    auto say = [&](const QString& words_) { line(words(words_, charset)); };

    line(words(QStringLiteral("Äänestys: "), charset) + blankControls(poll.subject));
    for (const QByteArray& comment : poll.comments)
        line(comment);
    line(QByteArray());
    const bool shown = qwkPollResultsShown(poll, closed);
    if (poll.answers.isEmpty()) {
        say(QStringLiteral("Äänestyksessä ei ole vastausvaihtoehtoja."));
    } else {
        say(QStringLiteral("Vastausvaihtoehdot:"));
        for (int n = 0; n < poll.answers.size(); ++n) {
            // Readers see the answers from 1 while keys and ballot bits start at 0: PollAnswer0 is
            // shown as "   1. ". value(n) below gives 0 past the end of the list, so an empty
            // count is fine for a poll nobody voted on.
            QByteArray answer =
                QByteArray::number(n + 1).rightJustified(4) + ". " + poll.answers[n];
            if (shown)
                answer += words(QStringLiteral(" (uudet äänet tässä paketissa: %1)")
                                    .arg(count.answers.value(n)),
                                charset);
            line(answer);
        }
    }
    line(QByteArray());
    if (poll.maxVotes > 1)
        say(QStringLiteral("Yhdellä äänellä voi valita enintään %1 vaihtoehtoa.")
                .arg(poll.maxVotes));
    // These sentences describe the same values that qwkPollResultsShown decides by; a change to
    // one needs a change to the other.
    switch (poll.results) {
    case 1:
        say(QStringLiteral("Tulokset näkyvät kaikille."));
        break;
    case 2:
        say(QStringLiteral("Tulokset näkyvät vasta, kun äänestys on suljettu."));
        break;
    case 3:
        say(QStringLiteral("Tulokset ovat salaiset."));
        break;
    default:
        say(QStringLiteral("Tulokset näkyvät äänestäneille."));
    }
    if (shown)
        say(QStringLiteral("Äänet ovat vain tämän paketin tuomia uusia ääniä, eivät "
                           "äänestyksen tulos."));
    say(closed ? QStringLiteral("Äänestys on suljettu.") : QStringLiteral("Äänestys on avoinna."));
    return text;
}

QByteArray qwkVoteLine(const QwkVoteCount& count, const CharsetFlags& charset) {
    const bool pc = charset.set8;
    QByteArray line(1, QwkLineEnd);
    line += words(QStringLiteral("uudet äänet tässä paketissa: "), charset);
    // With 3 up and 1 down the line ends in "+ 3 - 1" outside the PC set. The signs are added as
    // single bytes and do not go through words().
    line += (pc ? QByteArray(1, PcUp) : QByteArray("+")) + ' ' + QByteArray::number(count.up);
    line += ' ';
    line += (pc ? QByteArray(1, PcDown) : QByteArray("-")) + ' ' + QByteArray::number(count.down);
    return line;
}

QByteArray qwkVotesFileText(const QList<QwkVotesEntry>& entries) {
    QByteArray text;
    for (const QwkVotesEntry& e : entries) {
        // The place is written in decimal, so "[12]" is the twelfth message here and not a
        // hexadecimal offset as in VOTING.DAT.
        text += '[' + QByteArray::number(e.place) + "]\n";
        // A line end within an id or an answer text would start a new line of the file, and could
        // even open a section, hence blankControls.
        text += "Message-ID=" + blankControls(e.id) + '\n';
        if (e.poll) {
            text += "Poll=true\n";
            text += QByteArray("Closed=") + (e.closed ? "true" : "false") + '\n';
            // The counts are numbered from 1 and the texts from 0, so Answer1 holds the votes of
            // PollAnswer0. The two loops run over separate lists: without counts, the texts are
            // still written.
            for (int n = 0; n < e.count.answers.size(); ++n)
                text += "Answer" + QByteArray::number(n + 1) + '=' +
                        QByteArray::number(e.count.answers[n]) + '\n';
            text += "MaxVotes=" + QByteArray::number(e.maxVotes) + '\n';
            for (int n = 0; n < e.answerTexts.size(); ++n)
                text += "PollAnswer" + QByteArray::number(n) + '=' +
                        blankControls(e.answerTexts[n]) + '\n';
        } else {
            text += "Up=" + QByteArray::number(e.count.up) + '\n';
            text += "Down=" + QByteArray::number(e.count.down) + '\n';
        }
    }
    return text;
}

} // namespace palvex
