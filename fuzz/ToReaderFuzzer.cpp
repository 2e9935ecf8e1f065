// TOREADER.EXT, the user's rights per conference, read alone and then as the
// QWK conversion puts it into the area table. Input: switches, TOREADER.EXT,
// DOOR.ID (see FuzzInput.h). Switches: a DOOR.ID (1), of the door that signs
// with the handle (2) when the input gives none.
// What must hold: every area line read stands as it would be written again;
// each conference is read once; the flags of an area say what its letters
// say; after the conversion every conference of control.dat has the flags
// of its own line (or, unlisted, those of a packet without the file), and
// the session keeps the file's bytes.

#include "FuzzInput.h"
#include "packet/AreaTable.h"
#include "packet/QwkConversion.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionRights.h"
#include "packet/SystemFile.h"
#include "packet/ToReaderFile.h"

#include <QDir>
#include <QSet>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

constexpr quint8 KnownBits = 1 | 4 | 8 | 32 | 64;

void checkFlags(const AreaRights& area, bool aliasTypes) {
    const quint8 flags = areaFlags(area, aliasTypes);
    const auto detail = [&] {
        return QString::number(area.conference) + QLatin1Char(' ') + printable(area.letters) +
               QStringLiteral(" -> ") + QString::number(flags);
    };
    require((flags & ~KnownBits) == 0, "flags beyond the area table's bits", detail);
    require(bool(flags & 64) == (area.has('a') || area.has('p')), "selected flag wrong", detail);
    const AreaType type = areaTypeText(QString::number(flags));
    require(type.ReadOnlyArea == area.has('R'), "read-only type wrong", detail);
    if (area.has('R')) {
        require((flags & (4 | 8 | 32)) == 0, "a read-only area offers writing", detail);
        return;
    }
    require(bool(flags & 4) == (area.has('P') || area.has('X')), "private flag wrong", detail);
    require((flags & (4 | 8)) != 0, "a writable area takes no message", detail);
    require(type.AliasArea == (aliasTypes && (area.has('H') || area.has('A'))), "alias type wrong",
            detail);
}

// Control.dat of the conferences, each with a private message.
QByteArray controlFile(const QList<int>& conferences) {
    QByteArray control = "Fuzz-BBS\r\nKaupunki\r\n000\r\nSysop, Sysop\r\n1,FUZZBBS\r\n"
                         "01-01-2026,00:00:00\r\nKayttaja\r\n\r\n0\r\n0\r\n";
    control += QByteArray::number(conferences.size() - 1) + "\r\n";
    for (const int c : conferences)
        control += QByteArray::number(c) + "\r\nAlue" + QByteArray::number(c) + "\r\n";
    return control;
}

QByteArray messagesFile(const QList<int>& conferences) {
    QByteArray bytes = QByteArray("Fuzz").leftJustified(128, ' ');
    int number = 1;
    for (const int c : conferences) {
        QByteArray header(128, ' ');
        header[0] = '*';
        header.replace(1, 3, QByteArray::number(number++).leftJustified(3, ' '));
        header.replace(8, 8, "01-01-26");
        header.replace(16, 5, "12:00");
        header.replace(116, 1, "2");
        header[122] = char(0xE1);
        header[123] = char(c & 0xFF);
        header[124] = char(c >> 8);
        bytes += header + QByteArray("Teksti").leftJustified(128, ' ');
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 2);
    const QByteArray toReader = parts.file(0);
    QByteArray doorId = parts.file(1);
    const bool withDoorId = (parts.switches & 1) || !doorId.isEmpty();
    if (doorId.isEmpty() && (parts.switches & 2))
        doorId = "DOOR = Synchronet\r\n";

    const ToReaderFile file = parseToReaderFile(toReader);
    QSet<int> seen;
    QByteArray again = file.alias.isEmpty() ? QByteArray() : "ALIAS " + file.alias + "\r\n";
    for (const AreaRights& area : file.areas) {
        require(area.conference >= 0 && area.conference <= 65535, "conference out of range",
                [&] { return QString::number(area.conference); });
        require(!seen.contains(area.conference), "a conference read twice",
                [&] { return QString::number(area.conference); });
        seen.insert(area.conference);
        require(file.find(area.conference) == &area, "find gives another area",
                [&] { return QString::number(area.conference); });
        require(!area.letters.contains('\n'), "letters run past their line",
                [&] { return printable(area.letters); });
        checkFlags(area, true);
        checkFlags(area, false);
        again += "AREA " + QByteArray::number(area.conference) + ' ' + area.letters + "\r\n";
    }
    if (!file.alias.contains('\n') && file.alias == file.alias.trimmed()) {
        const ToReaderFile reread = parseToReaderFile(again);
        require(reread.areas.size() == file.areas.size(), "areas lost or made up on reading again");
        for (qsizetype i = 0; i < file.areas.size(); ++i)
            require(reread.areas[i].conference == file.areas[i].conference &&
                        reread.areas[i].letters == file.areas[i].letters.trimmed(),
                    "an area reads otherwise written again",
                    [&] { return printable(file.areas[i].letters); });
    }

    // The conversion: the first listed conferences, and two it does not list.
    QList<int> conferences;
    for (const AreaRights& area : file.areas) {
        if (conferences.size() == 20)
            break;
        conferences << area.conference;
    }
    for (const int c : {65534, 7})
        if (!seen.contains(c))
            conferences << c;
    Scratch scratch;
    const QString qwk = scratch.filePath(QwkDirectoryName);
    QDir().mkdir(qwk);
    writeBytes(QDir(qwk).filePath(QwkControlFileName), controlFile(conferences));
    writeBytes(QDir(qwk).filePath(QwkMessagesFileName), messagesFile(conferences));
    writeBytes(QDir(qwk).filePath(QwkeDoorFileName), toReader);
    if (withDoorId)
        writeBytes(QDir(qwk).filePath(QwkDoorIdFileName), doorId);
    const QwkConversionResult result = convertQwkPacket(scratch.path(), "FS");
    require(result.ok(), "the conversion failed", result.error);
    require(result.messageCount == conferences.size(), "messages lost or made up");

    const SessionRights rights = readSessionRights(scratch.path(), "FS");
    require(rights.hasRights && rights.hasDoorId == withDoorId, "the session lost a file");
    require(readBytes(scratch.filePath(areaRightsFileName("FS"))) == toReader,
            "the session's TOREADER.EXT is not the packet's");
    const std::optional<SystemFileContents> system =
        decodeSystemFile(readBytes(scratch.filePath(systemFileName("FS"))));
    require(system && system->areas.size() == conferences.size(), "areas lost or made up");
    for (qsizetype i = 0; i < conferences.size(); ++i) {
        const SystemAreaRecord& record = system->areas[i];
        require(record.number == conferences[i], "an area moved");
        const AreaRights* area = file.find(record.number);
        // Unlisted: public and writable, made private by its private message.
        const quint8 expected = area ? areaFlags(*area, rights.aliasTypes()) : 5;
        require(record.flags == expected, "an area has another's rights", [&] {
            return QString::number(record.number) + QStringLiteral(": ") +
                   QString::number(record.flags) + QStringLiteral(" != ") +
                   QString::number(expected);
        });
    }
    return 0;
}
