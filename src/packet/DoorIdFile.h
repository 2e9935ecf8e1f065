#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace palvex {

// DOOR.ID, the QWK door's description of itself: "KEY = value" lines
// (lines end in CR LF or LF, keys in any letter case). DOOR, VERSION and
// SYSTEM name the door; CONTROLNAME is the addressee of the control
// messages a reply packet may carry, one CONTROLTYPE line for each command
// the door takes (ADD, DROP, ...); MIXEDCASE = YES: names and subjects may
// be written in lower case too.
struct DoorId {
    QByteArray door;
    QByteArray version;
    QByteArray system;
    QByteArray controlName;
    QList<QByteArray> controlTypes; // in file order
    bool mixedCase = false;

    // True when the door is the one that signs every post in a handles
    // area with the account's handle and ignores a "From:" line: there an
    // alias cannot be chosen.
    bool signsWithHandle() const;
};

// Reads the file's bytes. A key given twice keeps its first value; lines
// without "=" and unknown keys are passed over. Values have the blanks
// around them removed, and every byte below 32 made a blank.
DoorId parseDoorId(QByteArrayView bytes);

} // namespace palvex
