// The QWK reply message file: any INFO file, reply header and reply texts
// either write nothing (with a message) or a file of whole 128-byte blocks
// whose BBSID stays inside the QWK directory, holding exactly the messages
// of the header (no free slot, no sysop order), each with the area and the
// record number of its record and a block count that matches its text.
//
// Input parts: INFO<id>.BBS, HEADER<id>.BBS, then the texts of records 0, 1, ...
// Switches: bits 0-1 choose the character set, bit 2 a name with Scandinavian letters.
#include "FuzzInput.h"

#include "packet/Charsets.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyRecord.h"
#include "packet/SessionFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

constexpr int MaxTexts = 8;

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 2 + MaxTexts);
    Scratch scratch;
    const QString base = scratch.path();
    write(QDir(base).filePath(infoFileName("05")), parts.file(0));
    write(QDir(base).filePath(replyHeaderFileName("05")), parts.file(1));
    for (int r = 0; r < MaxTexts && 2 + r < parts.files.size(); ++r)
        write(QDir(base).filePath(replyTextFileName("05", r)), parts.file(2 + r));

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
    qsizetype at = 128;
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
            QByteArray text = parts.file(2 + r);
            text.replace("\r\n", QByteArray(1, char(227)));
            require(bytes.mid(at + 128, text.size()) == text, "the text is not the reply's");
            require(blocks == int(text.size() / 128 + 2), "the block count is wrong");
        }
        at += qsizetype(blocks) * 128;
    }
    require(at == bytes.size(), "bytes after the last message");
    return 0;
}
