#pragma once

#include <QString>

namespace palvex {

// Whether the message index of a session was built from its message file as
// it stands: the settings file keeps the message file's modification stamp
// of the moment the index was built (key IndDat of the BBS's section).

// True when storedStamp begins with the modification stamp of the file.
bool indexIsCurrent(const QString& filePath, const QString& storedStamp);

// Writes IndDat := the modification stamp of the message file into the
// section of the BBS. False when the settings file could not be written: the
// index is then built again at the next opening.
[[nodiscard]] bool storeIndexDate(const QString& baseDir, const QString& bbsName,
                                  const QString& messageFilePath);

} // namespace palvex
