/*
 * Converts reply records between ReplyRecord values and the fixed 150-byte form of the header
 * file. The small helpers put and read bytes, little-endian words and length-prefixed texts at the
 * offsets named below; the record functions build on them, and the header functions run those over
 * a whole file. Slots are addressed by position, so a freed record stays in the list as an empty
 * optional and the records after it keep their numbers.
 */
#include "ReplyRecord.h"

#include <algorithm>

namespace palvex {

namespace {

constexpr int KindAt = 0;
constexpr int AreaAt = 1;
constexpr int MoveToAt = 2;
constexpr int NumberLowAt = 3;
constexpr int AddresseeAt = 5;
constexpr int SubjectAt = 41;
constexpr int AliasAt = 121;
constexpr int AreaHighAt = 142;
constexpr int MoveToHighAt = 143;
constexpr int NumberHighAt = 144;

void putByte(QByteArray& out, int at, int value) {
    out[at] = char(value & 0xFF);
}

void putWord(QByteArray& out, int at, quint32 value) {
    putByte(out, at, int(value & 0xFF));
    putByte(out, at + 1, int((value >> 8) & 0xFF));
}

// Writes the length byte and the characters only. The rest of the field stays NUL because the
// caller's buffer starts zeroed.
void putText(QByteArray& out, int at, const QByteArray& text, int field) {
    const QByteArray cut = text.left(field);
    putByte(out, at, int(cut.size()));
    std::copy(cut.begin(), cut.end(), out.begin() + at + 1);
}

int byteAt(QByteArrayView bytes, int at) {
    return at < bytes.size() ? static_cast<quint8>(bytes[at]) : 0;
}

quint32 wordAt(QByteArrayView bytes, int at) {
    return quint32(byteAt(bytes, at)) | quint32(byteAt(bytes, at + 1)) << 8;
}

QByteArray textAt(QByteArrayView bytes, int at, int field) {
    const qsizetype present = std::max<qsizetype>(0, bytes.size() - at - 1);
    // The shortest of three limits wins: the length byte, the field and the bytes really there. An
    // alias length byte of 200 gives 20 characters, and only 8 when the input ends after 130
    // bytes.
    const qsizetype length = std::min<qsizetype>({byteAt(bytes, at), field, present});
    // The start is held at the end of the input, since sliced must not begin beyond it; the length
    // is 0 then.
    return bytes.sliced(std::min<qsizetype>(at + 1, bytes.size()), length).toByteArray();
}

} // namespace

bool fitsReplyRecord(const ReplyRecord& record) {
    // The target area counts for a move order only, as no other kind writes it.
    const auto fits = [](int area) { return area >= 0 && area <= MaxReplyArea; };
    return fits(record.area) && (record.kind != ReplyRecord::MoveOrder || fits(record.moveTo));
}

QByteArray encodeReplyRecord(const ReplyRecord& record) {
    QByteArray out(ReplyRecordSize, '\0');
    putByte(out, KindAt, record.kind);
    const auto area = [](int value) { return std::clamp(value, 0, MaxReplyArea); };
    // Byte 2 belongs to the target area here, so the high bytes go elsewhere: area 300 (0x012C)
    // puts 0x2C at 1 and 0x01 at 142. Any other kind keeps both bytes together at 1 and 2.
    if (record.kind == ReplyRecord::MoveOrder) {
        putByte(out, AreaAt, area(record.area));
        putByte(out, MoveToAt, area(record.moveTo));
        putByte(out, AreaHighAt, area(record.area) >> 8);
        putByte(out, MoveToHighAt, area(record.moveTo) >> 8);
    } else {
        putWord(out, AreaAt, quint32(area(record.area)));
    }
    // Number 70000 is 0x11170: 0x1170 goes here and 1 into the high word.
    putWord(out, NumberLowAt, record.number & 0xFFFF);
    putWord(out, NumberHighAt, record.number >> 16);
    putText(out, AddresseeAt, record.addressee, MaxAddresseeLength);
    putText(out, SubjectAt, record.subject, MaxReplySubjectLength);
    putText(out, AliasAt, record.alias, MaxAliasLength);
    return out;
}

ReplyRecord decodeReplyRecord(QByteArrayView bytes) {
    ReplyRecord record;
    record.kind = quint8(byteAt(bytes, KindAt));
    if (record.kind == ReplyRecord::MoveOrder) {
        record.area = byteAt(bytes, AreaAt) | byteAt(bytes, AreaHighAt) << 8;
        record.moveTo = byteAt(bytes, MoveToAt) | byteAt(bytes, MoveToHighAt) << 8;
    } else {
        record.area = int(wordAt(bytes, AreaAt));
    }
    record.number = wordAt(bytes, NumberLowAt) | wordAt(bytes, NumberHighAt) << 16;
    record.addressee = textAt(bytes, AddresseeAt, MaxAddresseeLength);
    record.subject = textAt(bytes, SubjectAt, MaxReplySubjectLength);
    record.alias = textAt(bytes, AliasAt, MaxAliasLength);
    return record;
}

bool isFreeSlot(QByteArrayView bytes) {
    // Without the size test an empty view would pass as free, since all_of is true for no
    // elements.
    return bytes.size() == ReplyRecordSize &&
           std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

QList<ReplySlot> decodeReplyHeader(const QByteArray& bytes) {
    QList<ReplySlot> records;
    // Whole division drops a partial tail: 400 bytes give 2 records.
    const qsizetype count = bytes.size() / ReplyRecordSize;
    records.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        const QByteArrayView record =
            QByteArrayView(bytes).sliced(r * ReplyRecordSize, ReplyRecordSize);
        if (isFreeSlot(record))
            records.append(std::nullopt);
        else
            records.append(decodeReplyRecord(record));
    }
    return records;
}

QByteArray encodeReplyHeader(const QList<ReplySlot>& records) {
    QByteArray out;
    out.reserve(records.size() * ReplyRecordSize);
    for (const ReplySlot& slot : records)
        out.append(slot ? encodeReplyRecord(*slot) : QByteArray(ReplyRecordSize, '\0'));
    return out;
}

int findFreeSlot(const QList<ReplySlot>& records) {
    const auto free = std::find(records.begin(), records.end(), std::nullopt);
    return int(free - records.begin());
}

void putReplyRecord(QList<ReplySlot>& records, int r, const ReplyRecord& record) {
    if (r < 0)
        return;
    // With 2 records and r = 5 the list grows to 6; slots 2 to 4 stay free.
    while (records.size() <= r)
        records.append(std::nullopt);
    records[r] = record;
}

} // namespace palvex
