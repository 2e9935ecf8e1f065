/*
 * Reads a door's description line by line: each line is split at its first "=", its value cleaned,
 * and the key decides which field of DoorId takes it.
 */
#include "DoorIdFile.h"

#include "TextBytes.h"

namespace palvex {

bool DoorId::signsWithHandle() const {
    // The door of Synchronet names itself with the first ten letters of its
    // version notice.
    return door.trimmed().compare("Synchronet", Qt::CaseInsensitive) == 0 ||
           controlName.compare("SBBS", Qt::CaseInsensitive) == 0;
}

DoorId parseDoorId(QByteArrayView bytes) {
    DoorId id;
    bool door = false, version = false, system = false, control = false, mixed = false;
    // The seen flag is kept apart from the field, so an empty first value ("DOOR =") still counts
    // and a later DOOR line does not replace it.
    auto first = [](bool& seen, QByteArray& field, const QByteArray& value) {
        if (!seen)
            field = value;
        seen = true;
    };
    qsizetype at = 0;
    QByteArrayView line;
    while (takeLine(bytes, at, line)) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView key = line.first(equals).trimmed();
        QByteArray value = line.sliced(equals + 1).toByteArray();
        for (char& c : value) {
            // Without the cast, letters from 0x80 up would be negative where char is signed and
            // become blanks too. This runs before the trimming, so control bytes at the ends are
            // removed as well.
            if (quint8(c) < 32)
                c = ' ';
        }
        value = value.trimmed();
        auto is = [&key](const char* name) {
            return key.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
        };
        if (is("DOOR"))
            first(door, id.door, value);
        else if (is("VERSION"))
            first(version, id.version, value);
        else if (is("SYSTEM"))
            first(system, id.system, value);
        else if (is("CONTROLNAME"))
            first(control, id.controlName, value);
        else if (is("CONTROLTYPE"))
            id.controlTypes.append(value);
        else if (is("MIXEDCASE")) {
            if (!mixed)
                id.mixedCase = value.compare("YES", Qt::CaseInsensitive) == 0;
            mixed = true;
        }
    }
    return id;
}

} // namespace palvex
