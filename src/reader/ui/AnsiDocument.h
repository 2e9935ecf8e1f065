#pragma once

#include "reader/AnsiScreen.h"

#include <QColor>
#include <QFont>

class QTextDocument;

namespace palvex {

// The sixteen colours of a PC screen, in the order of AnsiLook's numbers.
QColor pcScreenColour(int number);

// Fills the document with the laid-out lines, each span in its colours, on
// the black of a PC screen, in the given fixed-pitch font.
void fillAnsiDocument(QTextDocument& document, const QList<AnsiLine>& lines, const QFont& font);

} // namespace palvex
