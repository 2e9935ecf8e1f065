/*
 * Carries the values of an older configuration into the settings file and then removes the old
 * files. The main old file is read by line number, the two companions as plain lists of numbers,
 * and each of the three goes into its own section. The deletions start only after the last write
 * has succeeded, so a failed write leaves the sources in place for another attempt. The main file
 * goes last, because its presence alone tells that a conversion is still to be done.
 */
#include "OldConfiguration.h"

#include "IniFile.h"
#include "TextBytes.h"
#include "platform/Files.h"
#include "platform/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <optional>

namespace palvex {

bool hasOldConfiguration(const QString& baseDir) {
    return fileExistsIn(baseDir, QStringLiteral("zuvost.cfg"));
}

static std::optional<QList<QByteArray>> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    // readAll has no error result of its own, so the file's error state is what tells a partly
    // read file from a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return splitLines(content);
}

// Numbers written as comma-separated numeric input: a comma, a blank or a
// line end ends a number.
static QList<double> readNumbers(const QString& path, int count) {
    // The result has exactly count numbers: further ones are ignored, and missing ones, or a file
    // that cannot be opened, are made up with 0. Empty pieces are skipped, so "10, 20" CR LF "30"
    // gives 10, 20, 30, and two commas in a row do not stand for a zero.
    QList<double> numbers;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray text = file.readAll();
        for (char separator : {'\r', ',', ' ', '\t'})
            text.replace(separator, '\n');
        for (const QByteArray& piece : text.split('\n')) {
            if (piece.trimmed().isEmpty())
                continue;
            numbers << parseNumber(QString::fromLatin1(piece));
            if (numbers.size() == count)
                break;
        }
    }
    while (numbers.size() < count)
        numbers << 0.0;
    return numbers;
}

// A whole value takes the integer form of numberText: 120.0 is passed on as 120, while 1.5 stays a
// double.
static QString numberAsText(double value) {
    return value == static_cast<qint64>(value) ? numberText(static_cast<qint64>(value))
                                               : numberText(value);
}

QString convertOldConfiguration(const QString& baseDir) {
    const QString oldFile = resolvePath(baseDir, QStringLiteral("zuvost.cfg"));
    const std::optional<QList<QByteArray>> read = readLines(oldFile);
    // An old file that cannot be read stays, so that nothing of it is lost.
    if (!read)
        return QStringLiteral("Tiedostoa %1 ei voi lukea. Vanhoja asetuksia ei siirretty.")
            .arg(QFileInfo(oldFile).fileName());
    const QList<QByteArray>& lines = *read;
    // Lines are counted from 1; a line beyond the end of a short file gives an empty value.
    auto line = [&](int number) {
        return number <= lines.size() ? QString::fromLatin1(lines[number - 1]) : QString();
    };

    using namespace SettingsNames;
    IniFile ini = settingsFile(baseDir);
    if (!ini.write(UserSection, {{UserName.name, line(2)},
                                 {UploadDir.name, line(4)},
                                 {DownloadDir.name, line(5)},
                                 {PackerPath.name, line(6)},
                                 {UnpackerPath.name, line(7)}}))
        return SettingsWriteFailed;

    // A missing companion is no error: its section is then left untouched.
    const QString editorFile = findPath(baseDir, QStringLiteral("pvxedit.ini"));
    if (!editorFile.isEmpty()) {
        // The five numbers in the order of the old file.
        const Key* keys[] = {&EditorTop, &EditorHeight, &EditorWidth, &EditorWindowState,
                             &EditorLeft};
        const QList<double> n = readNumbers(editorFile, 5);
        QList<QPair<QString, QString>> values;
        for (int i = 0; i < 5; ++i)
            values.append({keys[i]->name, numberAsText(n[i])});
        if (!ini.write(EditorSection, values))
            return SettingsWriteFailed;
    }
    const QString paletteFile = findPath(baseDir, QStringLiteral("pakki.cfg"));
    if (!paletteFile.isEmpty()) {
        const QList<double> n = readNumbers(paletteFile, 2);
        if (!ini.write(PaletteSection, {{PaletteTop.name, numberAsText(n[0])},
                                        {PaletteLeft.name, numberAsText(n[1])}}))
            return SettingsWriteFailed;
    }

    // The work files of the old version.
    QStringList obsolete{QStringLiteral("78bit.pvx")};
    for (const char* pattern :
         {"stat??.*", "quote??.*", "svemsg??.*", "inddat??.*", "cfgbc??.*", "cfgfon??.*"})
        obsolete << findFiles(baseDir, QLatin1String(pattern));
    obsolete << QStringLiteral("pvxedit.ini") << QStringLiteral("pakki.cfg");
    // The companions are looked up again here, since either may be absent.
    for (const QString& name : obsolete) {
        const QString path = findPath(baseDir, name);
        if (!path.isEmpty())
            deleteFile(path);
    }
    // Until this point hasOldConfiguration still finds the file, so an interrupted conversion can
    // be run again from the start.
    clearAttributes(oldFile);
    deleteFile(oldFile);
    return QString();
}

} // namespace palvex
