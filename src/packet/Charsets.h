#pragma once

#include "ProgramState.h"

#include <QByteArray>
#include <QString>

namespace palvex {

class IniSnapshot;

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

// A-M and a-m of a shown text move 13 letters on, N-Z and n-z 13 back.
QString rot13Shown(const QString& text);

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
// The set stored in the BBS's section of the settings file; no flag is set
// while none is stored.
CharsetFlags storedCharset(const IniSnapshot& settings, const QString& bbsName);

// Packet texts: read from and written in the set of the current BBS.
QByteArray fromBbsCharset(const CharsetFlags& flags, const QByteArray& text);
QByteArray toBbsCharset(const CharsetFlags& flags, const QByteArray& text);

// A packet text (the BBS's bytes) as a widget shows it. ISO and 7-bit
// texts are converted into the display set and shown as Latin-1. A PC-set
// text shows its bytes 0x7F-0xFF by the whole code page 437 (box drawing,
// blocks, Greek letters, symbols), byte 26 as its arrow "→" and bytes 30
// and 31 as its triangles "▲" and "▼", and keeps
// the other bytes 0x00-0x1F as they are (line ends, tabs, the message
// file's own control bytes, ESC). The stored text itself stays the BBS's
// bytes.
QString bbsTextToDisplay(const CharsetFlags& flags, const QByteArray& text);
// A BBS's name as the windows show it, as bbsTextToDisplay shows its texts.
// The name itself is kept as the packet's bytes, a Latin-1 character for each
// (it names the BBS's section of the settings file).
QString shownBbsName(const CharsetFlags& flags, const QString& bbsName);

// A shown or typed text in the BBS's set, the exact inverse of
// bbsTextToDisplay for every character that it shows, so a quoted box line
// goes back as the same bytes. A character the set cannot hold (the euro sign
// in a PC-set BBS, anything outside Latin-1 in the others) is never replaced:
// the result names it and holds no text, so the caller can tell the user.
struct BbsText {
    QByteArray text;
    QString unheld; // each character the set cannot hold, once, in the order met
    bool ok() const { return unheld.isEmpty(); }
};
BbsText displayToBbsText(const CharsetFlags& flags, const QString& text);

// Imported and exported files: the set chosen in the charsetter dialog
// (7, 8 or 9; 0 behaves as 9).
QByteArray fromFileCharset(int fileCharset, const QByteArray& text);
QByteArray toFileCharset(int fileCharset, const QByteArray& text);

} // namespace palvex
