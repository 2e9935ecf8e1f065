#include "IndexRecord.h"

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

qint64 position(QByteArrayView record) {
    return record.sliced(PositionAt, PositionDigits).toLongLong(nullptr, 16);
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
