/*
 * Converts a list of area numbers to and from text with one decimal number per line, and reads
 * such a table only when its length fits the index.
 */
#include "AreaNumbers.h"

#include <QFile>

namespace palvex {

QByteArray encodeAreaNumbers(const QList<int>& areas) {
    QByteArray bytes;
    // Only a size hint: six bytes hold four digits and CR LF, and longer numbers make the array
    // grow.
    bytes.reserve(areas.size() * 6);
    for (const int area : areas) {
        bytes += QByteArray::number(area);
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QList<int>> decodeAreaNumbers(QByteArrayView bytes) {
    QList<int> areas;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        // The last line may lack its line end: "12\r\n7" gives 12 and 7. An empty line is no
        // number and rejects the whole table.
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        bool ok = false;
        const int area = line.toInt(&ok);
        if (!ok)
            return std::nullopt;
        areas.append(area);
        from = end + 1;
    }
    return areas;
}

std::optional<QList<int>> readAreaNumbers(const QString& path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QList<int>> areas = decodeAreaNumbers(file.readAll());
    if (!areas || areas->size() != count)
        return std::nullopt;
    return areas;
}

} // namespace palvex
