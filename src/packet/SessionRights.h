#pragma once

#include "DoorIdFile.h"
#include "ToReaderFile.h"

#include <QByteArray>
#include <QString>

namespace palvex {

// What a QWK packet tells of the user's rights and of its door: its
// TOREADER.EXT and DOOR.ID, as the packet brought them or as the session
// keeps them (TOREAD<id>.EXT, DOORID<id>.BBS).
struct SessionRights {
    bool hasRights = false; // the rights file is there
    ToReaderFile rights;
    bool hasDoorId = false; // the door's file is there
    DoorId door;

    // "H" and "A" areas are alias areas unless the door is one that signs
    // posts with the handle itself. A packet without DOOR.ID is not from
    // that door: it always writes the file beside control.dat.
    bool aliasTypes() const { return !(hasDoorId && door.signsWithHandle()); }
    // The name the BBS signs the user's post in the conference with,
    // whatever the reply says: the handle in a handles area of a door that
    // signs so; empty elsewhere.
    QByteArray signingHandle(int conference) const;
};

// The files rightsName and doorName in dir (any letter case). A file that
// is missing or cannot be read counts as not there; of a file larger than
// 4 MiB its beginning is read.
SessionRights readRights(const QString& dir, const QString& rightsName, const QString& doorName);
// The same for the files found at the paths; an empty path is a file missing.
SessionRights readRights(const QString& rightsPath, const QString& doorPath);
// The files of session id in baseDir.
SessionRights readSessionRights(const QString& baseDir, const QString& id);

} // namespace palvex
