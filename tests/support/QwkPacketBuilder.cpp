/*
 * Builds the files of a QWK packet in memory from conferences and messages, writes them to a
 * directory and packs them. messages.dat is a sequence of 128-byte blocks: one for the producer,
 * then for each message a header block and its padded text. The block counts, header offsets and
 * index records are derived from the same text bytes through textBytes(), so they agree with the
 * file unless a message overrides its count. A change to the padding or to the text encoding must
 * keep these calculations in step.
 */
#include "QwkPacketBuilder.h"

#include "ProjectPrograms.h"
#include "TestFiles.h"
#include "packet/Charsets.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/SessionFileNames.h"

#include <QDir>
#include <QFile>

namespace palvex::test {

namespace {

constexpr int BlockSize = 128;

// Cuts or pads a value to exactly width bytes: "42" at width 4 becomes "42" and two blanks, or two
// blanks and "42" when right is set. A longer value keeps its first bytes.
QByteArray fitted(const QByteArray& value, int width, bool right) {
    const QByteArray cut = value.left(width);
    const QByteArray fill(width - cut.size(), ' ');
    return right ? fill + cut : cut + fill;
}

} // namespace

QwkPacket& QwkPacket::conference(int number, const QString& name) {
    conferences.append({number, name});
    return *this;
}

QwkPacket& QwkPacket::message(int conference, const QString& from, const QString& to,
                              const QString& subject, const QString& text) {
    QwkMessage m;
    // Numbering continues from the last message in the list, so after a test sets that number to
    // 101 the next message gets 102.
    m.number = messages.isEmpty() ? 1 : messages.constLast().number + 1;
    m.conference = conference;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.text = text;
    messages.append(m);
    return *this;
}

// The file names in the letter case the packet is written with.
static QString spelled(const QwkPacket& packet, const QString& name) {
    return packet.lowerCaseNames ? name.toLower() : name;
}

QString QwkPacket::controlName() const {
    return spelled(*this, QwkControlFileName);
}

QString QwkPacket::messagesName() const {
    return spelled(*this, QwkMessagesFileName);
}

QByteArray QwkPacket::controlFile() const {
    auto set = [this](const QString& text) { return toFileCharset(charset, text.toLatin1()); };
    // Readers find these values by line position, so the order and the empty line matter. The last
    // entry is one less than the number of conferences: two of them give "1".
    QList<QByteArray> lines = {
        set(bbsName),
        "Helsinki",
        "09-123 4567",
        set(sysop) + sysopSuffix.toLatin1(),
        serial.toLatin1() + ',' + bbsId.toLatin1(),
        "02-01-2024,12:00:00",
        "TESTI KAYTTAJA",
        "",
        "0",
        QByteArray::number(messages.size()),
        QByteArray::number(conferences.size() - 1),
    };
    for (const QwkConference& c : conferences) {
        lines << QByteArray::number(c.number);
        lines << set(c.name);
    }
    lines << "WELCOME"
          << "NEWS"
          << "GOODBYE";
    return lines.join("\r\n") + "\r\n";
}

static QByteArray textBytes(const QwkPacket& packet, const QwkMessage& m) {
    // Exact bytes win over text and utf8, and an empty array counts as set: the message is then a
    // header block alone.
    if (m.rawText)
        return *m.rawText;
    if (m.text.isEmpty())
        return QByteArray();
    if (m.utf8) {
        QByteArray text = m.text.toUtf8();
        return packet.closeLastLine ? text + '\n' : text;
    }
    QByteArray text = toFileCharset(packet.charset, m.text.toLatin1());
    // The line ends are replaced after the conversion, so that toFileCharset() does not treat byte
    // 227 as a letter of the text.
    text.replace('\n', char(227));
    if (packet.closeLastLine)
        text += char(227);
    return text;
}

QByteArray QwkPacket::headerBlock(const QwkMessage& m) const {
    auto set = [this, &m](const QString& text) {
        return m.utf8 ? text.toUtf8() : toFileCharset(charset, text.toLatin1());
    };
    // Rounds up to whole blocks, and the count then includes the header block: 300 text bytes give
    // (300 + 127) / 128 = 3 and a field of "4", an empty text gives "1".
    const int textBlocks = int((textBytes(*this, m).size() + BlockSize - 1) / BlockSize);
    const QByteArray blocks =
        m.blockCount.isEmpty() ? QByteArray::number(1 + textBlocks) : m.blockCount;
    QwkHeaderBlock header;
    header.status = m.status;
    header.number = fitted(QByteArray::number(m.number), QwkFieldWidth::Number, rightJustified);
    header.date = m.date.toLatin1();
    header.time = m.time.toLatin1();
    header.recipient = set(m.to);
    header.sender = set(m.from);
    header.subject = set(m.subject);
    header.reference = fitted(m.reference.toLatin1(), QwkFieldWidth::Reference, rightJustified);
    header.blockCount = fitted(blocks, QwkFieldWidth::BlockCount, rightJustified);
    header.conference = quint16(m.conference);
    return encodeQwkHeaderBlock(header);
}

QByteArray QwkPacket::messagesFile() const {
    // The producer fills the whole first block, which is why the first header block lies at offset
    // 128.
    QByteArray bytes = fitted(producer, BlockSize, false);
    for (const QwkMessage& m : messages) {
        QByteArray text = textBytes(*this, m);
        // Blanks fill the last block so that the next header starts on a block boundary; a text
        // that already ends on one gets no padding.
        if (text.size() % BlockSize)
            text += QByteArray(BlockSize - text.size() % BlockSize, ' ');
        bytes += headerBlock(m) + text;
    }
    return bytes;
}

QByteArray QwkPacket::utf8HeadersFile() const {
    QByteArray file;
    const QList<qint64> at = headerOffsets();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QwkMessage& m = messages[i];
        // Section names are header offsets in hexadecimal, so a first message at 128 becomes
        // "[80]". The index runs over the other messages too, which keeps at[i] paired with
        // messages[i].
        if (m.utf8)
            file += "[" + QByteArray::number(at[i], 16) +
                    "]\nUtf8 = true\nSender: " + m.from.toUtf8() + "\nTo: " + m.to.toUtf8() +
                    "\nSubject: " + m.subject.toUtf8() + "\n\n";
    }
    return file;
}

