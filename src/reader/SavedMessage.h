#pragma once

#include "ReaderModel.h"
#include "packet/Charsets.h"

#include <QString>

namespace palvex {

// Saving the shown message as a text file.

// The header block that can head the saved text: the BBS, the header line,
// sender, recipient and the subject line, lines ending CR LF.
QString savedMessageHeader(const QString& bbsName, const ShownMessage& message);

// The file's bytes: text (as the body pane holds it, lines ending LF or
// CR LF) with CR LF line ends and a final CR LF, in the file character set
// (7, 8 or 9; 0 as 9). Characters that set cannot hold are listed in
// unheld and nothing is converted.
BbsText savedMessageBytes(const QString& text, int fileCharset);

} // namespace palvex
