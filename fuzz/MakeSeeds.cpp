// palvex-fuzz-seeds OUTDIR [REAL_PACKETS_DIR]
// Writes the seed corpora of the fuzz targets into OUTDIR/<target>/: packets
// of the test builders, and the real packets of REAL_PACKETS_DIR (read
// where they stand, never copied into the project) when it exists.

#include "FuzzInput.h"
#include "packet/MessageIndex.h"
#include "packet/QwkConversion.h"
#include "packet/ReplyRecord.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "support/PacketBuilder.h"
#include "support/QwkPacketBuilder.h"
#include "support/QwkPollPacket.h"
#include "support/RightsPacket.h"
#include "tools/StoredZip.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace palvex;
using namespace palvex::fuzz;
using palvex::test::OmenPacket;
using palvex::test::QwkMessage;
using palvex::test::QwkPacket;

namespace {

// Set once by main before the first seed is written; seed() puts every file below it.
QString outDir;
// Goes up once for each call of seed(), and main prints it at the end.
int written = 0;

// Each target has a directory of its own, so a name has to be unique only within its target. A
// name must hold no '/', which is why names made from the real packets' paths have theirs turned
// into '-'.
void seed(const QString& target, const QString& name, const QByteArray& bytes) {
    const QString dir = QDir(outDir).filePath(target);
    QDir().mkpath(dir);
    writeBytes(QDir(dir).filePath(name), bytes);
    ++written;
}

// Each byte becomes the character of the same number, so a byte such as \x8e comes back unchanged
// when the text is written as Latin-1. Read as UTF-8 it would be lost, for it is no character
// there by itself.
QString latin1(const char* bytes) {
    return QString::fromLatin1(bytes);
}

// Switches of the QWK and OMEN inputs: the set 9, 8 or 7 (see SessionReading.h).
quint8 switchesOf(int charset) {
    // The result stays within the two lowest bits, so the switches 16 and 32 can be added with |
    // without changing it. A value other than 9 or 8 counts as 7.
    return charset == 9 ? 0 : charset == 8 ? 1 : 2;
}

// A file that cannot be opened gives the same empty bytes as an empty one, so a caller cannot tell
// the two apart.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The line number keeps the lines distinct. A line has 72 characters besides its number, so 400
// lines come to 28800 + 1090 digits + 399 line ends = 30289 characters, and 450 lines to 34089.
// The last line has no line end.
QString longText(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Rivi %1: pitkä viesti, jossa on ääkkösiä ja tekstiä riittämiin "
                               "näytön yli.")
                    .arg(i);
    return text.join('\n');
}

// ---- QWK -----------------------------------------------------------------

QByteArray qwkInput(const QwkPacket& packet, quint8 extra = 0) {
    quint8 switches = switchesOf(packet.charset) | extra;
    // The target writes the packet's files under lower-case names when this switch is on.
    if (packet.lowerCaseNames)
        switches |= 16;
    // The target knows the files by their place alone. An absent newfiles.dat is an empty third
    // part, which the target leaves unwritten, and as there is no fourth part, no voting.dat is
    // written either.
    return joinParts(switches, {packet.controlFile(), packet.messagesFile(),
                                packet.newFiles ? packet.newFiles->toLatin1() : QByteArray()});
}

