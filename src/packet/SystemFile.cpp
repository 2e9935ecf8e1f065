/*
 * Converts between a session's area table in memory and its fixed-size record layout. putName and
 * takeName are the two halves of one length-prefixed name field, used for the header and for each
 * area record, so a change to one needs the same change in the other.
 */
#include "SystemFile.h"

#include <algorithm>

namespace palvex {

// Puts out exactly field + 1 bytes whatever the name's length, which keeps later records at their
// offsets: "ABC" in a field of 16 gives the byte 3, the letters and 13 NULs.
static void putName(QByteArray& out, const QByteArray& name, int field) {
    const QByteArray cut = name.left(field);
    out.append(char(cut.size()));
    out.append(cut);
    out.append(QByteArray(field - cut.size(), '\0'));
}

QByteArray encodeSystemFile(const SystemFileContents& contents) {
    QByteArray out;
    out.reserve(SystemHeaderSize + SystemAreaRecordSize * contents.areas.size());
    putName(out, contents.bbsName, MaxBbsNameLength);
    for (const SystemAreaRecord& area : contents.areas) {
        const int number = std::clamp(area.number, 0, 65535);
        // The flags byte sits between the halves of the number: 300 is written as 44, flags, 1 and
        // read back as 44 + 256 * 1.
        out.append(char(number & 0xFF));
        out.append(char(area.flags));
        out.append(char((number >> 8) & 0xFF));
        putName(out, area.name, MaxAreaNameLength);
    }
    return out;
}

static QByteArray takeName(const QByteArray& bytes, qsizetype at, int field) {
    const int length = std::min<int>(static_cast<quint8>(bytes[at]), field);
    return bytes.mid(at + 1, length);
}

std::optional<SystemFileContents> decodeSystemFile(const QByteArray& bytes) {
    if (bytes.size() < SystemHeaderSize)
        return std::nullopt;
    SystemFileContents contents;
    contents.bbsName = takeName(bytes, 0, MaxBbsNameLength);
    const qsizetype count = (bytes.size() - SystemHeaderSize) / SystemAreaRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = SystemHeaderSize + i * SystemAreaRecordSize;
        SystemAreaRecord area;
        area.number = static_cast<quint8>(bytes[at]) + 256 * static_cast<quint8>(bytes[at + 2]);
        area.flags = static_cast<quint8>(bytes[at + 1]);
        area.name = takeName(bytes, at + 3, MaxAreaNameLength);
        contents.areas << area;
    }
    return contents;
}

} // namespace palvex
