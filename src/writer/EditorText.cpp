#include "EditorText.h"

#include <cmath>

namespace palvex {

namespace {

constexpr QChar Escape = u'\x1b';

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Where the ANSI escape sequence starting at start ends: after its final
// character (the "m" of ESC [ 1 ; 33 m), or after the character that
// follows a lone ESC.
qsizetype escapeEnd(const QString& text, qsizetype start) {
    qsizetype at = start + 1;
    if (at < text.size() && text[at] == u'[') {
        for (++at; at < text.size(); ++at)
            if (text[at].unicode() >= 0x40 && text[at].unicode() <= 0x7e)
                return at + 1;
        return at;
    }
    return qMin(at + 1, text.size());
}

// The place to split a word that is longer than a line: at room, or in
// front of an escape sequence that room would cut.
qsizetype wordSplit(const QString& text, qsizetype room) {
    const qsizetype escape = text.lastIndexOf(Escape, room - 1);
    if (escape < 0)
        return room;
    const qsizetype end = escapeEnd(text, escape);
    if (end <= room)
        return room;
    return escape > 0 ? escape : room;
}

} // namespace

QString editorOpeningText(const QString& text, bool stored) {
    QString shown = text;
    if (stored && shown.endsWith(QStringLiteral("\r\n")))
        shown.chop(2);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.size() > EditorTextLimit)
        shown.truncate(EditorTextLimit);
    return shown;
}

QString characterCountText(int length) {
    return QStringLiteral("Kirjaimia:  %1").arg(length);
}

int fillPercent(int length) {
    return static_cast<int>(std::lround(length * 100.0 / EditorFullLength));
}

QString lineFieldText(int caretLine, int lineCount, int caretLineLength) {
    return QStringLiteral("Rivi: %1/%2 (%3)")
        .arg(caretLine + 1)
        .arg(lineCount)
        .arg(caretLineLength);
}

bool lineTooLong(int caretLineLength) {
    return caretLineLength > EditorLineWarning;
}

QString quoteMarker(const QString& line) {
    qsizetype at = 0;
    while (at < line.size() && at < 2 && line[at] == u' ')
        ++at;
    // Up to three initials in front of the ">".
    const qsizetype initials = at;
    while (at < line.size() && at - initials < 3 && line[at] != u'>' && !isBlank(line[at]) &&
           line[at].unicode() >= 0x20)
        ++at;
    if (at >= line.size() || line[at] != u'>')
        return QString();
    while (at < line.size() && line[at] == u'>')
        ++at;
    if (at < line.size() && line[at] == u' ')
        ++at;
    return line.left(at);
}

// Qt's text layout breaks lines by their width in pixels; a message line is
// counted in characters, ANSI codes among them, so it is broken here.
QStringList wrapLine(const QString& line, int width, const QString& continuation) {
    width = qMax(width, 1);
    if (line.size() <= width)
        return {line};
    // A marker that would leave little room for the text is not repeated.
    const QString carried = continuation.size() * 2 <= width ? continuation : QString();
    QStringList lines;
    QString head;
    QString rest = line;
    while (true) {
        const qsizetype room = width - head.size();
        if (rest.size() <= room) {
            lines << head + rest;
            break;
        }
        // The last blank that leaves the text in front of it within room.
        qsizetype blank = room;
        while (blank > 0 && !isBlank(rest[blank]))
            --blank;
        qsizetype wordEnd = blank;
        while (wordEnd > 0 && isBlank(rest[wordEnd - 1]))
            --wordEnd;
        qsizetype next = blank;
        if (wordEnd == 0) {
            // No word ends within room: the word is split.
            wordEnd = wordSplit(rest, room);
            next = wordEnd;
        }
        while (next < rest.size() && isBlank(rest[next]))
            ++next;
        lines << head + rest.left(wordEnd);
        rest = rest.mid(next);
        if (rest.isEmpty())
            break;
        head = carried;
    }
    return lines;
}

QString storedText(const QString& text) {
    QString stored;
    for (const QString& line : text.split(u'\n'))
        for (const QString& piece : wrapLine(line, SentLineLength, quoteMarker(line)))
            stored += piece + QStringLiteral("\r\n");
    return stored;
}

QString unheldCharactersText(const QString& unheld) {
    return QStringLiteral("BBS:n merkistössä ei ole näitä merkkejä: %1\n\n"
                          "Viestiä ei talletettu. Korvaa merkit toisilla ja talleta uudelleen.")
        .arg(unheld);
}

} // namespace palvex
