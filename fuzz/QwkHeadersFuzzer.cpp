// headers.dat of any bytes beside a packet of three good messages, then the
// conversion. Input: switches, then headers.dat (see FuzzInput.h).
// Switches: .NDX files in the packet (1), and with them the second
// message's block count one too small (2). Every message must convert with
// its text, its fields either the header's or the longer ones of the
// section named by its own offset, and the session's message ids exactly
// those of these sections.

#include "FuzzInput.h"
#include "packet/MessageIds.h"
#include "packet/MessageIndex.h"
#include "packet/QwkConversion.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/QwkHeadersFile.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"

#include <QDir>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// messagesFile writes these fields into the packet, and the entry point later looks for the same
// fields in the converted messages.
struct Message {
    QByteArray sender;
    QByteArray recipient;
    QByteArray subject;
    QByteArray text; // one line
    // Blocks of text without the header block. They must hold the text and its closing 227: 200
    // bytes plus one need two blocks of 128.
    int textBlocks;
};

// The number of entries is repeated as 3 in the control file, in the count checks and in the loop
// bounds, so a new message must be added there too.
const Message Messages[] = {
    {"Mervi", "Pertti Pitkanimi-Virtane", "Kokemuksia vanhoista 8-b", "Eka viesti", 1},
    {"Sysop", "All", "Lyhyt", QByteArray(200, 'b'), 2},
    {"Kolmas", "All", "Loppu", "Kolmas viesti", 1},
};

QByteArray controlFile() {
    return "Testi-BBS\r\nHelsinki\r\n09-123\r\nSysop, Sysop\r\n12345,TESTBBS\r\n"
           "02-01-2024,12:00:00\r\nKAYTTAJA\r\n\r\n0\r\n3\r\n0\r\n0\r\nPosti\r\n";
}

// The blocks of the messages, and the 1-based block number of each header.
QByteArray messagesFile(bool shortCount, QList<qint64>* headerBlocks) {
    // A filler block comes first, so the first header is block 2. With text blocks of 1, 2 and 1,
    // the headers are blocks 2, 4 and 7.
    QByteArray bytes = QByteArray("Palvex-sumennus").leftJustified(QwkBlockSize, ' ');
    int number = 1;
    for (const Message& m : Messages) {
        headerBlocks->append(bytes.size() / QwkBlockSize + 1);
        QwkHeaderBlock header;
        header.number = QByteArray::number(number++);
        header.date = "02-01-24";
        header.time = "12:00";
        header.sender = m.sender;
        header.recipient = m.recipient;
        header.subject = m.subject;
        // number has already been raised for this message, so 3 means the second one: its count
        // becomes 2 instead of 3, while both of its text blocks are still written below.
        const int blocks = 1 + m.textBlocks - (shortCount && number == 3 ? 1 : 0);
        header.blockCount = QByteArray::number(blocks);
        bytes += encodeQwkHeaderBlock(header);
        // Padding to whole blocks keeps the next header on a block boundary, on which the division
        // above relies.
        bytes += (m.text + char(227)).leftJustified(m.textBlocks * QwkBlockSize, ' ');
    }
    return bytes;
}

// Encodes n as a four-byte Microsoft Binary Format number, low mantissa byte first. n must be from
// 1 to 2^24 - 1: zero has no leading bit to place, and a larger value would make the shift
// negative.
QByteArray msbin(qint64 n) {
    int bits = 0;
    while ((qint64(1) << bits) <= n)
        ++bits;
    const qint64 mantissa = n << (24 - bits);
    QByteArray bytes(4, '\0');
    bytes[0] = char(mantissa & 0xFF);
    bytes[1] = char((mantissa >> 8) & 0xFF);
    // The top mantissa bit is implied, and its place holds the sign, 0 for positive. For 7, bits
    // is 3 and the mantissa 0xE00000, so this byte is 0x60 and the exponent byte 131.
    bytes[2] = char((mantissa >> 16) & 0x7F);
    bytes[3] = char(128 + bits);
    return bytes;
}

