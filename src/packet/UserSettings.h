#pragma once

#include <QString>

namespace palvex {

class IniFile;
class IniSnapshot;

// The [USER] values that stay in memory while the program runs.
struct UserSettings {
    QString name;         // in proper case
    QString uploadDir;    // [USER] upload
    QString downloadDir;  // [USER] download
    QString packerPath;   // [USER] pkzip, with one blank appended
    QString unpackerPath; // [USER] pkunzip
};

struct UserSettingsLoad {
    UserSettings settings;
    bool failed = false; // the file could not be read: every value is empty
};

// Reads name, upload, download, pkzip and pkunzip with one read of the file.
UserSettingsLoad loadUserSettings(const IniFile& ini);
// The same of the file as read already.
UserSettingsLoad userSettingsOf(const IniSnapshot& file);

// The first character and each character after a blank keep their case;
// every other capital (A-Z and the accented Latin-1 capitals) becomes small.
QString properCase(const QString& name);

// The [USER] section of a first start: Upload and Download hold the working
// directory; PkZip and PkUnZip name our archiver programs when they stand in
// programDir, or else hold the working directory too.
[[nodiscard]] bool writeFirstRunSettings(IniFile& ini, const QString& baseDir,
                                         const QString& programDir);

// The file names of our archiver programs on this platform.
QString packerProgramName();
QString unpackerProgramName();

// Whether the unpacker the user configured (a path, relative ones found in
// baseDir) is our own palvex-unzip of programDir, the same file: Palvex then
// unpacks in its own process with the same code, without starting it.
bool isOwnUnpacker(const QString& configured, const QString& baseDir, const QString& programDir);

} // namespace palvex
