// The QWK reply message file: any INFO file, reply header and reply texts
// either write nothing (with a message) or a file of whole 128-byte blocks
// whose BBSID stays inside the QWK directory, holding exactly the messages
// of the header (no free slot, no sysop order), each with the area and the
// record number of its record and a block count that matches its text (a
// text with the UTF-8 mark goes out without it, its lines ended by LF).
// For a packet that had HEADERS.DAT, every message has its section in the
// reply's HEADERS.DAT, at the offset of its header block and naming its
// conference; for one that had VOTING.DAT, every ballot cast follows as a
// one-block "V" record whose offset section is followed by its vote
// section; without them no such file is written and the ballots are
// counted as left out.
//
// Input parts: INFO<id>.BBS, HEADER<id>.BBS, the texts of records 0-7, then
// BALLOT<id>.PVX and DOORID<id>.BBS.
// Switches: bits 0-1 choose the character set, bit 2 a name with
// Scandinavian letters, bit 3 the packet had HEADERS.DAT, bit 4 VOTING.DAT.
#include "FuzzInput.h"

#include "packet/CastVotes.h"
#include "packet/Charsets.h"
#include "packet/QwkReplyPacket.h"
#include "packet/QwkVotingFile.h"
#include "packet/ReplyRecord.h"
#include "packet/SessionFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

