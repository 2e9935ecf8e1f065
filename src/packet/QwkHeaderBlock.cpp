/*
 * Converts between a header struct and its fixed 128-byte form. One table of text fields drives
 * both directions, so an offset or width changed there applies to encoding and decoding alike. The
 * single-byte fields and the two 16-bit numbers lie outside the table and are handled one by one
 * in each function.
 */
#include "QwkHeaderBlock.h"

#include <algorithm>
#include <cstring>

namespace palvex {

namespace {

struct TextField {
    QByteArray QwkHeaderBlock::*member;
    int offset;
    int width;
};

// The entries cover bytes 1 to 121 without a gap: each offset plus its width is the next offset,
// as in 1 + 7 = 8.
const TextField TextFields[] = {
    {&QwkHeaderBlock::number, 1, QwkFieldWidth::Number},
    {&QwkHeaderBlock::date, 8, QwkFieldWidth::Date},
    {&QwkHeaderBlock::time, 16, QwkFieldWidth::Time},
    {&QwkHeaderBlock::recipient, 21, QwkFieldWidth::Name},
    {&QwkHeaderBlock::sender, 46, QwkFieldWidth::Name},
    {&QwkHeaderBlock::subject, 71, QwkFieldWidth::Subject},
    {&QwkHeaderBlock::password, 96, QwkFieldWidth::Password},
    {&QwkHeaderBlock::reference, 108, QwkFieldWidth::Reference},
    {&QwkHeaderBlock::blockCount, 116, QwkFieldWidth::BlockCount},
};

constexpr int StatusOffset = 0;
constexpr int ActiveOffset = 122;
constexpr int ConferenceOffset = 123;
constexpr int LogicalNumberOffset = 125;
constexpr int NetworkTagOffset = 127;

void putWord(char* at, quint16 value) {
    // Low byte first: 300 (0x012C) is stored as 0x2C, 0x01.
    at[0] = char(value & 0xFF);
    at[1] = char(value >> 8);
}

quint16 word(const char* at) {
    // Without quint8, a char of 128 or more could be negative and set the upper bits.
    return quint16(quint8(at[0]) | (quint8(at[1]) << 8));
}

} // namespace

QByteArray encodeQwkHeaderBlock(const QwkHeaderBlock& header) {
    QByteArray block(QwkBlockSize, ' ');
    char* data = block.data();
    data[StatusOffset] = header.status;
    for (const TextField& field : TextFields) {
        const QByteArray& value = header.*field.member;
        // Blanks already fill the block, so a short value needs no padding.
        std::memcpy(data + field.offset, value.constData(),
                    size_t(std::min<qsizetype>(value.size(), field.width)));
    }
    data[ActiveOffset] = header.active;
    putWord(data + ConferenceOffset, header.conference);
    putWord(data + LogicalNumberOffset, header.logicalNumber);
    data[NetworkTagOffset] = header.networkTag;
    return block;
}

QwkHeaderBlock decodeQwkHeaderBlock(QByteArrayView block) {
    QwkHeaderBlock header;
    decodeQwkHeaderBlock(block, header);
    return header;
}

void decodeQwkHeaderBlock(QByteArrayView block, QwkHeaderBlock& header) {
    // Checked in debug builds only; callers must guarantee the size.
    Q_ASSERT(block.size() >= QwkBlockSize);
    const char* data = block.data();
    header.status = data[StatusOffset];
    for (const TextField& field : TextFields) {
        // "Hi" in a 25-byte subject shrinks from 25 to 2; an all-blank field gives 0.
        int size = field.width;
        while (size > 0 && data[field.offset + size - 1] == ' ')
            --size;
        QByteArray& value = header.*field.member;
        value.resize(size);
        if (size > 0)
            std::memcpy(value.data(), data + field.offset, size_t(size));
    }
    header.active = data[ActiveOffset];
    header.conference = word(data + ConferenceOffset);
    header.logicalNumber = word(data + LogicalNumberOffset);
    header.networkTag = data[NetworkTagOffset];
}

} // namespace palvex
