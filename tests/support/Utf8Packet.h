#pragma once

#include "QwkPacketBuilder.h"

#include <QString>

namespace palvex::test {

// A QWK packet of a BBS that sends some messages in UTF-8 (its HEADERS.DAT
// says "Utf8 = true" for them) among CP437 ones (the BBS's set is the PC
// set), in one conference:
//   1  CP437  "Börje Östman" to "Kaisa", a PC-set text with a box line
//   2  UTF-8  "Börje Östman" to Utf8Recipient (cut inside "ä" at 25 bytes in
//             the header block), subject Utf8Subject, the text Utf8Text
//             (its lines closed by LF; "こんにちは" starts with the byte 0xE3)
//   3  CP437  "Sysop" to "All", a text whose lines end in 227
//   4  UTF-8  without a HEADERS.DAT section's names: the header block's
//             fields alone, the subject cut inside "ä"
inline const QString Utf8Recipient = QStringLiteral("Pekka Mäkinen-Hääräläinen");
inline const QString Utf8Subject = QStringLiteral("こんにちは ja €-hinnat");
inline const QString Utf8CutSubject = QStringLiteral("Kysymys päivän säästä ja ääni");
inline const QString Utf8Text =
    QStringLiteral("こんにちは, Börje!\nHinta on 5 € ja “lainausmerkit” näkyvät.\nÅÄÖ åäö ЖЖ");
QwkPacket mixedUtf8Packet();

} // namespace palvex::test