constexpr int MaxTexts = 8;
constexpr int BallotsPart = 2 + MaxTexts;
constexpr int DoorPart = BallotsPart + 1;

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, DoorPart + 1);
    Scratch scratch;
    const QString base = scratch.path();
    write(QDir(base).filePath(infoFileName("05")), parts.file(0));
    write(QDir(base).filePath(replyHeaderFileName("05")), parts.file(1));
    for (int r = 0; r < MaxTexts && 2 + r < parts.files.size(); ++r)
        write(QDir(base).filePath(replyTextFileName("05", r)), parts.file(2 + r));
    if (BallotsPart < parts.files.size())
        write(QDir(base).filePath(ballotsFileName("05")), parts.file(BallotsPart));
    if (DoorPart < parts.files.size())
        write(QDir(base).filePath(doorIdFileName("05")), parts.file(DoorPart));
    const bool headersFile = parts.switches & 8;
    const bool votingFile = parts.switches & 16;
    if (headersFile)
        write(QDir(base).filePath(messageIdsFileName("05")), QByteArray());
    if (votingFile)
        write(QDir(base).filePath(votesFileName("05")), QByteArray());

    CharsetFlags charset;
    switch (parts.switches & 3) {
    case 1:
        charset.set7 = true;
        break;
    case 2:
        charset.set8 = true;
        break;
    case 3:
        charset.set9 = true;
        break;
    default:
        break;
    }
    const QString name =
        parts.switches & 4 ? QStringLiteral("Åke Öhman-Ärtti €") : QStringLiteral("Matti");

    const QwkReplyWrite written = writeQwkReplies(base, "05", name, charset);
    const QDir qwk(QDir(base).filePath(QwkDirectoryName));
    if (!written.ok()) {
        require(!written.error.isEmpty(), "a failure without a message");
        require(!qwk.exists() || qwk.entryList(QDir::Files | QDir::Hidden).isEmpty(),
                "a failed write left a file");
        return 0;
    }
    require(bbsIdFault(written.bbsId).isEmpty(), "a faulty BBSID was used");
    require(QFileInfo(written.path).absolutePath() == qwk.absolutePath(),
            "the message file is outside the QWK directory", written.path);
    QFile file(written.path);
    require(file.open(QIODevice::ReadOnly), "the message file is missing");
    const QByteArray bytes = file.readAll();
    require(bytes.size() % 128 == 0 && bytes.size() >= 128, "not whole blocks");
    require(bytes.left(128) == written.bbsId.toLatin1().leftJustified(128, ' '),
            "block 0 is not the BBSID");

    const QList<ReplySlot> records = decodeReplyHeader(parts.file(1));
    QList<int> expected;
    for (int r = 0; r < records.size(); ++r) {
        if (records[r] && !records[r]->isOrder())
            expected << r;
    }
    require(written.messages == expected.size(), "messages were lost or made up");
    const QList<Ballot> ballots = decodeBallots(parts.file(BallotsPart));
    require(written.ballots + written.ballotsLeftOut == ballots.size(), "ballots lost or made up");
    require(votingFile ? written.ballotsLeftOut == 0 : written.ballots == 0,
            "ballots sent to a BBS without votes, or held back from one");

    const auto extra = [&](const QString& name) {
        QFile f(qwk.filePath(name));
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    };
    const std::optional<QByteArray> headersDat = extra(QStringLiteral("HEADERS.DAT"));
    const std::optional<QByteArray> votingDat = extra(QwkReplyVotingFileName);
    require(headersDat.has_value() == (headersFile && written.messages > 0),
            "HEADERS.DAT where the BBS sent none, or missing");
    require(votingDat.has_value() == (written.ballots > 0), "VOTING.DAT not as the ballots");
    const QList<PacketIniSection> sections =
        headersDat ? readPacketIniSections(*headersDat) : QList<PacketIniSection>();
    const QList<PacketIniSection> votes =
        votingDat ? readPacketIniSections(*votingDat) : QList<PacketIniSection>();
    require(sections.size() == (headersDat ? expected.size() : 0), "a section per message");
    require(votes.size() == 2 * written.ballots, "two sections per ballot");

    qsizetype at = 128;
    int n = 0;
    for (const int r : expected) {
        require(at + 256 <= bytes.size(), "a message is cut short");
        const QByteArray header = bytes.mid(at, 128);
        const int blocks = header.mid(116, 6).trimmed().toInt();
        require(blocks >= 2, "a message without a text block");
        const int logical = uchar(header[125]) | uchar(header[126]) << 8;
        require(logical == quint16(r + 1), "the record number is wrong");
        const int area = uchar(header[123]) | uchar(header[124]) << 8;
        require(area == quint16(records[r]->area), "the area is wrong");
        require(header.mid(1, 7).trimmed().toInt() == area, "the area text is wrong");
        require(header[0] == (records[r]->kind == ReplyRecord::PrivateMessage ? '*' : ' '),
                "the status is wrong");
        require(uchar(header[122]) == 225, "the active flag is wrong");
        if (r < MaxTexts) {
            // A text that begins with the UTF-8 mark goes out in UTF-8
            // without it, its lines ended by LF: the BBS reads the "Utf8"
            // of its HEADERS.DAT section and then takes LF, not 227, for
            // the line end. Any other text ends its lines in 227.
            QByteArray text = parts.file(2 + r);
            const bool utf8 = text.startsWith("\xef\xbb\xbf");
            if (utf8)
                text.remove(0, 3);
            text.replace("\r\n", utf8 ? QByteArray("\n") : QByteArray(1, char(227)));
            require(bytes.mid(at + 128, text.size()) == text, "the text is not the reply's",
                    [&] { return printable(bytes.mid(at + 128, 200)); });
            if (headersDat)
                require(sections[n].value("Utf8") == (utf8 ? "true" : ""),
                        "a UTF-8 reply not named so in HEADERS.DAT, or another one named so");
            require(blocks == int(text.size() / 128 + 2), "the block count is wrong");
        }
        if (headersDat) {
            const PacketIniSection& section = sections[n];
            require(section.name == QByteArray::number(qint64(at), 16),
                    "a section not at its message's offset");
            require(section.value("Conference") == QByteArray::number(area),
                    "a section names another conference");
            require(!section.value("Message-ID").isEmpty(), "a message without its own id");
        }
        ++n;
        at += qsizetype(blocks) * 128;
    }
    for (int b = 0; b < written.ballots; ++b) {
        require(at + 128 <= bytes.size(), "a ballot is cut short");
        const QByteArray header = bytes.mid(at, 128);
        require(header[0] == 'V' && header.mid(116, 6).trimmed() == "1", "a ballot is no V block");
        const int area = uchar(header[123]) | uchar(header[124]) << 8;
        require(area == quint16(ballots[b].conference), "a ballot's conference is wrong");
        require(votes[2 * b].name == QByteArray::number(qint64(at), 16) &&
                    votes[2 * b].entries.isEmpty(),
                "a ballot's offset section is wrong");
        require(votes[2 * b + 1].name.startsWith("vote:"), "no vote section after the offset");
        require(votes[2 * b + 1].value("Conference") == QByteArray::number(area),
                "a vote names another conference");
        require(!votes[2 * b + 1].value("Sender").isEmpty(), "a vote without its voter");
        at += 128;
    }
    require(at == bytes.size(), "bytes after the last message");
    return 0;
}
