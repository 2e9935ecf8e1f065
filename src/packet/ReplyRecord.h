#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace palvex {

// HEADER<id>.BBS holds one 150-byte record per message written in the
// session and per sysop order; record r is the text file MSG<id><nn>.TXT.
// Offsets and sizes (little-endian; a length byte counts the characters
// that follow, the rest of a field is NUL):
//     0   1  kind (ReplyRecord::Kind)
//     1   2  area number; a move order has the low bytes of the area the
//            message is in at 1 and of the area it goes to at 2
//     3   2  low 16 bits of the number: the message replied to (0: none),
//            or for an order the message the order is about
//     5   1  addressee length, 0-35      6  35  addressee
//    41   1  subject length, 0-72       42  72  subject
//   114   7  NUL
//   121   1  alias length, 0-20        122  20  alias
//   142   2  move order: the high bytes of its two areas (the area the
//            message is in, then the area it goes to), so that areas above
//            255 keep their value; NUL otherwise
//   144   2  high 16 bits of the number, so that numbers above 65535 keep
//            their value (0 for smaller numbers, as older readers wrote)
//   146   4  NUL
// A record of 150 NUL bytes is a free slot: a deleted message. Text fields
// stay in the BBS's character set here.
struct ReplyRecord {
    enum Kind : quint8 {
        PublicMessage = 0x01,
        PrivateMessage = 0x11,
        AliasMessage = 0x21,
        DeleteOrder = 0x02,
        MoveOrder = 0x08,
    };

    quint8 kind = PublicMessage;
    int area = 0;         // the message's area; for a move order the area it is in
    int moveTo = 0;       // move order only: the area it is to be moved to
    quint32 number = 0;   // message replied to (0: a new message) or the order's message
    QByteArray addressee; // for orders the author of the message concerned
    QByteArray subject;
    QByteArray alias;

    bool isOrder() const { return kind == DeleteOrder || kind == MoveOrder; }
    friend bool operator==(const ReplyRecord&, const ReplyRecord&) = default;
};

constexpr int ReplyRecordSize = 150;
constexpr int MaxAddresseeLength = 35;
constexpr int MaxReplySubjectLength = 72;
constexpr int MaxAliasLength = 20;
// The highest area a record can name: areas are 16-bit numbers.
constexpr int MaxReplyArea = 65535;

// False for a record whose areas lie outside 0-MaxReplyArea; such a record
// would name a wrong area and must be refused.
bool fitsReplyRecord(const ReplyRecord& record);

// Exactly 150 bytes. Longer texts are cut to their fields; an area is
// limited to 0-65535.
QByteArray encodeReplyRecord(const ReplyRecord& record);
// The record at the start of bytes; bytes missing at the end read as NUL.
// A length byte beyond its field counts as the whole field.
ReplyRecord decodeReplyRecord(QByteArrayView bytes);
// True for 150 NUL bytes.
bool isFreeSlot(QByteArrayView bytes);

// A record of the header file, or nothing for a free slot.
using ReplySlot = std::optional<ReplyRecord>;

// The records of a whole header file. A partial last record (a damaged
// file) is left out, so that the file written back is whole records again.
QList<ReplySlot> decodeReplyHeader(const QByteArray& bytes);
// The whole file: a free slot is written as 150 NUL bytes.
QByteArray encodeReplyHeader(const QList<ReplySlot>& records);

// The record number the next saved message takes: the first free slot, or
// the number of records when none is free (0 for a missing file).
int findFreeSlot(const QList<ReplySlot>& records);
// Puts record at slot r: replaces a record below the count, otherwise
// appends, with free slots in between when r lies beyond the end, so
// that the record keeps the number its text file is named after.
void putReplyRecord(QList<ReplySlot>& records, int r, const ReplyRecord& record);

} // namespace palvex
