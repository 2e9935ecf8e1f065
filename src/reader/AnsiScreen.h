#pragma once

#include <QList>
#include <QString>

namespace palvex {

// The look of one character cell, in the sixteen colours of a PC screen
// (0 black, 1 red, 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 grey; 8-15
// their bright forms).
struct AnsiLook {
    int foreground = 7;
    int background = 0;
    bool bold = false;
    // Bold text is shown in the bright form of its colour, as a PC does.
    int shownForeground() const { return bold && foreground < 8 ? foreground + 8 : foreground; }
    bool operator==(const AnsiLook&) const = default;
};

// The columns of the terminal screen an ANSI message is drawn for.
constexpr int AnsiScreenWidth = 80;

// A run of text of one look on one line.
struct AnsiSpan {
    QString text;
    AnsiLook look;
};
using AnsiLine = QList<AnsiSpan>;

// A message text that holds ANSI escape sequences (ESC "[" ...), laid out
// the way an 80-column terminal would draw it: colours and bold, cursor
// moves, saved positions, erasing. Sequences it does not know are dropped,
// never shown. Line ends are CR LF, LF or CR alone; a text written to column
// 80 goes on at the next line.
QList<AnsiLine> renderAnsi(const QString& text);

// Whether a text holds any ANSI escape sequence worth rendering.
bool hasAnsi(const QString& text);

// The text with its escape sequences removed and nothing else changed: what
// the search, the subject picker and the quoting see.
QString withoutAnsi(const QString& text);
QByteArray withoutAnsi(const QByteArray& text);

} // namespace palvex
