#pragma once

#include <QString>
#include <QStringList>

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

// The packet files of a session, in the order they are deleted with it.
QStringList sessionPacketFiles(const QString& sessionId);

// The files an OMEN packet brings for its session: SYSTEM<id>.BBS,
// NEWMSG<id>.TXT, INFO<id>.BBS, BULLET<id>.BBS, NFILE<id>.BBS and
// BNAMES<id>.BBS. Nothing else of a packet is ever put among the sessions:
// not the settings, not the replies of a session, nor another session's files.
QStringList omenPacketFiles(const QString& sessionId);

} // namespace palvex
