#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace palvex {

// INDEX<id>.ZUV: one 11-byte record per message of NEWMSG<id>.TXT, in file
// order, no separators:
//   0..7  1-based byte position of the message's "#" (the byte after its
//         0x01), 8 upper-case hexadecimal digits
//   8     status byte
//   9..10 area number, 2 upper-case hexadecimal digits
// Records are numbered from 1.
namespace IndexRecord {

inline constexpr int Size = 11;
inline constexpr int PositionAt = 0;
inline constexpr int PositionDigits = 8;
inline constexpr int StatusAt = 8;
inline constexpr int AreaAt = 9;
inline constexpr int AreaDigits = 2;

// The byte offset of record r in the index file, and of its status byte.
constexpr qsizetype offset(int r) {
    return qsizetype(r - 1) * Size;
}
constexpr qsizetype statusOffset(int r) {
    return offset(r) + StatusAt;
}

// Writes one record into out (Size bytes): the position's low 32 bits and
// the area as areaField gives it.
void encode(char* out, qint64 position, quint8 status, int area);

// The fields of a record of Size bytes.
qint64 position(QByteArrayView record);
quint8 status(QByteArrayView record);
QByteArrayView areaField(QByteArrayView record);
// The area field read as a hexadecimal number (0-255).
int area(QByteArrayView record);

} // namespace IndexRecord

// The area field of a record for an area number: two digits for 0-255; for
// a larger number the first and the last digit of its hexadecimal form.
QByteArray indexAreaField(int areaNumber);

} // namespace palvex
