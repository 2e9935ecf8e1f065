#pragma once

#include "ProgramState.h"

#include <QByteArray>
#include <QString>

namespace palvex {

// BBS texts come in one of three character sets; the program shows and
// edits everything in the display set (ISO 8859-1). Only the six letters
// Å Ä Ö å ä ö differ between the sets as handled here; every other byte
// passes every conversion unchanged. The conversions are byte tables, so a
// result always has the length of its source.
QByteArray to7bit(const QByteArray& text);   // display set -> 7-bit Scandinavian
QByteArray toPc(const QByteArray& text);     // display set -> PC (code page 437)
QByteArray from7bit(const QByteArray& text); // 7-bit Scandinavian -> display set
QByteArray fromPc(const QByteArray& text);   // PC -> display set
// A-M and a-m move 13 letters on, N-Z and n-z 13 back; nothing else changes.
QByteArray rot13(const QByteArray& text);

// The codes of the sets, as in the settings file (key CharSet of a BBS).
enum CharsetCode : int {
    NoCharset = 0, // FileCharset before the first choice: converts nothing
    Charset7 = 7,
    Charset8 = 8,
    Charset9 = 9,
};

// The flags of a settings value "7", "8" or "9"; all false for anything else.
CharsetFlags charsetFlagsFromCode(const QString& code);
// "7", "8" or "9"; empty while no set is known.
QString charsetCode(const CharsetFlags& flags);

// Packet texts: read from and written in the set of the current BBS.
QByteArray fromBbsCharset(const CharsetFlags& flags, const QByteArray& text);
QByteArray toBbsCharset(const CharsetFlags& flags, const QByteArray& text);

// Imported and exported files: the set chosen in the charsetter dialog
// (7, 8 or 9; 0 behaves as 9).
QByteArray fromFileCharset(int fileCharset, const QByteArray& text);
QByteArray toFileCharset(int fileCharset, const QByteArray& text);

} // namespace palvex
