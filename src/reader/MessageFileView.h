#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace palvex {

struct MessageIndex;

// The message file for a pass over many messages, in message order forwards
// or backwards: read in blocks of about a megabyte (blockBytes) as the pass goes on, so
// that the memory it takes stays the same however large the file is (a
// message longer than a block takes a block of its own length). The
// reader's own open file keeps its place untouched.
class MessageFileView {
public:
    static constexpr qint64 BlockBytes = 1 << 20;

    explicit MessageFileView(const QString& path, qint64 blockBytes = BlockBytes);
    MessageFileView(const MessageFileView&) = delete;
    MessageFileView& operator=(const MessageFileView&) = delete;

    bool ok() const { return m_opened; }
    bool opened() const { return m_opened; }
    qint64 size() const { return m_size; }

    // The bytes from the 1-based position start up to (not including) the
    // 1-based position end; empty when they are not inside the file or
    // cannot be read. The bytes stay valid until the next call.
    QByteArray span(qint64 start, qint64 end) const;
    // Message n of index: its bytes from its "#" up to the next message's,
    // or to the end of the file for the last one.
    QByteArray message(const MessageIndex& index, int n) const;
    // The block the last span came from, and the 1-based position of its
    // first byte (0 before the first span).
    QByteArrayView block() const { return m_block; }
    qint64 blockPosition() const { return m_blockAt + 1; }

private:
    mutable QFile m_file;
    bool m_opened = false;
    qint64 m_size = 0;
    qint64 m_blockBytes = BlockBytes;
    mutable QByteArray m_block;
    mutable qint64 m_blockAt = -1; // the 0-based file offset of m_block's first byte
};

} // namespace palvex
