#include "MessageIndex.h"

#include "Charsets.h"
#include "IniFile.h"
#include "SharedRoutines.h"
#include "UserList.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace palvex {

QByteArray MessageIndex::record(int r) const {
    if (r < 1 || r > MessageCount)
        return QByteArray();
    return IndexText.mid(qsizetype(r - 1) * IndexRecordSize, IndexRecordSize);
}

qint64 MessageIndex::position(int r) const {
    return record(r).left(8).toLongLong(nullptr, 16);
}

quint8 MessageIndex::status(int r) const {
    const QByteArray bytes = record(r);
    return bytes.size() == IndexRecordSize ? quint8(bytes[8]) : 0;
}

int MessageIndex::area(int r) const {
    return record(r).mid(9, 2).toInt(nullptr, 16);
}

QByteArray indexAreaField(int areaNumber) {
    const QByteArray hex = QByteArray::number(qMax(0, areaNumber), 16).toUpper();
    if (hex.size() <= 2)
        return hex.rightJustified(2, '0');
    return hex.left(1) + hex.right(1);
}

namespace {

const QString ErrorReadingIndex = QStringLiteral("Error reading indexfile.");
const QString FileTooLarge = QStringLiteral("File too large.");

QString cannotRead(const QString& path) {
    return QStringLiteral("Viestitiedostoa %1 ei voi lukea.").arg(QFileInfo(path).fileName());
}

QString cannotWrite(const QString& path) {
    return QStringLiteral("Hakemistotiedostoa %1 ei voi kirjoittaa.").arg(QFileInfo(path).fileName());
}

// The area number of a header line (the text after its Chr$(1)): the number
// after the first blank, up to the first ":", read leniently.
int headerArea(const char* line, qsizetype length) {
    const char* blank = static_cast<const char*>(std::memchr(line, ' ', size_t(length)));
    if (!blank)
        return 0;
    const char* start = blank + 1;
    const char* end = line + length;
    const char* colon = static_cast<const char*>(std::memchr(start, ':', size_t(end - start)));
    if (colon)
        end = colon;
    return int(parseInteger(QString::fromLatin1(start, end - start)));
}

// Reports 0, 25, 50, 75 and 100 percent, each once, as the file is consumed.
class Milestones {
public:
    Milestones(const ProgressCallback& callback, qint64 total) : m_callback(callback), m_total(total) {}
    void reached(qint64 consumed) {
        const int percent = m_total > 0 ? int(consumed * 100 / m_total) : 100;
        while (m_next <= 100 && m_next <= percent) {
            if (m_callback)
                m_callback(m_next);
            m_next += 25;
        }
    }

private:
    const ProgressCallback& m_callback;
    qint64 m_total;
    int m_next = 0;
};

// Reads a file in large blocks and finds the messages' Chr$(1) bytes with
// memchr, so that the build runs near the speed of a plain read.
class MessageScanner {
public:
    explicit MessageScanner(QFile& file) : m_file(file) {}

    // Finds the next Chr$(1) at or after the scan point; the buffer then holds
    // the rest of its line and the following line (or the end of the file).
    // headerAt is the buffer offset of the byte after Chr$(1).
    bool nextMessage(qsizetype& headerAt, qsizetype& headerEnd, qsizetype& addressEnd) {
        for (;;) {
            const char* data = m_buffer.constData();
            const void* found =
                std::memchr(data + m_scan, '\x01', size_t(m_buffer.size() - m_scan));
            if (!found) {
                if (m_eof)
                    return false;
                m_scan = m_buffer.size();
                if (!refill())
                    return false;
                continue;
            }
            const qsizetype at = static_cast<const char*>(found) - data;
            const qsizetype lineEnd = indexOf('\n', at + 1);
            const qsizetype nextEnd = lineEnd < 0 ? -1 : indexOf('\n', lineEnd + 1);
            if (nextEnd < 0 && !m_eof) {
                m_scan = at;
                if (!refill())
                    return false;
                continue;
            }
            headerAt = at + 1;
            headerEnd = lineEnd < 0 ? m_buffer.size() : lineEnd;
            addressEnd = nextEnd < 0 ? m_buffer.size() : nextEnd;
            // The address line is consumed with the header: scanning goes on
            // with the line after it.
            m_scan = nextEnd < 0 ? m_buffer.size() : nextEnd + 1;
            return true;
        }
    }

    const char* data() const { return m_buffer.constData(); }
    // The file offset (0-based) of a buffer offset.
    qint64 fileOffset(qsizetype at) const { return m_bufferStart + at; }
    qint64 consumed() const { return m_bufferStart + m_scan; }
    bool failed() const { return m_failed; }

private:
    static constexpr qint64 BlockSize = 1 << 20;

    qsizetype indexOf(char c, qsizetype from) const {
        if (from >= m_buffer.size())
            return -1;
        const char* data = m_buffer.constData();
        const void* found = std::memchr(data + from, c, size_t(m_buffer.size() - from));
        return found ? static_cast<const char*>(found) - data : -1;
    }

