#pragma once

#include "RemovalList.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// TRASH<id>.PVX: the writers whose messages the user no longer wants, one
// name a line, each ending with CR LF, in the BBS's set.

// The names of a whole file in file order; empty lines are no names.
QList<QByteArray> trashNames(const QByteArray& file);

// The trash list of a session.
class TrashList : public RemovalList {
public:
    using RemovalList::RemovalList;

protected:
    QString fileName(const QString& sessionId) const override;
    QList<QByteArray> decode(const QByteArray& file) const override;
    QByteArray encode(const QList<QByteArray>& names) const override;
};

} // namespace palvex
