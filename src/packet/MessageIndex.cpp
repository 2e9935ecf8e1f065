#include "MessageIndex.h"

#include "AreaNumbers.h"

#include "Charsets.h"
#include "IndexStamp.h"
#include "IniFile.h"
#include "OmenMessageFile.h"
#include "SessionFileNames.h"
#include "SettingsNames.h"
#include "TextBytes.h"
#include "UserList.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace palvex {

QByteArray MessageIndex::record(int r) const {
    if (r < 1 || r > MessageCount)
        return QByteArray();
    return IndexText.mid(IndexRecord::offset(r), IndexRecord::Size);
}

qint64 MessageIndex::position(int r) const {
    // Read in place: passes over every message ask for each position.
    if (r < 1 || r > MessageCount)
        return 0;
    return IndexRecord::position(
        QByteArrayView(IndexText.constData() + IndexRecord::offset(r), IndexRecord::Size));
}

quint8 MessageIndex::status(int r) const {
    const QByteArray bytes = record(r);
    return bytes.size() == IndexRecord::Size ? IndexRecord::status(bytes) : 0;
}

int MessageIndex::area(int r) const {
    const QByteArray bytes = record(r);
    return bytes.size() == IndexRecord::Size ? IndexRecord::area(bytes) : 0;
}

namespace {

const QString ErrorReadingIndex = QStringLiteral("Error reading indexfile.");
const QString IndexStampLostText =
    QStringLiteral(" Viestien hakemisto rakennetaan uudelleen, kun istunto luetaan seuraavan "
                   "kerran: lukukohta ja luetuiksi merkityt viestit eivät säily.");

QString cannotRead(const QString& path) {
    return QStringLiteral("Viestitiedostoa %1 ei voi lukea.").arg(QFileInfo(path).fileName());
}

QString tooLarge(const QString& path) {
    return QStringLiteral("Viestitiedosto %1 on liian suuri (yli 4 Gt): sitä ei voi lukea.")
        .arg(QFileInfo(path).fileName());
}

QString cannotWrite(const QString& path) {
    return QStringLiteral("Hakemistotiedostoa %1 ei voi kirjoittaa.")
        .arg(QFileInfo(path).fileName());
}

// The area number of a header line (the text after its 0x01): the number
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
    // Blanks and digits, the usual form, are read here; anything else goes
    // through the lenient number parse of the program.
    const char* p = start;
    while (p < end && *p == ' ')
        ++p;
    int number = 0;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 9)
        number = number * 10 + (*p++ - '0');
    if (p == end && p > digits)
        return number;
    return int(parseInteger(QString::fromLatin1(start, end - start)));
}

// Finds the user's name on address lines: each byte is converted from the
// BBS's set and put in capitals through one table, so the search needs no
// allocation per message.
class NameMatcher {
public:
    NameMatcher(const CharsetFlags& charset, const QString& userName) {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QByteArray fromSet = fromBbsCharset(charset, all);
        for (int i = 0; i < 256; ++i)
            m_table[i] = quint8(latin1Upper(fromSet[i]));
        for (char c : userName.toLatin1())
            m_name += latin1Upper(c);
        m_utf8Name = userName.toCaseFolded();
        m_asciiName = std::all_of(m_utf8Name.cbegin(), m_utf8Name.cend(),
                                  [](QChar c) { return c.unicode() < 0x80; });
        if (m_asciiName)
            m_utf8NameBytes = m_utf8Name.toStdString();
        m_nameHasReplacement = m_utf8Name.contains(QChar::ReplacementCharacter);
    }

