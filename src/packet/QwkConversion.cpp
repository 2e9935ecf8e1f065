#include "QwkConversion.h"

#include "IniFile.h"
#include "ProgramState.h"
#include "QwkHeaderBlock.h"
#include "QwkeLines.h"
#include "SessionFileNames.h"
#include "SessionFiles.h"
#include "SystemFile.h"
#include "TextBytes.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <QtCore/qalgorithms.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace palvex {

namespace {

constexpr int BlockSize = QwkBlockSize;
constexpr char LineSeparator = char(227);
constexpr quint8 PublicAreaFlags = 9;  // writable and public
constexpr quint8 PrivateAreaFlags = 5; // writable and private

// The header line shows the month in Finnish, as the rest of the program.
const char* const MonthNames[12] = {"tam", "hel", "maa", "huh", "tou", "kes",
                                    "hei", "elo", "syy", "lok", "mar", "jou"};

QString failed(const QString& what) {
    return what + QStringLiteral("\n\nQWK-paketista ei tehty istuntoa.");
}

QString qwkDir(const QString& baseDir) {
    return resolvePath(baseDir, ProgramState::QwkSubdir);
}

// Header fields and conference names go into the message file with every
// byte below 32 made a blank, so that none of them can start a line or a
// message there.
QByteArray blankControls(QByteArray text) {
    for (char& c : text) {
        if (quint8(c) < 32)
            c = ' ';
    }
    return text;
}

// A header field as it goes into the message file: no control bytes, no
// blanks around it.
QByteArray cleanField(const QByteArray& field) {
    const bool hasControl =
        std::any_of(field.begin(), field.end(), [](char c) { return quint8(c) < 32; });
    return hasControl ? blankControls(field).trimmed() : field.trimmed();
}

// A field without the bytes up to the blank around it: cleanField's result
// for a field without control bytes inside, without a copy.
QByteArrayView trimmedView(QByteArrayView field) {
    qsizetype from = 0;
    qsizetype to = field.size();
    while (from < to && quint8(field[from]) <= ' ')
        ++from;
    while (to > from && quint8(field[to - 1]) <= ' ')
        --to;
    return field.sliced(from, to - from);
}

bool hasControlByte(QByteArrayView field) {
    return std::any_of(field.begin(), field.end(), [](char c) { return quint8(c) < 32; });
}

// The digits at the start of a field; -1 when it does not start with one.
int leadingNumber(QByteArrayView field) {
    int value = 0;
    int digits = 0;
    for (char c : field) {
        if (c < '0' || c > '9' || digits == 9)
            break;
        value = value * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

// True when text is a whole number, blanks around it allowed.
bool isWholeNumber(const QByteArray& text, int* value) {
    const QByteArray t = text.trimmed();
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

// NEWMSG is built in a buffer and written in chunks. The buffer is written
// out as soon as it holds a chunk; below that there is room for a header
// line and one piece of text, whose bytes may all become CR LF.
constexpr qsizetype TextPiece = 32 * 1024;

class OutputBuffer {
public:
    static constexpr qsizetype Chunk = 1 << 20;
    static constexpr qsizetype Capacity = Chunk + 2 * TextPiece + 4 * 1024;
    OutputBuffer() : m_data(new char[Capacity]) {}

    void put(const char* p, qsizetype n) {
        Q_ASSERT(m_used + n <= Capacity);
        if (n == 0) // an empty field has no data pointer
            return;
        std::memcpy(m_data.get() + m_used, p, size_t(n));
        m_used += n;
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) { m_data[m_used++] = c; }
    void putBlanks(qsizetype n) {
        Q_ASSERT(m_used + n <= Capacity);
        std::memset(m_data.get() + m_used, ' ', size_t(n));
        m_used += n;
    }
    bool full() const { return m_used >= Chunk; }
    // Writes what is buffered; false when it could not be written.
    bool writeTo(QFile& file) {
        const bool ok = file.write(m_data.get(), m_used) == m_used;
        m_used = 0;
        return ok;
    }

private:
    std::unique_ptr<char[]> m_data;
    qsizetype m_used = 0;
};

// Puts a header field into the buffer as cleanField gives it, without
// making a copy of it first: the bytes below 32 become blanks and the
// blanks around it are left out.
void putField(OutputBuffer& out, QByteArrayView field) {
    qsizetype from = 0;
    qsizetype to = field.size();
    while (from < to && quint8(field[from]) <= ' ')
        ++from;
    while (to > from && quint8(field[to - 1]) <= ' ')
        --to;
    for (qsizetype i = from; i < to; ++i)
        out.put(quint8(field[i]) < 32 ? ' ' : field[i]);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Appends "d-mmm-yy" from the cleaned date field "mm-dd-yy"; the field as
// it stands when it is no date.
void appendDate(OutputBuffer& out, QByteArrayView date) {
    // Bytes from..from+n-1 of the field, as many as it has.
    auto part = [&date](qsizetype from, qsizetype n) {
        const QByteArrayView field(date);
        return from >= field.size() ? QByteArrayView()
                                    : field.sliced(from, std::min(n, field.size() - from));
    };
    const int month = leadingNumber(part(0, 2).trimmed());
    const int day = leadingNumber(part(3, 2).trimmed());
    const QByteArrayView year = part(6, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || year.size() != 2 || !isDigit(year[0]) ||
        !isDigit(year[1])) {
        out.put(date);
        return;
    }
    if (day >= 10)
        out.put(char('0' + day / 10));
    out.put(char('0' + day % 10));
    out.put('-');
    out.put(MonthNames[month - 1]);
    out.put('-');
    out.put(year);
}

// Turns the text blocks of one message into its lines in NEWMSG, piece by
// piece, however long the message is. The bytes 1, 2 and 3 are the message
// file's own structure, so none of them may pass: a colour code (Chr$(1)
// and the character after it) is removed, except that a 227 after it still
// ends a line; the others become blanks. NUL bytes are dropped. A 26 stays:
// only the file's last byte ends it (the reader finds every message by the
// index and ends the last at its Chr$(3)), and in the PC set a 26 inside a
// text is the arrow "→".
// Each 227 ends a line with CR LF; what follows the last one (the blank
// filling of the last block, or an unclosed last line) is ended with
// Chr$(3), and stands as 128 blanks when it is empty.
class TextConverter {
public:
    void append(OutputBuffer& out, const char* p, qsizetype size) {
        const char* const end = p + size;
        if (m_inCode)
            p = endCode(out, p, end);
        while (p < end) {
            const char* const run = p;
            p = findSpecial(p, end);
            if (p > run) {
                out.put(run, p - run);
                m_lineOpen = true;
            }
            if (p == end)
                break;
            switch (*p++) {
            case '\0':
                break;
            case '\x01':
                p = endCode(out, p, end);
                break;
            case LineSeparator:
                endLine(out);
                break;
            default: // 2, 3
                out.put(' ');
                m_lineOpen = true;
            }
        }
    }

    void finish(OutputBuffer& out) {
        if (!m_lineOpen)
            out.putBlanks(BlockSize);
        out.put('\x03');
        m_inCode = false;
        m_lineOpen = false;
    }

private:
    static constexpr std::array<bool, 256> Special = [] {
        std::array<bool, 256> special{};
        for (const int c : {0, 1, 2, 3, 227})
            special[c] = true;
        return special;
    }();

    // The first byte from p on that is not copied as it is; end when none.
    // Eight bytes at a time: most texts hold one such byte in some sixty.
    static const char* findSpecial(const char* p, const char* const end) {
#ifdef __SSE2__
        // Sixteen bytes at a time where the processor has the instructions:
        // the place of the first such byte comes out of one mask.
        const __m128i low = _mm_set1_epi8(3);
        const __m128i separator = _mm_set1_epi8(LineSeparator);
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Bytes 0-3: the unsigned minimum with 3 equals the byte.
            const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, low), bytes),
                                              _mm_cmpeq_epi8(bytes, separator));
            const int mask = _mm_movemask_epi8(hits);
            if (mask)
                return p + qCountTrailingZeroBits(quint32(mask));
        }
#endif
        for (;;) {
            while (end - p >= 8 && !mayHoldSpecial(p))
                p += 8;
            const char* const stop = std::min(end, p + 8);
            while (p < stop && !Special[quint8(*p)])
                ++p;
            if (p < stop || p == end)
                return p;
        }
    }
    // False only when none of the eight bytes at p is below 4 or 227.
    static bool mayHoldSpecial(const char* p) {
        constexpr quint64 Ones = 0x0101010101010101ULL;
        constexpr quint64 Highs = 0x8080808080808080ULL;
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        auto below = [](quint64 w, quint64 n) { return (w - n * Ones) & ~w & Highs; };
        return below(word, 4) | below(word ^ (quint8(LineSeparator) * Ones), 1);
    }

    // After a Chr$(1): drops the code's character (NUL bytes do not count),
    // which may be in the next piece; a 227 still ends the line.
    const char* endCode(OutputBuffer& out, const char* p, const char* end) {
        while (p < end && *p == '\0')
            ++p;
        m_inCode = p == end;
        if (m_inCode)
            return p;
        if (*p == LineSeparator)
            endLine(out);
        return p + 1;
    }
    void endLine(OutputBuffer& out) {
        out.put("\r\n", 2);
        m_lineOpen = false;
    }

    bool m_inCode = false;   // a Chr$(1) waits for its character
    bool m_lineOpen = false; // something was written since the last line end
};

QByteArrayView statusMark(char status) {
    switch (status) {
    case ' ':
        return "()";
    case '-':
        return "(R)";
    case '*':
        return "(P)";
    case '+':
        return "(PR)";
    default:
        return QByteArrayView();
    }
}

// The area part of a header line: the number with its leading blank for
// non-negative values, ":", the name and two blanks.
QByteArray areaLabel(int number, const QByteArray& name) {
    return numberText(qint64(number)).toLatin1() + ':' + name + "  ";
}

// The notes of a packet that was cut short: the messages before the cut
// were converted, the rest is missing.
QString cutInMessageNote(const QByteArray& number, qint64 headerBlock) {
    return QStringLiteral("QWK-paketti on vajaa: tiedosto %1 loppuu kesken viestin %2 "
                          "(otsikko lohkossa %3). Sitä edeltävät viestit ovat istunnossa; "
                          "viesti %2 ja sen jälkeiset viestit puuttuvat.")
        .arg(QwkMessagesFileName, QString::fromLatin1(number), QString::number(headerBlock));
}

QString cutInHeaderNote(qint64 headerBlock) {
    return QStringLiteral("QWK-paketti on vajaa: tiedosto %1 loppuu kesken viestin otsikon "
                          "(lohko %2). Sitä edeltävät viestit ovat istunnossa; sen jälkeiset "
                          "viestit puuttuvat.")
        .arg(QwkMessagesFileName)
        .arg(headerBlock);
}

// A piece shorter than a block at the end of messages.dat is a header cut
// short, unless it only holds the filling some programs leave at the end
// of a file (blanks, NUL bytes, an end-of-file character).
bool isCutHeader(QByteArrayView rest) {
    for (char c : rest) {
        if (c != ' ' && c != '\0' && c != '\x1a')
            return true;
    }
    return false;
}

struct Conference {
    int number = 0;
    QByteArray name;
    QByteArray label; // areaLabel of the header line
};

// messages.dat read in large pieces and handed out in blocks.
class BlockReader {
public:
    explicit BlockReader(QFile& file) : m_file(file), m_buffer(ReadChunk, '\0') {}

