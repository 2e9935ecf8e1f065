#include "QwkMessageWalk.h"

#include "QwkHeaderBlock.h"
#include "QwkPacket.h"
#include "TextBytes.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace palvex {

namespace {

constexpr int NdxRecordSize = 5;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text field holding a whole number alone, blanks around it allowed.
int fieldNumber(QByteArrayView field) {
    field = field.trimmed();
    if (field.isEmpty() || !std::all_of(field.begin(), field.end(), isDigit))
        return -1;
    return qwkFieldNumber(field);
}

class BlockSource {
public:
    BlockSource(QIODevice& device, qint64 size) : m_device(device), m_size(size) {}

    bool has(qint64 offset) const {
        return offset >= QwkBlockSize && offset + QwkBlockSize <= m_size;
    }
    // The block at offset, empty when it cannot be read.
    QByteArray at(qint64 offset) {
        if (!has(offset) || !m_device.seek(offset))
            return QByteArray();
        QByteArray block = m_device.read(QwkBlockSize);
        return block.size() == QwkBlockSize ? block : QByteArray();
    }
    bool isHeader(qint64 offset) {
        const QByteArray block = at(offset);
        return !block.isEmpty() && looksLikeQwkHeader(block);
    }
    // The first header from offset on, block by block, before limit; -1
    // when none.
    qint64 findHeader(qint64 offset, qint64 limit) {
        for (; has(offset) && offset < limit; offset += QwkBlockSize) {
            if (isHeader(offset))
                return offset;
        }
        return -1;
    }
    qint64 size() const { return m_size; }

private:
    QIODevice& m_device;
    const qint64 m_size;
};

} // namespace

qint64 msbinBlockNumber(QByteArrayView four) {
    if (four.size() != 4)
        return 0;
    const int exponent = quint8(four[3]);
    if (exponent == 0 || (quint8(four[2]) & 0x80))
        return 0;
    // The mantissa with its leading 1, as a number of 24 bits: the value is
    // mantissa * 2^(exponent - 152).
    const qint64 mantissa =
        (qint64(quint8(four[2]) | 0x80) << 16) | (qint64(quint8(four[1])) << 8) | quint8(four[0]);
    const int shift = exponent - 152;
    if (shift >= 0)
        return shift > 7 ? 0 : mantissa << shift;
    if (shift <= -24)
        return 0;
    const qint64 lost = mantissa & ((qint64(1) << -shift) - 1);
    return lost ? 0 : mantissa >> -shift;
}

QList<qint64> qwkIndexOffsets(const QString& qwkDir) {
    return qwkIndexOffsets(DirectoryNames(qwkDir));
}

QList<qint64> qwkIndexOffsets(const DirectoryNames& qwkDir) {
    QList<qint64> offsets;
    for (const QString& name : qwkDir.matching(QStringLiteral("*.NDX"))) {
        // A directory of the name does not open.
        QFile file(QDir(qwkDir.dir()).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (qsizetype at = 0; at + NdxRecordSize <= bytes.size(); at += NdxRecordSize) {
            const qint64 block = msbinBlockNumber(QByteArrayView(bytes).sliced(at, 4));
            if (block >= 2)
                offsets.append((block - 1) * QwkBlockSize);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

bool looksLikeQwkHeader(QByteArrayView block) {
    if (block.size() < QwkBlockSize)
        return false;
    const quint8 active = quint8(block[122]);
    if (active != 225 && active != 226)
        return false;
    if (block[10] != '-' || block[13] != '-')
        return false;
    return fieldNumber(block.sliced(1, QwkFieldWidth::Number)) >= 0 &&
           fieldNumber(block.sliced(116, QwkFieldWidth::BlockCount)) >= 1;
}

QwkMessagePlan planQwkMessages(QIODevice& device, qint64 size, const QList<qint64>& offsets) {
    QwkMessagePlan plan;
    BlockSource blocks(device, size);
    auto named = [&offsets](qint64 offset) {
        return std::binary_search(offsets.begin(), offsets.end(), offset);
    };
    qint64 pos = QwkBlockSize;
    while (blocks.has(pos)) {
        const QByteArray block = blocks.at(pos);
        if (block.isEmpty())
            break;
        const int claimed = qwkFieldNumber(block.sliced(116, QwkFieldWidth::BlockCount).trimmed());
        // A block an .NDX entry names counts as a header when it has a block
        // count, whatever its active byte.
        if (!looksLikeQwkHeader(block) && !(named(pos) && claimed >= 1)) {
            const qint64 next = blocks.findHeader(pos + QwkBlockSize, size);
            if (next < 0)
                break;
            ++plan.recovered;
            pos = next;
            continue;
        }
        const qint64 claimedEnd = pos + qint64(claimed) * QwkBlockSize;
        qint64 end = claimedEnd;
        // Past the end of the file the message is cut short; at its end, or
        // where a header or an .NDX entry stands, the count holds.
        if (claimedEnd < size && blocks.has(claimedEnd) && !named(claimedEnd) &&
            !blocks.isHeader(claimedEnd)) {
            // The next header is the first one forward before the next .NDX
            // entry (a record the .NDX files leave out, such as a vote), or
            // that entry, or any one after it.
            const auto after = std::upper_bound(offsets.begin(), offsets.end(), claimedEnd);
            const qint64 entry = after == offsets.end() ? size : *after;
            qint64 found = blocks.findHeader(claimedEnd + QwkBlockSize, entry);
            if (found < 0 && after != offsets.end())
                found = blocks.isHeader(entry) ? entry : blocks.findHeader(entry, size);
            end = found >= 0 ? found : pos + (size - pos) / QwkBlockSize * QwkBlockSize;
            ++plan.recovered;
        }
        plan.messages.append({pos, int((end - pos) / QwkBlockSize)});
        pos = end;
        if (end > size)
            break;
    }
    plan.end = pos;
    return plan;
}

} // namespace palvex