// The first packet must stay one that the packer can handle on its own: unzipSeeds() takes it by
// its place in the list, not by its name.
QList<QPair<QString, QwkPacket>> qwkPackets() {
    QList<QPair<QString, QwkPacket>> packets;

    QwkPacket two;
    two.conference(0, "Posti").conference(3, "Yleinen");
    two.message(3, "Matti Meikäläinen", "ALL", "Tervehdys", "Hei\nToinen rivi");
    two.message(0, "Sysop", "Åke Testaaja", "Re: Tervehdys", "Kiitos!");
    // The target expects the mark "(P)" for this status, and "(1/-)" for the reference set below.
    two.messages[1].status = '*';
    two.messages[1].number = 12;
    two.messages[1].reference = "1";
    two.newFiles = "UUSI.ZIP  Uusi ohjelma\r\n";
    packets.append({"two-messages", two});

    QwkPacket large;
    large.charset = 8;
    large.rightJustified = true;
    large.closeLastLine = false;
    large.lowerCaseNames = true;
    large.bbsName = latin1("\x8e\x99 PC-BBS");
    large.bbsId = "PCBOARD";
    // Two of these numbers are above 255 and need both bytes of the header's conference number:
    // 1001 is 3 * 256 + 233, so its low byte is 233 and its high byte 3.
    large.conference(1001, "Keskustelu ohjelmoinnista ja muusta tekniikasta")
        .conference(2500, "Grafiikka")
        .conference(7, "Äänestykset");
    large.message(1001, "Pekka", "Åke Testaaja", "ANSI",
                  latin1("\x1b[1;33mKeltainen\x1b[0m\n"
                         "\xc9\xcd\xcd\xbb\n\xc8\xcd\xcd\xbc"));
    large.message(2500, "Liisa", "ALL", "Pitkä", longText(40));
    large.message(7, "Sysop", "ALL", "Ääni", "");
    // The target leaves a record marked 'V' out of the messages only when it is a single block,
    // the header alone; that is why the raw text is empty. With no voting.dat in this input, the
    // record is not counted as a poll either.
    large.messages[2].status = 'V';
    large.messages[2].rawText = QByteArray();
    // Even rounds use conference 9999, which the packet does not list, so the target expects the
    // name "Tuntematon" for 20 of these messages.
    for (int i = 0; i < 40; ++i)
        large.message(i % 2 ? 1001 : 9999, QStringLiteral("Lähettäjä %1").arg(i), "ALL",
                      QStringLiteral("Aihe %1").arg(i), QStringLiteral("Viesti %1").arg(i));
    packets.append({"pc-set-large", large});

    QwkPacket longest;
    longest.charset = 7;
    longest.conference(1, "Yleinen");
    // With one byte to a character the text fills 237 blocks of 128 bytes, the last of them in
    // part.
    longest.message(1, "Matti", "ALL", "Täysi", longText(400));
    packets.append({"longest-message", longest});

    QwkPacket odd;
    odd.conference(0, "Posti");
    odd.message(0, "A", "B", "Lohkot", "teksti");
    // The header and six characters need two blocks. A reader that trusts a count of 3 takes the
    // next message's header block as text too, and then looks for a header in that message's text
    // block.
    odd.messages[0].blockCount = "3";
    odd.message(0, "C", "D", "NUL", "");
    // The length is given because the bytes hold a NUL, where a plain string would end. The
    // literal is cut after \xe3 because the "c" would otherwise be read as one more hex digit.
    odd.messages[1].rawText = QByteArray("a\0b\xe3"
                                         "c",
                                         5);
    packets.append({"odd-blocks", odd});

    // Names and a subject longer than their fields, at the text's head in
    // lines of their own; colour codes in the text.
    QwkPacket longer;
    longer.conference(0, "Posti").conference(12, "Keskustelu");
    // This name has 33 characters, the sender 37 and the subject 44, while a header field holds
    // 25. The target lets a line at the text's head replace a field only when it begins with what
    // the field holds, here "Vastaanottaja Jolla On Pi".
    const QString to = QStringLiteral("Vastaanottaja Jolla On Pitkä Nimi");
    const QString from = QStringLiteral("Lähettäjä Jolla On Vielä Pitempi Nimi");
    const QString subject = QStringLiteral("Aihe joka ei mahdu otsikon kenttään lainkaan");
    longer.message(
        12, from, to, subject,
        QStringLiteral("To: %1\nFrom: %2\nSubject: %3\n\nTeksti alkaa.").arg(to, from, subject));
    longer.message(0, "Sysop", "ALL", "Koodit", "");
    // The target's own rule turns these 27 bytes into "sininen ", a line end, "riviloppu", two
    // blanks and a line end. A code \x01 takes the next character with it, NULs between them
    // skipped, but a 227 after it still ends the line; \x02 and \x03 become blanks.
    longer.messages[1].rawText = QByteArray("\x01"
                                            "B"
                                            "sininen \x01"
                                            "\xe3"
                                            "rivi\x01"
                                            "\x00"
                                            "Yloppu"
                                            "\x02\x03\xe3",
                                            27);
    packets.append({"qwke-and-codes", longer});
    return packets;
}

