/*
 * Searches the messages of a session for a text, loading only those that may show it.
 * StoredTextMatcher turns the text into byte classes and proposes candidate places in raw bytes,
 * with vector instructions where it can. StoredMessagePass uses it to settle all messages of a
 * file block in one scan, and the search loop asks it about each message in turn. A message it
 * cannot rule out is loaded and its shown fields are tested, which alone decides a find. Messages
 * ruled out are collected as a range and marked read together.
 */
#include "TextSearch.h"

#include "AnsiScreen.h"

#include "MessageFileView.h"
#include "packet/Charsets.h"
#include "packet/OmenMessageFile.h"

#include <algorithm>
#include <bit>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace palvex {

namespace {

// Only field is folded here; foldedText must come folded already, or a capital in it would never
// match.
bool containsFolded(const QString& field, const QString& foldedText) {
    return field.toCaseFolded().contains(foldedText);
}

// Whether the MIME decoding of the reader turns the two characters after
// a "=" into a letter: one of the eight sequences it decodes so.
bool isMimeLetter(uchar high, uchar low) {
    // Only capital hex digits count: =E4 is such a sequence, =e4 and =E9 are not.
    return (high == 'C' && (low == '4' || low == '5')) ||
           (high == 'D' && (low == '6' || low == 'C')) ||
           (high == 'E' && (low == '4' || low == '5')) ||
           (high == 'F' && (low == '6' || low == 'C'));
}

// How common a character is in ordinary Finnish and English text, in
// characters a thousand, roughly: the matcher looks first for the rarest
// of the text.
int commonness(QChar c) {
    // Expects a folded character, as capitals have no row of their own. A poor estimate costs
    // speed but no finds, because the chosen places only propose candidates and matchesAt compares
    // the whole text.
    static constexpr quint8 letters[26] = {100, 8,  10, 15, 85, 8,  10, 25, 90, 15, 45, 55, 30,
                                           80,  60, 18, 1,  35, 70, 85, 45, 20, 5,  1,  17, 1};
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return letters[u - 'a'];
    if (u == ' ')
        return 160;
    if (u == u'ä')
        return 35;
    if (u == '\r' || u == '\n' || u == '.' || u == ',')
        return 20;
    if (u == u'ö' || (u >= '0' && u <= '9'))
        return 5;
    return 3;
}

// The read marks of the messages passed over, written together.
class PendingMarks {
public:
    explicit PendingMarks(OpenSession& session) : m_session(session) {}
    void add(int n) {
        // Only the ends of the range are kept, so the numbers added between two writes must follow
        // one another. Zero can mean an empty range because messages count from 1. In a backward
        // search m_first is the higher number.
        if (!m_first)
            m_first = n;
        m_last = n;
    }
    void write() {
        if (!m_first)
            return;
        const FileResult marked = m_session.markRead(m_first, m_last);
        // The range is cleared even when writing failed, so the next one starts afresh, and a
        // second write without an add does nothing.
        m_first = m_last = 0;
        if (!marked.ok() && m_failure.isEmpty())
            m_failure = marked.error;
    }
    // The first failure to write them.
    const QString& failure() const { return m_failure; }

private:
    OpenSession& m_session;
    int m_first = 0;
    int m_last = 0;
    QString m_failure;
};

} // namespace

bool messageShows(const ShownMessage& message, const QString& text) {
    const QString folded = text.toCaseFolded();
    // Sender and recipient as the address panel shows them: split where
    // the address line is split.
    const AddressParts<QString> address = splitAddress(message.AddressText);
    const QString& sender = address.sender;
    const QString& recipient = address.recipient;
    // The text as read, without the escape codes of an ANSI message.
    const QString body = withoutAnsi(message.BodyText);
    const QString* fields[] = {&message.HeaderText, &body, &recipient, &sender,
                               &message.SubjectText};
    // Each field is tested by itself, so a text running from the end of one into the start of
    // another is not found.
    for (const QString* field : fields) {
        if (containsFolded(*field, folded))
            return true;
    }
    return false;
}

