#include "TextSearch.h"

#include "AnsiScreen.h"

#include "MessageFileView.h"
#include "packet/Charsets.h"
#include "packet/OmenMessageFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace palvex {

namespace {

bool containsFolded(const QString& field, const QString& foldedText) {
    return field.toCaseFolded().contains(foldedText);
}

// Whether the MIME decoding of the reader would change the text: it holds
// one of the eight sequences the decoding turns into letters.
bool hasMimeLetter(const QByteArray& text) {
    const char* at = text.constData();
    const char* end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '=', size_t(end - at)))) &&
           end - at >= 3) {
        const char high = at[1];
        const char low = at[2];
        if ((high == 'C' && (low == '4' || low == '5')) ||
            (high == 'D' && (low == '6' || low == 'C')) ||
            (high == 'E' && (low == '4' || low == '5')) ||
            (high == 'F' && (low == '6' || low == 'C')))
            return true;
        ++at;
    }
    return false;
}

// Whether an ANSI escape ("ESC [") is in text: an escape byte is rare, so
// the bytes are passed over by memchr.
bool hasAnsiCode(const QByteArray& text) {
    const char* at = text.constData();
    const char* end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\x1b', size_t(end - at)))) &&
           end - at >= 2) {
        if (at[1] == '[')
            return true;
        ++at;
    }
    return false;
}

// The read marks of the messages passed over, written together.
class PendingMarks {
public:
    explicit PendingMarks(OpenSession& session) : m_session(session) {}
    void add(int n) {
        if (!m_first)
            m_first = n;
        m_last = n;
    }
    void write() {
        if (!m_first)
            return;
        const FileResult marked = m_session.markRead(m_first, m_last);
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
    for (const QString* field : fields) {
        if (containsFolded(*field, folded))
            return true;
    }
    return false;
}

StoredTextMatcher::StoredTextMatcher(const CharsetFlags& charset, const QString& text) {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    const QString shown = bbsTextToDisplay(charset, bytes).toCaseFolded();
    const QString folded = text.toCaseFolded();
    // Classes and shifts are bytes: a longer text is looked for in the
    // loaded fields of every message.
    if (folded.size() > 255) {
        m_everywhere = true;
        return;
    }
    QString characters; // the text's own characters, each once
    for (const QChar c : folded) {
        if (!characters.contains(c))
            characters += c;
        m_text.push_back(quint8(characters.indexOf(c) + 1));
    }
    for (int b = 0; b < 256; ++b)
        m_class[size_t(b)] = quint8(characters.indexOf(shown[b]) + 1);
    for (const quint8 c : m_text)
        m_possible = m_possible && std::find(m_class.begin(), m_class.end(), c) != m_class.end();

    const qsizetype m = qsizetype(m_text.size());
    if (m < 2)
        return;
    // The bytes of each class, to fill the table by pairs of classes.
    std::vector<std::vector<quint8>> members(size_t(characters.size()) + 1);
    for (int b = 0; b < 256; ++b)
        members[m_class[size_t(b)]].push_back(quint8(b));
    m_shift.assign(65536, quint8(m - 1));
    for (qsizetype i = 0; i + 1 < m; ++i) {
        for (const quint8 first : members[m_text[size_t(i)]])
            for (const quint8 second : members[m_text[size_t(i + 1)]])
                m_shift[size_t(first) << 8 | second] = quint8(m - 2 - i);
    }
}

bool StoredTextMatcher::matches(const char* data, qsizetype size) const {
    const qsizetype m = qsizetype(m_text.size());
    if (m == 0 || m_everywhere)
        return true;
    if (!m_possible || size < m)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    const auto placeMatches = [&](qsizetype at) {
        for (qsizetype j = 0; j < m; ++j) {
            if (m_class[bytes[at + j]] != m_text[size_t(j)])
                return false;
        }
        return true;
    };
    if (m == 1) {
        for (qsizetype at = 0; at < size; ++at) {
            if (m_class[bytes[at]] == m_text[0])
                return true;
        }
        return false;
    }
    // The window [at, at + m) moves on by the pair of bytes at its end; a
    // pair that ends the text puts the window on a possible place.
    for (qsizetype at = 0; at + m <= size;) {
        const quint8 shift = m_shift[size_t(bytes[at + m - 2]) << 8 | bytes[at + m - 1]];
        if (shift == 0) {
            if (placeMatches(at))
                return true;
            ++at;
        } else {
            at += shift;
        }
    }
    return false;
}

namespace {

// The search: whether the text was found, no value when the reader ended
// on a damaged index.
std::optional<bool> searchFromCurrent(ReaderModel& model, PendingMarks& marks,
                                      const CharsetFlags& charset, const QString& text,
                                      bool forward) {
    OpenSession& session = model.session();
    const MessageIndex& index = session.index();
    const int count = model.messageCount();
    const MessageFileView file(session.messageFilePath());
    const StoredTextMatcher matcher(charset, text);
    // A message whose text the MIME decoding would not change is settled
    // from its stored bytes, whatever its length.
    const auto passedOver = [&](int n) {
        if (!file.ok())
            return false;
        const qint64 start = index.position(n);
        const qint64 end = n == count ? file.size() + 1 : index.position(n + 1);
        const QByteArray stored = file.span(start, end);
        if (stored.isEmpty())
            return false;
        // An ANSI message is searched without its codes, as it is drawn.
        if (hasMimeLetter(stored) || hasAnsiCode(stored))
            return false;
        return !matcher.matches(stored.constData(), stored.size());
    };

    bool found = false;
    int n = model.CurrentMessage;
    for (;;) {
        if (passedOver(n)) {
            marks.add(n);
        } else {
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
            n = qBound(1, n, count);
            break;
        }
    }
    marks.write();
    if (!model.loadMessage(n))
        return std::nullopt;
    return found;
}

} // namespace

SearchResult searchMessages(ReaderModel& model, const CharsetFlags& charset, const QString& text,
                            bool forward) {
    if (!model.isOpen() || text.isEmpty())
        return {};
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