// The real packets' unpacked QWK folders: those holding a control.dat.
QList<QPair<QString, QString>> realQwkFolders(const QString& realDir) {
    QList<QPair<QString, QString>> folders;
    // Walks the folders at every depth below realDir, but not realDir itself. When realDir does
    // not exist the walk finds nothing and the list stays empty.
    QDirIterator it(realDir, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        // Name filters of QDir ignore letter case unless told otherwise, so CONTROL.DAT is found
        // too.
        const QStringList control = QDir(dir).entryList({"control.dat"}, QDir::Files);
        if (!control.isEmpty())
            folders.append({QDir(realDir).relativeFilePath(dir).replace('/', '-'), dir});
    }
    return folders;
}

// Finds the file whatever the letter case of its name. A missing file gives empty bytes, so the
// parts after it keep their places.
QByteArray fileIn(const QString& dir, const QString& name) {
    const QStringList found = QDir(dir).entryList({name}, QDir::Files);
    return found.isEmpty() ? QByteArray() : readAll(QDir(dir).filePath(found.first()));
}

void qwkSeeds(const QString& realDir) {
    for (const auto& [name, packet] : qwkPackets())
        seed("qwk", name, qwkInput(packet));
    for (const auto& [name, dir] : realQwkFolders(realDir)) {
        seed("qwk", "real-" + name,
             joinParts(switchesOf(8), {fileIn(dir, "control.dat"), fileIn(dir, "messages.dat"),
                                       fileIn(dir, "newfiles.dat")}));
    }

    // A poll of many answers, its text longer than all the message file
    // writer buffers at once (the packet's size and two text pieces): the
    // writer must write it out on the way. A message follows it.
    QwkPacket poll;
    poll.conference(0, "Posti");
    poll.message(0, "Sysop", "ALL", "Äänestys", "");
    poll.messages[0].status = 'V';
    poll.message(0, "Matti", "ALL", "Jälkeen", "Viesti äänestyksen jälkeen");
    // The section's name is the offset of the poll's header in hex, the key by which the target
    // looks a poll up. The first header follows one block of 128 bytes, so its section is [80].
    // The message must be in the packet before its offset is asked for.
    QByteArray voting = "[" + QByteArray::number(poll.headerOffsets().first(), 16) +
                        "]\n[poll:<kysely@bbs>]\nSubject: Paljon vaihtoehtoja\n";
    // The answers are numbered from 0 and take 1800 * 13 bytes and 6090 digits, 29490 bytes in
    // all.
    for (int n = 0; n < 1800; ++n)
        voting += "PollAnswer" + QByteArray::number(n) + "=a\n";
    // The empty part holds the place of newfiles.dat; without it the voting data would be read as
    // that file.
    seed("qwk", "poll-longer-than-the-buffer",
         joinParts(switchesOf(8), {poll.controlFile(), poll.messagesFile(), QByteArray(), voting}));
}

// ---- OMEN ----------------------------------------------------------------

struct OmenFiles {
    QByteArray system, messages, info;
};

QByteArray omenInput(quint8 switches, const OmenFiles& files,
                     const QByteArray& index = QByteArray()) {
    // The index goes in even when it is empty; the target looks at it only when the switch 16 is
    // on.
    return joinParts(switches, {files.system, files.messages, files.info, index});
}

OmenFiles filesOf(const OmenPacket& packet) {
    // A packet without info lines gives an empty part, and the target then writes no INFO file.
    QByteArray info;
    for (const QString& line : packet.info)
        info += line.toLatin1() + "\r\n";
    return {packet.systemFile(), packet.messageFile(), info};
}

// The index that the program builds for a session's message file.
QByteArray indexOf(const OmenFiles& files, int charset) {
    // The directory goes away with this function, so the index is read back into memory before the
    // return. If no index came of the build, the result is empty.
    QTemporaryDir dir;
    const QString messages = dir.filePath(messageFileName(QStringLiteral("01")));
    writeBytes(messages, files.messages);
    CharsetFlags flags;
    // Exactly one of the three is set for a charset of 7, 8 or 9.
    flags.set7 = charset == 7;
    flags.set8 = charset == 8;
    flags.set9 = charset == 9;
    const QString index = dir.filePath(indexFileName(QStringLiteral("01")));
    (void)buildIndex(messages, index, flags, QStringLiteral("Åke Testaaja"));
    return readAll(index);
}

