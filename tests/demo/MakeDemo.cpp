// Makes the demo working directory: a download directory with two sample
// OMEN packets (a 7-bit and a PC BBS) and a sample QWK packet (an ISO BBS),
// a large QWK packet shaped like a real BBS's (a PC BBS whose door writes
// the longer fields of QWKE, with ANSI art and CP437 graphics), a QWK
// packet of a BBS that tells the user's rights in each area (TOREADER.EXT)
// and names its door (DOOR.ID), a QWK packet with polls and votes
// (VOTING.DAT, HEADERS.DAT), and a settings file that points at it.
//
//   palvex-make-demo DEMODIR
#include "packet/IniFile.h"
#include "support/PacketBuilder.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/QwkPollPacket.h"
#include "support/RealShapedQwk.h"
#include "support/RightsPacket.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace palvex;
using namespace palvex::test;

namespace {

// Message texts are written here as ordinary strings with their Scandinavian letters, and the
// charset number tells the packet builder which set the board uses.
OmenPacket sevenBitBoard() {
    OmenPacket p;
    p.sessionId = QStringLiteral("01");
    p.bbsName = QStringLiteral("Seiska-BBS");
    p.charset = 7;
    p.info = {QStringLiteral("ORIGIN:SEISKA"), QStringLiteral("SYSOP:Väinö Vanha"),
              QStringLiteral("SELECT:OFF")};
    p.bulletin = QStringLiteral("Tervetuloa Seiska-BBS:ään!\nLinjat ovat auki joka yö.\n");
    // The second argument of each message() below is one of these area numbers, the first is the
    // number of the message.
    p.area(1, QStringLiteral("Yleinen"))
        .area(2, QStringLiteral("Ääni ja kuva"))
        .area(3, QStringLiteral("Myydään"), 13);
    p.message(101, 1, QStringLiteral("Väinö Vanha"), QStringLiteral("Kaikki"),
              QStringLiteral("Subj: Tervetuloa"),
              QStringLiteral("Hei kaikki!\n\nTämä boksi käyttää 7-bittisiä skandeja:\n"
                             "Åke, Äiti ja Öljy näkyvät oikein, kun merkistö on SF7.\n\n"
                             "Väinö"));
    p.message(102, 1, QStringLiteral("Liisa Lukija"), QStringLiteral("Matti Meikäläinen"),
              QStringLiteral("Subj: Kesämökki"),
              QStringLiteral("Moi Matti!\n\nLähdetkö ensi viikolla mökille? Sauna lämpiää "
                             "perjantaina.\n\nLiisa"));
    p.message(103, 2, QStringLiteral("Matti Meikäläinen"), QStringLiteral("Kaikki"),
              QStringLiteral("Subj: Äänikortti"),
              QStringLiteral("Osaako joku suositella äänikorttia vanhaan koneeseen?"));
    p.message(104, 3, QStringLiteral("Pekka Pörssi"), QStringLiteral("Kaikki"),
              QStringLiteral("Subj: Myydään modeemi"),
              QStringLiteral("Myydään 14400 bps modeemi, hinta sopimuksen mukaan."));
    return p;
}

OmenPacket pcBoard() {
    OmenPacket p;
    p.sessionId = QStringLiteral("02");
    p.bbsName = QStringLiteral("PC-Piste");
    p.charset = 8;
    p.info = {QStringLiteral("ORIGIN:PCPISTE"), QStringLiteral("SYSOP:Pirjo Piste"),
              QStringLiteral("SELECT:ON")};
    // The area numbers leave a gap: area 5 is the second in the list, so a number cannot be taken
    // for a position.
    p.area(1, QStringLiteral("Yleinen")).area(5, QStringLiteral("Ohjelmointi"));
    p.message(7, 1, QStringLiteral("Pirjo Piste"), QStringLiteral("Matti Meikäläinen"),
              QStringLiteral("Subj: Tunnukset"),
              QStringLiteral("Hei Matti,\n\ntunnuksesi on nyt avattu. Tässä boksissa skandit "
                             "ovat PC-merkistössä: ä, ö ja å.\n\nPirjo"));
    p.message(8, 5, QStringLiteral("Olli Ohjelmoija"), QStringLiteral("Kaikki"),
              QStringLiteral("Subj: Pascal vai C?"),
              QStringLiteral("Kumpi kannattaa opetella ensin? Äänestäkää!"));
    return p;
}

// Built by a QWK builder whose message() takes the conference first and no message number, unlike
// the OMEN one above. Conferences here start from 0.
QwkPacket isoBoard() {
    QwkPacket p;
    p.bbsName = QStringLiteral("Kotiboksi");
    p.sysop = QStringLiteral("Kalle Kotinen");
    p.bbsId = QStringLiteral("KOTIBBS");
    p.charset = 9;
    p.conference(0, QStringLiteral("Yleinen")).conference(1, QStringLiteral("Harrastukset"));
    p.message(0, QStringLiteral("Kalle Kotinen"), QStringLiteral("ALL"),
              QStringLiteral("Uusi QWK-ovi"),
              QStringLiteral("Hei!\nKotiboksissa on nyt QWK-paketit. Skandit ovat ISO-merkistössä: "
                             "äöå ÄÖÅ.\nKalle"));
    p.message(1, QStringLiteral("Sari Soittaja"), QStringLiteral("Matti Meikäläinen"),
              QStringLiteral("Kitaran kielet"),
              QStringLiteral("Moi Matti,\nmistä saa hyviä kitaran kieliä?\nSari"));
    return p;
}

// The real-shaped packet, its door's QWKE file and a screen of ANSI art.
QwkPacket kellari() {
    QwkPacket p = realShapedQwk().packet;
    // Gives a handle and no AREA lines, so the packet names the alias of the user without stating
    // rights for any area.
    p.extraFiles.append({QStringLiteral("TOREADER.EXT"), "ALIAS Kellari\r\n"});
    // The start of an ANSI control sequence. Kept as a QByteArray, so that adding a literal to it
    // joins bytes. In a literal, a hex escape swallows any hex digits that follow, so a byte
    // before a letter from A to F must end its literal.
    const QByteArray e = "\x1b[";
    QByteArray art;
    // "2J" clears the screen first. The top border is a corner, 30 line characters and a corner,
    // so the rows below need 30 columns between their sides. The byte 0xE3 is the line end of QWK
    // message texts.
    art += e + "2J" + e + "1;44;33m" + QByteArray("\xC9") + QByteArray(30, '\xCD') + "\xBB" + e +
           "0m\xE3";
    // The inside adds up to 30 columns: 12 for "Kellarin" with its spaces, 9 for "ÄÄNILINJA",
    // where 0x8E is Ä in the PC set, and 9 spaces. Colour sequences take no room on the screen.
    art += e + "1;44;33m\xBA" + e + "1;37m   Kellarin " + e + "1;31m\x8E\x8ENILINJA" + e +
           "1;37m         " + e + "1;33m\xBA" + e + "0m\xE3";
    // Again 30 columns: 2 spaces, 26 shade characters and 2 spaces.
    art += e + "1;44;33m\xBA" + e + "0;44;36m  " + QByteArray(26, '\xB1') + "  " + e + "1;33m\xBA" +
           e + "0m\xE3";
    art += e + "1;44;33m\xC8" + QByteArray(30, '\xCD') + "\xBC" + e + "0m\xE3";
    // 0x94 is ö in the PC set, and 0x10 is an arrow there though a control code in ASCII. "5C"
    // moves the cursor five columns to the right, so that gap holds no spaces in the text.
    art += e + "32mAvoinna " + e + "1mjoka y\x94" + e + "0m \x10 " + e + "5C" + e +
           "35m300-33600 bps" + e + "0m\xE3";
    QwkMessage m;
    m.number = 99999;
    // The second conference in the list. value() gives a default one instead of failing if the
    // list is shorter.
    m.conference = p.conferences.value(1).number;
    // QWK dates put the month first.
    m.date = QStringLiteral("12-22-26");
    m.time = QStringLiteral("21:00");
    m.from = QStringLiteral("Sysop");
    m.to = QStringLiteral("All");
    m.subject = QStringLiteral("Tervetuloa kellariin");
    // The art is already bytes in the PC set with its own line ends, so it goes in as raw text and
    // not as a QString.
    m.rawText = art;
    // Put in front of the others, so that it comes first in the packet.
    p.messages.insert(0, m);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // The exit code is 2 when the directory is missing from the command line, 1 when a step fails
    // and 0 when the demo is complete.
    if (argc < 2) {
        err << "käyttö: palvex-make-demo HAKEMISTO\n";
        return 2;
    }
    const QDir demo(QString::fromLocal8Bit(argv[1]));
    const QString download = demo.filePath(QStringLiteral("lataus"));
    // Makes DEMODIR too when it is missing, and succeeds when the directories are already there,
    // so the program can be run again on the same directory.
    if (!QDir().mkpath(download)) {
        err << "Hakemistoa " << download << " ei voi luoda.\n";
        return 1;
    }
    QString output;
    // zip() returns an empty string on failure and leaves the reason in output, which goes into
    // the message.
    for (const OmenPacket& packet : {sevenBitBoard(), pcBoard()}) {
        if (packet.zip(download, &output).isEmpty()) {
            err << "Omen-paketin teko epäonnistui: " << output << '\n';
            return 1;
        }
    }
    // The chain stops at the first packet that fails, so output still holds the reason of that
    // one.
    if (isoBoard().zip(download, &output).isEmpty() || kellari().zip(download, &output).isEmpty() ||
        rightsPacket().zip(download, &output).isEmpty() ||
        qwkPollPacket().zip(download, &output).isEmpty()) {
        err << "QWK-paketin teko epäonnistui: " << output << '\n';
        return 1;
    }

    // The settings come last: a run that fails on a packet does not touch the settings file.
    IniFile ini = settingsFile(demo.path());
    const QString dir = QDir::toNativeSeparators(demo.absolutePath());
    // The entries go in with one call, so a single result covers them together.
    const bool written =
        ini.write(QStringLiteral("USER"),
                  {{QStringLiteral("Name"), QStringLiteral("Matti Meikäläinen")},
                   {QStringLiteral("Upload"), dir},
                   {QStringLiteral("Download"), QDir::toNativeSeparators(download)},
                   {QStringLiteral("PkZip"), QDir::toNativeSeparators(packerProgram())},
                   {QStringLiteral("PkUnZip"), QDir::toNativeSeparators(unpackerProgram())}});
    if (!written) {
        err << "Asetustiedostoa ei voi kirjoittaa.\n";
        return 1;
    }
    return 0;
}
