#pragma once

#include "platform/FileResult.h"

#include <QString>

namespace palvex {

// Where a packet named on the command line is opened from. Deleting a
// session deletes its packet from the download directory, so a packet from
// elsewhere is opened from a copy there, and the user's own file stays as
// it was. A file of the download directory is never overwritten.
struct [[nodiscard]] PacketPlacement : FileResult {
    enum class Outcome {
        InPlace,   // the packet lies in the download directory
        Copied,    // copied into the download directory
        SameThere, // a file of the same name and contents is there already
        NameTaken, // another file of that name (any letter case) is there
        Failed,    // error says why
    };
    Outcome outcome = Outcome::Failed;
    QString path; // the file to open; for NameTaken the file that is there
};

PacketPlacement placePacket(const QString& packetPath, const QString& downloadDir);

} // namespace palvex