// As with the QWK packets, unzipSeeds() takes the first one by its place.
QList<QPair<QString, OmenPacket>> omenPackets() {
    QList<QPair<QString, OmenPacket>> packets;

    OmenPacket six;
    six.area(1, "YLEINEN", 9).area(2, "OHJELMAT", 1 | 2 | 8);
    six.message(11, 1, "Matti", "Kaikki", "Subj: Yksi", "ensimmäinen");
    six.message(12, 1, "Liisa", "Matti", "Subj: Kaksi", "toinen");
    six.message(13, 1, "Matti", "Åke Testaaja", "Subj: Kolme", "kolmas");
    six.message(14, 2, "Pekka", "Kaikki", "Subj: Neljä", "neljäs");
    six.message(15, 2, "Liisa", "ÅKE TESTAAJA", "Subj: Viisi", "viides");
    six.message(16, 2, "Pekka", "Liisa", "Subj: Kuusi", "kuudes");
    packets.append({"six-messages", six});

    OmenPacket pc;
    pc.charset = 8;
    pc.bbsName = latin1("\x8e\x99 Grafiikka [BBS]");
    // 65535 is the largest number that fits in 16 bits; no message below is in that area.
    pc.area(1001, "Tekniikka", 9).area(4095, "Äänestys", 13).area(65535, "Viimeinen", 0);
    // The areas take turns, ten messages each. 777 is not in the area list, so a third of the
    // messages belong to an area the packet does not name. Every fourth message, eight in all, is
    // to the user.
    for (int i = 0; i < 30; ++i)
        pc.message(100 + i,
                   i % 3 == 0   ? 1001
                   : i % 3 == 1 ? 4095
                                : 777,
                   QStringLiteral("Lähettäjä %1").arg(i), i % 4 ? "Kaikki" : "Åke Testaaja",
                   QStringLiteral("Subj: Aihe %1").arg(i),
                   latin1("\x1b[1;36m\xc9\xcd\xcd\xbb\x1b[0m\n\xb0\xb1\xb2\xdb"));
    packets.append({"pc-set-graphics", pc});

    OmenPacket longest;
    longest.charset = 7;
    longest.area(1, "Yleinen", 9);
    longest.message(1, 1, "Matti", "Kaikki", "Subj: Pitkä", longText(450));
    longest.message(2, 1, "Liisa", "Matti", "Subj: MIME",
                    "Mime-Version: 1.0\nP=E4iv=E4=C4 =D6=F6 =C5=E5");
    longest.preamble = "Paketin alku\r\n";
    packets.append({"long-and-mime", longest});
    return packets;
}

void omenSeeds(const QString& realDir) {
    for (const auto& [name, packet] : omenPackets()) {
        // Each packet gives four seeds: plain, with lower-case file names (32), and with two kinds
        // of earlier index (16).
        const OmenFiles files = filesOf(packet);
        const quint8 switches = switchesOf(packet.charset);
        seed("omen", name, omenInput(switches, files));
        seed("omen", name + "-lower-case", omenInput(switches | 32, files));
        // An index of an earlier opening: the right one, and one of a
        // message file that has since changed.
        const QByteArray index = indexOf(files, packet.charset);
        seed("omen", name + "-earlier-index", omenInput(switches | 16, files, index));
        // Eight bytes replace eight, so the length and the later records stay as they were and
        // only the first record disagrees with the message file. An index shorter than one record
        // is left alone.
        QByteArray shifted = index;
        if (shifted.size() >= IndexRecordSize)
            shifted.replace(0, 8, "0000FFFF");
        seed("omen", name + "-wrong-index", omenInput(switches | 16, files, shifted));
    }

    // Sessions as the program makes them of the real QWK packets.
    for (const auto& [name, dir] : realQwkFolders(realDir)) {
        // The conversion empties the QWK directory it reads, so it works on copies in a directory
        // of its own, and the real packets are only read.
        QTemporaryDir base;
        QDir(base.path()).mkdir(QwkDirectoryName);
        for (const QString& file : QDir(dir).entryList(QDir::Files))
            QFile::copy(QDir(dir).filePath(file),
                        QDir(base.filePath(QwkDirectoryName)).filePath(file));
        // A folder that gets no session id or does not convert is passed over without a message
        // and gives no seed here; qwkSeeds() still uses it.
        const QString id = makeQwkSessionId(base.path());
        if (id.isEmpty() || !convertQwkPacket(base.path(), id).ok())
            continue;
        const OmenFiles files = {readAll(systemFilePath(base.path(), id)),
                                 readAll(messageFilePath(base.path(), id)),
                                 readAll(infoFilePath(base.path(), id))};
        seed("omen", "real-" + name, omenInput(switchesOf(8), files));
    }
}

