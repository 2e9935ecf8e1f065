#pragma once

#include <QByteArray>

namespace palvex {

// The control characters of a message in NEWMSG<id>.TXT.
constexpr char MessageStart = '\x01';
constexpr char HeaderEnd = '\x02';
constexpr char TextEnd = '\x03';

// The fields of a message's header part, in the display set.
struct MessageHeader {
    qint64 MessageNumber = 0; // the BBS's number, between "#" and the first blank
    int MessageArea = 0;      // the area number after the first blank
    QByteArray AreaWord;      // the text after the first ":" up to the next blank
    QByteArray HeaderLine;    // from "#" to the end of the first line
    QByteArray AddressLine;   // sender " => " recipient
    QByteArray Sender;
    QByteArray Recipient;
    QByteArray SubjectLine; // the rest of the header from the third line on
};

// A message text as read from the message file is split at its first Chr$(2)
// into the header part and the text. A text without Chr$(2) is shown whole
// as the body under an empty header, so that nothing of a damaged message is
// lost from view.
QByteArray messageHeader(const QByteArray& text);

// The characters after the first Chr$(2) up to the first Chr$(3). Without
// Chr$(3) the last two characters (the final line end) are dropped; a
// Chr$(3) in front of the Chr$(2) gives an empty body.
QByteArray messageBody(const QByteArray& text);

// Takes the header part apart. On an address line without " =" the whole
// line is the sender and the recipient is empty.
MessageHeader parseHeader(const QByteArray& header);

// The eight upper-case MIME sequences of the Scandinavian letters
// (=C4 =D6 =E4 =F6 =C5 =E5 =DC =FC) become their ISO 8859-1 letters;
// nothing else of MIME is interpreted.
QByteArray decodeScandinavian(QByteArray text);

// The status word of an index status byte: "Luettu" or "Uusi", replaced by
// "Vastattu", "Siirretty" and "Poistettu" in that order of precedence.
QByteArray statusWord(quint8 status);

} // namespace palvex
