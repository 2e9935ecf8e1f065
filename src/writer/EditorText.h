#pragma once

#include <QString>
#include <QStringList>

namespace palvex {

// The editor holds at most this many characters of a text it opens.
constexpr int EditorTextLimit = 27000;
// The length the editor's fill bar counts as full.
constexpr int EditorFullLength = 30720;
// A line longer than this is flagged in the editor's status bar.
constexpr int EditorLineWarning = 80;
// A saved message has no line longer than this, however wide the editor
// is: the width BBS software re-wraps a message to for 80 columns.
constexpr int SentLineLength = 79;

// A text as the editor shows it: line ends CR LF become the text box's own,
// and only the first EditorTextLimit characters remain. A stored message
// loses the CR LF that saving put after its last line, so that opening and
// saving it again gives the same file.
QString editorOpeningText(const QString& text, bool stored = false);

// The status fields of the editor.
QString characterCountText(int length); // "Kirjaimia:  123"
int fillPercent(int length);            // of EditorFullLength, rounded
QString lineFieldText(int caretLine, int lineCount, int caretLineLength);
bool lineTooLong(int caretLineLength);

// The quote marker a line begins with (">", "MV>", " MV> ", ">> "), with
// the blanks around it; empty when the line is no quote.
QString quoteMarker(const QString& line);

// A line broken at its blanks into lines of at most width characters; a
// line that fits stays as it is. The blanks at a break end neither line. A
// word longer than width is split, though never inside an ANSI escape
// sequence. Every line after the first begins with continuation (counted in
// width), so that a quote stays a quote; nothing else is added or lost.
QStringList wrapLine(const QString& line, int width, const QString& continuation = QString());

// The saved form of a text: each of its lines broken at SentLineLength, a
// quote's lines keeping its marker, and every line ended by CR LF. The
// line ends the user typed stay where they are.
QString storedText(const QString& text);

// The character set a message is stored in cannot hold some characters.
QString unheldCharactersText(const QString& unheld);

} // namespace palvex
