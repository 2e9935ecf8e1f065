#pragma once

#include <QString>

namespace palvex {

enum class PacketKind { Omen, Qwk, Unknown };

// The kind of a downloaded packet from its whole path in capitals: OMEN
// when it holds "OMEN" and not ".QWK", QWK when it holds ".QWK" and not
// "OMEN". Directory names count too.
PacketKind recognisePacket(const QString& path);

// The session id of an OMEN packet: the two characters in front of the
// first "." of its file name ("OMEN12.ZIP" gives "12"). Only the file name
// is looked at, so that a "." in a directory name cannot give a wrong id.
QString omenSessionId(const QString& packetPath);

} // namespace palvex