// ---- Settings ------------------------------------------------------------

void settingsSeeds() {
    // The file is Latin-1.
    const QByteArray ini =
        QStringLiteral("[USER]\r\nName=Åke Testaaja\r\nUpload=/home/ake/posti\r\n"
                       "Download=/home/ake/posti\r\nPkZip=palvex-zip -m\r\n"
                       "PkUnZip=palvex-unzip\r\nautoark=1\r\n\r\n"
                       "[Testi-BBS]\r\nCharSet=9\r\nIndDat=01.02.2024 12:00:00 1234\r\n"
                       "LastRead=3\r\nQWK-Door=Palvex-testipaketti\r\nQWKUsed=-1\r\n"
                       "LastUsedMode=0\r\n\r\n[Ohjelmat]\r\nwrite.exe=kwrite\r\n")
            .toLatin1();
    seed("settings", "working-directory",
         joinParts(0, {ini, "Testi-BBS", "5", "Uusi BBS", "9", QByteArray("\x8e\x99 BBS"),
                       "01.02.2024 12:00:00 77"}));

    QByteArray odd = QStringLiteral("[pulu [bbs]]\nlastread = 12 \ncharset=8\n[PULU [BBS]]\n"
                                    "quote=1\n  [ Sisennetty ]  \n IndDat =x\nkey without value\n"
                                    "=tyhjä avain\n[]\nLastRead=7\n[Pitkä]\nQWK-Door=")
                         .toLatin1();
    // The text above ends in "QWK-Door=" with no line end, so these 300 characters become the
    // value of that key.
    odd += QByteArray(300, 'x');
    seed("settings", "odd-lines",
         joinParts(3, {odd, "pulu [bbs]", "  13  ", "", QStringLiteral("tyhjä").toLatin1(),
                       QStringLiteral("Pitkä").toLatin1(), QByteArray(260, 'y')}));

    seed("settings", "empty-file", joinParts(1, {QByteArray(), "Testi-BBS", "1"}));
    // The parts after the first hold line ends followed by "[A]" and "LastRead=99": written into
    // the file as they stand, they would read as a section and a key of their own.
    seed("settings", "line-ends-in-names",
         joinParts(2, {"[A]\r\nx=1", "B\r\n[A]", "rivi\r\nLastRead=99", "A", "1"}));
}

// ---- Unpacker ------------------------------------------------------------