    // Drops the bytes before the scan point and appends the next block.
    bool refill() {
        m_buffer.remove(0, m_scan);
        m_bufferStart += m_scan;
        m_scan = 0;
        const qsizetype kept = m_buffer.size();
        m_buffer.resize(kept + BlockSize);
        const qint64 got = m_file.read(m_buffer.data() + kept, BlockSize);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        m_buffer.resize(kept + got);
        if (got < BlockSize)
            m_eof = true;
        return true;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // file offset of m_buffer[0]
    qsizetype m_scan = 0;
    bool m_eof = false;
    bool m_failed = false;
};

QByteArray withoutCr(const char* start, qsizetype length) {
    if (length > 0 && start[length - 1] == '\r')
        --length;
    return QByteArray(start, length);
}

} // namespace

FileResult buildIndex(const QString& messageFilePath, const QString& indexFilePath,
                      const CharsetFlags& charset, const QString& userName,
                      const ProgressCallback& progress) {
    QFile messages(messageFilePath);
    if (!messages.open(QIODevice::ReadOnly))
        return {cannotRead(messageFilePath)};
    Milestones milestones(progress, messages.size());
    milestones.reached(0);

    QByteArray records;
    MessageScanner scanner(messages);
    qsizetype headerAt = 0, headerEnd = 0, addressEnd = 0;
    while (scanner.nextMessage(headerAt, headerEnd, addressEnd)) {
        const char* data = scanner.data();
        const qint64 position = scanner.fileOffset(headerAt) + 1; // 1-based
        const int area = headerArea(data + headerAt, headerEnd - headerAt);
        quint8 status = 0;
        if (!userName.isEmpty() && headerEnd < addressEnd) {
            const QByteArray address = fromBbsCharset(
                charset, withoutCr(data + headerEnd + 1, addressEnd - headerEnd - 1));
            if (QString::fromLatin1(address).contains(userName, Qt::CaseInsensitive))
                status = StatusPersonal;
        }
        records += QByteArray::number(position, 16).toUpper().rightJustified(8, '0');
        records += char(status);
        records += indexAreaField(area);
        milestones.reached(scanner.consumed());
    }
    if (scanner.failed())
        return {cannotRead(messageFilePath)};

    QSaveFile index(indexFilePath);
    if (!index.open(QIODevice::WriteOnly) || index.write(records) != records.size() ||
        !index.commit())
        return {cannotWrite(indexFilePath)};
    milestones.reached(messages.size());
    return {};
}

IndexLoad loadIndex(const QString& indexFilePath) {
    IndexLoad load;
    QFile file(indexFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        load.message = ErrorReadingIndex;
        load.failed = true;
        return load;
    }
    const bool tooLarge = file.size() > MaxIndexBytes;
    const QByteArray text = file.read(MaxIndexBytes);
    if (file.error() != QFileDevice::NoError) {
        load.message = ErrorReadingIndex;
        load.failed = true;
        return load;
    }
    if (tooLarge)
        load.message = FileTooLarge;
    load.index.IndexText = text;
    load.index.MessageCount = int(text.size() / IndexRecordSize);
    return load;
}

FileResult setStatus(MessageIndex& index, int r, quint8 bit, const QString& indexFilePath) {
    if (r < 1 || r > index.MessageCount)
        return {};
    const qsizetype at = qsizetype(r - 1) * IndexRecordSize + 8;
    const quint8 old = quint8(index.IndexText[at]);
    if (old & bit)
        return {};
    index.IndexText[at] = char(bit | (old & StatusPersonal));
    QSaveFile file(indexFilePath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(index.IndexText) != index.IndexText.size() || !file.commit()) {
        index.IndexText[at] = char(old);
        return {cannotWrite(indexFilePath)};
    }
    return {};
}

SessionIndexLoad openSessionIndex(const QString& baseDir, const QString& sessionId,
                                  const QString& bbsName, const CharsetFlags& charset,
                                  const QString& userName, const ProgressCallback& progress) {
    SessionIndexLoad result;
    IniFile ini = settingsFile(baseDir);
    const QString messagePath = messageFilePath(baseDir, sessionId);
    const QString indexPath = indexFilePath(baseDir, sessionId);
    const QString stored = ini.read(bbsName, QStringLiteral("inddat"));

    const bool current = fileExists(indexPath) && !stored.isEmpty() &&
                         fileExists(messagePath) && indexIsCurrent(messagePath, stored);
    if (!current) {
        // Built into a new file that replaces the old one only when complete.
        const FileResult built = buildIndex(messagePath, indexPath, charset, userName, progress);
        if (!built.ok()) {
            result.messages << built.error;
            result.failed = true;
            return result;
        }
        result.rebuilt = true;
        ini.write(bbsName, {{QStringLiteral("LastRead"), QStringLiteral("1")}});
        storeIndexDate(baseDir, bbsName, messagePath);
    }

    IndexLoad load = loadIndex(indexPath);
    if (!load.message.isEmpty())
        result.messages << load.message;
    if (load.failed) {
        result.failed = true;
        return result;
    }
    result.index = load.index;

    UserListLoad users = loadUsers(baseDir, sessionId);
    if (!users.error.isEmpty())
        result.messages << users.error;
    result.users = users.users;
    return result;
}

} // namespace palvex
