#include "TextSearch.h"

#include "MessageFileView.h"
#include "packet/Charsets.h"
#include "platform/Desktop.h"

#include <algorithm>
#include <optional>

namespace palvex {

namespace {

bool containsFolded(const QString& field, const QString& foldedText) {
    return field.toCaseFolded().contains(foldedText);
}

// The read marks of the messages passed over, written together.
class PendingMarks {
public:
    PendingMarks(OpenSession& session, Desktop& desktop) : m_session(session), m_desktop(desktop) {}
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
        if (!marked.ok() && !m_reported) {
            m_reported = true;
            m_desktop.messageBox(marked.error, MsgIcon::Exclamation);
        }
    }

private:
    OpenSession& m_session;
    Desktop& m_desktop;
    int m_first = 0;
    int m_last = 0;
    bool m_reported = false;
};

} // namespace

bool messageShows(const ShownMessage& message, const QString& text) {
    const QString folded = text.toCaseFolded();
    // Sender and recipient as the address panel shows them: split where
    // the address line is split.
    const QString& address = message.AddressText;
    const qsizetype senderEnd = address.indexOf(QLatin1String(" ="));
    QString sender = address;
    QString recipient;
    if (senderEnd >= 0) {
        sender = address.left(senderEnd);
        const qsizetype arrow = address.indexOf(QLatin1String(" => "), senderEnd);
        if (arrow >= 0)
            recipient = address.mid(arrow + 4);
    }
    const QString* fields[] = {&message.HeaderText, &message.BodyText, &recipient, &sender,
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
    for (int b = 0; b < 256; ++b)
        m_folded[size_t(b)] = shown[b].unicode();
    const QString folded = text.toCaseFolded();
    m_text.assign(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
    for (char16_t c : m_text)
        m_possible = m_possible && std::find(m_folded.begin(), m_folded.end(), c) != m_folded.end();
    // Horspool's table: a window whose last byte stands for the character at
    // place i of the text (not the last place) moves on so far that the two
    // meet; any other byte moves it on by the whole length.
    const qsizetype m = qsizetype(m_text.size());
    m_shift.fill(m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        for (int b = 0; b < 256; ++b) {
            if (m_folded[size_t(b)] == m_text[size_t(i)])
                m_shift[size_t(b)] = m - 1 - i;
        }
    }
}

bool StoredTextMatcher::matches(const char* data, qsizetype size) const {
    const qsizetype m = qsizetype(m_text.size());
    if (!m_possible || m == 0 || size < m)
        return m == 0;
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    for (qsizetype at = 0; at + m <= size; at += m_shift[bytes[at + m - 1]]) {
        qsizetype j = m - 1;
        while (j >= 0 && m_folded[bytes[at + j]] == m_text[size_t(j)])
            --j;
        if (j < 0)
            return true;
    }
    return false;
}

namespace {

// The search with the hourglass pointer: whether the text was found, no
// value when the reader ended on a damaged index.
std::optional<bool> searchFromCurrent(ReaderModel& model, Desktop& desktop,
                                      const CharsetFlags& charset, const QString& text,
                                      bool forward) {
    BusyPointer busy(desktop);
    OpenSession& session = model.session();
    const MessageIndex& index = session.index();
    const int count = model.messageCount();
    const MessageFileView file(session.messageFilePath());
    const StoredTextMatcher matcher(charset, text);
    PendingMarks marks(session, desktop);

    // A message whose fields could not show the text without MIME decoding
    // or the questions of a long message is settled from its stored bytes.
    const auto passedOver = [&](int n) {
        if (!file.ok())
            return false;
        const qint64 start = index.position(n);
        const qint64 end = n == count ? file.size() + 1 : index.position(n + 1);
        const QByteArray stored = file.span(start, end);
        if (stored.isEmpty() || stored.size() > MaxBodyChars)
            return false;
        if (stored.contains("Mime-Version"))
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

SearchOutcome searchMessages(ReaderModel& model, Desktop& desktop, const CharsetFlags& charset,
                             const QString& text, bool forward) {
    if (!model.isOpen() || text.isEmpty())
        return SearchOutcome::NotFound;
    const std::optional<bool> found = searchFromCurrent(model, desktop, charset, text, forward);
    if (!found)
        return SearchOutcome::ReaderEnded;
    return *found ? SearchOutcome::Found : SearchOutcome::NotFound;
}

QString notFoundText(const QString& text) {
    return text + QStringLiteral("\n\r- tekstiä ei löydy.");
}

} // namespace palvex
