// palvex-unzip -o ARCHIVE [DESTDIR]
// Extracts every entry of a ZIP archive into DESTDIR (or the current
// directory), overwriting files of the same name in any letter case.
// An archive is refused as a whole before anything is written when an
// entry would land outside DESTDIR or has a name part of more than 255
// bytes (entryPath), when it holds more than MaxEntries entries, or when
// its files would leave less than FreeSpaceMargin bytes free on the
// target's disk. An entry that unpacks to more than it declares is damaged.
// Each file is written under a temporary name beside its target and renamed
// over it only when it is whole, so a failure leaves an older file as it
// was. The files are not forced onto the disk: the archive they come from
// stays where it is and can be unpacked again, and its files are at once
// moved into the session or converted and deleted.

#include "ArchiveTool.h"
#include "ArchiveUnpack.h"

#include <QDir>

using namespace palvex::tools;

int main(int argc, char** argv) {
    const QString program = QStringLiteral("palvex-unzip");
    const QStringList args = argumentsOf(argc, argv);
    if (args.size() < 2 || args.size() > 3 ||
        args[0].compare(QLatin1String("-o"), Qt::CaseInsensitive) != 0)
        return fail(program, QStringLiteral("käyttö: palvex-unzip -o ARKISTO [HAKEMISTO]"));
    const UnpackResult unpacked = unpackArchive(QDir::currentPath(), args[1], args.value(2));
    return unpacked.ok() ? 0 : fail(program, unpacked.error);
}