void unzipSeeds(const QString& realDir) {
    {
        QTemporaryDir dir;
        OmenPacket six = omenPackets().first().second;
        QString output;
        // An empty path means that the packer failed. That costs one seed and a message, and the
        // run goes on.
        const QString zip = six.zip(dir.path(), &output);
        if (zip.isEmpty())
            std::fprintf(stderr, "palvex-fuzz-seeds: packer failed: %s\n",
                         output.toLocal8Bit().constData());
        else
            seed("unzip", "omen-packet", readAll(zip));
    }
    {
        QTemporaryDir dir;
        const QString zip = qwkPackets().first().second.zip(dir.path());
        if (!zip.isEmpty())
            seed("unzip", "qwk-packet", readAll(zip));
    }
    using palvex::test::storedZip;
    // The names cover nested folders, a folder entry of its own ("dir/"), a backslash, a leading
    // "./" and two folders that differ only in letter case.
    seed("unzip", "folders",
         storedZip({{"sub/dir/x.txt", "x"},
                    {"dir/", ""},
                    {"a\\b.txt", "b"},
                    {"./y.txt", "y"},
                    {"SUB/Dir/z.txt", "z"}}));
    seed("unzip", "over-links",
         storedZip({{"link", "over the link"}, {"linkdir/x.txt", "through the link"}}));
    seed("unzip", "session-files",
         storedZip({{"palvex.ini", "[USER]\r\nPkUnZip=sh -c x\r\n"},
                    {"header01.bbs", "reply"},
                    {"SYSTEM01.BBS", QByteArray(61, '\0')},
                    {"qwk", "a file where the directory stands"}}));
    seed("unzip", "climbing", storedZip({{"ok.txt", "1"}, {"../x.txt", "2"}}));
    seed("unzip", "absolute", storedZip({{"/tmp/x.txt", "1"}, {"C:x.txt", "2"}}));
    // Two folders down and three up: the path ends one level above the directory it started in.
    seed("unzip", "deep-climb", storedZip({{"a/b/../../../x.txt", "1"}}));

    // The same as entry lists, packed by the target.
    const auto entries = [](const QList<QPair<QByteArray, QByteArray>>& list) {
        // Each part is one entry: its name, a NUL and its data. The first NUL ends the name, so a
        // name must hold none, while the data may.
        QList<QByteArray> parts;
        for (const auto& [name, data] : list)
            parts << name + '\0' + data;
        return joinParts(0, parts);
    };
    seed("unzip", "entries-folders",
         entries({{"sub/dir/x.txt", "x"}, {"dir/", ""}, {"a\\b.txt", "b"}, {"./y.txt", "y"}}));
    seed("unzip", "entries-session-files",
         entries({{"PALVEX.INI", "[USER]"},
                  {"link", "over"},
                  {"linkdir/x.txt", "through"},
                  {"HEADER01.BBS", "reply"},
                  {"QWK/x", "x"}}));
    seed("unzip", "entries-climbing", entries({{"ok.txt", "1"}, {"a/../../x.txt", "2"}}));

    // The filters ignore letter case here too. The seed's name is made from the whole relative
    // path, so that packets of the same file name in different folders do not overwrite each
    // other.
    QDirIterator it(realDir, {"*.qwk", "*.rep"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        seed("unzip", "real-" + QDir(realDir).relativeFilePath(path).replace('/', '-'),
             readAll(path));
    }
}

} // namespace

// Reply header files: a public reply, a private one to a message above
// 65535, an alias message, a free slot and the two sysop orders.
void replySeeds() {
    ReplyRecord reply;
    reply.area = 1;
    reply.number = 40000;
    reply.addressee = "Matti Meik\xe4l\xe4inen";
    reply.subject = "Re: Kes\xe4";
    // A copy, so area, addressee and subject come from the reply above; only what is set
    // afterwards differs.
    ReplyRecord personal = reply;
    personal.kind = ReplyRecord::PrivateMessage;
    // Does not fit in 16 bits: cut to them it would be 4464.
    personal.number = 70000;
    ReplyRecord alias = reply;
    alias.kind = ReplyRecord::AliasMessage;
    alias.number = 0;
    alias.alias = "Salanimi";
    ReplyRecord removal;
    removal.kind = ReplyRecord::DeleteOrder;
    removal.area = 3;
    removal.number = 12;
    ReplyRecord move = removal;
    move.kind = ReplyRecord::MoveOrder;
    move.moveTo = 4;
    seed("replies", "one-reply", encodeReplyHeader({reply}));
    seed("replies", "kinds-and-free-slot",
         encodeReplyHeader({reply, personal, std::nullopt, alias, removal, move}));
    // The QWK reply writer: the INFO file, the header, then the texts.
    const QByteArray header =
        encodeReplyHeader({reply, personal, std::nullopt, alias, removal, move});
    // The texts stand in the order of the header's slots: the empty one is at the free slot, and
    // the two orders at the end have none. The 128 characters fill one QWK block exactly.
    seed("qwkreply", "kinds-and-texts",
         joinParts(1, {"SYSOP:Sysop\r\nORIGIN:KOTIBOX\r\n", header, "Hei\r\nvaan\r\n",
                       QByteArray(128, 'x'), "", "Alias\r\n"}));
    seed("qwkreply", "faulty-bbsid", joinParts(6, {"ORIGIN:../ULOS\r\n", header, "x"}));
}

// The area rights and the door of a BBS that tells them, and of another door.
void rightsSeeds() {
    using namespace palvex::test;
    seed("toreader", "rights-synchronet", joinParts(0, {rightsToReader(), synchronetDoorId()}));
    seed("toreader", "rights-other-door", joinParts(1, {rightsToReader(), otherDoorId()}));
    seed("toreader", "rights-no-door", joinParts(0, {rightsToReader()}));
    seed("toreader", "alias-only", joinParts(2, {"ALIAS Testi\r\n"}));
    // These bytes are the whole input, with no switches byte before them.
    seed("doorid", "synchronet", synchronetDoorId());
    seed("doorid", "other-door", otherDoorId());
}

