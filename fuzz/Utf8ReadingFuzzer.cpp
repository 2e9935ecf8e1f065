// A UTF-8 message of any bytes between two CP437 ones, converted and read.
// Input: switches, then the UTF-8 message's text, then its sender (see
// FuzzInput.h). Switches: the headers.dat section names the sender (1).
// The three messages must convert; the UTF-8 text must keep each of its
// lines after the "To:", "From:" and "Subject:" lines at its head (every
// LF ends one, no 227 does); the reader must show its body and
// its address line exactly as their stored bytes decoded, and the message
// after it must still be its own.

#include "FuzzInput.h"
#include "SessionReading.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/QwkConversion.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "packet/SystemFile.h"
#include "reader/ReaderModel.h"

#include <QDir>

#include <algorithm>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

QByteArray controlFile() {
    return "Testi-BBS\r\nHelsinki\r\n09-123\r\nSysop, Sysop\r\n12345,TESTBBS\r\n"
           "02-01-2024,12:00:00\r\nKAYTTAJA\r\n\r\n0\r\n3\r\n0\r\n0\r\nPosti\r\n";
}

QByteArray message(int number, const QByteArray& sender, const QByteArray& text) {
    QwkHeaderBlock header;
    header.number = QByteArray::number(number);
    header.date = "02-01-24";
    header.time = "12:00";
    header.sender = sender;
    header.recipient = "All";
    header.subject = "Aihe";
    const qsizetype blocks = (text.size() + QwkBlockSize - 1) / QwkBlockSize;
    header.blockCount = QByteArray::number(1 + std::max<qsizetype>(blocks, 1));
    return encodeQwkHeaderBlock(header) +
           text.leftJustified(std::max<qsizetype>(blocks, 1) * QwkBlockSize, ' ');
}

// A header field may hold no byte below 32: the conversion makes them
// blanks, so that a field never starts a line or a message.
QByteArray blanked(QByteArray field) {
    for (char& c : field) {
        if (quint8(c) < 32)
            c = ' ';
    }
    return field.trimmed();
}

