#pragma once

#include "UserSettings.h"

#include <QString>

namespace palvex {

// The character set of the current BBS: exactly one is set once known.
struct CharsetFlags {
    bool set7 = false; // 7-bit Scandinavian
    bool set8 = false; // PC 8-bit
    bool set9 = false; // ISO, the display set
};

// The program-wide state, owned by the main window and handed by reference
// to the windows that need it.
struct ProgramState {
    QString BaseDir;     // the working directory at start-up
    QString ProgramDir;  // where the executable and its helper programs stand
    UserSettings User;   // the loaded [USER] values
    int AutoArchive = 0; // [USER] autoark

    // The session being read is no part of this state: its OpenSession
    // holds it, and a command on a chosen session carries a SessionChoice.

    // The set of imported and exported files (7, 8 or 9; 0 before the
    // first choice, converting nothing).
    int FileCharset = 0;
    // The reader's last search text, offered again at the next search.
    QString SearchText;
    // The alias typed last (at most 20 characters), proposed the next time
    // for the rest of the run.
    QString AliasName;
};

} // namespace palvex
