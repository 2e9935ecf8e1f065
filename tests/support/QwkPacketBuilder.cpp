#include "QwkPacketBuilder.h"

#include "ProjectPrograms.h"
#include "packet/Charsets.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

namespace palvex::test {

namespace {

constexpr int BlockSize = 128;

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
    m.number = messages.isEmpty() ? 1 : messages.constLast().number + 1;
    m.conference = conference;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.text = text;
    messages.append(m);
    return *this;
}

QString QwkPacket::controlName() const {
    return lowerCaseNames ? QStringLiteral("control.dat") : QStringLiteral("CONTROL.DAT");
}

QString QwkPacket::messagesName() const {
    return lowerCaseNames ? QStringLiteral("messages.dat") : QStringLiteral("MESSAGES.DAT");
}

QByteArray QwkPacket::controlFile() const {
    auto set = [this](const QString& text) { return toFileCharset(charset, text.toLatin1()); };
    QList<QByteArray> lines = {
        set(bbsName),
        "Helsinki",
        "09-123 4567",
        set(sysop) + ", Sysop",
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
    if (m.rawText)
        return *m.rawText;
    if (m.text.isEmpty())
        return QByteArray();
    QByteArray text = toFileCharset(packet.charset, m.text.toLatin1());
    text.replace('\n', char(227));
    if (packet.closeLastLine)
        text += char(227);
    return text;
}

QByteArray QwkPacket::headerBlock(const QwkMessage& m) const {
    auto set = [this](const QString& text) { return toFileCharset(charset, text.toLatin1()); };
    const int textBlocks = int((textBytes(*this, m).size() + BlockSize - 1) / BlockSize);
    const QByteArray blocks =
        m.blockCount.isEmpty() ? QByteArray::number(1 + textBlocks) : m.blockCount;
    QByteArray block;
    block += m.status;
    block += fitted(QByteArray::number(m.number), 7, rightJustified);
    block += fitted(m.date.toLatin1(), 8, false);
    block += fitted(m.time.toLatin1(), 5, false);
    block += fitted(set(m.to), 25, false);
    block += fitted(set(m.from), 25, false);
    block += fitted(set(m.subject), 25, false);
    block += QByteArray(12, ' ');
    block += fitted(m.reference.toLatin1(), 8, rightJustified);
    block += fitted(blocks, 6, rightJustified);
    block += char(0xE1);
    block += char(m.conference & 0xFF);
    block += char((m.conference >> 8) & 0xFF);
    block += QByteArray(2, '\0');
    block += ' ';
    return block;
}

QByteArray QwkPacket::messagesFile() const {
    QByteArray bytes = fitted(producer, BlockSize, false);
    for (const QwkMessage& m : messages) {
        QByteArray text = textBytes(*this, m);
        if (text.size() % BlockSize)
            text += QByteArray(BlockSize - text.size() % BlockSize, ' ');
        bytes += headerBlock(m) + text;
    }
    return bytes;
}

QStringList QwkPacket::write(const QString& dir) const {
    const QDir target(dir);
    QList<QPair<QString, QByteArray>> files = {{controlName(), controlFile()},
                                               {messagesName(), messagesFile()}};
    if (newFiles) {
        files.append(
            {lowerCaseNames ? QStringLiteral("newfiles.dat") : QStringLiteral("NEWFILES.DAT"),
             toFileCharset(charset, newFiles->toLatin1())});
    }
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

} // namespace palvex::test
