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
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem.right(2);
}

QStringList sessionPacketFiles(const QString& id) {
    return {QStringLiteral("INFO") + id + QStringLiteral(".BBS"),
            QStringLiteral("BNAMES") + id + QStringLiteral(".BBS"),
            QStringLiteral("NEWMSG") + id + QStringLiteral(".TXT"),
            QStringLiteral("INDEX") + id + QStringLiteral(".ZUV"),
            QStringLiteral("SYSTEM") + id + QStringLiteral(".BBS"),
            QStringLiteral("STAT") + id + QStringLiteral(".ZUV"),
            QStringLiteral("NFILE") + id + QStringLiteral(".BBS"),
            QStringLiteral("BULLET") + id + QStringLiteral(".BBS"),
            QStringLiteral("SELECT") + id + QStringLiteral(".CNF")};
}

QStringList omenPacketFiles(const QString& id) {
    return {QStringLiteral("SYSTEM") + id + QStringLiteral(".BBS"),
            QStringLiteral("NEWMSG") + id + QStringLiteral(".TXT"),
            QStringLiteral("INFO") + id + QStringLiteral(".BBS"),
            QStringLiteral("BULLET") + id + QStringLiteral(".BBS"),
            QStringLiteral("NFILE") + id + QStringLiteral(".BBS"),
            QStringLiteral("BNAMES") + id + QStringLiteral(".BBS")};
}

} // namespace palvex
