#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace palvex {

// messages.dat of a QWK packet and the message file of a QWK reply are
// sequences of 128-byte blocks: block 0 names the producer (or the BBSID
// in a reply), then each message is one header block followed by its text
// blocks.
constexpr int QwkBlockSize = 128;

// One header block, 0-based offsets:
//   0         status character
//   1..7      message number (text)
//   8..15     date "mm-dd-yy"
//   16..20    time "hh:mm"
//   21..45    recipient
//   46..70    sender
//   71..95    subject
//   96..107   password
//   108..115  reference message number (text)
//   116..121  number of blocks of the message, this one included (text)
//   122       active flag
//   123..124  conference number, unsigned 16-bit little-endian
//   125..126  logical message number, 16-bit little-endian
//   127       network tag
// Text fields are filled with blanks on the right. A field written
// right-aligned ("  65535") keeps its leading blanks here; the bytes are
// the packet's own, in the BBS's character set.
struct QwkHeaderBlock {
    char status = ' ';
    QByteArray number;
    QByteArray date;
    QByteArray time;
    QByteArray recipient;
    QByteArray sender;
    QByteArray subject;
    QByteArray password;
    QByteArray reference;
    QByteArray blockCount;
    char active = char(225);
    quint16 conference = 0;
    quint16 logicalNumber = 0;
    char networkTag = ' ';

    bool operator==(const QwkHeaderBlock&) const = default;
};

// The width of each text field; a longer value is cut to it.
namespace QwkFieldWidth {
constexpr int Number = 7;
constexpr int Date = 8;
constexpr int Time = 5;
constexpr int Name = 25; // recipient and sender
constexpr int Subject = 25;
constexpr int Password = 12;
constexpr int Reference = 8;
constexpr int BlockCount = 6;
} // namespace QwkFieldWidth

// The 128 bytes of the block: text fields cut to their width and filled
// with blanks.
QByteArray encodeQwkHeaderBlock(const QwkHeaderBlock& header);

// The fields of the first 128 bytes of block, which must hold them. Text
// fields lose their filling blanks on the right and nothing else, so that
// encoding the result gives the same 128 bytes again.
QwkHeaderBlock decodeQwkHeaderBlock(QByteArrayView block);
// The same into header, whose fields keep their memory: a loop over many
// blocks allocates nothing after the first.
void decodeQwkHeaderBlock(QByteArrayView block, QwkHeaderBlock& header);

} // namespace palvex