    bool foundIn(const char* line, qsizetype length) {
        if (m_name.empty() || length < qsizetype(m_name.size()))
            return false;
        m_line.resize(size_t(length));
        bool high = false;
        for (qsizetype i = 0; i < length; ++i) {
            m_line[size_t(i)] = char(m_table[quint8(line[i])]);
            high = high || quint8(line[i]) >= 0x80;
        }
        if (std::string_view(m_line).find(m_name) != std::string_view::npos)
            return true;
        // The address line of a UTF-8 message: the name as UTF-8, letter
        // case ignored.
        if (!high)
            return false;
        if (holdsMultiByteCharacter(line, length))
            return QString::fromUtf8(line, length).toCaseFolded().contains(m_utf8Name);
        // The 8-bit names of most lines hold no character of two or more
        // bytes: read as UTF-8 such a line is its ASCII characters and a
        // replacement character for each other byte, whose case folding is
        // that of ASCII. Folding a whole line through Qt for every message
        // would take most of the build.
        if (!m_asciiName)
            return m_nameHasReplacement &&
                   QString::fromUtf8(line, length).toCaseFolded().contains(m_utf8Name);
        for (qsizetype i = 0; i < length; ++i) {
            const char c = line[i];
            m_line[size_t(i)] = quint8(c) >= 0x80      ? char(0x80)
                                : c >= 'A' && c <= 'Z' ? char(c + 32)
                                                       : c;
        }
        return std::string_view(m_line).find(m_utf8NameBytes) != std::string_view::npos;
    }

private:
    // A lead byte (0xC2-0xF4) followed by a continuation byte (0x80-0xBF):
    // without such a pair no character of the line is longer than a byte.
    static bool holdsMultiByteCharacter(const char* line, qsizetype length) {
        for (qsizetype i = 0; i + 1 < length; ++i) {
            const quint8 lead = quint8(line[i]);
            if (lead >= 0xC2 && lead <= 0xF4 && (quint8(line[i + 1]) & 0xC0) == 0x80)
                return true;
        }
        return false;
    }

    quint8 m_table[256];
    std::string m_name;
    std::string m_line;
    QString m_utf8Name;
    bool m_asciiName = false;    // m_utf8Name holds ASCII characters alone
    std::string m_utf8NameBytes; // m_utf8Name as bytes, when it is ASCII
    bool m_nameHasReplacement = false;
};