// Where the text proper starts after the "To:", "From:" and "Subject:"
// lines at its head (letter case ignored, blanks after the colon allowed),
// each value extending its header field, and the empty line after them.
// The BBS's importer reads them so too. In UTF-8, 227 ends no line.
qsizetype textStart(const QByteArray& text, const QByteArray& sender) {
    const auto lineEnd = [&](qsizetype at) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        return end;
    };
    const auto next = [&](qsizetype end) {
        if (end >= text.size())
            return end;
        return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                   : end + 1;
    };
    QByteArray from = sender.left(QwkFieldWidth::Name);
    while (from.endsWith(' '))
        from.chop(1);
    const struct {
        QByteArray keyword;
        QByteArray header;
    } fields[] = {{"TO", "All"}, {"FROM", from}, {"SUBJECT", "Aihe"}};
    qsizetype at = 0;
    bool any = false;
    while (at < text.size()) {
        const qsizetype end = lineEnd(at);
        const QByteArray line = text.mid(at, end - at);
        const qsizetype colon = line.indexOf(':');
        bool extends = false;
        for (const auto& f : fields) {
            if (colon != f.keyword.size() || !sameLetters(line.left(colon), f.keyword) ||
                f.header.isEmpty())
                continue;
            // Only blanks are passed over after the colon: a control byte
            // there is part of the value (the BBS's importer ends the line's
            // value at a NUL), so such a value extends no field.
            QByteArray value = line.mid(colon + 1);
            while (value.startsWith(' '))
                value.remove(0, 1);
            for (char& c : value) {
                if (quint8(c) < 32)
                    c = ' ';
            }
            extends = sameLetters(value.left(f.header.size()), f.header);
            break;
        }
        if (!extends)
            break;
        any = true;
        at = next(end);
    }
    if (!any)
        return 0;
    if (at < text.size() && lineEnd(at) == at)
        at = next(at);
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 2);
    const QByteArray text = parts.file(0).left(64 * 1024);
    const QByteArray sender = parts.file(1).left(200);
    const bool namedSender =
        (parts.switches & 1) && !sender.isEmpty() &&
        std::none_of(sender.begin(), sender.end(), [](char c) { return quint8(c) < 32; });

    Scratch scratch;
    const QString base = scratch.path();
    const QString qwk = scratch.filePath(QwkDirectoryName);
    QDir().mkdir(qwk);
    QByteArray messages = QByteArray("Palvex-sumennus").leftJustified(QwkBlockSize, ' ');
    messages += message(1, "Eka", QByteArray("Ensimm\x84inen\xe3"));
    const qint64 utf8At = messages.size();
    messages += message(2, sender.isEmpty() ? QByteArray("X") : sender, text);
    messages += message(3, "Kolmas", QByteArray("Kolmas viesti\xe3"));
    writeBytes(QDir(qwk).filePath(QwkControlFileName), controlFile());
    writeBytes(QDir(qwk).filePath(QwkMessagesFileName), messages);
    writeBytes(QDir(qwk).filePath(QwkHeadersFileName),
               "[" + QByteArray::number(utf8At, 16) + "]\nUtf8 = true\n" +
                   (namedSender ? "Sender: " + sender + "\n" : QByteArray()));

    const QwkConversionResult result = convertQwkPacket(base, QStringLiteral("TS"));
    require(result.ok(), "a packet with a UTF-8 message fails", result.error);
    require(result.messageCount == 3, "a message was lost or invented",
            [&] { return QString::number(result.messageCount); });

    CharsetFlags pc;
    pc.set8 = true;
    const QString indexPath = indexFilePath(base, QStringLiteral("TS"));
    require(
        buildIndex(messageFilePath(base, QStringLiteral("TS")), indexPath, pc, FuzzUserName).ok(),
        "the message file of the conversion does not index");
    const MessageIndex index = loadIndex(indexPath).value;
    require(index.MessageCount == 3, "the index does not find the three messages",
            [&] { return QString::number(index.MessageCount); });

    ProgramState state;
    state.BaseDir = base;
    state.User.name = FuzzUserName;
    OpenSession session(base, QStringLiteral("TS"), index,
                        loadAreaList(systemFilePath(base, QStringLiteral("TS")), pc).areas,
                        SessionBbs{QStringLiteral("Testi-BBS"), QString(), pc, true});
    ReaderModel reader(state, session);
    require(reader.open(), "the reader does not open the session");
    require(reader.loadMessage(2), "the UTF-8 message does not load");
    const ShownMessage shown = reader.message();
    require(shown.Utf8, "the UTF-8 message is not marked so");
    const std::optional<QByteArray> stored = reader.messageText(2);
    require(stored.has_value(), "the UTF-8 message cannot be read");
    const QByteArray body = messageBody(*stored);

    // Each LF of the text after its head ends a line, and nothing else does.
    const QByteArray proper = text.mid(textStart(text, sender.isEmpty() ? "X" : sender));
    const qsizetype lines = proper.count('\n');
    require(body.count('\n') == lines, "a line of the UTF-8 text was lost or invented",
            [&] { return QStringLiteral("%1 != %2").arg(body.count('\n')).arg(lines); });
    require(body.count('\xe3') <= proper.count('\xe3') &&
                body.count('\xe3') >= proper.count('\xe3') - proper.count('\x01'),
            "a 227 of the UTF-8 text was taken for a line end",
            [&] { return printable(body.left(400)); });
    require(shown.BodyText == QString::fromUtf8(body),
            "the body shown is not the stored bytes decoded",
            [&] { return printable(shown.BodyText.left(200)); });
    const MessageHeader header = parseHeader(messageHeader(*stored));
    require(shown.AddressText == QString::fromUtf8(header.AddressLine),
            "the address shown is not the stored bytes decoded",
            [&] { return printable(shown.AddressText); });
    // The address line, as a sender may hold " =" itself.
    if (namedSender)
        require(header.AddressLine.startsWith(blanked(sender) + " => "),
                "the sender is not the section's", [&] { return printable(header.AddressLine); });

    require(reader.loadMessage(3), "the message after the UTF-8 one does not load");
    require(!reader.message().Utf8, "the message after the UTF-8 one is marked UTF-8");
    require(reader.message().BodyText.startsWith(QStringLiteral("Kolmas viesti\r\n")),
            "the message after the UTF-8 one is not its own",
            [&] { return printable(reader.message().BodyText.left(200)); });
    reader.close();
    return 0;
}
