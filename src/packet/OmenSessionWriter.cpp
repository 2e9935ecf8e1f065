#include "OmenSessionWriter.h"

#include "QwkHeaderBlock.h"
#include "QwkPacket.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <QtCore/qalgorithms.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace palvex {

namespace {

constexpr char LineSeparator = char(227);
// Some BBS programs turn only a CR LF into 227 and leave a bare LF in the
// text: it ends a line too.
constexpr char BareLineFeed = '\n';

// The header line shows the month in Finnish, as the rest of the program.
const char* const MonthNames[12] = {"tam", "hel", "maa", "huh", "tou", "kes",
                                    "hei", "elo", "syy", "lok", "mar", "jou"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray blankControls(QByteArray text) {
    for (char& c : text) {
        if (quint8(c) < 32)
            c = ' ';
    }
    return text;
}

QByteArray cleanHeaderField(const QByteArray& field) {
    const bool hasControl =
        std::any_of(field.begin(), field.end(), [](char c) { return quint8(c) < 32; });
    return hasControl ? blankControls(field).trimmed() : field.trimmed();
}

QByteArrayView statusMark(char qwkStatus) {
    switch (qwkStatus) {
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

QByteArrayView headerDate(QByteArrayView date, std::array<char, 16>& room) {
    // Bytes from..from+n-1 of the field, as many as it has.
    auto part = [&date](qsizetype from, qsizetype n) {
        return from >= date.size() ? QByteArrayView()
                                   : date.sliced(from, std::min(n, date.size() - from));
    };
    const int month = qwkFieldNumber(part(0, 2).trimmed());
    const int day = qwkFieldNumber(part(3, 2).trimmed());
    const QByteArrayView year = part(6, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || year.size() != 2 || !isDigit(year[0]) ||
        !isDigit(year[1]))
        return date;
    qsizetype n = 0;
    if (day >= 10)
        room[size_t(n++)] = char('0' + day / 10);
    room[size_t(n++)] = char('0' + day % 10);
    room[size_t(n++)] = '-';
    for (const char* m = MonthNames[month - 1]; *m; ++m)
        room[size_t(n++)] = *m;
    room[size_t(n++)] = '-';
    room[size_t(n++)] = year[0];
    room[size_t(n++)] = year[1];
    return QByteArrayView(room.data(), n);
}

QByteArray qwkSessionInfoText(const QByteArray& bbsId, const QByteArray& sysop) {
    return "ORIGIN:" + bbsId + "\r\nSYSOP:" + sysop +
           "\r\nC_SET:\r\nMSGNUM:\r\nCHAINS:\r\nSELECT:OFF\r\n";
}

// The buffer is written out as soon as it holds a chunk; above that there
// is room for a header line and one piece of text, whose bytes may all
// become CR LF. A field longer than any header line (the question of a
// poll is as long as VOTING.DAT has it) makes the buffer grow.
class MessageFileWriter::Buffer {
public:
    static constexpr qsizetype LargestChunk = 1 << 20;
    static constexpr qsizetype Room = 2 * TextPiece + 4 * 1024;
    explicit Buffer(qint64 sourceSize)
        : m_chunk(qsizetype(std::clamp<qint64>(sourceSize, QwkBlockSize, LargestChunk))),
          // A small packet's pieces of text are no larger than the packet:
          // the room grows when a poll's text is larger still.
          m_capacity(m_chunk + std::min(Room, 2 * m_chunk + 4 * 1024)),
          m_data(new char[size_t(m_capacity)]) {}

    void put(const char* p, qsizetype n) {
        if (n == 0) // an empty field has no data pointer
            return;
        reserve(n);
        std::memcpy(m_data.get() + m_used, p, size_t(n));
        m_used += n;
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) {
        reserve(1);
        m_data[m_used++] = c;
    }
    void putBlanks(qsizetype n) {
        reserve(n);
        std::memset(m_data.get() + m_used, ' ', size_t(n));
        m_used += n;
    }
    bool full() const { return m_used >= m_chunk; }
    // Writes what is buffered; false when it could not be written.
    bool writeTo(QFile& file) {
        const bool ok = file.write(m_data.get(), m_used) == m_used;
        m_written += m_used;
        m_used = 0;
        return ok;
    }
    qint64 position() const { return m_written + m_used; }

private:
    void reserve(qsizetype n) {
        if (m_used + n <= m_capacity)
            return;
        m_capacity = std::max(2 * m_capacity, m_used + n);
        std::unique_ptr<char[]> larger(new char[size_t(m_capacity)]);
        std::memcpy(larger.get(), m_data.get(), size_t(m_used));
        m_data = std::move(larger);
    }

    const qsizetype m_chunk;
    qsizetype m_capacity;
    std::unique_ptr<char[]> m_data;
    qsizetype m_used = 0;
    qint64 m_written = 0;
};

// Turns the text blocks of one message into its lines, piece by piece.
class MessageFileWriter::TextLines {
public:
    void append(Buffer& out, const char* p, qsizetype size) {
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
            case MessageStart:
                p = endCode(out, p, end);
                break;
            case LineSeparator:
                // In a UTF-8 text 227 is the lead byte of a character.
                if (m_utf8) {
                    out.put(LineSeparator);
                    m_lineOpen = true;
                } else {
                    endLine(out);
                }
                break;
            case BareLineFeed:
                endLine(out);
                break;
            default: // HeaderEnd, TextEnd
                out.put(' ');
                m_lineOpen = true;
            }
        }
    }

    void finish(Buffer& out) {
        if (!m_lineOpen)
            out.putBlanks(QwkBlockSize);
        out.put(TextEnd);
        m_inCode = false;
        m_lineOpen = false;
    }

    void setUtf8(bool utf8) { m_utf8 = utf8; }

private:
    static constexpr std::array<bool, 256> Special = [] {
        std::array<bool, 256> special{};
        for (const int c : {0, 1, 2, 3, 10, 227})
            special[size_t(c)] = true;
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
        const __m128i lineFeed = _mm_set1_epi8(BareLineFeed);
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Bytes 0-3: the unsigned minimum with 3 equals the byte.
            const __m128i hits = _mm_or_si128(
                _mm_cmpeq_epi8(_mm_min_epu8(bytes, low), bytes),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, separator), _mm_cmpeq_epi8(bytes, lineFeed)));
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
    // False only when none of the eight bytes at p is below 4, 10 or 227.
    static bool mayHoldSpecial(const char* p) {
        constexpr quint64 Ones = 0x0101010101010101ULL;
        constexpr quint64 Highs = 0x8080808080808080ULL;
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        auto below = [](quint64 w, quint64 n) { return (w - n * Ones) & ~w & Highs; };
        return below(word, 4) | below(word ^ (quint8(LineSeparator) * Ones), 1) |
               below(word ^ (quint8(BareLineFeed) * Ones), 1);
    }

    // After a 0x01: drops the code's character (NUL bytes do not count),
    // which may be in the next piece; a 227 or a bare LF still ends the line.
    const char* endCode(Buffer& out, const char* p, const char* end) {
        while (p < end && *p == '\0')
            ++p;
        m_inCode = p == end;
        if (m_inCode)
            return p;
        if ((*p == LineSeparator && !m_utf8) || *p == BareLineFeed)
            endLine(out);
        return p + 1;
    }
    void endLine(Buffer& out) {
        out.put(LineEnd);
        m_lineOpen = false;
    }

    bool m_inCode = false;   // a 0x01 waits for its character
    bool m_lineOpen = false; // something was written since the last line end
    bool m_utf8 = false;     // the text is UTF-8: only LF ends a line
};

MessageFileWriter::MessageFileWriter(QFile& file, qint64 sourceSize)
    : m_file(file), m_buffer(std::make_unique<Buffer>(sourceSize)),
      m_text(std::make_unique<TextLines>()) {}

MessageFileWriter::~MessageFileWriter() = default;

void MessageFileWriter::putHeader(const MessageHeaderFields& fields) {
    writeMessageHeader(*m_buffer, fields);
}

qint64 MessageFileWriter::position() const {
    return m_buffer->position();
}

void MessageFileWriter::putText(const char* p, qsizetype size) {
    Q_ASSERT(size <= TextPiece);
    m_text->append(*m_buffer, p, size);
}

void MessageFileWriter::setUtf8Text(bool utf8) {
    m_text->setUtf8(utf8);
}

void MessageFileWriter::endText() {
    m_text->finish(*m_buffer);
}

bool MessageFileWriter::writeWhenFull() {
    return !m_buffer->full() || m_buffer->writeTo(m_file);
}

bool MessageFileWriter::finish() {
    m_buffer->put(FileEnd);
    return m_buffer->writeTo(m_file);
}

} // namespace palvex
