#pragma once

#include "ProgramState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

namespace palvex {

// Polls and votes of a QWK packet. A BBS that sends them writes each poll,
// ballot and poll closing as a record of one block (the header block alone,
// status "V") in messages.dat and its data in VOTING.DAT: an empty section
// named by the lower-case hexadecimal byte offset of the record's header
// block ("[80]" is the first message), immediately followed by
// "[poll:<id>]", "[vote:<id>]" or "[close:<id>]". The packet brings the
// ballots cast since the user's last scan, never the totals.

// The file of the packet, in the "QWK" subdirectory.
inline const QString QwkVotingFileName = QStringLiteral("VOTING.DAT");

// One section of an INI-like packet file (VOTING.DAT, HEADERS.DAT): its
// name between "[" and "]" and its lines as key and value. A key ends at
// the first "=" or ":", whichever comes first; blanks around key and value
// are dropped. Lines end in LF or CR LF.
struct PacketIniSection {
    QByteArray name;
    QList<QPair<QByteArray, QByteArray>> entries; // in file order, keys may repeat
    // The value of the first entry with the key (letter case ignored);
    // found tells whether there was one.
    QByteArray value(QByteArrayView key, bool* found = nullptr) const;
};

// Every section of an INI-like file, in file order. Lines before the first
// section, lines without a separator and empty lines are left out. Written
// by hand: the settings file's reader (IniFile) knows only "=" and merges
// sections of one name, and the packet's sections must stay in their order.
QList<PacketIniSection> readPacketIniSections(QByteArrayView bytes);

// The byte offset a section name gives in lower-case (or upper-case)
// hexadecimal, or -1 when it is no such number or names no header block
// (an offset that is not a whole number of 128-byte blocks past the first).
qint64 headerBlockOffset(QByteArrayView name);

// The Message-ID of each message of a HEADERS.DAT, by the offset of its
// header block. Only what the votes need: the ballots name the message they
// are cast on by its Message-ID.
QHash<qint64, QByteArray> headerMessageIds(const QList<PacketIniSection>& sections);

struct QwkPoll {
    QByteArray id;      // its Message-ID, the name after "poll:"
    QByteArray subject; // the full question as the file has it; empty when none
    QByteArray sender;
    QList<QByteArray> answers;  // PollAnswer0 ... in order
    QList<QByteArray> comments; // Comment0 ... in order
    int maxVotes = 1;           // answers one ballot may choose
    // Who sees the results: 0 those who have voted, 1 everyone, 2 no one
    // until the poll is closed, 3 no one (secret).
    int results = 0;
};

struct QwkBallot {
    QByteArray id;     // the ballot's own Message-ID
    QByteArray target; // In-Reply-To: the poll or message voted on
    QByteArray sender;
    bool up = false;
    bool down = false;
    quint32 answers = 0; // bit n: PollAnswer n chosen
};

// VOTING.DAT as read: the records of messages.dat it describes, by the
// offset of their header block.
struct QwkVoting {
    QHash<qint64, QwkPoll> polls;
    QHash<qint64, QwkBallot> ballots;
    QSet<QByteArray> closedPolls; // the In-Reply-To of every close section
};

// Reads VOTING.DAT. An offset section counts only with the section right
// after it; a poll, vote or close section without one, an offset that
// names no header block and an offset met again (its first data counts)
// are passed over. Never fails: what cannot be read is simply not there.
QwkVoting readQwkVoting(QByteArrayView bytes);

// The ballots of one packet cast on one poll or message.
struct QwkVoteCount {
    int up = 0;
    int down = 0;
    QList<int> answers; // for a poll: one count for each of its answers
};

// The ballots of a packet counted: a ballot on a poll of the packet counts
// for each answer its bitmask names (bits past the last answer count
// nowhere); an up or down vote on a message of the packet (found by
// messageIds, the Message-IDs of the packet's messages by header offset)
// counts for that message (a poll or ballot record is no such message,
// whatever id messageIds gives it). A ballot whose target is not in the
// packet counts nowhere. The counts are by the header offset of the poll or message.
struct QwkVoteTally {
    QHash<qint64, QwkVoteCount> counts;
    int ballots = 0;        // ballots in the packet
    int countedNowhere = 0; // of them, those whose target the packet lacks
};
QwkVoteTally countQwkVotes(const QwkVoting& voting, const QHash<qint64, QByteArray>& messageIds);

// Whether the new votes of a poll may be shown: those of a poll whose
// results are hidden only once it is closed, those of a secret one never.
bool qwkPollResultsShown(const QwkPoll& poll, bool closed);

// The text of a poll as its message shows it, its lines ended by 227 (the
// QWK line end), in the BBS's character set (charset): the question, the
// comments, the answers with the new votes of this packet where the poll's
// results may be seen, how many answers a ballot may choose, who sees the
// results and whether the poll is closed. The packet's own texts stay its
// bytes; only the program's words are put in the set.
QByteArray qwkPollText(const QwkPoll& poll, const QwkVoteCount& count, bool closed,
                       const CharsetFlags& charset);

// The line a message that was voted on ends with ("uudet äänet tässä
// paketissa: ▲ 3 ▼ 1"), starting with a 227 that closes the text's last
// line, in the BBS's set; the arrows are those of the PC set, "+" and "-"
// in the others.
QByteArray qwkVoteLine(const QwkVoteCount& count, const CharsetFlags& charset);

// A poll or a message voted on as the session keeps it.
struct QwkVotesEntry {
    int place = 0; // among the session's messages, 1 for the first
    QByteArray id; // Message-ID
    bool poll = false;
    bool closed = false;
    QwkVoteCount count;
    // A poll: the answers one ballot may choose and the answers' texts,
    // for casting a vote ("MaxVotes", "PollAnswer0" ... in the file).
    int maxVotes = 1;
    QList<QByteArray> answerTexts = {};
};
// The session file of the polls and votes a packet brought
// (VOTES<id>.PVX): a section for each entry named by its place, with its
// Message-ID and the new votes ("Up", "Down", "Answer1" ... for a poll).
// LF line ends, keys with "=", readable by readPacketIniSections.
QByteArray qwkVotesFileText(const QList<QwkVotesEntry>& entries);

} // namespace palvex