StoredTextMatcher::StoredTextMatcher(const CharsetFlags& charset, const QString& text,
                                     QByteArrayView alsoAt) {
    WideScan& wide = m_wide;
    for (const char b : alsoAt) {
        const uchar u = uchar(b);
        // A byte given twice is counted once. Beyond two different bytes the wide scan has no
        // room, and usable turns it off in favour of the byte loop.
        if (!m_also[u] && wide.also < 2)
            wide.alsoBytes[size_t(wide.also)] = u;
        wide.also += m_also[u] ? 0 : 1;
        m_also[u] = true;
    }
    wide.usable = wide.also <= 2;
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    const QString shown = bbsTextToDisplay(charset, bytes).toCaseFolded();
    const QString folded = text.toCaseFolded();
    QString characters; // the text's own characters, each once
    // The text "Abba" folds to "abba", its own characters are "ab" and m_text becomes 1, 2, 2, 1.
    for (const QChar c : folded) {
        if (!characters.contains(c))
            characters += c;
        // Classes are bytes: a text of more characters is looked for in
        // the loaded fields of every message.
        if (characters.size() > 255) {
            m_everywhere = true;
            m_text.clear();
            return;
        }
        m_text.push_back(quint8(characters.indexOf(c) + 1));
    }
    // A character not in the text gives -1 + 1 = 0. Both cases of a letter fold to one character
    // and so share a class.
    for (int b = 0; b < 256; ++b)
        m_class[size_t(b)] = quint8(characters.indexOf(shown[b]) + 1);
    // The bytes of each class.
    std::vector<QByteArray> members(size_t(characters.size()) + 1);
    for (int b = 0; b < 256; ++b)
        members[m_class[size_t(b)]].append(char(b));
    // A character that no byte shows cannot stand in a message in the BBS's set. The text is then
    // impossible there, though a UTF-8 message may still hold it.
    for (const quint8 c : m_text)
        m_possible = m_possible && !members[c].isEmpty();
    if (m_text.empty() || !m_possible)
        return;

    // The two rarest places whose characters are shown by at most four
    // bytes each (one place for a text of one character).
    const qsizetype m = qsizetype(m_text.size());
    qsizetype chosen[2] = {-1, -1};
    // The second round skips the place taken by the first; ties go to the earlier place. In
    // "kissa", with at most four bytes for each letter, k (45) at place 0 is taken first, then the
    // first s (70) at place 2.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < m; ++i) {
            if (i == chosen[0] || members[m_text[size_t(i)]].size() > 4)
                continue;
            if (chosen[round] < 0 || commonness(characters[m_text[size_t(i)] - 1]) <
                                         commonness(characters[m_text[size_t(chosen[round])] - 1]))
                chosen[round] = i;
        }
    }
    // With one usable place, both comparisons look at the same place, which keeps the scan free of
    // a special case.
    if (chosen[1] < 0)
        chosen[1] = chosen[0];
    if (chosen[0] < 0) {
        wide.usable = false; // every character has many bytes: compared a byte at a time
        return;
    }
    wide.text = true;
    for (size_t r = 0; r < 2; ++r) {
        wide.at[r] = chosen[r];
        const QByteArray& of = members[m_text[size_t(chosen[r])]];
        const uchar first = uchar(of[0]);
        // For k the bytes are 0x4B and 0x6B, which differ in 0x20 alone. Or-ing that bit into a
        // message byte gives 0x6B for these two and for no other, so one comparison is exact.
        if (of.size() == 2 && (first ^ uchar(of[1])) == 0x20) {
            wide.fold[r] = 0x20;
            wide.one[r] = true;
            wide.bytes[r].fill(first | 0x20);
        } else {
            wide.one[r] = of.size() == 1;
            // Fewer than four bytes are repeated to fill the row: three bytes A, B, C become A, B,
            // C, A. An unfilled zero would match NUL bytes.
            for (size_t k = 0; k < 4; ++k)
                wide.bytes[r][k] = uchar(of[qsizetype(k) % of.size()]);
        }
    }
}

