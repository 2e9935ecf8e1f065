/*
 * Capitalises and splits byte texts; splitLines copies its lines, while takeLine hands out views
 * that stay valid only as long as the caller's bytes.
 */
#include "TextBytes.h"

namespace palvex {

QByteArray latin1Upper(QByteArray text) {
    for (char& c : text)
        c = latin1Upper(c);
    return text;
}

QList<QByteArray> splitLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // "a\n" splits into "a" and an empty piece, dropped here; an empty text gives no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

bool takeLine(QByteArrayView bytes, qsizetype& at, QByteArrayView& line) {
    if (at >= bytes.size())
        return false;
    qsizetype end = bytes.indexOf('\n', at);
    if (end < 0)
        end = bytes.size();
    line = bytes.sliced(at, end - at);
    // After a last line without LF this is size + 1, hence the >= test above.
    at = end + 1;
    return true;
}

} // namespace palvex
