#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace palvex {

// AREANO<id>.PVX: the full area number of each message of the session, one
// line per index record in the index's order, the number in decimal and
// CR LF. The index's own area field keeps two hexadecimal digits, which the
// conferences above 255 share; this table tells them apart. It is built
// with the index and can always be built again with it.
QByteArray encodeAreaNumbers(const QList<int>& areas);
// The numbers of the lines; no value when a line is not a number.
std::optional<QList<int>> decodeAreaNumbers(QByteArrayView bytes);
// The file at path when it holds exactly count numbers: a table of another
// build of the index is no table of this one.
std::optional<QList<int>> readAreaNumbers(const QString& path, int count);

} // namespace palvex