    // The next n bytes (at most ReadChunk), or nullptr when fewer are left.
    const char* take(qint64 n) {
        if (m_end - m_begin < n && !fill(n))
            return nullptr;
        const char* p = m_buffer.constData() + m_begin;
        m_begin += n;
        m_position += n;
        return p;
    }
    qint64 position() const { return m_position; }
    bool failed() const { return m_failed; }
    // What is left at the end of the file after take has found too little.
    QByteArrayView rest() const {
        return QByteArrayView(m_buffer.constData() + m_begin, m_end - m_begin);
    }

private:
    static constexpr qint64 ReadChunk = 1 << 20;

    bool fill(qint64 n) {
        const qint64 left = m_end - m_begin;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(left));
        m_begin = 0;
        m_end = left;
        while (m_end < n) {
            const qint64 got = m_file.read(m_buffer.data() + m_end, ReadChunk - m_end);
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                return false;
            m_end += got;
        }
        return true;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    qint64 m_position = 0;
    bool m_failed = false;
};

// Deletes everything in the QWK work directory.
void emptyDirectory(const QString& dir) {
    if (!directoryExists(dir))
        return;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

class Converter {
public:
    Converter(const QString& baseDir, const QString& sessionId,
              const QwkConversionProgress& progress)
        : m_baseDir(baseDir), m_id(sessionId), m_progress(progress) {}

    QwkConversionResult run();

private:
    QString readControl();
    QString convertMessages(const QString& messagesPath, const QString& target);
    int conferenceOf(const QwkHeaderBlock& header) const;
    void appendHeader(OutputBuffer& out, const QwkHeaderBlock& header);

    const QString m_baseDir;
    const QString m_id;
    const QwkConversionProgress& m_progress;
    // The session files, written under temporary names and put in place
    // together when the whole packet has converted.
    FileTransaction m_files;
    QwkConversionResult m_result;

    QList<QByteArray> m_control;
    QList<Conference> m_conferences;
    QHash<int, int> m_conferenceIndex; // number -> first entry with it
    QList<quint8> m_areaFlags;
};

QString Converter::readControl() {
    const QString path = findPath(qwkDir(m_baseDir), QwkControlFileName);
    if (path.isEmpty())
        return QStringLiteral("QWK-paketista puuttuu tiedosto %1.").arg(QwkControlFileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkControlFileName);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkControlFileName);
    m_control = splitLines(bytes);

    if (m_control.size() < 11)
        return QStringLiteral("Tiedosto %1 on vajaa: siinä on %2 riviä, mutta konferenssien "
                              "määrän pitäisi olla rivillä 11.")
            .arg(QwkControlFileName)
            .arg(m_control.size());
    int highest = 0;
    if (!isWholeNumber(m_control[10], &highest) || highest < -1)
        return QStringLiteral("Tiedoston %1 rivillä 11 pitäisi olla konferenssien määrä, mutta "
                              "siinä on \"%2\".")
            .arg(QwkControlFileName, QString::fromLatin1(m_control[10]));
    const qsizetype listed = (m_control.size() - 11) / 2;
    if (listed < qsizetype(highest) + 1)
        return QStringLiteral("Tiedosto %1 päättyy kesken konferenssiluettelon: rivin 11 mukaan "
                              "konferensseja on %2, mutta luettelossa on vain %3.")
            .arg(QwkControlFileName)
            .arg(highest + 1)
            .arg(listed);

    for (int i = 0; i <= highest; ++i) {
        Conference c;
        c.number = int(parseInteger(QString::fromLatin1(m_control[11 + 2 * i])));
        c.name = blankControls(m_control[12 + 2 * i].left(MaxAreaNameLength));
        c.label = areaLabel(c.number, c.name);
        if (!m_conferenceIndex.contains(c.number))
            m_conferenceIndex.insert(c.number, i);
        m_conferences.append(c);
        m_areaFlags.append(PublicAreaFlags);
    }
    return QString();
}

// The conference number is unsigned (0-65535). Some old doors write the
// number in its low byte alone and a blank in the high byte, which would
// read as 8192 more: such a number is taken as the low byte when only that
// names a conference of control.dat.
int Converter::conferenceOf(const QwkHeaderBlock& header) const {
    const int number = header.conference;
    const int low = number & 0xFF;
    if ((number >> 8) == ' ' && !m_conferenceIndex.contains(number) &&
        m_conferenceIndex.contains(low))
        return low;
    return number;
}

void Converter::appendHeader(OutputBuffer& out, const QwkHeaderBlock& header) {
    const int conference = conferenceOf(header);
    const auto found = m_conferenceIndex.constFind(conference);
    const bool known = found != m_conferenceIndex.constEnd();
    const char status = header.status;

    // A private message makes its area a private one.
    if ((status == '*' || status == '+') && known)
        m_areaFlags[found.value()] = PrivateAreaFlags;

    out.put('\x01');
    out.put('#');
    putField(out, header.number);
    out.put("  ");
    if (known)
        out.put(m_conferences[found.value()].label);
    else
        out.put(areaLabel(conference, "Tuntematon"));
    if (hasControlByte(header.date))
        appendDate(out, cleanField(header.date));
    else
        appendDate(out, trimmedView(header.date));
    out.put("  ");
    putField(out, header.time);
    out.put("  ");
    // A control byte inside the field makes a blank there: no "0" then.
    const QByteArrayView reference = trimmedView(header.reference);
    if (reference.isEmpty() || reference == "0") {
        out.put("(-/-)  ");
    } else {
        out.put('(');
        putField(out, header.reference);
        out.put("/-)  ");
    }
    out.put(statusMark(status));
    out.put("\r\n");
    putField(out, header.sender);
    out.put(" => ");
    putField(out, header.recipient);
    out.put("\r\nSubj: ");
    putField(out, header.subject);
    out.put('\x02');
}

// Writes NEWMSG under its temporary name; target is its real path. A
// packet cut short keeps the messages before the cut, and the result's
// note tells the user where it ends.
QString Converter::convertMessages(const QString& messagesPath, const QString& target) {
    const QString readError =
        QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkMessagesFileName);
    QFile in(messagesPath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return readError;
    const qint64 size = in.size();
    if (size < BlockSize)
        return QStringLiteral("Tiedosto %1 on vajaa: siinä ei ole yhtään kokonaista 128 tavun "
                              "lohkoa.")
            .arg(QwkMessagesFileName);
    QFile out(m_files.stage(target));
    const QString writeError = cannotWriteText(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writeError;

    BlockReader reader(in);
    const char* block = reader.take(BlockSize);
    if (!block)
        return readError;
    m_result.producer = cleanField(QByteArray(block, BlockSize));
    if (m_progress.producerFound)
        m_progress.producerFound(m_result.producer);

    OutputBuffer chunk;
    TextConverter text;
    QwkHeaderBlock header; // its fields keep their memory from block to block
    int shownPercent = -1;
    for (;;) {
        const qint64 at = reader.position();
        block = reader.take(BlockSize);
        if (!block) {
            if (!reader.failed() && isCutHeader(reader.rest()))
                m_result.note = cutInHeaderNote(at / BlockSize);
            break;
        }
        decodeQwkHeaderBlock(QByteArrayView(block, BlockSize), header);
        // A block count of 0 or one that is no number ends the messages. It
        // is tested before the header is written, so that the file never
        // ends in a message without its text and Chr$(3), and a private mark
        // in such a block changes no area.
        const int blocks = leadingNumber(trimmedView(header.blockCount));
        if (blocks <= 0)
            break;
        const qint64 textSize = qint64(blocks - 1) * BlockSize;
        if (at + BlockSize + textSize > size) {
            m_result.note = cutInMessageNote(cleanField(header.number), at / BlockSize);
            break;
        }

        // The first piece of the text is read before the header is written:
        // its head may carry the longer forms of the header's fields.
        QwkHeaderBlock shown = header;
        qint64 left = textSize;
        qint64 piece = std::min<qint64>(left, TextPiece);
        const char* data = piece > 0 ? reader.take(piece) : nullptr;
        if (piece > 0 && !data)
            return readError;
        qsizetype skipped = 0;
        if (piece > 0) {
            const QwkeFields longer =
                readQwkeLines(QByteArray::fromRawData(data, piece), header.recipient, header.sender,
                              header.subject);
            shown.recipient = longer.to;
            shown.sender = longer.from;
            shown.subject = longer.subject;
            skipped = longer.textStart;
        }
        appendHeader(chunk, shown);
        while (left > 0) {
            text.append(chunk, data + skipped, piece - skipped);
            skipped = 0;
            left -= piece;
            if (chunk.full() && !chunk.writeTo(out))
                return writeError;
            if (left == 0)
                break;
            piece = std::min<qint64>(left, TextPiece);
            data = reader.take(piece);
            if (!data)
                return readError;
        }
        text.finish(chunk);
        ++m_result.messageCount;

        if (chunk.full() && !chunk.writeTo(out))
            return writeError;
        const int percent = int(reader.position() * 100 / size);
        if (percent > shownPercent) {
            shownPercent = percent;
            if (m_progress.percentDone)
                m_progress.percentDone(percent);
        }
    }
    if (reader.failed())
        return readError;
    chunk.put('\x1a');
    if (!chunk.writeTo(out))
        return writeError;
    out.close();
    if (out.error() != QFileDevice::NoError)
        return writeError;
    if (m_progress.percentDone && shownPercent < 100)
        m_progress.percentDone(100);
    return QString();
}

QwkConversionResult Converter::run() {
    QString error = readControl();
    if (!error.isEmpty()) {
        m_result.error = failed(error);
        return m_result;
    }
    if (!isUsableSessionId(m_id)) {
        m_result.error =
            failed(QStringLiteral("QWK-paketin BBS-tunnuksesta (%1, rivi 5: \"%2\") "
                                  "ei saatu istunnolle kelvollista tunnusta.")
                       .arg(QwkControlFileName, QString::fromLatin1(m_control.value(4).trimmed())));
        return m_result;
    }
    const QString dir = qwkDir(m_baseDir);
    const QString messagesPath = findPath(dir, QwkMessagesFileName);
    if (messagesPath.isEmpty()) {
        m_result.error =
            failed(QStringLiteral("QWK-paketista puuttuu tiedosto %1.").arg(QwkMessagesFileName));
        return m_result;
    }

    // NEWMSG first: it is the long part, and its errors stop everything.
    error = convertMessages(messagesPath, messageFilePath(m_baseDir, m_id));
    if (!error.isEmpty()) {
        m_result.error = failed(error);
        return m_result;
    }

    SystemFileContents system;
    system.bbsName = m_control[0].trimmed().left(MaxBbsNameLength);
    for (int i = 0; i < m_conferences.size(); ++i)
        system.areas.append({m_conferences[i].number, m_areaFlags[i], m_conferences[i].name});
    m_result.bbsName = system.bbsName;

    const QByteArray line5 = m_control[4];
    const qsizetype comma = line5.indexOf(',');
    const QByteArray bbsId = comma < 0 ? QByteArray() : line5.mid(comma + 1).trimmed();
    // The sysop's name is line 4 up to its first comma, or the whole line.
    const QByteArray line4 = m_control[3];
    const qsizetype sysopEnd = line4.indexOf(',');
    const QByteArray sysop = (sysopEnd < 0 ? line4 : line4.left(sysopEnd)).trimmed();
    const QByteArray info = "ORIGIN:" + bbsId + "\r\nSYSOP:" + sysop +
                            "\r\nC_SET:\r\nMSGNUM:\r\nCHAINS:\r\nSELECT:OFF\r\n";

    const QString newFiles = findPath(dir, QwkNewFilesFileName);
    if (!newFiles.isEmpty()) {
        const FileResult copied =
            m_files.copy(newFiles, resolvePath(m_baseDir, newFilesFileName(m_id)));
        if (!copied.ok()) {
            m_result.error = failed(copied.error);
            return m_result;
        }
    }
    const QList<QPair<QString, QByteArray>> smallFiles = {
        {infoFilePath(m_baseDir, m_id), info},
        // Last: the session is listed by its SYSTEM file.
        {systemFilePath(m_baseDir, m_id), encodeSystemFile(system)},
    };
    for (const auto& [target, bytes] : smallFiles) {
        const FileResult written = m_files.write(target, bytes);
        if (!written.ok()) {
            m_result.error = failed(written.error);
            return m_result;
        }
    }

    // The section is the name the session is listed under, the one every
    // later command reads.
    using namespace SettingsNames;
    IniFile ini = settingsFile(m_baseDir);
    if (!ini.write(
            QString::fromLatin1(system.bbsName),
            {{QwkDoor.name, QString::fromLatin1(m_result.producer)},
             {QwkUsed.name, BoolTrue},
             {QwkeDoor.name, findPath(dir, QwkeDoorFileName).isEmpty() ? BoolFalse : BoolTrue},
             {LastUsedMode.name, LastUsedQwk}})) {
        m_result.error = failed(SettingsWriteFailed);
        return m_result;
    }

    const FileResult placed = m_files.commit();
    if (!placed.ok())
        m_result.error = failed(placed.error);
    return m_result;
}

} // namespace

QByteArray controlLine(const QString& baseDir, int n) {
    const QString path = findPath(qwkDir(baseDir), QwkControlFileName);
    if (path.isEmpty() || n < 1)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return splitLines(file.readAll()).value(n - 1);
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

QString qwkControlBbsId(const QString& baseDir) {
    const QByteArray line = controlLine(baseDir, 5);
    const qsizetype comma = line.indexOf(',');
    return QString::fromLatin1(comma < 0 ? line : line.mid(comma + 1)).trimmed();
}

QString makeQwkSessionId(const QString& baseDir) {
    QString id = qwkControlBbsId(baseDir);
    if (id.isEmpty())
        return QString();
    if (id.size() < 2)
        id.prepend(QLatin1Char('0'));
    else if (id.size() > 2)
        id = id.left(1) + id.right(1);
    return isUsableSessionId(id) ? id : QString();
}

QwkConversionResult convertQwkPacket(const QString& baseDir, const QString& sessionId,
                                     const QwkConversionProgress& progress) {
    QwkConversionResult result = Converter(baseDir, sessionId, progress).run();
    emptyQwkDirectory(baseDir);
    return result;
}

void emptyQwkDirectory(const QString& baseDir) {
    emptyDirectory(qwkDir(baseDir));
}

} // namespace palvex
