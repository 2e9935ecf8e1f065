// The "To:", "From:" and "Subject:" lines at the head of a QWK message text
// and the lines a reply is given. Input: switches, the text, the three
// header fields and three long fields of a reply (see FuzzInput.h).

#include "FuzzInput.h"
#include "packet/QwkeLines.h"

using namespace palvex;
using namespace palvex::fuzz;

namespace {

constexpr qsizetype HeaderField = 25;

QByteArray withoutEndBlanks(QByteArray field) {
    while (field.endsWith(' '))
        field.chop(1);
    return field;
}

bool hasControl(const QByteArray& text) {
    for (const char c : text)
        if (quint8(c) < 32)
            return true;
    return false;
}

// A field the lines gave is the header's field made longer; one they did
// not give is the header's field as it came.
void checkField(const char* name, const QByteArray& header, const QByteArray& read) {
    if (read == header)
        return;
    const QByteArray start = withoutEndBlanks(header);
    require(!start.isEmpty() && upperLetters(read.left(start.size())) == upperLetters(start),
            "a text line replaces a header field it does not extend", [&] {
                return QStringLiteral("%1: %2 -> %3")
                    .arg(QLatin1String(name), printable(header), printable(read));
            });
    require(!hasControl(read), "a control byte remains in a field from the text",
            [&] { return QStringLiteral("%1: %2").arg(QLatin1String(name), printable(read)); });
}

// A reply's long fields are written as lines that read back as the fields.
void checkReplyLines(const QByteArray& to, const QByteArray& from, const QByteArray& subject,
                     const QByteArray& body) {
    const auto clean = [](const QByteArray& field) {
        QByteArray out;
        for (const char c : field)
            if (quint8(c) >= 32 && quint8(c) != 0xE3)
                out += c;
        return withoutEndBlanks(out.trimmed());
    };
    const QByteArray longTo = clean(to);
    const QByteArray longFrom = clean(from);
    const QByteArray longSubject = clean(subject);
    const QByteArray lines = qwkeReplyLines(longTo, longFrom, longSubject);
    const bool anyLong = longTo.size() > HeaderField || longFrom.size() > HeaderField ||
                         longSubject.size() > HeaderField;
    require(lines.isEmpty() != anyLong, "the reply's lines do not follow its long fields",
            [&] { return printable(lines); });
    if (!anyLong)
        return;
    // The header holds the first 25 characters of each field, filled with blanks.
    const auto headerOf = [](const QByteArray& field) {
        return field.left(HeaderField).leftJustified(HeaderField, ' ');
    };
    const QByteArray text = lines + body;
    const QwkeFields read =
        readQwkeLines(text, headerOf(longTo), headerOf(longFrom), headerOf(longSubject));
    const auto expect = [&](const QByteArray& field, const QByteArray& got) {
        return field.size() > HeaderField ? got == field : got == headerOf(field);
    };
    require(expect(longTo, read.to) && expect(longFrom, read.from) &&
                expect(longSubject, read.subject),
            "a reply's lines do not read back as its fields", [&] {
                return printable(lines) + QStringLiteral("\n") + printable(read.to) +
                       QStringLiteral(" / ") + printable(read.from) + QStringLiteral(" / ") +
                       printable(read.subject);
            });
    require(read.textStart == lines.size(), "a reply's text does not start after its lines", [&] {
        return QStringLiteral("%1, lines end at %2").arg(read.textStart).arg(lines.size());
    });
}

// What is passed over before the text proper: lines of the three
// keywords, then at most one empty line.
void checkSkippedLines(const QByteArray& head) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c != '\xe3' && c != '\r' && c != '\n')
            continue;
        lines << head.mid(from, i - from);
        if (c == '\r' && i + 1 < head.size() && head[i + 1] == '\n')
            ++i;
        from = i + 1;
    }
    if (from < head.size())
        lines << head.mid(from);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray keyword = upperLetters(lines[i].left(lines[i].indexOf(':')));
        const bool counted = lines[i].contains(':') &&
                             (keyword == "TO" || keyword == "FROM" || keyword == "SUBJECT");
        const bool lastEmpty = i == lines.size() - 1 && i > 0 && lines[i].isEmpty();
        require(counted || lastEmpty, "the text start passes over a line of the text",
                [&] { return printable(lines[i]) + QStringLiteral("\n") + printable(head); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 7);
    const QByteArray text = parts.file(0);
    // Header fields are at most 25 bytes; the switches say whether they
    // keep the blanks that fill them.
    const auto header = [&](int i) {
        const QByteArray field = parts.file(i).left(HeaderField);
        return parts.switches & 1 ? field.leftJustified(HeaderField, ' ') : field;
    };
    const QByteArray to = header(1);
    const QByteArray from = header(2);
    const QByteArray subject = header(3);

    const QwkeFields read = readQwkeLines(text, to, from, subject);
    require(read.textStart >= 0 && read.textStart <= text.size(),
            "the text start lies outside the text",
            [&] { return QStringLiteral("%1 of %2").arg(read.textStart).arg(text.size()); });
    checkField("To", to, read.to);
    checkField("From", from, read.from);
    checkField("Subject", subject, read.subject);
    if (read.textStart == 0)
        require(read.to == to && read.from == from && read.subject == subject,
                "fields are read from a text that starts at its first byte");
    else
        checkSkippedLines(text.left(read.textStart));

    checkReplyLines(parts.file(4), parts.file(5), parts.file(6), text);
    return 0;
}