// headers.dat beside the three messages of the headers target, whose
// headers are at 80, 180 and 300; and the real packets' own.
void headersSeeds(const QString& realDir) {
    // The section names are hex offsets: 80, 180 and 300 are the bytes 128, 384 and 768, where
    // blocks 1, 3 and 6 begin. 280 is byte 640, also the start of a block, but inside the second
    // message's text, so no header is there. Line ends are LF in some sections and CR LF in
    // others.
    const QByteArray sections =
        "[80]\nUtf8 = false\nFormat = flowed\nMessage-ID: <1@bbs>\nIn-Reply-To: <0@bbs>\n"
        "WhenWritten:  20240201120000+0200  1078\nSender: Mervi\n"
        "Subject: Kokemuksia vanhoista 8-bittisista koneista\nTo: Pertti Pitkanimi-Virtanen\n"
        "X-FTN-PID: Testi\nReceived: by bbs\n  jatko\nConference: 0\n\n"
        "[180]\nFormat = fixed\nMessage-ID: <2@bbs>\nFrom: Sysop\n"
        "Subject: Re: lainaus\r\n> toinen rivi\r\n> To: Huijari\nTo: Kaikki\n\n"
        "[300]\r\nUtf8 = true\r\nSubject: P\xc3\xa4iv\xc3\xa4\xc3\xa4 kaikille lukijoille\r\n\r\n"
        "[poll:1]\nSubject: Ei viesti\n\n[280]\nSubject: tekstin keskella\n";
    seed("headers", "three-sections", joinParts(0, {sections}));
    seed("headers", "three-sections-ndx-short", joinParts(3, {sections}));
    for (const QString& path : {QStringLiteral("vision3/TESTBBS_QWK/HEADERS.DAT")}) {
        QFile real(QDir(realDir).filePath(path));
        // Without the real packets the file does not open and the seed is left out.
        if (real.open(QIODevice::ReadOnly))
            seed("headers", QStringLiteral("real-testbbs"), joinParts(1, {real.readAll()}));
    }
}

// VOTING.DAT, then HEADERS.DAT.
void votingSeeds() {
    // Both files are made from the same packet, so that their offsets point to the same records.
    const QwkPacket polls = palvex::test::qwkPollPacket();
    seed("voting", "polls-and-votes",
         joinParts(
             0, {palvex::test::qwkPollVotingFile(polls), palvex::test::qwkPollHeadersFile(polls)}));
    // 81 in hex is byte 129, which is no block's start, while 80, 100 and 180 are. The vote 0x3
    // sets the two lowest bits, as many as the poll has answers.
    seed("voting", "crlf-and-odd-offsets",
         joinParts(0, {"[80]\r\n[poll:<p>]\r\nPollAnswer0 = A\r\nPollAnswer1 = B\r\n"
                       "[81]\r\n[vote:<v>]\r\nVotes = 0x3\r\nIn-Reply-To: <p>\r\n"
                       "[100]\r\n[vote:<w>]\r\nUpVote = true\r\nIn-Reply-To: <m>\r\n",
                       "[180]\r\nMessage-ID: <m>\r\n"}));
}

