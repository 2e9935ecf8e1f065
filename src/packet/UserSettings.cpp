/*
 * Turns the [USER] section of the settings file into the values kept in memory, writes that
 * section for a first start, and tells whether the configured unpacker is the program's own.
 * Loading takes one snapshot and hands it to userSettingsOf, so a caller that already holds a
 * snapshot gets the same values without another read. The archiver names chosen per platform serve
 * both the first-start values and the unpacker test, so the two agree.
 */
#include "UserSettings.h"

#include "IniFile.h"
#include "TextBytes.h"

#include <QDir>
#include <QFileInfo>

namespace palvex {

UserSettingsLoad loadUserSettings(const IniFile& ini) {
    // One read of the file: it is read whole or not at all.
    return userSettingsOf(ini.load());
}

UserSettingsLoad userSettingsOf(const IniSnapshot& file) {
    using namespace SettingsNames;
    UserSettingsLoad load;
    // Returns before any value is taken, so after a failed read packerPath lacks even its blank.
    if (file.readFailed()) {
        load.failed = true;
        return load;
    }
    UserSettings& s = load.settings;
    s.name = properCase(file.value(UserSection, UserName));
    s.uploadDir = file.value(UserSection, UploadDir);
    s.downloadDir = file.value(UserSection, DownloadDir);
    // The blank is added to an empty setting too: trim this value before testing it for emptiness.
    s.packerPath = file.value(UserSection, PackerPath) + QLatin1Char(' ');
    s.unpackerPath = file.value(UserSection, UnpackerPath);
    return load;
}

QString properCase(const QString& name) {
    QString result = name;
    for (qsizetype i = 1; i < result.size(); ++i) {
        // "UUSI NIMI" becomes "Uusi Nimi": the second N follows a blank and is left alone.
        // Characters above 0xFF are skipped because char(c) would cut them to one byte and give
        // another letter.
        const char16_t c = result[i].unicode();
        if (result[i - 1] != QLatin1Char(' ') && c <= 0xFF)
            result[i] = QChar(uchar(latin1Lower(char(c))));
    }
    return result;
}

QString packerProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("palvex-zip.exe");
#else
    return QStringLiteral("palvex-zip");
#endif
}

QString unpackerProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("palvex-unzip.exe");
#else
    return QStringLiteral("palvex-unzip");
#endif
}

bool isOwnUnpacker(const QString& configured, const QString& baseDir, const QString& programDir) {
    if (configured.trimmed().isEmpty() || programDir.isEmpty())
        return false;
    const QString own =
        QFileInfo(QDir(programDir).filePath(unpackerProgramName())).canonicalFilePath();
    // canonicalFilePath resolves links and ".." and is empty for a file that does not exist.
    // Without the test of own, two missing files would compare as equal.
    const QString given = QFileInfo(QDir(baseDir).absoluteFilePath(configured)).canonicalFilePath();
    return !own.isEmpty() && given == own;
}

bool writeFirstRunSettings(IniFile& ini, const QString& baseDir, const QString& programDir) {
    const QString dir = QDir::toNativeSeparators(baseDir);
    auto program = [&](const QString& name) {
        const QString path = QDir(programDir).filePath(name);
        return QFileInfo(path).isFile() ? QDir::toNativeSeparators(path) : dir;
    };
    using namespace SettingsNames;
    return ini.write(UserSection, {{UploadDir.name, dir},
                                   {DownloadDir.name, dir},
                                   {PackerPath.name, program(packerProgramName())},
                                   {UnpackerPath.name, program(unpackerProgramName())}});
}

} // namespace palvex