// Removes the file at path, when there is one; false when it stays.
bool removeOld(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void appendRecord(QByteArray& records, qint64 position, quint8 status, int area) {
    char record[IndexRecord::Size];
    IndexRecord::encode(record, position, status, area);
    records.append(record, IndexRecord::Size);
}

// Reports 0, 25, 50, 75 and 100 percent, each once, as the file is consumed.
class Milestones {
public:
    Milestones(const ProgressCallback& callback, qint64 total)
        : m_callback(callback), m_total(total) {}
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

// Finds the messages' 0x01 bytes with memchr in the message file read in
// blocks, so that the build runs near the speed of a plain read and takes
// the same small memory whatever the size of the file. The message file is
// ours for the duration: nothing else of the program writes it while it is
// indexed.
class MessageScanner {
public:
    // A block is as large as the file (and one byte, so that the first read
    // finds its end), at most IndexScanBlockSize.
    explicit MessageScanner(QFile& file)
        : m_file(file), m_block(std::clamp<qint64>(file.size() + 1, 4096, IndexScanBlockSize)) {
        m_storage.resize(m_block);
    }

    // Finds the next 0x01 at or after the scan point; the buffer then holds
    // the rest of its line and the following line (or the end of the file).
    // headerAt is the buffer offset of the byte after 0x01.
    bool nextMessage(qsizetype& headerAt, qsizetype& headerEnd, qsizetype& addressEnd) {
        for (;;) {
            const char* data = m_storage.constData();
            const void* found = std::memchr(data + m_scan, MessageStart, size_t(m_size - m_scan));
            if (!found) {
                if (m_eof)
                    return false;
                m_scan = m_size;
                if (!refill())
                    return false;
                continue;
            }
            const qsizetype at = static_cast<const char*>(found) - data;
            const qsizetype lineEnd = indexOf('\n', at + 1);
            const qsizetype nextEnd = lineEnd < 0 ? -1 : indexOf('\n', lineEnd + 1);
            if (nextEnd < 0 && !m_eof) {
                // The header or the address line goes on in the next block.
                m_scan = at;
                if (!refill())
                    return false;
                continue;
            }
            headerAt = at + 1;
            headerEnd = lineEnd < 0 ? m_size : lineEnd;
            addressEnd = nextEnd < 0 ? m_size : nextEnd;
            // The address line is consumed with the header: scanning goes on
            // with the line after it.
            m_scan = nextEnd < 0 ? m_size : nextEnd + 1;
            return true;
        }
    }

    const char* data() const { return m_storage.constData(); }
    // The file offset (0-based) of a buffer offset.
    qint64 fileOffset(qsizetype at) const { return m_bufferStart + at; }
    qint64 consumed() const { return m_bufferStart + m_scan; }
    bool failed() const { return m_failed; }

private:
    qsizetype indexOf(char c, qsizetype from) const {
        if (from >= m_size)
            return -1;
        const char* data = m_storage.constData();
        const void* found = std::memchr(data + from, c, size_t(m_size - from));
        return found ? static_cast<const char*>(found) - data : -1;
    }

    // Keeps the bytes from the scan point on (the start of a message whose
    // lines go on) and appends the next block. The buffer grows only for
    // lines longer than a block, and keeps its memory, so the reads land in
    // memory that is warm.
    bool refill() {
        const qsizetype kept = m_size - m_scan;
        if (kept > 0 && m_scan > 0)
            std::memmove(m_storage.data(), m_storage.constData() + m_scan, size_t(kept));
        m_bufferStart += m_scan;
        m_scan = 0;
        if (m_storage.size() < kept + m_block)
            m_storage.resize(kept + m_block);
        const qint64 wanted = m_storage.size() - kept;
        const qint64 got = m_file.read(m_storage.data() + kept, wanted);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        m_size = kept + got;
        if (got < wanted)
            m_eof = true;
        return true;
    }

    QFile& m_file;
    const qsizetype m_block;
    QByteArray m_storage; // m_size bytes of it are in use
    qsizetype m_size = 0;
    qint64 m_bufferStart = 0; // file offset of m_storage[0]
    qsizetype m_scan = 0;
    bool m_eof = false;
    bool m_failed = false;
};

} // namespace

FileResult buildIndex(const QString& messageFilePath, const QString& indexFilePath,
                      const CharsetFlags& charset, const QString& userName,
                      const ProgressCallback& progress, const QString& areaNumbersPath) {
    QFile messages(messageFilePath);
    if (!messages.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {cannotRead(messageFilePath)};
    const qint64 fileSize = messages.size();
    if (fileSize > MaxMessageFileSize)
        return {tooLarge(messageFilePath)};
    Milestones milestones(progress, fileSize);
    milestones.reached(0);

    QByteArray records;
    QList<int> areas;
    MessageScanner scanner(messages);
    NameMatcher matcher(charset, userName);
    qsizetype headerAt = 0, headerEnd = 0, addressEnd = 0;
    while (scanner.nextMessage(headerAt, headerEnd, addressEnd)) {
        const char* data = scanner.data();
        const qint64 position = scanner.fileOffset(headerAt) + 1; // 1-based
        // A 0x01 as the last byte opens no message.
        if (position > fileSize)
            break;
        const int area = headerArea(data + headerAt, headerEnd - headerAt);
        quint8 status = 0;
        if (headerEnd < addressEnd &&
            matcher.foundIn(data + headerEnd + 1, addressEnd - headerEnd - 1))
            status = StatusPersonal;
        appendRecord(records, position, status, area);
        areas.append(area);
        milestones.reached(scanner.consumed());
    }
    if (scanner.failed())
        return {cannotRead(messageFilePath)};

    // The index can always be built again from the message file: it is
    // written under a temporary name and put in place by a rename, so that
    // it is whole or not there, but is not forced onto the disk. The full
    // area numbers are written the same way and must belong to the same
    // build. Once both are written, the old index and area numbers are
    // removed, then the new area numbers and last the new index are renamed
    // into place: a kill at any point leaves no index (which the next start
    // builds again) or an index whose area numbers stand beside it. No
    // journal is needed for the pair, and no rename lands on an existing
    // file (which the file system would first force onto the disk).
    FileTransaction areasFile;
    FileTransaction indexFile;
    const bool withAreas = !areaNumbersPath.isEmpty();
    if (withAreas && !areasFile.write(areaNumbersPath, encodeAreaNumbers(areas)).ok())
        return {cannotWrite(areaNumbersPath)};
    if (!indexFile.write(indexFilePath, records).ok())
        return {cannotWrite(indexFilePath)};
    if (!removeOld(indexFilePath) || (withAreas && !removeOld(areaNumbersPath)))
        return {cannotWrite(indexFilePath)};
    if (withAreas && !areasFile.commit().ok())
        return {cannotWrite(areaNumbersPath)};
    if (!indexFile.commit().ok())
        return {cannotWrite(indexFilePath)};
    milestones.reached(fileSize);
    return {};
}

FileValue<MessageIndex> loadIndex(const QString& indexFilePath) {
    QFile file(indexFilePath);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return FileValue<MessageIndex>::failed(ErrorReadingIndex);
    MessageIndex index;
    index.IndexText = text;
    index.MessageCount = int(text.size() / IndexRecordSize);
    return FileValue<MessageIndex>::of(index);
}

std::optional<quint8> changedStatus(quint8 old, quint8 bit) {
    if (old & bit)
        return std::nullopt;
    return quint8(bit | (old & StatusPersonal));
}

FileResult writeStatusBytes(QFile& file, const MessageIndex& index, int first, int last,
                            bool sync) {
    if (first < 1 || last > index.MessageCount || first > last)
        return {};
    const qsizetype from = IndexRecord::statusOffset(first);
    const qsizetype to = IndexRecord::statusOffset(last) + 1; // one past the last status
    const qint64 length = to - from;
    // Seek and write go straight to the file: a buffered write could land
    // after a later seek, and an error would show only at closing.
    if (file.size() < to || !file.seek(from) ||
        file.write(index.IndexText.constData() + from, length) != length || !file.flush() ||
        (sync && !syncToDisk(file)))
        return {cannotWrite(file.fileName())};
    return {};
}

FileResult markRead(MessageIndex& index, int first, int last, const QString& indexFilePath) {
    if (first > last)
        std::swap(first, last);
    first = qMax(first, 1);
    last = qMin(last, index.MessageCount);
    constexpr quint8 Shown = StatusRead | StatusReplied | StatusMoved | StatusDeleted;
    const auto unshown = [&](int r) {
        return !(quint8(index.IndexText.at(IndexRecord::statusOffset(r))) & Shown);
    };
    while (first <= last && !unshown(first))
        ++first;
    while (last >= first && !unshown(last))
        --last;
    if (first > last)
        return {};
    // Marked in place and written from there; the old status bytes of the
    // span (one byte a message, not a copy of the index) are put back when
    // the file does not take them.
    QByteArray& text = index.IndexText;
    std::vector<char> old(size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        const qsizetype at = IndexRecord::statusOffset(r);
        old[size_t(r - first)] = text.at(at);
        if (unshown(r))
            text[at] = char(StatusRead | (quint8(text.at(at)) & StatusPersonal));
    }
    const qsizetype from = IndexRecord::statusOffset(first);
    const qsizetype to = IndexRecord::statusOffset(last);
    QFile file(indexFilePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || file.size() <= to ||
        !file.seek(from) || file.write(text.constData() + from, to - from + 1) != to - from + 1 ||
        !file.flush()) {
        for (int r = first; r <= last; ++r)
            text[IndexRecord::statusOffset(r)] = old[size_t(r - first)];
        return {cannotWrite(indexFilePath)};
    }
    return {};
}

SessionIndexLoad openSessionIndex(const QString& baseDir, const QString& sessionId,
                                  const QString& bbsName, const CharsetFlags& charset,
                                  const QString& userName, const ProgressCallback& progress,
                                  const IniSnapshot* settings) {
    namespace Names = SettingsNames;
    SessionIndexLoad result;
    IniFile ini = settingsFile(baseDir);
    const QString messagePath = resolvePath(baseDir, messageFileName(sessionId));
    const QString indexPath = resolvePath(baseDir, indexFileName(sessionId));
    const QString stored =
        settings ? settings->value(bbsName, Names::IndexStamp.name, Names::IndexStamp.fallback)
                 : ini.read(bbsName, Names::IndexStamp.name, Names::IndexStamp.fallback);

    const bool current = fileExists(indexPath) && !stored.isEmpty() && fileExists(messagePath) &&
                         indexIsCurrent(messagePath, stored);
    if (!current) {
        // Built into a new file that replaces the old one only when complete.
        const FileResult built = buildIndex(messagePath, indexPath, charset, userName, progress,
                                            resolvePath(baseDir, areaNumbersFileName(sessionId)));
        if (!built.ok()) {
            result.messages << built.error;
            result.failed = true;
            return result;
        }
        result.rebuilt = true;
        // Without IndDat the next start builds the index again, and the read
        // marks and the place reached are lost then: the user is told now.
        if (!ini.write(bbsName, {{Names::LastRead.name, QStringLiteral("1")},
                                 {Names::IndexStamp.name, fileStamp(messagePath)}}))
            result.messages << cannotWriteText(ini.path()) + IndexStampLostText;
    }

    FileValue<MessageIndex> load = loadIndex(indexPath);
    if (!load.ok()) {
        result.messages << load.error;
        result.failed = true;
        return result;
    }
    result.index = load.value;

    FileValue<QByteArray> users = loadUsers(baseDir, sessionId);
    if (!users.ok())
        result.messages << users.error;
    result.users = users.value;
    return result;
}

} // namespace palvex
