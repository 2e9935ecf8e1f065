#pragma once

#include "ReaderModel.h"
#include "packet/Charsets.h"
#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// Saving the shown message as a text file.

// The header block that can head the saved text: the BBS, the header line,
// sender, recipient and the subject line, lines ending CR LF.
QString savedMessageHeader(const QString& bbsName, const ShownMessage& message);

// The file's bytes: text (as the body pane holds it, lines ending LF or
// CR LF) with CR LF line ends and a final CR LF, in the file character set
// (7, 8 or 9; 0 as 9). Characters that set cannot hold are listed in
// unheld and nothing is converted; but a UTF-8 message's copy (utf8) that
// the set cannot hold is written in UTF-8, every character as shown.
BbsText savedMessageBytes(const QString& text, int fileCharset, bool utf8 = false);

// The question whether the header block heads the saved text (Yes, No or
// Cancel), and its box's title.
QString saveHeaderQuestion(const QString& header);
inline const QString SaveHeaderTitle = QStringLiteral("Viestin talletus");

// The saved text: the pane's text, with the header block and an empty line
// in front when withHeader.
QString savedMessageText(const QString& header, const QString& paneText, bool withHeader);

// The folder the save dialog opens in: where the last save went, as the
// settings file in baseDir keeps it; empty when none is kept.
QString savedMessageFolder(const QString& baseDir);

// What became of a save: error tells why the file was not written (a
// character the file set cannot hold, or the write itself); a written file
// whose folder could not be kept for the next save has settingsFailure.
struct [[nodiscard]] MessageSave : FileResult {
    QString settingsFailure;
};

// Writes text (savedMessageBytes) whole into file, replacing what it held;
// once written, its folder is kept in the settings file in baseDir, so the
// next save opens there. A failed write leaves the file as it was.
MessageSave saveMessageFile(const QString& baseDir, const QString& file, const QString& text,
                            int fileCharset, bool utf8 = false);

} // namespace palvex
