#pragma once

#include "ProgramState.h"
#include "ReplyRecord.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace palvex {

// The QWK reply message file <BBSID>.MSG: block 0 holds the BBSID, then
// every message that is not deleted follows in record order as a header
// block and its text blocks (QwkHeaderBlock.h). Sysop orders are OMEN
// orders: written as messages they would post the order publicly, so they
// are left out and counted.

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
    // The same in UTF-8, for the UTF-8 replies.
    QByteArray utf8SenderName;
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
};

struct QwkReplyMessages {
    QByteArray bytes;      // the whole file
    int messages = 0;      // messages written
    int ordersLeftOut = 0; // sysop orders not written
    // The byte offsets of the header blocks of the UTF-8 replies: the
    // sections of headers.dat that name them say "Utf8 = true".
    QList<qint64> utf8Messages;
};

QwkReplyMessages encodeQwkReplies(const QwkReplySource& source);

// Upper case in the BBS's set: A-Z, and the letters of the set that have a
// capital in it (the Scandinavian ones of the 7-bit and PC sets, every
// Latin-1 letter of the ISO set). Every other byte stays.
QByteArray qwkUpperCase(const CharsetFlags& charset, QByteArray text);
// The user's name in upper case, converted into the BBS's set; a character
// the set cannot hold becomes "?".
QByteArray qwkSenderName(const QString& userName, const CharsetFlags& charset);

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

// The BBSID of a session for its reply packet, or the message of the
// packing why there is none that can be used.
FileValue<QString> qwkReplyBbsId(const QString& baseDir, const QString& sessionId);

// Why nothing written in a session could ever be sent, or empty when its
// replies can be packed: a BBS whose section knows the QWK form and not the
// OMEN form gets its replies in a QWK reply packet, which the BBSID names.
QString unsendableRepliesReason(const QString& baseDir, const QString& sessionId,
                                const QString& bbsName);

struct [[nodiscard]] QwkReplyWrite : FileResult {
    QString bbsId;
    QString path; // of <BBSID>.MSG
    int messages = 0;
    int ordersLeftOut = 0;
    // The header block offsets of the UTF-8 replies in <BBSID>.MSG: the
    // headers.dat of the reply packet says "Utf8 = true" in their sections.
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
