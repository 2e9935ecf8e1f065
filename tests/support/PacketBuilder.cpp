/*
 * Turns the areas and messages gathered by the chained area() and message() calls into the bytes
 * of an OMEN session. write() builds the five session files in memory and stores them in a
 * directory, and zip() passes the names it returns to the packer. The building methods are const
 * and compute their bytes afresh on each call, so the fields may be changed between calls.
 */
#include "PacketBuilder.h"

#include "ProjectPrograms.h"
#include "TestFiles.h"
#include "packet/Charsets.h"
#include "packet/SessionFileNames.h"
#include "packet/SystemFile.h"

#include <QDir>
#include <QFile>

namespace palvex::test {

namespace {

QByteArray inCharset(int charset, const QString& text) {
    return toFileCharset(charset, text.toLatin1());
}

QByteArray crLfLines(const QString& text) {
    QByteArray bytes = text.toLatin1();
    // Existing CR LF is reduced to LF first, since the second replacement would otherwise turn it
    // into CR CR LF.
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

} // namespace

OmenPacket& OmenPacket::area(int number, const QString& name, quint8 flags) {
    areas.append({number, name, flags});
    return *this;
}

OmenPacket& OmenPacket::message(int number, int area, const QString& sender,
                                const QString& recipient, const QString& subject,
                                const QString& text) {
    messages.append({number, area, sender, recipient, subject, text, 0});
    return *this;
}

QByteArray OmenPacket::systemFile() const {
    SystemFileContents contents;
    contents.bbsName = bbsName.toLatin1();
    for (const PacketArea& a : areas)
        contents.areas.append({a.number, a.flags, inCharset(charset, a.name)});
    return encodeSystemFile(contents);
}

QByteArray OmenPacket::messageFile() const {
    QByteArray bytes = preamble;
    for (const PacketMessage& m : messages) {
        // Stays in place when the message names an area number that areas lacks; with duplicate
        // numbers the first entry wins.
        QString areaName = QStringLiteral("Tuntematon");
        for (const PacketArea& a : areas) {
            if (a.number == m.area) {
                areaName = a.name;
                break;
            }
        }
        const QString reference = m.reference ? QString::number(m.reference) : QStringLiteral("-");
        // Message 12 in area 3 "Yleinen" that answers 7 gives "#12 3:Yleinen  1-Feb-24  12:00
        // (7/-)  ()".
        const QString header = QStringLiteral("#%1 %2:%3  1-Feb-24  12:00  (%4/-)  ()\n")
                                   .arg(m.number)
                                   .arg(m.area)
                                   .arg(areaName, reference);
        const QString body = header + m.sender + QStringLiteral(" => ") + m.recipient +
                             QStringLiteral("\n") + m.subject;
        QByteArray text = crLfLines(m.text);
        // An empty text stays empty; a text without a final line end gets one, so that 0x03 starts
        // a line of its own.
        if (!text.isEmpty() && !text.endsWith("\r\n"))
            text += "\r\n";
        const int set = m.charset ? m.charset : charset;
        // The control bytes are added outside the conversion: 0x01, header, 0x02, then text and
        // 0x03.
        bytes += '\x01' + toFileCharset(set, crLfLines(body)) + '\x02' + "\r\n" +
                 toFileCharset(set, text) + '\x03' + "\r\n";
    }
    bytes += '\x1a';
    return bytes;
}

QList<qint64> OmenPacket::messageOffsets() const {
    QList<qint64> offsets;
    const QByteArray bytes = messageFile();
    // Searches the finished bytes, so the result matches messages one to one as long as the
    // preamble and the texts hold no 0x01 themselves.
    for (qsizetype at = bytes.indexOf('\x01'); at >= 0; at = bytes.indexOf('\x01', at + 1))
        offsets << at;
    return offsets;
}

QStringList OmenPacket::write(const QString& dir) const {
    const QDir target(dir);
    // The text files of the packet have CR LF line ends.
    auto textFile = [](QByteArray bytes) {
        return bytes.replace("\r\n", "\n").replace("\n", "\r\n");
    };
    const QList<QPair<QString, QByteArray>> files = {
        {systemFileName(sessionId), systemFile()},
        {messageFileName(sessionId), messageFile()},
        {infoFileName(sessionId),
         textFile(inCharset(charset, info.join(QLatin1Char('\n')) + '\n'))},
        {bulletinFileName(sessionId), textFile(inCharset(charset, bulletin))},
        {newFilesFileName(sessionId), textFile(inCharset(charset, newFiles))},
    };
    QStringList names;
    for (const auto& [name, bytes] : files) {
        if (tryWriteFile(target.filePath(name), bytes))
            names << name;
    }
    return names;
}

QString OmenPacket::zip(const QString& dir, QString* packerOutput) const {
    const QStringList names = write(dir);
    const QString archive = QStringLiteral("OMEN%1.ZIP").arg(sessionId);
    return packFiles(dir, archive, names, packerOutput);
}

} // namespace palvex::test