QByteArray msbinBytes(qint64 n) {
    if (n <= 0)
        return QByteArray(4, '\0');
    // Finds the smallest power of two above n; for n = 3 the loop ends with bits = 2.
    int bits = 0;
    while ((qint64(1) << bits) <= n)
        ++bits;
    // Shifts the leading one to bit 23. For n = 3 this gives 0xC00000; above 24 bits the low bits
    // are dropped.
    const qint64 mantissa = bits <= 24 ? n << (24 - bits) : n >> (bits - 24);
    QByteArray bytes(4, '\0');
    bytes[0] = char(mantissa & 0xFF);
    bytes[1] = char((mantissa >> 8) & 0xFF);
    // The leading one is implied and its place is the sign bit, so it is masked off. For n = 3 the
    // four bytes are 00 00 40 82, the last being 128 + 2.
    bytes[2] = char((mantissa >> 16) & 0x7F);
    bytes[3] = char(128 + bits);
    return bytes;
}

QList<qint64> QwkPacket::headerOffsets() const {
    QList<qint64> offsets;
    qint64 at = BlockSize;
    for (const QwkMessage& m : messages) {
        offsets << at;
        // Must round as messagesFile() pads: a text of 300 bytes moves the next header on by 128 +
        // 384.
        at += BlockSize + (textBytes(*this, m).size() + BlockSize - 1) / BlockSize * BlockSize;
    }
    return offsets;
}

QList<QPair<QString, QByteArray>> QwkPacket::indexFileContents() const {
    QList<QPair<QString, QByteArray>> files;
    const QList<qint64> offsets = headerOffsets();
    for (const QwkConference& c : conferences) {
        QByteArray bytes;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            // Block numbers count from 1, so the header at offset 128 is block 2. Each record is
            // five bytes; the fifth keeps the low eight bits of the conference number, 249 for
            // 1017.
            if (messages[i].conference == c.number && messages[i].status != 'V')
                bytes += msbinBytes(offsets[i] / BlockSize + 1) + char(c.number & 0xFF);
        }
        // Pads to three digits without cutting: 1 gives "001.NDX", 1017 gives "1017.NDX".
        files.append(
            {QString::number(c.number).rightJustified(3, QLatin1Char('0')) + QStringLiteral(".NDX"),
             bytes});
    }
    return files;
}

qint64 QwkPacket::headerOffset(int index) const {
    // The index must name an existing message, as at() does no recovery from a bad one.
    return headerOffsets().at(index);
}

QStringList QwkPacket::write(const QString& dir) const {
    const QDir target(dir);
    QList<QPair<QString, QByteArray>> files = {{controlName(), controlFile()},
                                               {messagesName(), messagesFile()}};
    if (newFiles) {
        files.append(
            {spelled(*this, QwkNewFilesFileName), toFileCharset(charset, newFiles->toLatin1())});
    }
    if (indexFiles)
        files += indexFileContents();
    files += extraFiles;
    QStringList names;
    for (const auto& [name, bytes] : files) {
        if (tryWriteFile(target.filePath(name), bytes))
            names << name;
    }
    return names;
}

QString QwkPacket::zip(const QString& dir, QString* packerOutput) const {
    const QStringList names = write(dir);
    const QString archive = bbsId + QStringLiteral(".QWK");
    return packFiles(dir, archive, names, packerOutput);
}

QwkPacket qwkPacketWithAShortCount() {
    QwkPacket packet;
    packet.conference(1017, "Tekniikka");
    packet.message(1017, "Eka", "All", "Yksi", "Ensimmainen viesti.");
    packet.message(1017, "Toka", "All", "Kaksi",
                   QString(300, 'b') + "\nToisen viestin viimeinen rivi.");
    packet.message(1017, "Kolmas", "All", "Kolme", "Kolmas viesti.");
    // The second text has 332 bytes with its closing 227, hence three blocks and a right count of
    // 4. Following the written 3 from its header at 384 leads to 768, inside the text, while the
    // third header is at 896.
    packet.messages[1].blockCount = "3"; // 1 + 3 text blocks were written
    return packet;
}

} // namespace palvex::test
