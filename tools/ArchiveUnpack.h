#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace palvex::tools {

using UnpackResult = FileResult;

// An entry that the unpacking keeps in memory in place of writing its file:
// the one named name at the archive's top level, letter case ignored, when
// it unpacks to at most MaxHeldBytes (some four thousand messages). A larger
// one is written as a file: held whole it adds its size to the memory the
// program takes at its peak, and above a few megabytes that is more than an
// open session of any size takes otherwise. Of two such entries the later
// one is kept, as the later file would replace the earlier.
struct HeldEntry {
    static constexpr quint64 MaxHeldBytes = quint64(8) << 20;

    QString name;
    std::optional<QByteArray> bytes; // set when the archive had it
};

// Extracts every entry of the ZIP archive archiveName into destName (the
// working directory when empty), both relative to workingDir, overwriting
// files of the same name in any letter case; the archive's name is found in
// any letter case, or with ".ZIP" added. This is palvex-unzip's work: the
// program calls it, and Palvex calls it in its own process when the user's
// unpacker is that program, with the same files and the same messages. An
// archive is refused as a whole before anything is written when an entry
// would land outside the target or has a name part of more than 255 bytes,
// when it holds more than 10000 entries, or when its files would leave less
// than 64 MB free on the target's disk; an entry that unpacks to more than
// it declares is damaged. Each file is written under a temporary name beside
// its target and renamed over it only when it is whole, so a failure leaves
// an older file as it was. The error is the message without the program's
// name. With held, its entry is checked and read as every other one but
// not written; on a failure held->bytes is left unset.
UnpackResult unpackArchive(const QString& workingDir, const QString& archiveName,
                           const QString& destName, HeldEntry* held = nullptr);

} // namespace palvex::tools