bool StoredTextMatcher::matchesAt(const uchar* bytes, qsizetype at, qsizetype to) const {
    if (m_everywhere || m_text.empty())
        return true;
    const qsizetype m = qsizetype(m_text.size());
    // The length is checked first, so that the loop never reads at or past to.
    if (!m_possible || to - at < m)
        return false;
    for (qsizetype j = 0; j < m; ++j) {
        if (m_class[bytes[at + j]] != m_text[size_t(j)])
            return false;
    }
    return true;
}

qsizetype StoredTextMatcher::slowCandidate(const uchar* bytes, qsizetype from, qsizetype to) const {
    const qsizetype m = qsizetype(m_text.size());
    const bool text = m_possible && !m_text.empty();
    // Both places are 0 when none was chosen for the wide scan, so the first character is then
    // compared twice. They are always below the text's length, which keeps the reads before to.
    const qsizetype first = m_wide.at[0];
    const qsizetype second = m_wide.at[1];
    for (qsizetype at = from; at < to; ++at) {
        if (m_also[bytes[at]])
            return at;
        if (text && to - at >= m && m_class[bytes[at + first]] == m_text[size_t(first)] &&
            m_class[bytes[at + second]] == m_text[size_t(second)])
            return at;
    }
    return to;
}

// The text's places are compared 16 places at a time with SSE2, 32 with
// AVX2 where the processor has it: no searcher of Qt or the standard
// library compares bytes by a class table, and a look-up of each place of
// a block is several times slower than reading the block.
namespace {

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define PALVEX_SCAN_SSE2 1

// Returns the first hit, or -1 after moving at past the blocks it has covered, so that the caller
// goes on from there with a narrower scan. A hit is only a candidate: two places of the text were
// compared, and the whole text may not even fit before to.
template <bool One0, bool One1>
qsizetype scan16(const StoredTextMatcher::WideScan& w, const uchar* bytes, qsizetype& at,
                 qsizetype to) {
    const auto splat = [](uchar b) { return _mm_set1_epi8(char(b)); };
    const auto load = [&](qsizetype i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    };
    const __m128i also0 = splat(w.alsoBytes[0]);
    // With a single byte the first is repeated; the unset second entry is zero and would report
    // each NUL byte.
    const __m128i also1 = splat(w.alsoBytes[w.also > 1 ? 1 : 0]);
    const __m128i fold0 = splat(w.fold[0]), fold1 = splat(w.fold[1]);
    const __m128i a0 = splat(w.bytes[0][0]), a1 = splat(w.bytes[0][1]), a2 = splat(w.bytes[0][2]),
                  a3 = splat(w.bytes[0][3]);
    const __m128i b0 = splat(w.bytes[1][0]), b1 = splat(w.bytes[1][1]), b2 = splat(w.bytes[1][2]),
                  b3 = splat(w.bytes[1][3]);
    const auto shows = [](__m128i v, __m128i x0, __m128i x1, __m128i x2, __m128i x3, bool one) {
        if (one)
            return _mm_cmpeq_epi8(v, x0);
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, x0), _mm_cmpeq_epi8(v, x1)),
                            _mm_or_si128(_mm_cmpeq_epi8(v, x2), _mm_cmpeq_epi8(v, x3)));
    };
    // The farther place is loaded as 16 bytes too. With places 0 and 6, reach is 22, and the last
    // load covers at + 6 to at + 21, still before to.
    const qsizetype reach = std::max(w.at[0], w.at[1]) + 16;
    for (; to - at >= reach; at += 16) {
        __m128i hit = _mm_setzero_si128();
        if (w.also > 0) {
            const __m128i here = load(at);
            hit = _mm_or_si128(_mm_cmpeq_epi8(here, also0), _mm_cmpeq_epi8(here, also1));
        }
        if (w.text) {
            const __m128i first = _mm_or_si128(load(at + w.at[0]), fold0);
            const __m128i second = _mm_or_si128(load(at + w.at[1]), fold1);
            // Lane i of both loads belongs to a text beginning at at + i, so the and keeps just
            // the beginnings where both characters stand.
            hit = _mm_or_si128(hit, _mm_and_si128(shows(first, a0, a1, a2, a3, One0),
                                                  shows(second, b0, b1, b2, b3, One1)));
        }
        // Bit i of the mask is lane i: a mask of binary 1000 has three trailing zeros and gives at
        // + 3.
        if (const int bits = _mm_movemask_epi8(hit))
            return at + std::countr_zero(unsigned(bits));
    }
    return -1;
}
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define PALVEX_SCAN_AVX2 1

