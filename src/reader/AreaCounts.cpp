/*
 * Finds the area number of each message in a session and tallies the messages by area for the area
 * picker. The numbers stand in a list from 0 while index records count from 1, so record r is at r
 * - 1. The tally is keyed by that number, and the picker looks up each area's counts under it.
 */
#include "AreaCounts.h"

#include "MessageFileView.h"
#include "MessageThreads.h"
#include "packet/AreaNumbers.h"
#include "packet/OmenMessageFile.h"
#include "packet/SessionFileNames.h"
#include "platform/Units.h"

#include <cstring>

namespace palvex {

QList<int> sessionAreaNumbers(const OpenSession& session) {
    const MessageIndex& index = session.index();
    if (std::optional<QList<int>> stored = readAreaNumbers(
            session.filePath(areaNumbersFileName(session.sessionId())), index.MessageCount))
        return *stored;
    // Each record keeps area 0 if the message file cannot be opened, so the list has the index's
    // length either way.
    QList<int> areas(index.MessageCount, 0);
    const MessageFileView file(session.messageFilePath());
    if (!file.opened() || !file.ok())
        return areas;
    for (int n = 1; n <= index.MessageCount; ++n) {
        const qint64 start = index.position(n);
        // Positions count from 1 and the end is not included, so the last message ends at the file
        // size plus 1.
        const qint64 end = n == index.MessageCount ? file.size() + 1 : index.position(n + 1);
        const QByteArray message = file.span(start, end);
        const char* text = message.constData();
        const auto* lineEnd =
            static_cast<const char*>(std::memchr(text, '\r', size_t(message.size())));
        const QByteArrayView line(text, lineEnd ? lineEnd - text : message.size());
        areas[n - 1] = headerLineFields(line).area;
    }
    return areas;
}

QHash<int, AreaCount> areaCounts(const MessageIndex& index, const QList<int>& areaNumbers) {
    QHash<int, AreaCount> counts;
    const int n = int(qMin<qsizetype>(index.MessageCount, areaNumbers.size()));
    for (int r = 1; r <= n; ++r) {
        AreaCount& count = counts[areaNumbers[r - 1]];
        ++count.total;
        if ((index.status(r) & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)) == 0)
            ++count.fresh;
    }
    return counts;
}

QStringList areaPickerEntries(const AreaList& areas, const QHash<int, AreaCount>& counts) {
    QStringList entries;
    entries.reserve(areas.size());
    for (const AreaRecord& area : areas) {
        // An area without messages has no entry in counts; value() then gives 0/0 and adds
        // nothing.
        const AreaCount count = counts.value(int(parseInteger(area.number)));
        entries << QStringLiteral("%1 %2 (%3/%4)")
                       .arg(area.number.trimmed(), area.name.trimmed())
                       .arg(count.fresh)
                       .arg(count.total);
    }
    return entries;
}

} // namespace palvex