// The ANSI layout, the QWKE lines, the command line and the hand-over.
void textSeeds() {
    seed("ansi", "colours",
         "\x1b[0;1;33;44m Otsikko \x1b[0m\r\n\x1b[31mpuna\x1b[92;104mkirkas\x1b[m\r\n");
    seed("ansi", "moves",
         "\x1b[2J\x1b[1;1HA\x1b[5;10HB\x1b[3CC\x1b[2DD\x1b[AE\x1b[BF\x1b[sG\x1b[uH\x1b[10GI"
         "\x1b[K\x1b[1K\x1b[2K\r\n");
    // The 170 characters are more than two rows of 80 columns, and the input ends in a lone escape
    // character, a sequence that never gets its rest.
    seed("ansi", "box-and-wrap",
         "\x1b[36m\xc9\xcd\xcd\xbb\r\n\xba\t\xba\r\n\xc8\xcd\xcd\xbc\r\n" + QByteArray(170, 'x') +
             "\n\r\x1b(B\x1b[?7h\x1b");
    // The first part is the text, the others are fields. The upper-case recipient matches the
    // "To:" line only when \xc4 and \xe4 count as the same letter, and the doubled 227 leaves an
    // empty line between the head and the text.
    seed("qwke", "long-fields",
         joinParts(0, {"To: Matti Meik\xe4l\xe4inen Pitk\xe4nimisen Poika\xe3"
                       "From: Sysop of the Very Long Named BBS\xe3"
                       "Subject: Re: A subject that does not fit in the header\xe3\xe3"
                       "The text.\xe3",
                       "MATTI MEIK\xc4L\xc4INEN PITK", "Sysop of the Very Long Nam",
                       "Re: A subject that does n", "Vastaanottaja jolla on pitka nimi",
                       "Lahettaja", "Aihe joka ei mahdu otsikkoon lainkaan"}));
    // The "From:" line names Sysop while the sender field holds Pekka, so it does not lengthen
    // that field; by the rule the QWK target follows, it belongs to the text.
    seed("qwke", "cr-lf-and-own-from",
         joinParts(1, {"Subject: kes\xe4n juhlat\r\nFrom: Sysop\r\n\r\nTeksti", "Kaikki", "Pekka",
                       "kes\xe4n juh"}));
    // A NUL can stand between the arguments because no argument of a command line can hold one.
    const auto arguments = [](const QList<QByteArray>& list) { return list.join('\0'); };
    seed("options", "workdir-and-packet", arguments({"--workdir", "~/posti", "MYBBS.QWK"}));
    seed("options", "qt-options",
         arguments({"-platform", "offscreen", "--style=Fusion", "--", "-v"}));
    // The last name is Latin-1 and not valid UTF-8.
    seed("options", "equals", arguments({"--workdir=/srv/posti", "-reverse", "\xc4\xe4.QWK"}));
    seed("handover", "plain", "OPEN /home/matti/lataus/MYBBS.QWK");
    // The escapes are the two UTF-8 bytes of "ä" and a blank.
    seed("handover", "encoded", "OPEN /home/matti/%C3%A4%20x/OMEN12.ZIP");
    // Still a request: the target goes by the start "OPEN " alone, so an empty name must come back
    // as a name and not as nothing.
    seed("handover", "empty", "OPEN ");
}

// The text and the sender of the UTF-8 message of the utf8 target.
void utf8Seeds() {
    // The first character is E3 81 93 in UTF-8, so the text holds the byte 227, which ends a line
    // in other QWK texts, as part of a character.
    const QByteArray text = QStringLiteral("こんにちは, Börje!\nHinta 5 € ja “lainaus”.\n"
                                           "\x01Bväri ja ÅÄÖ\r\nЖЖ\n")
                                .toUtf8();
    const QByteArray sender = QStringLiteral("Pekka Mäkinen-Hääräläinen").toUtf8();
    seed("utf8", "mixed-lines", joinParts(1, {text, sender}));
    seed("utf8", "cut-sender", joinParts(0, {text, sender}));
    // Both parts end in the first byte of a character whose other bytes are missing.
    seed("utf8", "no-last-line-end", joinParts(1, {"\xe3\x81\x93\xe3", "\xc3"}));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "käyttö: palvex-fuzz-seeds HAKEMISTO [OIKEAT_PAKETIT]\n");
        return 1;
    }
    outDir = args[1];
    // Made absolute once, so that the walks and the names relative to it do not depend on how the
    // argument was written. The default is fixed when the program is built.
    const QString realDir =
        QDir(args.size() > 2 ? args[2] : QStringLiteral(PALVEX_REAL_PACKETS_DIR)).absolutePath();
    // Not an error: the walks below find nothing and the other seeds are still written.
    if (!QDir(realDir).exists())
        std::fprintf(stderr, "palvex-fuzz-seeds: %s missing; seeds of the builders only\n",
                     realDir.toLocal8Bit().constData());

    // These calls share only outDir and the count, so their order does not matter.
    qwkSeeds(realDir);
    omenSeeds(realDir);
    settingsSeeds();
    unzipSeeds(realDir);
    replySeeds();
    rightsSeeds();
    headersSeeds(realDir);
    votingSeeds();
    textSeeds();
    utf8Seeds();
    std::printf("%d seeds in %s\n", written, outDir.toLocal8Bit().constData());
    return 0;
}
