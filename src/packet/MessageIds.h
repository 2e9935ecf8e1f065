#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

namespace palvex {

// What the headers.dat of a QWK packet told of each message that the
// message file cannot hold: its Message-ID, the In-Reply-To it answers, and
// whether its text is fixed (quoted as it stands, never re-wrapped). The
// session keeps them in HDRID<id>.PVX, one line for each message that has
// them: the message's position (as the index has it, the 1-based position
// of its "#"), a tab, "fixed" or "flowed", a tab, the Message-ID, a tab,
// the In-Reply-To, and for a message in UTF-8 a tab and "utf8"; CR LF.
// The values hold no byte below 32.
//
// A UTF-8 message keeps its header fields and its text in the message file
// as the UTF-8 bytes the BBS sent (its lines end in CR LF as every other
// message's); the mark here tells the reader to show it so. Every other
// message is in the BBS's set.
struct MessageIds {
    QByteArray messageId;
    QByteArray inReplyTo;
    bool fixedFormat = false;
    bool utf8 = false;

    bool operator==(const MessageIds&) const = default;
};

using MessageIdTable = QHash<qint64, MessageIds>; // by the message's position

// One line of the file.
QByteArray encodeMessageIdsLine(qint64 position, const MessageIds& ids);
// The lines of the file; a line that is not one is left out.
MessageIdTable decodeMessageIds(QByteArrayView bytes);
// The file of session id in baseDir; empty when it is missing or cannot be
// read (a session from an OMEN packet, or a QWK one without headers.dat).
MessageIdTable readMessageIds(const QString& baseDir, const QString& id);

} // namespace palvex
