#pragma once

#include "RemovalList.h"
#include "packet/ProgramState.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// TRASH<id>.PVX: the writers whose messages the user no longer wants, one
// name a line, each ending with CR LF, in the BBS's set.

// The names of a whole file in file order; empty lines are no names.
QList<QByteArray> trashNames(const QByteArray& file);

// The trash list of a session. Names are given and returned in the display
// set; every operation reads the file anew and writes it back whole.
class TrashList : public RemovalList {
public:
    TrashList(QString baseDir, QString sessionId, CharsetFlags charset);

    QString path() const;
    bool exists() const override;
    // Every name of the file, however many.
    FileValue<QList<QByteArray>> entries() const override;
    // Refuses a name that is already an entry (the whole line, letter case
    // as typed).
    ListAddition add(const QByteArray& name) const override;
    // Removes name k; the file goes with its last name.
    FileResult remove(int k) const override;
    FileResult removeAll() const override;

private:
    FileValue<QList<QByteArray>> stored() const; // in the BBS's set
    FileResult store(const QList<QByteArray>& names) const;

    QString m_baseDir;
    QString m_sessionId;
    CharsetFlags m_charset;
};

} // namespace palvex
