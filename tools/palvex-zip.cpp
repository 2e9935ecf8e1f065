// palvex-zip -m ARCHIVE NAME...
// Moves files into a ZIP archive: each NAME is a file or a "?"/"*" pattern
// matched without regard to letter case in its directory (the current one
// when none is given). ".ZIP" is added to an archive name without an
// extension; an existing archive is added to. The files are deleted only
// after the archive has been written and closed. A pattern that matches
// nothing is passed over; no file at all is an error.

#include "ArchiveTool.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

using namespace palvex;
using namespace palvex::tools;

namespace {

const QString Program = QStringLiteral("palvex-zip");

bool hasWildcard(const QString& name) {
    return name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('*'));
}

// The files a name stands for, as full paths.
QStringList filesOf(const QString& name) {
    const QFileInfo info(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(name)));
    const QString dir = info.absolutePath();
    QStringList files;
    if (hasWildcard(info.fileName())) {
        for (const QString& file : findFiles(dir, info.fileName()))
            files << QDir(dir).filePath(file);
    } else {
        const QString found = findPath(dir, info.fileName());
        if (!found.isEmpty() && QFileInfo(found).isFile())
            files << found;
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList args = argumentsOf(argc, argv);
    if (args.size() < 3 || args[0].compare(QLatin1String("-m"), Qt::CaseInsensitive) != 0)
        return fail(Program, QStringLiteral("käyttö: palvex-zip -m ARKISTO TIEDOSTO..."));

    const QFileInfo named(
        QDir::current().absoluteFilePath(QDir::fromNativeSeparators(withZipExtension(args[1]))));
    const QString archivePath = resolvePath(named.absolutePath(), named.fileName());
    if (QFileInfo(archivePath).isDir())
        return fail(Program, QStringLiteral("%1 on hakemisto").arg(args[1]));
    const QString archiveReal = QFileInfo(archivePath).absoluteFilePath();

    // The files to move: each once, never the archive itself, and no two
    // with the same name, since the archive keeps names without directories.
    QStringList files;
    QSet<QString> seen;
    QSet<QString> entryNames;
    for (const QString& name : args.mid(2)) {
        for (const QString& file : filesOf(name)) {
            const QString real = QFileInfo(file).absoluteFilePath();
            if (real == archiveReal || seen.contains(real))
                continue;
            const QString entry = QFileInfo(file).fileName();
            if (entryNames.contains(entry.toLower()))
                return fail(Program, QStringLiteral("kaksi tiedostoa nimellä %1; mitään ei "
                                                    "pakattu")
                                         .arg(entry));
            seen.insert(real);
            entryNames.insert(entry.toLower());
            files << file;
        }
    }
    if (files.isEmpty())
        return fail(Program, QStringLiteral("yhtään pakattavaa tiedostoa ei löytynyt (%1)")
                                 .arg(args.mid(2).join(QLatin1Char(' '))));

    int code = 0;
    zip_t* archive =
        zip_open(archivePath.toLocal8Bit().constData(), ZIP_CREATE | ZIP_CHECKCONS, &code);
    if (!archive)
        return fail(
            Program,
            QStringLiteral("arkistoa %1 ei voi avata: %2").arg(args[1], zipErrorText(code)));

    for (const QString& file : files) {
        const QByteArray entry = QFileInfo(file).fileName().toUtf8();
        zip_source_t* source = zip_source_file(archive, file.toLocal8Bit().constData(), 0, -1);
        bool ok = source != nullptr;
        if (ok) {
            // A file of the same name in any letter case is replaced.
            const zip_int64_t existing = zip_name_locate(archive, entry.constData(), ZIP_FL_NOCASE);
            if (existing >= 0)
                ok = zip_file_replace(archive, zip_uint64_t(existing), source, 0) == 0;
            else
                ok = zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_GUESS) >= 0;
            if (!ok) // the archive takes the source only when it succeeds
                zip_source_free(source);
        }
        if (!ok) {
            const QString error = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            return fail(Program, QStringLiteral("tiedostoa %1 ei voi lisätä: %2").arg(file, error));
        }
    }

    // The archive is written whole here; until it is closed the files stay.
    if (zip_close(archive) != 0) {
        const QString error = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        return fail(Program, QStringLiteral("arkistoa %1 ei voi kirjoittaa: %2; tiedostot "
                                            "jätettiin paikalleen")
                                 .arg(withZipExtension(args[1]), error));
    }

    QStringList kept;
    for (const QString& file : files) {
        if (!QFile::remove(file))
            kept << QFileInfo(file).fileName();
    }
    if (!kept.isEmpty())
        return fail(Program,
                    QStringLiteral("tiedostot on pakattu, mutta näitä ei voitu poistaa: %1")
                        .arg(kept.join(QLatin1Char(' '))));
    return 0;
}
