#pragma once

#include "QwkPacketBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex::test {

// What one message of the packet reads as after the conversion: the fields
// as the reader takes them out of the message file, in the packet's
// character set (the PC set).
struct ExpectedQwkMessage {
    qint64 number = 0;
    int area = 0;
    QByteArray areaName; // as in the area list: at most 16 characters
    QByteArray sender;
    QByteArray recipient;
    QByteArray subject;
    // The text as shown, lines ending CR LF; in the message file the blank
    // filling of its last block follows it.
    QByteArray text;
    bool toUser = false; // the user's name is on the address line
};

// A QWK packet shaped like the ones large BBSes send today, the same bytes
// every time: about two thousand messages in 70 conferences, grouped by
// conference and numbered up to 33002 (57, 1001 and 1017 among them, and
// the private mail of conference 0, addressed to the user); a report of
// 659 blocks; polls followed by one-block vote records (status "V", a
// header and no text, which read as no message); Ctrl-A colour codes and ANSI escapes; "To:" and
// "Subject:" lines at the top of texts whose recipient or subject does not
// fit the header; CP437 box drawing and arrows (byte 26); texts whose last
// line has no 227; replies with a reference number.
struct RealShapedQwk {
    static inline const QString UserName = QStringLiteral("Sari Soittaja");
    static constexpr int LongMessageBlocks = 659;

    QwkPacket packet;
    QList<ExpectedQwkMessage> expected; // in packet order
};

RealShapedQwk realShapedQwk();

} // namespace palvex::test
