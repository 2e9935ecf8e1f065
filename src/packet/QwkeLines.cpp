/*
 * Carries names and subjects too long for a QWK header through lines at the top of the message
 * text, in both directions. readQwkeLines takes such lines off one by one, each checked against
 * the header field it claims to extend, and reports where the remaining text starts.
 * qwkeReplyLines writes the same kind of lines for a reply.
 */
#include "QwkeLines.h"

#include "TextBytes.h"

namespace palvex {

namespace {

constexpr char QwkLineEnd = char(0xE3);
constexpr qsizetype HeaderFieldLength = 25;

// One line of the text from a position: the line and where the next begins.
struct TextLine {
    QByteArray line;
    qsizetype next = 0;
};

// In a UTF-8 text 227 is the lead byte of a character, no line end.
TextLine lineAt(const QByteArray& text, qsizetype at, bool utf8) {
    // When no line end follows, next becomes the size of the text, which ends the caller's loop.
    qsizetype end = at;
    while (end < text.size() && (utf8 || text[end] != QwkLineEnd) && text[end] != '\r' &&
           text[end] != '\n')
        ++end;
    qsizetype next = end;
    if (next < text.size()) {
        // CR LF is one line end; counted as two, it would look like an empty line after each line.
        if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
            ++next;
        ++next;
    }
    return {text.mid(at, end - at), next};
}

QByteArray trimmedEnd(QByteArray field) {
    while (!field.isEmpty() && field.back() == ' ')
        field.chop(1);
    return field;
}

QByteArray blanksForControls(QByteArray value) {
    for (char& c : value)
        if (uchar(c) < 32)
            c = ' ';
    return value;
}

// The value of "<keyword>: value" when the line has that keyword.
bool valueOf(const QByteArray& line, const QByteArray& keyword, QByteArray& value) {
    const qsizetype length = keyword.size();
    // The size is tested before the colon is looked up, and the colon must follow the keyword
    // directly.
    if (line.size() <= length || line[length] != ':' ||
        latin1Upper(line.left(length)) != latin1Upper(keyword))
        return false;
    value = line.mid(length + 1);
    while (value.startsWith(' '))
        value.remove(0, 1);
    value = trimmedEnd(value);
    return true;
}

} // namespace

bool mayBeginWithQwkeLine(QByteArrayView text) {
    for (const QByteArrayView keyword : {"to", "from", "subject"}) {
        if (text.size() <= keyword.size() || text[keyword.size()] != ':')
            continue;
        qsizetype i = 0;
        // Setting bit 0x20 turns 'F' (0x46) into 'f' (0x66). The keywords are lower-case letters,
        // so only the two cases of each letter can match.
        while (i < keyword.size() && (text[i] | 0x20) == keyword[i])
            ++i;
        if (i == keyword.size())
            return true;
    }
    return false;
}

QwkeFields readQwkeLines(const QByteArray& text, const QByteArray& to, const QByteArray& from,
                         const QByteArray& subject, bool utf8) {
    QwkeFields fields{to, from, subject, 0};
    if (!mayBeginWithQwkeLine(text))
        return fields;
    struct Kind {
        const char* keyword;
        QByteArray header;
        QByteArray* field;
    } kinds[] = {{"To", trimmedEnd(to), &fields.to},
                 {"From", trimmedEnd(from), &fields.from},
                 {"Subject", trimmedEnd(subject), &fields.subject}};
    qsizetype at = 0;
    bool counted = false;
    while (at < text.size()) {
        const TextLine line = lineAt(text, at, utf8);
        bool extends = false;
        for (Kind& kind : kinds) {
            QByteArray value;
            // Every value begins with an empty text, so an empty header field would accept any
            // line; it accepts none.
            if (kind.header.isEmpty() || !valueOf(line.line, kind.keyword, value))
                continue;
            value = blanksForControls(value);
            // The comparison is with the header field and not with an earlier line's value, so of
            // two matching "To:" lines the last one stays.
            extends = latin1Upper(value.left(kind.header.size())) == latin1Upper(kind.header);
            if (extends)
                *kind.field = value;
            break;
        }
        if (!extends)
            break;
        counted = true;
        at = line.next;
    }
    if (!counted)
        return fields;
    // Only one empty line is taken; further ones belong to the message.
    if (at < text.size() && lineAt(text, at, utf8).line.isEmpty())
        at = lineAt(text, at, utf8).next;
    fields.textStart = at;
    return fields;
}

QByteArray qwkeReplyLines(const QByteArray& to, const QByteArray& from, const QByteArray& subject,
                          bool utf8) {
    const char lineEnd = utf8 ? '\n' : QwkLineEnd;
    QByteArray lines;
    const struct {
        const char* keyword;
        const QByteArray& value;
    } kinds[] = {{"To: ", to}, {"From: ", from}, {"Subject: ", subject}};
    // A value of exactly 25 bytes fits the header and gets no line.
    for (const auto& kind : kinds)
        if (kind.value.size() > HeaderFieldLength)
            lines += kind.keyword + kind.value + lineEnd;
    if (!lines.isEmpty())
        lines += lineEnd;
    return lines;
}

} // namespace palvex
