/*
 * Tells a packet's kind and session id from its path alone, without opening the file.
 */
#include "PacketNames.h"

#include <QFileInfo>

namespace palvex {

PacketKind recognisePacket(const QString& path) {
    const QString upper = path.toUpper();
    const bool omen = upper.contains(QLatin1String("OMEN"));
    const bool qwk = upper.contains(QLatin1String(".QWK"));
    if (omen && !qwk)
        return PacketKind::Omen;
    if (qwk && !omen)
        return PacketKind::Qwk;
    return PacketKind::Unknown;
}

QString omenSessionId(const QString& packetPath) {
    const QString name = QFileInfo(packetPath).fileName();
    // With no dot the whole name is the stem; a stem under two characters is returned whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem.right(2);
}

} // namespace palvex
