#pragma once

#include <QString>

namespace palvex {

class IniSnapshot;

// The values in force that the defaults dialog shows beside its commands,
// read from [USER] with the defaults of that dialog.
struct DefaultValues {
    bool autoArchive = false;
    QString headerFontName;
    double headerFontSize = 0; // "13,5" reads as 13
    bool headerFontBold = false;
    quint32 headerFontColor = 0;
    quint32 postFontColor = 0;
    QString postSound;       // empty: no sound
    QString terminalProgram; // as stored; empty: none chosen
    // What stands for the terminal program here: a Windows program name the
    // system uses ("Terminal.exe") shows the program [Ohjelmat] maps it to.
    QString terminalShown;
};

DefaultValues readDefaultValues(const IniSnapshot& ini);

} // namespace palvex
