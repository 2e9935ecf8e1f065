#pragma once

#include "CastVotes.h"
#include "ProgramState.h"
#include "ReplyRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace palvex {

class IniSnapshot;

// The QWK reply message file <BBSID>.MSG: block 0 holds the BBSID, then
// every message that is not deleted follows in record order as a header
// block and its text blocks (QwkHeaderBlock.h). Sysop orders are OMEN
// orders: written as messages they would post the order publicly, so they
// are left out and counted.
//
// For a BBS whose packet carried HEADERS.DAT the reply packet carries one
// too: a section per message, named by the lower-case hexadecimal offset
// of its header block in <BBSID>.MSG ("[80]" for the first), with the
// whole recipient and subject, the Message-ID of the message replied to
// (In-Reply-To), a Message-ID of this program's own and the time of
// writing. The importer refuses a message that has no section, so when the
// file is sent every message has one. For a BBS whose packet carried
// VOTING.DAT the ballots follow the messages, each a single header block
// of status "V" whose data is in the reply's VOTING.DAT: an empty section
// named by the block's offset, immediately followed by "[vote:<id>]".

// The BBSID of a session names the reply files: at most this many characters.
constexpr int MaxBbsIdLength = 8;

// What the writer needs of one session.
struct QwkReplySource {
    QByteArray bbsId;
    QList<ReplySlot> records;
    // The text of record r as stored (CR LF lines, the BBS's set, or UTF-8
    // after Utf8ReplyMark).
    std::function<QByteArray(int record)> text;
    // The user's name as the sender field takes it (qwkSenderName).
    QByteArray senderName;
    // The user's name as typed: the UTF-8 replies are signed with it in
    // UTF-8 (in upper case unless mixedCase).
    QString userName;
    // The BBS's set, for upper-casing the recipient and an alias.
    CharsetFlags charset;
    // The BBS's door reads the "To:", "From:" and "Subject:" lines of the
    // fields longer than the header's (QwkeLines.h): they are written.
    bool longFields = false;
    // Read anew for every message.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The name the BBS signs a post in the area with whatever the reply
    // says (SessionRights::signingHandle); empty, or none: the sender. A
    // message under an alias keeps its alias.
    std::function<QByteArray(int area)> signingHandle;
    // The packet carried HEADERS.DAT: the reply's HEADERS.DAT is written.
    bool headersFile = false;
    // The packet carried VOTING.DAT: the ballots are written, else they are
    // left out and counted.
    bool votingFile = false;
    // The BBS's door keeps the letter case of names (DOOR.ID "MIXEDCASE =
    // YES"): recipient, sender and alias are not upper-cased.
    bool mixedCase = false;
    // The user's name as written, converted into the BBS's set: the sender
    // when mixedCase (qwkSenderNameAsWritten).
    QByteArray senderNameAsWritten;
    // The Message-ID of the message a reply answers; empty when unknown.
    std::function<QByteArray(const ReplyRecord&)> repliedId;
    // A new unique Message-ID, one for each message (newMessageId).
    std::function<QByteArray()> newId;
    QList<Ballot> ballots;
};

struct QwkReplyMessages {
    QByteArray bytes;      // the whole file
    int messages = 0;      // messages written
    int ordersLeftOut = 0; // sysop orders not written
    QByteArray headers;    // HEADERS.DAT; empty when it is not sent
    QByteArray voting;     // VOTING.DAT; empty when no ballot is sent
    int ballots = 0;       // ballots written
    int ballotsLeftOut = 0;
    // The byte offsets of the header blocks of the UTF-8 replies (their
    // sections of HEADERS.DAT say "Utf8 = true").
    QList<qint64> utf8Messages;
};

// The time of writing as HEADERS.DAT and VOTING.DAT give it: local time
// yyyymmddhhmmss and the offset from UTC, "+hhmm" or "-hhmm".
QByteArray qwkWhenWritten(const QDateTime& when);

QwkReplyMessages encodeQwkReplies(const QwkReplySource& source);

// Upper case in the BBS's set: A-Z, and the letters of the set that have a
// capital in it (the Scandinavian ones of the 7-bit and PC sets, every
// Latin-1 letter of the ISO set). Every other byte stays.
QByteArray qwkUpperCase(const CharsetFlags& charset, QByteArray text);
// The user's name in upper case, converted into the BBS's set; a character
// the set cannot hold becomes "?".
QByteArray qwkSenderName(const QString& userName, const CharsetFlags& charset);
// The same in its own letter case.
QByteArray qwkSenderNameAsWritten(const QString& userName, const CharsetFlags& charset);

// Why a BBSID cannot name the reply files, or empty when it can: empty,
// longer than MaxBbsIdLength, a path separator or "..", or a character no
// file name may hold.
QString bbsIdFault(const QString& bbsId);

// The BBSID of a session as the "ORIGIN:" line of INFO<id>.BBS gives it:
// the text after its first ":", without blanks around it.
struct SessionBbsId {
    enum class State { Usable, LineMissing, NoColon, Unusable };
    State state = State::LineMissing;
    QString bbsId;
    QString fault; // Unusable: bbsIdFault's reason
    bool usable() const { return state == State::Usable; }
};
SessionBbsId sessionBbsId(const QString& baseDir, const QString& sessionId);
// The same of the bytes of an INFO file already read.
SessionBbsId sessionBbsIdOf(const QByteArray& infoFile);

// The BBSID of a session for its reply packet, or the message of the
// packing why there is none that can be used.
FileValue<QString> qwkReplyBbsId(const QString& baseDir, const QString& sessionId);

// Why nothing written in a session could ever be sent, or empty when its
// replies can be packed: a BBS whose section knows the QWK form and not the
// OMEN form gets its replies in a QWK reply packet, which the BBSID names.
QString unsendableRepliesReason(const QString& baseDir, const QString& sessionId,
                                const QString& bbsName);
// The same of the settings and the INFO file as the opening has read them.
QString unsendableRepliesReason(const IniSnapshot& settings, const QByteArray& infoFile,
                                const QString& bbsName);

struct [[nodiscard]] QwkReplyWrite : FileResult {
    QString bbsId;
    QString path; // of <BBSID>.MSG
    int messages = 0;
    int ordersLeftOut = 0;
    int ballots = 0;
    int ballotsLeftOut = 0;
    // The files written beside <BBSID>.MSG (HEADERS.DAT, VOTING.DAT), full
    // paths: the packer moves them into the packet with it.
    QStringList extraPaths;
    // The header block offsets of the UTF-8 replies in <BBSID>.MSG.
    QList<qint64> utf8Messages;
};

// Writes <BBSID>.MSG of a session into baseDir/QWK from HEADER<id>.BBS and
// the reply texts. The file is written anew as a whole: a file left over
// from an interrupted packing is replaced, and a failed write (a full disk)
// leaves no part of a file behind. A missing or faulty BBSID, or a reply
// file that cannot be read, writes nothing.
QwkReplyWrite writeQwkReplies(const QString& baseDir, const QString& sessionId,
                              const QString& userName, const CharsetFlags& charset,
                              bool longFields = false,
                              const std::function<QDateTime()>& clock = {});

} // namespace palvex
