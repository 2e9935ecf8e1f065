#pragma once

#include <QString>

namespace palvex {

// The printed message's name in the printer's queue (and of its PDF file).
inline const QString PrintDocumentName = QStringLiteral("Viesti");

// The text to print: the pane's text, with the header block and an empty
// line in front when withHeader.
QString printedMessageText(const QString& header, const QString& paneText, bool withHeader);

// The question whether the header block is printed in front (Yes, No or
// Cancel), and its box's title.
QString printHeaderQuestion(const QString& header);
inline const QString PrintHeaderTitle = QStringLiteral("Viestin tulostus");

} // namespace palvex
