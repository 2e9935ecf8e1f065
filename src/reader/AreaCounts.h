#pragma once

#include "packet/AreaRecord.h"
#include "packet/OpenSession.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace palvex {

struct AreaCount {
    int fresh = 0; // none of the read, replied, moved and deleted bits
    int total = 0;
    bool operator==(const AreaCount&) const = default;
};

// The full area number of each index record: from the session's area
// number table when it belongs to this index, otherwise read from the
// header line of each message (a session indexed before the table was
// kept).
QList<int> sessionAreaNumbers(const OpenSession& session);
// The new and total messages of each area, by its full number.
QHash<int, AreaCount> areaCounts(const MessageIndex& index, const QList<int>& areaNumbers);
// The area picker's entry of each area: its number, its name and the new
// and total messages of the session, "4001 DOVE-Net General (12/240)", so
// that areas of the same name can be told apart.
QStringList areaPickerEntries(const AreaList& areas, const QHash<int, AreaCount>& counts);

} // namespace palvex
