#include "QwkHeadersFile.h"

#include "Charsets.h"
#include "TextBytes.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>

namespace palvex {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The offset a section's name gives: hexadecimal digits alone, in either
// letter case.
std::optional<qint64> sectionOffset(QByteArrayView name) {
    if (name.isEmpty() || name.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (char c : name) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

bool hasControlByte(QByteArrayView value) {
    return std::any_of(value.begin(), value.end(), [](char c) { return quint8(c) < 32; });
}

// A value as a header may show it: in the PC set when the section's values
// are UTF-8 and it holds more than ASCII, empty when it cannot stand there.
QByteArray headerValue(QByteArrayView value, bool utf8) {
    if (value.isEmpty() || value.size() > MaxQwkHeadersValue || hasControlByte(value))
        return QByteArray();
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return quint8(c) < 128; });
    if (!utf8 || ascii)
        return value.toByteArray();
    const QString text = QString::fromUtf8(value);
    for (QChar c : text) {
        if (c.unicode() > 0xFF || c == QChar::ReplacementCharacter)
            return QByteArray();
    }
    return toPc(text.toLatin1());
}

// The keys of one section as they are met; the first of each counts.
class Section {
public:
    explicit Section(QwkHeadersEntry& entry) : m_entry(entry) {}

    // A key and its value; usable is false for a value that took a line
    // end with it.
    void put(QByteArrayView key, QByteArrayView value, bool usable) {
        const QByteArray name = key.toByteArray().toLower();
        if (m_seen.contains(name))
            return;
        m_seen.insert(name);
        if (!usable)
            return;
        if (name == "utf8")
            m_entry.utf8 = value.compare("true", Qt::CaseInsensitive) == 0;
        else if (name == "format")
            m_entry.fixedFormat = value.compare("fixed", Qt::CaseInsensitive) == 0;
        else if (name == "message-id")
            m_entry.messageId = headerValue(value, false);
        else if (name == "in-reply-to")
            m_entry.inReplyTo = headerValue(value, false);
        else if (name == "to")
            m_to = value.toByteArray();
        else if (name == "sender" || name == "from")
            putSender(name, value);
        else if (name == "subject")
            m_subject = value.toByteArray();
    }

    // The names and the subject once every key is known: "Utf8" may come
    // after them.
    void finish() {
        m_entry.to = headerValue(m_to, m_entry.utf8);
        m_entry.sender = headerValue(m_sender, m_entry.utf8);
        m_entry.subject = headerValue(m_subject, m_entry.utf8);
    }

private:
    // "Sender" and "From" name the same: the first of the two counts.
    void putSender(const QByteArray& name, QByteArrayView value) {
        m_seen.insert(name == "from" ? QByteArray("sender") : QByteArray("from"));
        m_sender = value.toByteArray();
    }

    QwkHeadersEntry& m_entry;
    QSet<QByteArray> m_seen;
    QByteArray m_to;
    QByteArray m_sender;
    QByteArray m_subject;
};

} // namespace

QwkHeaders parseQwkHeaders(QByteArrayView bytes) {
    QwkHeaders headers;
    // The lines end in LF, or all in CR LF. In a file of LF lines a line that
    // ends in CR is a value that took a CR LF with it: the lines after it
    // belong to that value up to the first one that ends in LF alone.
    const qsizetype firstLf = bytes.indexOf('\n');
    const bool crLfFile = firstLf > 0 && bytes[firstLf - 1] == '\r';

    std::optional<QwkHeadersEntry> entry;
    std::optional<Section> section;
    qint64 offset = -1;
    auto close = [&]() {
        if (entry) {
            section->finish();
            headers.entries.insert(offset, *entry);
        }
        section.reset();
        entry.reset();
    };

    bool inValue = false; // the lines of a value that took line ends with it
    qsizetype at = 0;
    QByteArrayView line;
    while (takeLine(bytes, at, line)) {
        const bool endsInCr = !line.isEmpty() && line.back() == '\r';
        if (endsInCr)
            line.chop(1);
        const bool tookLineEnd = !crLfFile && endsInCr;
        if (inValue) {
            inValue = tookLineEnd;
            continue;
        }
        if (line.startsWith('[')) {
            close();
            const QByteArrayView rest = trimmed(line);
            if (rest.endsWith(']')) {
                const std::optional<qint64> named = sectionOffset(rest.sliced(1, rest.size() - 2));
                if (named && !headers.entries.contains(*named)) {
                    offset = *named;
                    entry.emplace();
                    section.emplace(*entry);
                    continue;
                }
            }
            ++headers.unnamedSections;
            continue;
        }
        // A raw header line goes on in lines that begin with a blank.
        if (line.isEmpty() || isBlank(line.front())) {
            inValue = tookLineEnd;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const qsizetype colon = line.indexOf(':');
        const qsizetype split = equals < 0 ? colon : colon < 0 ? equals : std::min(equals, colon);
        if (split > 0 && section) {
            const QByteArrayView key = trimmed(line.first(split));
            if (!key.isEmpty())
                section->put(key, trimmed(line.sliced(split + 1)), !tookLineEnd);
        }
        inValue = tookLineEnd;
    }
    close();
    return headers;
}

} // namespace palvex
