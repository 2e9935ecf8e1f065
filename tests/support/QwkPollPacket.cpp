/*
 * Builds a fixed packet of thirteen messages in which polls, ballots and a closing are one-block
 * records whose content sits in VOTING.DAT. Each section there and in HEADERS.DAT is tied to its
 * record by the hexadecimal offset of the header block, and sections refer to one another by
 * message ID. The message list is therefore filled first and the two side files are made from it.
 * The section code uses literal list positions: position plus 101 is the message number, so
 * inserting or reordering messages means changing these too.
 */
#include "QwkPollPacket.h"

namespace palvex::test {

namespace {

// A record of one block: its data is in VOTING.DAT.
QwkMessage votingRecord(int number, int conference, const QString& from, const QString& subject) {
    QwkMessage m;
    m.status = 'V';
    m.number = number;
    m.conference = conference;
    m.from = from;
    m.to = QStringLiteral("All");
    m.subject = subject;
    // Set but empty, so the record takes up its header block and no text block.
    m.rawText = QByteArray();
    return m;
}

QByteArray offsetSection(const QwkPacket& packet, int index) {
    // Position 0 gives "[80]". The first message has one text block, so the poll at position 1
    // starts at 384 and gives "[180]".
    return '[' + QByteArray::number(packet.headerOffset(index), 16) + "]\n";
}

QByteArray ballot(const QwkPacket& packet, int index, const QByteArray& id,
                  const QByteArray& target, const QByteArray& choice, const QByteArray& sender) {
    return offsetSection(packet, index) + "[vote:" + id + "]\n" + choice +
           "\nSubject: Re: Uusi modeemi\nIn-Reply-To: " + target +
           "\nWhenWritten:  20240201120000+0200   0078\nSender: " + sender + "\nConference: 1\n\n";
}

} // namespace

QwkPacket qwkPollPacket() {
    QwkPacket packet;
    packet.charset = 8;
    packet.bbsId = QStringLiteral("AANESTYS");
    packet.producer = "Testi-BBS QWK";
    packet.conference(1, QStringLiteral("Yleinen")).conference(2, QStringLiteral("Kahvila"));
    packet.message(1, QStringLiteral("Matti Meikäläinen"), QStringLiteral("All"),
                   QStringLiteral("Uusi modeemi"),
                   QStringLiteral("Ostin uuden modeemin.\nSe toimii hyvin."));
    // Replaces the automatic number 1; the records appended below carry their own numbers.
    packet.messages.last().number = 101;
    // Appended directly, because message() would choose the number itself and leave the status
    // blank.
    packet.messages.append(votingRecord(102, 1, QStringLiteral("Sysop"),
                                        QStringLiteral("Mikä on paras modeemi kotikäyttöön?")));
    for (int n = 103; n <= 109; ++n)
        packet.messages.append(votingRecord(n, 1, QStringLiteral("Äänestäjä"), QString()));
    packet.message(2, QStringLiteral("Liisa Virtanen"), QStringLiteral("All"),
                   QStringLiteral("Kahvia"), QStringLiteral("Keitin kahvia."));
    packet.messages.last().number = 110;
    packet.messages.append(
        votingRecord(111, 2, QStringLiteral("Liisa Virtanen"), QStringLiteral("Kahvi vai tee?")));
    packet.messages.append(votingRecord(112, 2, QStringLiteral("Sysop"), QString()));
    packet.messages.append(votingRecord(113, 2, QStringLiteral("Liisa Virtanen"), QString()));
    // Comes last because the sections need the header offsets of messages that are already in the
    // list.
    packet.extraFiles = {{QStringLiteral("VOTING.DAT"), qwkPollVotingFile(packet)},
                         {QStringLiteral("HEADERS.DAT"), qwkPollHeadersFile(packet)}};
    return packet;
}

QByteArray qwkPollVotingFile(const QwkPacket& packet) {
    // This ID must equal the Message-ID given to #101 in qwkPollHeadersFile(), or the votes below
    // would point at no message of the packet.
    const QByteArray modem = "<101.yleinen@testbbs>";
    const QByteArray poll = "<102.yleinen@testbbs>";
    const QByteArray coffee = "<111.kahvila@testbbs>";
    // The packet's own texts are in its set: "Mikä" has the PC set's 0x84.
    QByteArray file = offsetSection(packet, 1) + "[poll:" + poll +
                      "]\nUtf8 = false\nMaxVotes = 2\nComment0 = Kerro, mit\x84 k\x84yt\x84t.\n"
                      "PollAnswer0 = USRobotics Courier\nPollAnswer1 = ZyXEL U-1496\n"
                      "PollAnswer2 = Hayes Ultra\nSubject: Mik\x84 on paras modeemi "
                      "kotik\x84ytt\x94\x94n?\nWhenWritten:  20240201100000+0200   0078\n"
                      "Sender: Sysop\nConference: 1\n\n";
    file += ballot(packet, 2, "<103.yleinen@testbbs>", modem, "UpVote = true", "Liisa");
    file += ballot(packet, 3, "<104.yleinen@testbbs>", modem, "UpVote = true", "Pekka");
    file += ballot(packet, 4, "<105.yleinen@testbbs>", modem, "DownVote = true", "Kalle");
    // Votes is a bit mask with bit 0 for PollAnswer0: 0x3 picks the first two answers, which just
    // meets MaxVotes = 2, and 0x2 picks the second alone.
    file += ballot(packet, 5, "<106.yleinen@testbbs>", poll, "Votes = 0x3", "Liisa");
    file += ballot(packet, 6, "<107.yleinen@testbbs>", poll, "Votes = 0x2", "Pekka");
    // Cast on a message and a poll of earlier packets.
    file += ballot(packet, 7, "<108.yleinen@testbbs>", "<99.yleinen@testbbs>", "UpVote = true",
                   "Kalle");
    file +=
        ballot(packet, 8, "<109.yleinen@testbbs>", "<98.yleinen@testbbs>", "Votes = 0x1", "Kalle");
    file += offsetSection(packet, 10) + "[poll:" + coffee +
            "]\nUtf8 = false\nResults = 2\nPollAnswer0 = Kahvi\nPollAnswer1 = Tee\n"
            "Subject: Kahvi vai tee?\nWhenWritten:  20240201110000+0200   0078\n"
            "Sender: Liisa Virtanen\nConference: 2\n\n";
    file += ballot(packet, 11, "<112.kahvila@testbbs>", coffee, "Votes = 0x1", "Sysop");
    // The closing names its poll through In-Reply-To, just as a ballot does, and uses the last
    // position, 12, for #113.
    file += offsetSection(packet, 12) + "[close:<113.kahvila@testbbs>]\nIn-Reply-To: " + coffee +
            "\nWhenWritten:  20240201130000+0200   0078\nSender: Liisa Virtanen\n"
            "Conference: 2\n\n";
    return file;
}

QByteArray qwkPollHeadersFile(const QwkPacket& packet) {
    // Positions 0 and 9 are the ordinary messages #101 and #110. When editing the names, note that
    // a hex escape takes in following digits and letters a to f, so such a character after \x84
    // needs a split literal.
    return offsetSection(packet, 0) +
           "Utf8 = false\nFormat = flowed\nMessage-ID: <101.yleinen@testbbs>\n"
           "WhenWritten:  20240201090000+0200   0078\nSender: Matti Meik\x84l\x84inen\n\n" +
           offsetSection(packet, 9) +
           "Utf8 = false\nFormat = flowed\nMessage-ID: <110.kahvila@testbbs>\n"
           "WhenWritten:  20240201093000+0200   0078\nSender: Liisa Virtanen\n\n";
}

} // namespace palvex::test
