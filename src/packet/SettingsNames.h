#pragma once

#include "platform/ProgramSettingsNames.h"

#include <QString>

// Every section and key of the settings file, with the value that stands
// when the key is absent. Section and key names match without regard to
// letter case when read; a write replaces the key's line with the spelling
// given here. Numbers are decimal text, booleans "-1" and "0", colours
// 0x00BBGGRR, window places and sizes twips, window states 0 normal,
// 1 minimised, 2 maximised.
namespace palvex::SettingsNames {

// The settings file in the working directory.
inline const QString FileName = QStringLiteral("PALVEX.INI");

struct Key {
    QString name;
    QString fallback; // the value when the key, its section or the file is missing
};

inline const QString BoolTrue = QStringLiteral("-1");
inline const QString BoolFalse = QStringLiteral("0");

// [USER]: the user and the program.
inline const QString UserSection = QStringLiteral("USER");
inline const Key UserName{QStringLiteral("Name"), QString()};    // put into proper case on reading
inline const Key UploadDir{QStringLiteral("Upload"), QString()}; // reply packets go here
inline const Key DownloadDir{QStringLiteral("Download"), QString()}; // packets come from here
inline const Key PackerPath{QStringLiteral("PkZip"), QString()}; // one blank appended on reading
inline const Key UnpackerPath{QStringLiteral("PkUnZip"), QString()};
inline const Key MainTop{QStringLiteral("Top"), QStringLiteral("0")};
inline const Key MainLeft{QStringLiteral("Left"), QStringLiteral("0")};
inline const Key AutoArchive{QStringLiteral("AutoArk"), BoolFalse};
// The main window starts "terminal.exe" when none is set; the defaults
// dialog shows TerminalProgramShown then.
inline const Key TerminalProgram{QStringLiteral("TerminalPrg"), QStringLiteral("terminal.exe")};
inline const QString TerminalProgramShown = QStringLiteral("Terminal.exe");
// The last exit: days since 30 December 1899, the time of day as fraction.
inline const Key LastRun{QStringLiteral("LastRun"), QString()};
inline const Key ReaderTop{QStringLiteral("RWindowTop"), QStringLiteral("15")};
inline const Key ReaderLeft{QStringLiteral("RWindowLeft"), QStringLiteral("45")};
inline const Key ReaderWidth{QStringLiteral("RWindowWidth"), QStringLiteral("9660")};
inline const Key ReaderHeight{QStringLiteral("RWindowHeight"), QStringLiteral("6780")};
inline const Key ReaderWindowState{QStringLiteral("RWindowState"), QStringLiteral("0")};
inline const Key HeaderFontName{QStringLiteral("HeaderFontName"), QStringLiteral("Arial")};
// "13,5" reads as 13 through the lenient number parse.
inline const Key HeaderFontSize{QStringLiteral("HeaderFontSize"), QStringLiteral("13,5")};
inline const Key HeaderFontBold{QStringLiteral("HeaderFontBold"), BoolTrue}; // never written
inline const Key HeaderFontColor{QStringLiteral("HeaderFontCol"), QStringLiteral("16711680")};
inline const Key PostFontColor{QStringLiteral("PostFontCol"), QStringLiteral("255")};
inline const Key PostSound{QStringLiteral("PostSound"), QString()}; // empty: no sound
inline const Key SaveMessageDir{QStringLiteral("SaveMsg"), QString()};

// [Editor]: the message editor window.
inline const QString EditorSection = QStringLiteral("Editor");
inline const Key EditorTop{QStringLiteral("Top"), QStringLiteral("0")};
inline const Key EditorLeft{QStringLiteral("Left"), QStringLiteral("0")};
inline const Key EditorWidth{QStringLiteral("Width"), QStringLiteral("8040")};
inline const Key EditorHeight{QStringLiteral("Height"), QStringLiteral("6780")};
inline const Key EditorWindowState{QStringLiteral("WindowState"), QStringLiteral("0")};

// [Pakki]: the reader's tool palette.
inline const QString PaletteSection = QStringLiteral("Pakki");
inline const Key PaletteTop{QStringLiteral("Top"), QStringLiteral("0")};
inline const Key PaletteLeft{QStringLiteral("Left"), QStringLiteral("0")};
inline const Key PaletteActive{QStringLiteral("Active"), BoolTrue};

// [Ohjelmat]: this platform's counterparts of the Windows programs the
// system names: ProgramSection and its keys come from
// platform/ProgramSettingsNames.h, where the program starts read them.

// The section of a BBS is named by its BBS name (BbsName).
// "7", "8" or "9" (charsetCode); absent: the user is asked for the set, and
// the answer is written.
inline const Key Charset{QStringLiteral("CharSet"), QString()};
inline const Key OmenUsed{QStringLiteral("OmenUsed"), BoolFalse};
inline const Key QwkUsed{QStringLiteral("QWKUsed"), BoolFalse};
// The format of the packet opened last. Absent counts as OMEN everywhere:
// the reader's label, the proposed reply format and the session deletion,
// which looks for a downloaded QWK packet only after a QWK packet.
inline const Key LastUsedMode{QStringLiteral("LastUsedMode"), BoolTrue};
inline const QString LastUsedOmen = BoolTrue;
inline const QString LastUsedQwk = BoolFalse;
// The producer line of the last QWK packet; nothing reads it.
inline const Key QwkDoor{QStringLiteral("QWK-Door"), QString()};
// Whether the BBS's last QWK packet came from a door that reads the
// "To:", "From:" and "Subject:" lines of longer fields (its TOREADER.EXT).
inline const Key QwkeDoor{QStringLiteral("QWKE"), BoolFalse};
// The stamp of NEWMSG<id>.TXT the index was built from; empty: build it.
inline const Key IndexStamp{QStringLiteral("IndDat"), QString()};
// The message the reader was on; empty: the first message.
inline const Key LastRead{QStringLiteral("LastRead"), QString()};
inline const Key QuoteInitials{QStringLiteral("Quote"), QString()}; // empty: false
// The message list's choices: the order ("0" threads, "1" date, "2" sender,
// "3" subject), the rows shown ("0" all, "1" unread, "2" to the user) and
// whether it lists the current area only ("-1") or the whole session.
inline const Key ListSort{QStringLiteral("ListSort"), QStringLiteral("0")};
inline const Key ListFilter{QStringLiteral("ListFilter"), QStringLiteral("0")};
inline const Key ListAreaOnly{QStringLiteral("ListAreaOnly"), BoolFalse};
// The reader's message text; the archive window colours its boxes so too.
inline const Key FontName{QStringLiteral("FontName"), QStringLiteral("System")};
inline const Key FontSize{QStringLiteral("FontSize"), QStringLiteral("9.75")};
inline const Key FontItalic{QStringLiteral("FontItalic"), BoolFalse};
inline const Key FontBold{QStringLiteral("FontBold"), BoolTrue};
inline const Key ForeColor{QStringLiteral("ForeColor"), QStringLiteral("65280")};
inline const Key BackColor{QStringLiteral("BackColor"), QStringLiteral("0")};

} // namespace palvex::SettingsNames
