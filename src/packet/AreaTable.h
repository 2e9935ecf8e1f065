#pragma once

#include "AreaRecord.h"
#include "ProgramState.h"
#include "platform/FileResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace palvex {

// error: the SYSTEM file could not be read.
struct [[nodiscard]] AreaListLoad : FileResult {
    AreaList areas;            // names in the display set, numbers as " 12"
    QString bbsName;           // the header's name, not converted
    QStringList pickerEntries; // one per area: its name, or its number text from the 257th on
};

// Reads the areas of a SYSTEM file, converting their names from the BBS's set.
AreaListLoad loadAreaList(const QString& systemFilePath, const CharsetFlags& charset);

// The first area whose number, read as a number, equals number.
std::optional<AreaRecord> findArea(const AreaList& areas, int number);

// The flags of a message whose area is not in the table.
constexpr quint8 UnknownAreaFlags = 9;

// The type text of an area's flags and the four indicators the reply
// set-up reads from it.
struct AreaType {
    QString text; // "Lukualue", "Yksityinen", "Julkinen", "Yksit/Julkinen", "Aliasalue", + "/SysOp"
    bool ReadOnlyArea = false;
    bool PrivatePublicArea = false;
    bool AliasArea = false;
    bool SysopArea = false;
};

// flagsText: the flags as decimal text, read leniently.
AreaType areaTypeText(const QString& flagsText);

} // namespace palvex
