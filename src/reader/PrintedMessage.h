#pragma once

#include <QByteArray>
#include <QString>

namespace palvex {

// Printing hands the shown message to the word processor in this file of
// the working directory.
inline const QString PrintFileName = QStringLiteral("Viesti.txt");

// The text to print: the pane's text, with the header block and an empty
// line in front when withHeader.
QString printedMessageText(const QString& header, const QString& paneText, bool withHeader);

// The file's bytes: the text with CR LF line ends and a final CR LF, in
// UTF-8, which the desktop's editors read, so that every character the
// pane shows (the box drawing of a PC-set message too) is printed as shown.
QByteArray printFileBytes(const QString& text);

} // namespace palvex
