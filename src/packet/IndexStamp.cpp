/*
 * Ties a message index to its message file: storeIndexDate keeps the file's stamp in the settings,
 * and indexIsCurrent compares such a stamp with the present one.
 */
#include "IndexStamp.h"

#include "IniFile.h"
#include "platform/Files.h"

namespace palvex {

bool indexIsCurrent(const QString& filePath, const QString& storedStamp) {
    return storedStamp.startsWith(fileStamp(filePath));
}

bool storeIndexDate(const QString& baseDir, const QString& bbsName,
                    const QString& messageFilePath) {
    IniFile ini = settingsFile(baseDir);
    return ini.write(bbsName, SettingsNames::IndexStamp, fileStamp(messageFilePath));
}

} // namespace palvex
