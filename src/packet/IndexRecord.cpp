#include "IndexRecord.h"

#include <array>

namespace palvex {

namespace IndexRecord {

void encode(char* out, qint64 position, quint8 status, int area) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = PositionAt + PositionDigits - 1; i >= PositionAt; --i, position >>= 4)
        out[i] = hex[position & 0xF];
    out[StatusAt] = char(status);
    // indexAreaField without its allocation: the index is built for every
    // message of a packet.
    const unsigned number = unsigned(qMax(0, area));
    unsigned first = number >> 4;
    while (first > 0xF)
        first >>= 4;
    out[AreaAt] = hex[first];
    out[AreaAt + 1] = hex[number & 0xF];
}

namespace {

// Each byte's value as a hexadecimal digit, -1 for a byte that is none.
constexpr std::array<qint8, 256> hexDigits = [] {
    std::array<qint8, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[size_t(c)] = qint8(c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : -1);
    return digits;
}();

} // namespace

qint64 position(QByteArrayView record) {
    // Eight hexadecimal digits, as the index is written, are read here by
    // table: a pass over the stored messages asks for every message's
    // position, and Qt's lenient number parse was most of the pass's work
    // per message. Any other field (blanks, a sign, "0x", a wrong digit)
    // gets that lenient parse, as the index always had.
    const QByteArrayView field = record.sliced(PositionAt, PositionDigits);
    qint64 value = 0;
    int wrong = 0;
    for (const char c : field) {
        const int digit = hexDigits[uchar(c)];
        wrong |= digit;
        value = value << 4 | (digit & 0xF);
    }
    return wrong < 0 ? field.toLongLong(nullptr, 16) : value;
}

quint8 status(QByteArrayView record) {
    return quint8(record[StatusAt]);
}

QByteArrayView areaField(QByteArrayView record) {
    return record.sliced(AreaAt, AreaDigits);
}

int area(QByteArrayView record) {
    return areaField(record).toInt(nullptr, 16);
}

} // namespace IndexRecord

QByteArray indexAreaField(int areaNumber) {
    const QByteArray hex = QByteArray::number(qMax(0, areaNumber), 16).toUpper();
    if (hex.size() <= 2)
        return hex.rightJustified(2, '0');
    return hex.left(1) + hex.right(1);
}

} // namespace palvex
