#pragma once

#include "reader/AnsiScreen.h"

#include <QColor>
#include <QFont>

class QTextDocument;

namespace palvex {

// The sixteen colours of a PC screen, in the order of AnsiLook's numbers.
QColor pcScreenColour(int number);

// The smallest font an ANSI screen is drawn in, in points.
constexpr double MinimumScreenPointSize = 7;

// The fixed-pitch font in which a whole screen line (AnsiScreenWidth
// columns) fits into width pixels: the largest size up to largest, in steps
// of a quarter point, never below MinimumScreenPointSize (a screen that
// still does not fit is then wider than width).
QFont screenFontFitting(QFont fixed, double largest, int width);

// Fills the document with the laid-out lines, each span in its colours, on
// the black of a PC screen, in the given fixed-pitch font.
void fillAnsiDocument(QTextDocument& document, const QList<AnsiLine>& lines, const QFont& font);

} // namespace palvex
