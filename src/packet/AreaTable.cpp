/*
 * Loads a session's area table from its SYSTEM file, finds areas by number and describes their
 * flags. loadAreaList() keeps each number as text, which findArea() parses again for its
 * comparison.
 */
#include "AreaTable.h"

#include "Charsets.h"
#include "SystemFile.h"
#include "platform/Units.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

// Areas from the 257th on are listed by number in the picker.
constexpr int NamedPickerEntries = 256;

AreaListLoad loadAreaList(const QString& systemFilePath, const CharsetFlags& charset) {
    AreaListLoad load;
    QFile file(systemFilePath);
    const QString cannotRead =
        QStringLiteral("Aluetiedostoa %1 ei voi lukea.").arg(QFileInfo(systemFilePath).fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        load.error = cannotRead;
        return load;
    }
    const QByteArray bytes = file.readAll();
    // A partial last record is not an area.
    const std::optional<SystemFileContents> contents = decodeSystemFile(bytes);
    // readAll() returns what it got even when reading fails, so the error state is checked as well
    // as the decoding. No area has been added at this point, so a failed load has an empty list.
    if (file.error() != QFileDevice::NoError || !contents) {
        load.error = cannotRead;
        return load;
    }
    load.bbsName = QString::fromLatin1(contents->bbsName);
    for (const SystemAreaRecord& record : contents->areas) {
        AreaRecord area;
        area.name = QString::fromLatin1(fromBbsCharset(charset, record.name));
        area.number = numberText(qint64(record.number));
        area.flags = record.flags;
        // The size is taken before the area is appended, so it is the area's position from 0: the
        // 257th area sees 256 and is listed by number.
        load.pickerEntries << (load.areas.size() < NamedPickerEntries ? area.name : area.number);
        load.areas << area;
    }
    return load;
}

std::optional<AreaRecord> findArea(const AreaList& areas, int number) {
    for (const AreaRecord& area : areas) {
        if (parseInteger(area.number) == number)
            return area;
    }
    return std::nullopt;
}

// Flags 15 (1+2+4+8) give "Yksit/Julkinen/SysOp" with PrivatePublicArea and SysopArea set. Flags 1
// match no step and leave the text empty.
AreaType areaTypeText(const QString& flagsText) {
    int flags = int(parseInteger(flagsText));
    flags &= ~int(AreaRecord::Selected);
    AreaType type;
    // Each step that sets the text replaces the text built so far.
    if (!(flags & AreaRecord::Writable)) {
        // The indicator outlives the text: flags 4 end as "Yksityinen" with ReadOnlyArea still
        // true.
        type.text = QStringLiteral("Lukualue");
        type.ReadOnlyArea = true;
    }
    const bool privateAllowed = flags & AreaRecord::PrivateAllowed;
    const bool publicAllowed = flags & AreaRecord::PublicAllowed;
    if (privateAllowed && !publicAllowed)
        type.text = QStringLiteral("Yksityinen");
    else if (publicAllowed && !privateAllowed)
        type.text = QStringLiteral("Julkinen");
    else if (privateAllowed && publicAllowed) {
        type.text = QStringLiteral("Yksit/Julkinen");
        type.PrivatePublicArea = true;
    }
    if (flags & AreaRecord::Alias) {
        type.text = QStringLiteral("Aliasalue");
        type.AliasArea = true;
    }
    if (flags & AreaRecord::Sysop) {
        // The only step that appends, and it also lifts the read-only mark: flags 2 give
        // "Lukualue/SysOp" with ReadOnlyArea false.
        type.text += QStringLiteral("/SysOp");
        type.SysopArea = true;
        type.ReadOnlyArea = false;
    }
    return type;
}

} // namespace palvex
