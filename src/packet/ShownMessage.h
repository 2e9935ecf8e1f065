#pragma once

#include "AreaTable.h"
#include "OmenMessageFile.h"

#include <QByteArray>
#include <QString>

namespace palvex {

// The pane shows every message whole; one longer than this many characters
// (characters, not bytes, in a UTF-8 message) is also offered to the word processor, once in a
// reading.
constexpr int LongMessageChars = 31000;

// What the reader knows of the message it shows, in the display set.
struct ShownMessage : MessageHeader {
    qint64 MessagePosition = 0; // 1-based position of the message's "#"
    QByteArray MessageBody;
    QString BodyText; // the body as the pane shows it: a PC-set text with its graphics
    // The header, address and subject lines as their panels show them.
    QString HeaderText;
    QString AddressText;
    QString SubjectText;
    QByteArray MessageAreaName;
    quint8 MessageAreaType = 0;
    AreaType Type;         // type text and indicators of the area
    QByteArray StatusText; // the status word as it was when the message was loaded
    bool AddressedToUser = false;
    bool LongText = false;    // longer than LongMessageChars
    bool FixedFormat = false; // the BBS marks its text fixed: quoted as it stands
    // The message is UTF-8: its header fields and MessageBody are its UTF-8
    // bytes, not the display set's.
    bool Utf8 = false;
};

// A header field of the message (Sender, Recipient) as a panel shows it.
inline QString shownField(const ShownMessage& message, const QByteArray& field) {
    return message.Utf8 ? QString::fromUtf8(field) : QString::fromLatin1(field);
}

} // namespace palvex