// Functions with this target may run only after hasAvx2 has said yes; on a processor without AVX2
// their instructions are illegal.
[[gnu::target("avx2")]] inline __m256i splat32(uchar b) {
    return _mm256_set1_epi8(char(b));
}
[[gnu::target("avx2")]] inline __m256i load32(const uchar* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
template <bool One> [[gnu::target("avx2")]] inline __m256i shows32(__m256i v, const __m256i* x) {
    if (One)
        return _mm256_cmpeq_epi8(v, x[0]);
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, x[0]), _mm256_cmpeq_epi8(v, x[1])),
                           _mm256_or_si256(_mm256_cmpeq_epi8(v, x[2]), _mm256_cmpeq_epi8(v, x[3])));
}

// The same scan as scan16 in steps of 32, with the same contract for at and the result.
template <bool One0, bool One1>
[[gnu::target("avx2")]] qsizetype scan32(const StoredTextMatcher::WideScan& w, const uchar* bytes,
                                         qsizetype& at, qsizetype to) {
    const __m256i also0 = splat32(w.alsoBytes[0]);
    const __m256i also1 = splat32(w.alsoBytes[w.also > 1 ? 1 : 0]);
    const __m256i fold0 = splat32(w.fold[0]), fold1 = splat32(w.fold[1]);
    const __m256i a[4] = {splat32(w.bytes[0][0]), splat32(w.bytes[0][1]), splat32(w.bytes[0][2]),
                          splat32(w.bytes[0][3])};
    const __m256i b[4] = {splat32(w.bytes[1][0]), splat32(w.bytes[1][1]), splat32(w.bytes[1][2]),
                          splat32(w.bytes[1][3])};
    const qsizetype reach = std::max(w.at[0], w.at[1]) + 32;
    for (; to - at >= reach; at += 32) {
        __m256i hit = _mm256_setzero_si256();
        if (w.also > 0) {
            const __m256i here = load32(bytes + at);
            hit = _mm256_or_si256(_mm256_cmpeq_epi8(here, also0), _mm256_cmpeq_epi8(here, also1));
        }
        if (w.text) {
            const __m256i first = _mm256_or_si256(load32(bytes + at + w.at[0]), fold0);
            const __m256i second = _mm256_or_si256(load32(bytes + at + w.at[1]), fold1);
            hit = _mm256_or_si256(
                hit, _mm256_and_si256(shows32<One0>(first, a), shows32<One1>(second, b)));
        }
        // A hit in the last lane makes the int negative, so it is tested against zero and counted
        // as unsigned.
        if (const int bits = _mm256_movemask_epi8(hit))
            return at + std::countr_zero(unsigned(bits));
    }
    return -1;
}

