/*
 * Builds a small packet whose conferences differ in the rights the user has in them, with the two
 * control files that describe the BBS. rightsPacket() lists the conferences, adds one message each
 * to 1001 through 1006, numbers them and attaches the texts of rightsToReader() and
 * synchronetDoorId(). The conference numbers stand both there and in rightsToReader(), so they
 * must be changed together. otherDoorId() is not part of the packet.
 */
#include "RightsPacket.h"

namespace palvex::test {

QByteArray synchronetDoorId() {
    QByteArray id = "DOOR = Synchronet\r\n"
                    "VERSION = 3.20a\r\n"
                    "SYSTEM = Synchronet BBS for Linux  Copyright 2026 Rob Swindell a\r\n"
                    "CONTROLNAME = SBBS\r\n";
    // Each type gets a line of its own under the same key, so a reader must collect the repeats
    // and not keep just one. The QByteArray is needed because two C strings cannot be added.
    for (const char* type :
         {"ADD", "DROP", "YOURS", "RESET", "RESETALL", "FILES", "ATTACH", "OWN", "MAIL", "DELMAIL",
          "CTRL-A", "FREQ", "NDX", "TZ", "VIA", "MSGID", "CONTROL"})
        id += QByteArray("CONTROLTYPE = ") + type + "\r\n";
    id += "MIXEDCASE = YES\r\n";
    return id;
}

QByteArray otherDoorId() {
    return "DOOR = KP-Ovi\r\nVERSION = 2.1\r\nSYSTEM = Kotiboksi 1.0\r\n"
           "CONTROLNAME = KPOVI\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n";
}

QByteArray rightsToReader() {
    // Starts from a QByteArray, as a literal and the const char* handle cannot be joined by +.
    return QByteArray("ALIAS ") + RightsHandle +
           "\r\n"
           "AREA 1001 aOFR\r\n"
           "AREA 1002 aPL\r\n"
           "AREA 1003 aXL\r\n"
           "AREA 1004 pOwE\r\n"
           "AREA 1005 aXLH\r\n"
           "AREA 1006 aOLA\r\n"
           "AREA 1007 OL\r\n";
}

QwkPacket rightsPacket() {
    QwkPacket p;
    p.bbsName = QStringLiteral("Kummitus-BBS");
    p.sysop = QStringLiteral("Kalle Kellari");
    p.bbsId = QStringLiteral("KUMMITUS");
    p.producer = "Synchronet 3.20a-Linux QWK packet";
    p.charset = 8;
    p.conference(0, QStringLiteral("E-mail"))
        .conference(1001, QStringLiteral("Tiedotteet"))
        .conference(1002, QStringLiteral("Yksityiset"))
        .conference(1003, QStringLiteral("Keskustelu"))
        .conference(1004, QStringLiteral("Yleinen"))
        .conference(1005, QStringLiteral("Nimimerkit"))
        .conference(1006, QStringLiteral("Anonyymit"))
        .conference(1007, QStringLiteral("Arkisto"));
    p.message(1001, QStringLiteral("Sysop"), QStringLiteral("All"), QStringLiteral("Huoltokatko"),
              QStringLiteral("Kone on huollossa sunnuntaina."));
    p.message(1002, QStringLiteral("Sari Soittaja"), QStringLiteral("Matti Meikalainen"),
              QStringLiteral("Kysymys"), QStringLiteral("Vain sinulle."));
    p.message(1003, QStringLiteral("Pekka Puhuja"), QStringLiteral("Matti Meikalainen"),
              QStringLiteral("Modeemit"), QStringLiteral("Onko sinulla vanhoja modeemeja?"));
    // Marks the message to conference 1003 as private. It must stay directly after that call,
    // since last() means whichever message was added most recently.
    p.messages.last().status = '*';
    p.message(1004, QStringLiteral("Liisa Lukija"), QStringLiteral("Matti Meikalainen"),
              QStringLiteral("Tervehdys"), QStringLiteral("Hei Matti!"));
    p.message(1005, QStringLiteral("Yon Kulkija"), QStringLiteral("All"),
              QStringLiteral("Nimimerkit"), QStringLiteral("Taalla kirjoitetaan nimimerkeilla."));
    p.message(1006, QStringLiteral("Anonyymi"), QStringLiteral("All"), QStringLiteral("Salaisuus"),
              QStringLiteral("Kuka olen?"));
    // Runs after all messages are in and sets their numbers in order, 501 to 506. A message added
    // below this loop would be left out.
    for (int i = 0; i < p.messages.size(); ++i)
        p.messages[i].number = 501 + i;
    p.extraFiles = {{QStringLiteral("TOREADER.EXT"), rightsToReader()},
                    {QStringLiteral("DOOR.ID"), synchronetDoorId()}};
    return p;
}

} // namespace palvex::test
