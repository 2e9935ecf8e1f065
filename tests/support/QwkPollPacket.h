#pragma once

#include "QwkPacketBuilder.h"

namespace palvex::test {

// A QWK packet of the PC set shaped like what BBS software with polls
// writes: each poll, ballot and closing a record of one block with status
// "V" in messages.dat and its data in VOTING.DAT, the Message-IDs of the
// ordinary messages in HEADERS.DAT.
//   #101 Yleinen  "Uusi modeemi": two up votes and one down vote
//   #102 Yleinen  poll "Mikä on paras modeemi kotikäyttöön?" (three
//        answers, at most two a ballot): ballots 0x3 and 0x2, open
//   ballots on a message and on a poll that are not in the packet
//   #110 Kahvila  "Kahvia": no votes
//   #111 Kahvila  poll "Kahvi vai tee?" (results hidden until closed):
//        one ballot for "Kahvi", then its closing
// Ballot and closing records carry numbers 103-109, 112 and 113.
QwkPacket qwkPollPacket();

// The sections of VOTING.DAT and HEADERS.DAT that qwkPollPacket writes.
QByteArray qwkPollVotingFile(const QwkPacket& packet);
QByteArray qwkPollHeadersFile(const QwkPacket& packet);

} // namespace palvex::test
