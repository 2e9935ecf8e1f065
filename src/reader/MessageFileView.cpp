#include "MessageFileView.h"

namespace palvex {

MessageFileView::MessageFileView(const QString& path) : m_file(path) {
    m_opened = m_file.open(QIODevice::ReadOnly);
    if (!m_opened)
        return;
    m_size = m_file.size();
    if (m_size == 0)
        return;
    m_mapped = m_file.map(0, m_size);
    if (m_mapped) {
        m_data = reinterpret_cast<const char*>(m_mapped);
        return;
    }
    m_read = m_file.readAll();
    if (m_read.size() == m_size)
        m_data = m_read.constData();
}

MessageFileView::~MessageFileView() {
    if (m_mapped)
        m_file.unmap(m_mapped);
}

QByteArray MessageFileView::span(qint64 start, qint64 end) const {
    if (!m_data || start < 1 || end < start || end - 1 > m_size)
        return QByteArray();
    return QByteArray::fromRawData(m_data + start - 1, qsizetype(end - start));
}

} // namespace palvex
