#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace palvex {

// SYSTEM<id>.BBS: a 41-byte header (length byte and 40 bytes of BBS name)
// followed by 20-byte area records:
//   0 area number low byte, 1 flags, 2 area number high byte,
//   3 name length (0-16), 4..19 name, filled with NUL.
// Names stay in the BBS's character set here.
struct SystemAreaRecord {
    int number = 0;
    quint8 flags = 0;
    QByteArray name;
};

struct SystemFileContents {
    QByteArray bbsName;
    QList<SystemAreaRecord> areas;
};

constexpr int SystemHeaderSize = 41;
constexpr int SystemAreaRecordSize = 20;
constexpr int MaxBbsNameLength = 40;
constexpr int MaxAreaNameLength = 16;

// Longer names are cut to their field; area numbers to 0-65535.
QByteArray encodeSystemFile(const SystemFileContents& contents);
// Empty when the bytes are shorter than the header. A length byte beyond
// its field counts as the whole field; a partial last record is ignored.
std::optional<SystemFileContents> decodeSystemFile(const QByteArray& bytes);

} // namespace palvex
