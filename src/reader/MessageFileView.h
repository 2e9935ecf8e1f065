#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace palvex {

// The whole message file in memory for a pass over many messages: mapped
// where the system allows it, otherwise read whole. The reader's own open
// file keeps its place untouched.
class MessageFileView {
public:
    explicit MessageFileView(const QString& path);
    ~MessageFileView();
    MessageFileView(const MessageFileView&) = delete;
    MessageFileView& operator=(const MessageFileView&) = delete;

    bool ok() const { return m_data != nullptr || m_size == 0; }
    bool opened() const { return m_opened; }
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }

    // The bytes from the 1-based position start up to (not including) the
    // 1-based position end, without copying; empty when they are not
    // inside the file.
    QByteArray span(qint64 start, qint64 end) const;

private:
    QFile m_file;
    bool m_opened = false;
    uchar* m_mapped = nullptr;
    QByteArray m_read;
    const char* m_data = nullptr;
    qint64 m_size = 0;
};

} // namespace palvex
