#pragma once

#include <QList>
#include <QString>

namespace palvex {

// One area of a session: its name in the display character set, its number
// as text and its flags byte.
struct AreaRecord {
    enum Flag : quint8 {
        Writable = 1,
        Sysop = 2,
        PrivateAllowed = 4,
        PublicAllowed = 8,
        Alias = 32,
        Selected = 64,
    };
    QString name;
    QString number;
    quint8 flags = 0;
};

using AreaList = QList<AreaRecord>;

} // namespace palvex
