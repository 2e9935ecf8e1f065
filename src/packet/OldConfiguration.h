#pragma once

#include <QString>

namespace palvex {

// The older configuration "zuvost.cfg" with its companions "pvxedit.ini"
// and "pakki.cfg", converted once into PALVEX.INI.
bool hasOldConfiguration(const QString& baseDir);

// Writes the old values into PALVEX.INI, deletes the old files and the
// work files of the old version. Gives the message to show when "zuvost.cfg"
// could not be read or PALVEX.INI not written; then the old files are all
// kept. Empty when all went well.
QString convertOldConfiguration(const QString& baseDir);

} // namespace palvex
