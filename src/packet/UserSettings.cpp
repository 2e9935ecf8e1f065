#include "UserSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace palvex {

UserSettingsLoad loadUserSettings(const IniFile& ini) {
    UserSettingsLoad load;
    UserSettings& s = load.settings;
    const QString section = QStringLiteral("USER");
    struct Field {
        const char* key;
        QString* target;
    };
    const Field fields[] = {{"name", &s.name},
                            {"upload", &s.uploadDir},
                            {"download", &s.downloadDir},
                            {"pkzip", &s.packerPath},
                            {"pkunzip", &s.unpackerPath}};
    for (const Field& field : fields) {
        *field.target = ini.read(section, QLatin1String(field.key));
        if (ini.lastReadFailed()) {
            load.failed = true;
            *field.target = QString();
            break;
        }
    }
    s.name = properCase(s.name);
    if (!load.failed)
        s.packerPath += QLatin1Char(' ');
    return load;
}

static bool isCapital(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
}

QString properCase(const QString& name) {
    QString result = name;
    for (qsizetype i = 1; i < result.size(); ++i) {
        if (result[i - 1] != QLatin1Char(' ') && isCapital(result[i]))
            result[i] = QChar(ushort(result[i].unicode() + 0x20));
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

bool writeFirstRunSettings(IniFile& ini, const QString& baseDir, const QString& programDir) {
    const QString dir = QDir::toNativeSeparators(baseDir);
    auto program = [&](const QString& name) {
        const QString path = QDir(programDir).filePath(name);
        return QFileInfo(path).isFile() ? QDir::toNativeSeparators(path) : dir;
    };
    return ini.write(QStringLiteral("USER"), {{QStringLiteral("Upload"), dir},
                                              {QStringLiteral("Download"), dir},
                                              {QStringLiteral("PkZip"), program(packerProgramName())},
                                              {QStringLiteral("PkUnZip"), program(unpackerProgramName())}});
}

} // namespace palvex