bool hasAvx2() {
    // The processor is asked once, at the first call, as candidate runs for every place the scans
    // stop at.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

qsizetype StoredTextMatcher::candidate(const uchar* bytes, qsizetype from, qsizetype to) const {
    if (from >= to)
        return to;
    // There is nothing to compare, so each place is a candidate.
    if (m_everywhere || m_text.empty())
        return from;
    const WideScan& w = m_wide;
    // An impossible text still needs the scan, for the bytes of alsoAt alone.
    if (w.usable && (w.text || !m_possible)) {
        // Bit 0 tells that the first place needs one comparison, bit 1 the second. Choosing the
        // template here keeps that test out of the block loop.
        const int shape = (w.one[0] ? 1 : 0) | (w.one[1] ? 2 : 0);
        qsizetype found = -1;
#ifdef PALVEX_SCAN_AVX2
        if (hasAvx2()) {
            found = shape == 3   ? scan32<true, true>(w, bytes, from, to)
                    : shape == 1 ? scan32<true, false>(w, bytes, from, to)
                    : shape == 2 ? scan32<false, true>(w, bytes, from, to)
                                 : scan32<false, false>(w, bytes, from, to);
            if (found >= 0)
                return found;
        }
#endif
#ifdef PALVEX_SCAN_SSE2
        // Each scan moves from onwards and the next takes over. For 100 bytes and places 0 and 6,
        // scan32 stops at 64, scan16 at 80, and the byte loop does the last 20.
        found = shape == 3   ? scan16<true, true>(w, bytes, from, to)
                : shape == 1 ? scan16<true, false>(w, bytes, from, to)
                : shape == 2 ? scan16<false, true>(w, bytes, from, to)
                             : scan16<false, false>(w, bytes, from, to);
        if (found >= 0)
            return found;
#endif
    }
    return slowCandidate(bytes, from, to);
}

bool StoredTextMatcher::matches(const char* data, qsizetype size) const {
    if (m_text.empty() || m_everywhere)
        return true;
    if (!m_possible || size < qsizetype(m_text.size()))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    // A candidate that fails the full comparison moves the search on by one byte only, since the
    // text may begin at the next.
    for (qsizetype at = 0; (at = candidate(bytes, at, size)) < size; ++at) {
        if (matchesAt(bytes, at, size))
            return true;
    }
    return false;
}

// The two extra bytes, escape and "=", are as many as the wide scan can take.
StoredMessagePass::StoredMessagePass(ReaderModel& model, const CharsetFlags& charset,
                                     const QString& text, qint64 blockBytes)
    : m_model(model), m_file(model.session().messageFilePath(), blockBytes),
      m_matcher(charset, text, "\x1b="), m_folded(text.toCaseFolded()) {}

bool StoredMessagePass::passedOver(int n) {
    // Messages next to each other usually share a block, so most calls just read m_passed. The
    // settled run reaches to both sides of n, which serves backward searches as well.
    if (n < m_first || n >= m_first + int(m_passed.size()))
        settle(n);
    return n >= m_first && n < m_first + int(m_passed.size()) && m_passed[size_t(n - m_first)];
}

// Settles n and every other message wholly in the block read for it, on
// one scan of the block.
void StoredMessagePass::settle(int n) {
    m_first = n;
    // Until the scan has proved otherwise n is not passed over, so each early return leads to its
    // being loaded.
    m_passed.assign(1, false);
    const MessageIndex& index = m_model.index();
    const int count = m_model.messageCount();
    if (!m_file.ok() || n < 1 || n > count || m_file.message(index, n).isEmpty())
        return; // loaded, to be told what is wrong with it
    // Positions count from 1 and an end is the position after the last byte: the last message of a
    // 500-byte file ends at 501.
    const auto end = [&](int k) { return k == count ? m_file.size() + 1 : index.position(k + 1); };
    const qint64 blockStart = m_file.blockPosition();
    const qint64 blockEnd = blockStart + m_file.block().size();
    // Where each message of the run begins, and the end of the last: the
    // messages before n and after it that lie wholly in the block.
    std::vector<qint64>& bounds = m_bounds;
    bounds.clear();
    int first = n;
    for (qint64 after = index.position(n); first > 1; --first) {
        const qint64 before = index.position(first - 1);
        // A start that does not lie before the next one ends the run, so a disordered index never
        // gives a message of negative length.
        if (before < blockStart || before >= after)
            break;
        bounds.push_back(before);
        after = before;
    }
    std::reverse(bounds.begin(), bounds.end());
    bounds.push_back(index.position(n));
    bounds.push_back(end(n));
    int last = n;
    for (; last < count; ++last) {
        const qint64 next = end(last + 1);
        if (next > blockEnd || next <= bounds.back())
            break;
        bounds.push_back(next);
    }
    // For messages 3 to 7, bounds holds six positions: message k begins at bounds[k - first] and
    // ends at bounds[k - first + 1].
    m_first = first;
    m_passed.assign(size_t(last - first + 1), true);
    std::vector<bool> utf8(m_passed.size());
    for (int k = first; k <= last; ++k)
        utf8[size_t(k - first)] = m_model.isUtf8(k);

    const auto* bytes = reinterpret_cast<const uchar*>(m_file.block().data());
    const auto offset = [&](qint64 position) { return qsizetype(position - blockStart); };
    const qsizetype scanEnd = offset(bounds.back());
    int k = first;
    qsizetype kEnd = offset(bounds[1]);
    for (qsizetype at = offset(bounds[0]);;) {
        at = m_matcher.candidate(bytes, at, scanEnd);
        if (at >= scanEnd)
            break;
        // Candidates come in ascending order, so k only moves forward, over any messages without a
        // candidate.
        while (at >= kEnd)
            kEnd = offset(bounds[size_t(++k - first + 1)]);
        // An escape code or a MIME letter: the message is shown decoded.
        const bool load =
            (bytes[at] == 0x1b && kEnd - at >= 2 && bytes[at + 1] == '[') ||
            (bytes[at] == '=' && kEnd - at >= 3 && isMimeLetter(bytes[at + 1], bytes[at + 2])) ||
            (!utf8[size_t(k - first)] && m_matcher.matchesAt(bytes, at, kEnd));
        if (load) {
            m_passed[size_t(k - first)] = false;
            // One reason to load is enough, so the rest of the message is skipped.
            at = kEnd;
        } else {
            ++at;
        }
    }
    // A UTF-8 message's fields are pieces of its decoded text.
    for (k = first; k <= last; ++k) {
        // Messages already due for loading are not decoded.
        if (utf8[size_t(k - first)] && m_passed[size_t(k - first)]) {
            const qsizetype from = offset(bounds[size_t(k - first)]);
            const QString decoded = QString::fromUtf8(reinterpret_cast<const char*>(bytes) + from,
                                                      offset(bounds[size_t(k - first + 1)]) - from);
            m_passed[size_t(k - first)] = !containsFolded(decoded, m_folded);
        }
    }
}

namespace {

// The search: whether the text was found, no value when the reader ended
// on a damaged index.
std::optional<bool> searchFromCurrent(ReaderModel& model, PendingMarks& marks,
                                      const CharsetFlags& charset, const QString& text,
                                      bool forward) {
    const int count = model.messageCount();
    StoredMessagePass pass(model, charset, text);

    bool found = false;
    // The current message is examined first, so repeating a search without moving on finds the
    // same message again.
    int n = model.CurrentMessage;
    for (;;) {
        if (pass.passedOver(n)) {
            marks.add(n);
        } else {
            // The marks are written before loading because a failed load returns at once and would
            // lose them. It also ends the range, as the loaded message is not added to it.
            marks.write();
            if (!model.loadMessage(n))
                return std::nullopt;
            if (messageShows(model.message(), text)) {
                found = true;
                break;
            }
        }
        n += forward ? 1 : -1;
        if (n < 1 || n > count) {
            // Past either end n is 0 or count + 1; it is brought back to the first or last
            // message, which is then loaded below.
            n = qBound(1, n, count);
            break;
        }
    }
    marks.write();
    // The stopping message may have been passed over and never loaded, so the model could still
    // hold another one.
    if (!model.loadMessage(n))
        return std::nullopt;
    return found;
}

} // namespace

SearchResult searchMessages(ReaderModel& model, const CharsetFlags& charset, const QString& text,
                            bool forward) {
    // An empty text would be found in every message; like a closed reader, it gives the default
    // result, NotFound, and marks nothing.
    if (!model.isOpen() || text.isEmpty())
        return {};
    // It outlives the search, so a failure to write marks is reported whatever the outcome, even
    // when the reader ended.
    PendingMarks marks(model.session());
    const std::optional<bool> found = searchFromCurrent(model, marks, charset, text, forward);
    SearchResult result;
    result.outcome = !found   ? SearchOutcome::ReaderEnded
                     : *found ? SearchOutcome::Found
                              : SearchOutcome::NotFound;
    result.markFailure = marks.failure();
    return result;
}

QString notFoundText(const QString& text) {
    return text + QStringLiteral("\n\r- tekstiä ei löydy.");
}

} // namespace palvex