// The section's value wins only when strictly longer; at equal length the header's field stays.
QByteArray shown(const QByteArray& field, const QByteArray& longer) {
    return longer.size() > field.size() ? longer : field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 1);
    const bool indexFiles = parts.switches & 1;
    // The short count is used only with index files, whose block numbers still give the true start
    // of the third message.
    const bool shortCount = indexFiles && (parts.switches & 2);
    const QByteArray headersFile = parts.file(0);

    Scratch scratch;
    const QString base = scratch.path();
    const QString qwk = scratch.filePath(QwkDirectoryName);
    QDir().mkdir(qwk);
    QList<qint64> headerBlocks;
    writeBytes(QDir(qwk).filePath(QwkControlFileName), controlFile());
    // This call also fills headerBlocks, which the index file and the offsets in the loop need.
    writeBytes(QDir(qwk).filePath(QwkMessagesFileName), messagesFile(shortCount, &headerBlocks));
    writeBytes(QDir(qwk).filePath(QwkHeadersFileName), headersFile);
    if (indexFiles) {
        QByteArray ndx;
        for (qint64 block : headerBlocks)
            ndx += msbin(block) + '\0';
        writeBytes(QDir(qwk).filePath(QStringLiteral("000.NDX")), ndx);
    }

    const QwkConversionResult result = convertQwkPacket(base, QStringLiteral("TS"));
    require(result.ok(), "a packet of good messages fails with headers.dat", result.error);
    require(result.messageCount == 3, "headers.dat lost or invented a message",
            [&] { return QString::number(result.messageCount); });

    const QwkHeaders headers = parseQwkHeaders(headersFile);
    const QByteArray messages = readBytes(QDir(base).filePath(messageFileName("TS")));
    const QString indexPath = indexFilePath(base, QStringLiteral("TS"));
    CharsetFlags pc;
    pc.set9 = true;
    require(buildIndex(messageFilePath(base, QStringLiteral("TS")), indexPath, pc, QString()).ok(),
            "the message file of the conversion does not index");
    const MessageIndex index = loadIndex(indexPath).value;
    require(index.MessageCount == 3, "the index does not find the three messages",
            [&] { return QString::number(index.MessageCount); });

    const MessageIdTable ids = readMessageIds(base, QStringLiteral("TS"));
    int withSection = 0;
    for (int i = 0; i < 3; ++i) {
        const Message& m = Messages[i];
        // Sections are named by the header's zero-based byte offset: block 4 gives 384.
        const qint64 offset = (headerBlocks[i] - 1) * QwkBlockSize;
        // Without a section this is a default entry, whose empty fields leave the header's own in
        // the expected text.
        const QwkHeadersEntry entry = headers.entries.value(offset);
        const qint64 position = index.position(i + 1);
        // A UTF-8 message takes every value its section has, and its 227
        // is a character's lead byte, no line end.
        const auto field = [&entry](const QByteArray& own, const QByteArray& value) {
            return entry.utf8 ? (value.isEmpty() ? own : value) : shown(own, value);
        };
        const QByteArray expected = "\r\n" + field(m.sender, entry.sender) + " => " +
                                    field(m.recipient, entry.to) +
                                    "\r\nSubj: " + field(m.subject, entry.subject) + '\x02' +
                                    m.text + (entry.utf8 ? QByteArray("\xe3") : QByteArray("\r\n"));
        const qint64 end = i < 2 ? index.position(i + 2) : messages.size();
        // Index positions count from 1, hence the - 1.
        const QByteArray message = messages.mid(position - 1, end - position + 1);
        require(message.contains(expected), "a message's fields or text are not its own",
                [&] { return printable(message.left(400)); });
        if (headers.entries.contains(offset)) {
            ++withSection;
            const MessageIds own{entry.messageId, entry.inReplyTo, entry.fixedFormat, entry.utf8};
            require(ids.value(position) == own, "a message's ids are not its own section's",
                    [&] { return printable(encodeMessageIdsLine(position, ids.value(position))); });
        }
    }
    // The loop compares ids only for messages with a section; the total catches entries stored for
    // anything else.
    require(ids.size() == withSection, "message ids for a message that has no section",
            [&] { return QString::number(ids.size()); });
    // More entries than matches means that some section's offset is no message's header. The note
    // must then name the file, and must not otherwise.
    const bool unused = headers.unnamedSections > 0 || headers.entries.size() > withSection;
    require(unused == result.note.contains(QwkHeadersFileName),
            "the note of sections that name no message is wrong", result.note);
    return 0;
}
