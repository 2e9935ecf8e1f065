/*
 * Text helpers for the two command-line tools and the unpacker. An entry name passes through
 * entryPath first, and its parts then go to joinInside, which tests the joined result with
 * isInside. All of this works on the text of paths and never asks the disk, so links have to be
 * checked by the caller.
 */
#include "ArchiveTool.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <zip.h>

namespace palvex::tools {

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int fail(const QString& program, const QString& message) {
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(),
                 message.toLocal8Bit().constData());
    return 1;
}

EntryPath entryPath(const QString& name) {
    EntryPath path;
    QString normal = name;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The second character alone decides, so "C:x" and "a:b" are both refused.
    const bool drive = normal.size() >= 2 && normal[1] == QLatin1Char(':');
    if (normal.isEmpty() || normal.startsWith(QLatin1Char('/')) || drive)
        return path;
    path.isDirectory = normal.endsWith(QLatin1Char('/'));
    for (const QString& part : normal.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..") || part.startsWith(QLatin1Char(':')))
            return path;
        // Bytes in the local encoding count, not characters: in UTF-8, 128 letters "ä" make 256
        // bytes and are refused.
        if (part.toLocal8Bit().size() > MaxNamePartBytes) {
            path.tooLong = true;
            return path;
        }
        if (part != QLatin1String("."))
            path.parts << part;
    }
    path.safe = true; // an entry of "." alone has no parts and is skipped
    return path;
}

bool isInside(const QString& path, const QString& root) {
    // A root of the file system ("/", "C:/") already ends with the separator.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path == root || path.startsWith(prefix);
}

QString joinInside(const QString& root, const QString& dir, const QStringList& parts) {
    QString joined = dir;
    for (const QString& part : parts)
        joined += QLatin1Char('/') + part;
    joined = QDir::cleanPath(joined);
    return isInside(joined, root) ? joined : QString();
}

QString withZipExtension(const QString& archive) {
    // Dots in directories don't count: "v1.2/data" becomes "v1.2/data.ZIP".
    if (QFileInfo(archive).fileName().contains(QLatin1Char('.')))
        return archive;
    return archive + QStringLiteral(".ZIP");
}

QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before zip_error_fini, which frees the error's own string.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace palvex::tools
