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

// The stored form of a text: the lines as the text box shows them, the
// places where it wraps made line ends too, each line ended by CR LF.
QString storedText(const QStringList& shownLines);

// The character set a message is stored in cannot hold some characters.
QString unheldCharactersText(const QString& unheld);

} // namespace palvex
