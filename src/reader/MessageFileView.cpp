#include "MessageFileView.h"

#include "packet/MessageIndex.h"

#include <algorithm>

namespace palvex {

MessageFileView::MessageFileView(const QString& path, qint64 blockBytes)
    : m_file(path), m_blockBytes(std::max<qint64>(1, blockBytes)) {
    // The blocks are read straight into m_block, without a buffer between.
    m_opened = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (m_opened)
        m_size = m_file.size();
}

QByteArray MessageFileView::span(qint64 start, qint64 end) const {
    if (!m_opened || start < 1 || end < start || end - 1 > m_size)
        return QByteArray();
    const qint64 from = start - 1;
    const qint64 to = end - 1;
    const bool held = m_blockAt >= 0 && from >= m_blockAt && to <= m_blockAt + m_block.size();
    if (!held) {
        // A pass backwards reads the block that ends with the span, a pass
        // forwards (and the first span) the one that begins with it.
        const qint64 length = std::max(m_blockBytes, to - from);
        const bool backwards = m_blockAt >= 0 && from < m_blockAt;
        qint64 first = backwards ? std::max<qint64>(0, to - length) : from;
        const qint64 last = std::min(m_size, first + length);
        first = std::max<qint64>(0, std::min(first, last - length));
        m_blockAt = -1;
        m_block.resize(qsizetype(last - first));
        qint64 got = 0;
        if (m_file.seek(first)) {
            for (qint64 n = 0; got < m_block.size(); got += n) {
                n = m_file.read(m_block.data() + got, m_block.size() - got);
                if (n <= 0)
                    break;
            }
        }
        if (got != m_block.size())
            return QByteArray();
        m_blockAt = first;
    }
    return QByteArray::fromRawData(m_block.constData() + (from - m_blockAt), qsizetype(to - from));
}

QByteArray MessageFileView::message(const MessageIndex& index, int n) const {
    const qint64 start = index.position(n);
    const qint64 end = n == index.MessageCount ? m_size + 1 : index.position(n + 1);
    return span(start, end);
}

} // namespace palvex
