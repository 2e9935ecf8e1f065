/*
 * Locates control.dat in the packet's work directory, derives the conference index and a
 * two-character session id from it, and hands out messages.dat in pieces. A single line can be
 * fetched straight from disk, while parsing the bytes fills QwkControl, whose index later resolves
 * the conference number of a header block. QwkBlockReader serves both files and memory from one
 * buffer, which it refills only when a request needs more than the buffer still holds.
 */
#include "QwkPacket.h"

#include "OmenMessageFile.h"
#include "SessionFileNames.h"
#include "TextBytes.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace palvex {

namespace {

// True when text is a whole number, blanks around it allowed.
bool isWholeNumber(const QByteArray& text, int* value) {
    const QByteArray t = text.trimmed();
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

} // namespace

int qwkFieldNumber(QByteArrayView field) {
    int value = 0;
    int digits = 0;
    // Nine digits reach at most 999999999, which fits an int, so a tenth ends the loop:
    // "1234567890" gives 123456789. Parsing stops at the first other character: "12 x" gives 12,
    // but " 12" gives -1, so padded fields have to be trimmed before the call.
    for (char c : field) {
        if (c < '0' || c > '9' || digits == 9)
            break;
        value = value * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

QString qwkPacketDir(const QString& baseDir) {
    return resolvePath(baseDir, QwkDirectoryName);
}

QByteArray controlLine(const QString& baseDir, int n) {
    const QString path = findPath(qwkPacketDir(baseDir), QwkControlFileName);
    if (path.isEmpty() || n < 1)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The lines up to the one asked for, as splitLines reads them: a
    // control.dat lists every conference of the BBS, thousands of lines.
    const QByteArray bytes = file.readAll();
    qsizetype at = 0;
    QByteArrayView line;
    for (int i = 0; i < n; ++i) {
        if (!takeLine(bytes, at, line))
            return QByteArray();
    }
    if (line.endsWith('\r'))
        line.chop(1);
    // The line is a view into bytes, which is destroyed on return, so the caller gets a copy.
    return line.toByteArray();
}

bool isUsableSessionId(const QString& id) {
    if (id.size() != 2)
        return false;
    for (QChar c : id) {
        // Printable ASCII without the characters that mean something in a
        // path or a file pattern, nor the "." that ends the id in a name.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F ||
            QStringLiteral("/\\:*?\"<>|.").contains(c))
            return false;
    }
    return true;
}

namespace {

QString bbsIdOfLine(const QByteArray& line) {
    const qsizetype comma = line.indexOf(',');
    return QString::fromLatin1(comma < 0 ? line : line.mid(comma + 1)).trimmed();
}

// "A" becomes "0A" and "MYBBS" becomes "MS". The check runs on the result, because the picked
// characters may still be unusable: "A.B." would give "A.", so it yields an empty id.
QString sessionIdOf(QString id) {
    if (id.isEmpty())
        return QString();
    if (id.size() < 2)
        id.prepend(QLatin1Char('0'));
    else if (id.size() > 2)
        id = id.left(1) + id.right(1);
    return isUsableSessionId(id) ? id : QString();
}

} // namespace

QString qwkControlBbsId(const QString& baseDir) {
    return bbsIdOfLine(controlLine(baseDir, 5));
}

QString qwkControlBbsIdOf(const QByteArray& control) {
    return bbsIdOfLine(splitLines(control).value(4));
}

QString makeQwkSessionId(const QString& baseDir) {
    return sessionIdOf(qwkControlBbsId(baseDir));
}

QString qwkSessionIdOf(const QByteArray& control) {
    return sessionIdOf(qwkControlBbsIdOf(control));
}

void emptyQwkDirectory(const QString& baseDir) {
    // The standard library's walk takes each entry's type from the listing
    // itself, where QDir asks the file system about every entry once more:
    // the walk is run after every conversion. A link is removed, never
    // followed; what cannot be removed stays.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(QFileInfo(qwkPacketDir(baseDir)).filesystemFilePath(), error);
    // Only a failure of the walk itself ends the loop. Errors on a single entry go to a separate
    // code, so one file that cannot be removed does not keep the later ones from being deleted.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        // is_directory follows links, so a link to a directory passes the first test; the second
        // sends it to the plain remove, which deletes the link alone.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            fs::remove_all(entry->path(), ignored);
        else
            fs::remove(entry->path(), ignored);
    }
}

QByteArray QwkControl::bbsId() const {
    const QByteArray line5 = line(5);
    const qsizetype comma = line5.indexOf(',');
    // Without a comma this is empty, whereas qwkControlBbsId takes the whole line; the two are not
    // interchangeable.
    return comma < 0 ? QByteArray() : line5.mid(comma + 1).trimmed();
}

QByteArray QwkControl::sysop() const {
    const QByteArray line4 = line(4);
    const qsizetype end = line4.indexOf(',');
    return (end < 0 ? line4 : line4.left(end)).trimmed();
}

int QwkControl::conferenceOf(const QwkHeaderBlock& header) const {
    const int number = header.conference;
    const int low = number & 0xFF;
    // A blank is 32, so conference 5 written by such a door arrives as 32 * 256 + 5 = 8197. It
    // becomes 5 only if control.dat lists 5 and does not list 8197.
    if ((number >> 8) == ' ' && !m_index.contains(number) && m_index.contains(low))
        return low;
    return number;
}

FileValue<QwkControl> readQwkControl(const QString& baseDir) {
    using Result = FileValue<QwkControl>;
    const QString path = findPath(qwkPacketDir(baseDir), QwkControlFileName);
    if (path.isEmpty())
        return Result::failed(
            QStringLiteral("QWK-paketista puuttuu tiedosto %1.").arg(QwkControlFileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failed(
            QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkControlFileName));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so a partial read would otherwise pass as a
    // short control.dat.
    if (file.error() != QFileDevice::NoError)
        return Result::failed(
            QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkControlFileName));
    return parseQwkControl(bytes);
}

FileValue<QwkControl> parseQwkControl(const QByteArray& bytes) {
    using Result = FileValue<QwkControl>;
    QwkControl control;
    control.lines = splitLines(bytes);
    const QList<QByteArray>& lines = control.lines;

    if (lines.size() < 11)
        return Result::failed(
            QStringLiteral("Tiedosto %1 on vajaa: siinä on %2 riviä, mutta konferenssien "
                           "määrän pitäisi olla rivillä 11.")
                .arg(QwkControlFileName)
                .arg(lines.size()));
    int highest = 0;
    if (!isWholeNumber(lines[10], &highest) || highest < -1)
        return Result::failed(
            QStringLiteral("Tiedoston %1 rivillä 11 pitäisi olla konferenssien määrä, mutta "
                           "siinä on \"%2\".")
                .arg(QwkControlFileName, QString::fromLatin1(lines[10])));
    const qsizetype listed = (lines.size() - 11) / 2;
    if (listed < qsizetype(highest) + 1)
        return Result::failed(
            QStringLiteral("Tiedosto %1 päättyy kesken konferenssiluettelon: rivin 11 mukaan "
                           "konferensseja on %2, mutta luettelossa on vain %3.")
                .arg(QwkControlFileName)
                .arg(highest + 1)
                .arg(listed));

    for (int i = 0; i <= highest; ++i) {
        QwkConference c;
        c.number = int(parseInteger(QString::fromLatin1(lines[11 + 2 * i])));
        c.name = lines[12 + 2 * i];
        // A repeated number stays in conferences, but the index keeps pointing to its first entry.
        if (!control.m_index.contains(c.number))
            control.m_index.insert(c.number, i);
        control.conferences.append(c);
    }
    return Result::of(std::move(control));
}

int messageBlockCount(const QwkHeaderBlock& header) {
    // The field is trimmed because qwkFieldNumber does not skip leading blanks; a field without a
    // number gives -1, which also ends the messages.
    return qwkFieldNumber(trimmedField(header.blockCount));
}

QwkBlockReader::QwkBlockReader(QIODevice& file)
    : m_file(&file),
      m_buffer(std::clamp<qint64>(file.size(), QwkBlockSize, ReadChunk), Qt::Uninitialized) {}

QwkBlockReader::QwkBlockReader(const QByteArray& bytes) : m_buffer(bytes), m_end(bytes.size()) {}

// The pointer leads into the buffer and holds until a later take has to refill it. On failure
// neither the position nor the unread bytes are consumed, so rest() can still show them.
const char* QwkBlockReader::take(qint64 n) {
    if (m_end - m_begin < n && !fill(n))
        return nullptr;
    const char* p = m_buffer.constData() + m_begin;
    m_begin += n;
    m_position += n;
    return p;
}

bool QwkBlockReader::restIsCutHeader() const {
    for (char c : rest()) {
        if (c != ' ' && c != '\0' && c != '\x1a')
            return true;
    }
    return false;
}

bool QwkBlockReader::fill(qint64 n) {
    if (!m_file)
        return false; // all of it is in the buffer from the start
    // Unread bytes move to the front so that a request spanning two reads comes out contiguous:
    // with 300 bytes left and 1280 asked for, the 300 are kept and new data follows them. The
    // ranges may overlap, hence memmove.
    const qint64 left = m_end - m_begin;
    std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(left));
    m_begin = 0;
    m_end = left;
    while (m_end < n) {
        const qint64 got = m_file->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got < 0)
            m_failed = true;
        // A read may return less than asked, so the loop goes on until n bytes are there. Zero
        // means the end of the data; only a negative result marks the reader as failed.
        if (got <= 0)
            return false;
        m_end += got;
    }
    return true;
}

} // namespace palvex
