#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace palvex {

// Texts kept as bytes: the capitals of the display set (ISO 8859-1) and the
// lines of a text file.

// a-z and the small letters from "à" to "þ" (not "÷") become the capitals
// 0x20 below them; "ß", "ÿ" and every other byte stay. One byte each, so
// offsets into the text stay the same.
constexpr char latin1Upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    return c;
}
// The other way: A-Z and "À" to "Þ" (not "×") become small.
constexpr char latin1Lower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    return c;
}
QByteArray latin1Upper(QByteArray text);

// The lines of a text without their line ends: LF ends a line and a CR
// right before it belongs to the end. A final line end starts no line of
// its own; a last line without one is a line.
QList<QByteArray> splitLines(const QByteArray& text);
// Walks the lines of bytes without copying them: line is the next line from
// at, without its LF (a CR before the LF stays, for the readers that tell
// CR LF files from LF ones), and at moves past it. False at the end.
bool takeLine(QByteArrayView bytes, qsizetype& at, QByteArrayView& line);

} // namespace palvex
