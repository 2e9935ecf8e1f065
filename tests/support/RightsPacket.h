#pragma once

#include "QwkPacketBuilder.h"

#include <QByteArray>

namespace palvex::test {

// A QWK packet shaped like one of a BBS that writes TOREADER.EXT (its
// QWKE option on) and DOOR.ID: one conference of each kind of rights, the
// numbers of a large BBS, lines ending CR LF.
//   0     "E-mail"       not listed in TOREADER.EXT
//   1001  "Tiedotteet"   "aOFR"   read-only
//   1002  "Yksityiset"   "aPL"    private mail only
//   1003  "Keskustelu"   "aXL"    private or public
//   1004  "Yleinen"      "pOwE"   public only, only the user's mail delivered
//   1005  "Nimimerkit"   "aXLH"   handles only
//   1006  "Anonyymit"    "aOLA"   any name
//   1007  "Arkisto"      "OL"     not delivered
// Each listed conference has one message (the one of 1003 private).
inline constexpr const char* RightsHandle = "Kellarin Kummitus";
QwkPacket rightsPacket();

// DOOR.ID as the door of Synchronet writes it.
QByteArray synchronetDoorId();
// DOOR.ID of another door, which takes the sender a reply names.
QByteArray otherDoorId();
// The TOREADER.EXT of rightsPacket().
QByteArray rightsToReader();

} // namespace palvex::test
