#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace palvex {

// What the reply packet of a QWK session must know of the packet the
// session came from: which of the newer files it carried, what its door
// takes (DOOR.ID), the user's area rights (TOREADER.EXT) and the
// Message-IDs of its messages and polls. The reading side keeps these with
// the session; readQwkReplyFacts gathers them.
struct QwkReplyFacts {
    bool headersFile = false; // the packet carried HEADERS.DAT
    bool votingFile = false;  // the packet carried VOTING.DAT
    bool mixedCase = false;   // DOOR.ID "MIXEDCASE = YES"
    // DOOR.ID "CONTROLNAME" and whether its "CONTROLTYPE" lines take ADD
    // and DROP.
    QByteArray controlName;
    bool controlAdd = false;
    bool controlDrop = false;
    // TOREADER.EXT: whether the packet had it, the conferences the user is
    // subscribed to and those that cannot be dropped ("F").
    bool areaRights = false;
    QSet<int> subscribed;
    QSet<int> forced;

    // Remote area selection goes by control messages to the door instead
    // of the selection file.
    bool areaControl() const {
        return areaRights && !controlName.isEmpty() && controlAdd && controlDrop;
    }
};

// The facts of session id in baseDir; all false for an OMEN session.
QwkReplyFacts readQwkReplyFacts(const QString& baseDir, const QString& sessionId);

// The Message-IDs of a session's messages by area and number, so that a
// reply (which names the message it answers by these) gets its In-Reply-To.
// idsByPosition: the Message-ID of each message by the 1-based position of
// its "#" in NEWMSG<id>.TXT. A number that two messages of one area share
// names none.
using MessageKey = QPair<int, qint64>; // area, number
QHash<MessageKey, QByteArray> messageIdsByNumber(const QByteArray& messageFile,
                                                 const QHash<qint64, QByteArray>& idsByPosition);
QHash<MessageKey, QByteArray> sessionMessageIds(const QString& baseDir, const QString& sessionId);

// A poll or message that can be voted on, as the reader offers it.
struct VoteTarget {
    QByteArray messageId;
    bool poll = false;
    QList<QByteArray> answers; // a poll's answers, in the BBS's set
    int maxVotes = 1;          // answers one ballot may choose, at most 16
};
// The target of message number place (1 for the first) of session id, at
// position (of its "#") in the message file; nothing when it has no
// Message-ID.
std::optional<VoteTarget> voteTarget(const QString& baseDir, const QString& sessionId, int place,
                                     qint64 position);

} // namespace palvex
