#pragma once

#include "RemovalList.h"
#include "packet/ProgramState.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace palvex {

// SKIP<id>.PVX: the subjects the user no longer wants from the BBS, one
// 73-byte record each, no separators and no line end:
//     0   1  length L of the subject, 0-72
//     1  72  the subject, L characters in the BBS's set, then NUL bytes
constexpr int SkipRecordSize = 73;
constexpr int MaxSkipSubjectLength = 72;

// The record of a subject already in the BBS's set (cut to 72 characters).
QByteArray skipRecord(const QByteArray& subject);
// The subjects of a whole file, in the BBS's set. A length byte beyond the
// field counts as the whole field; a partial last record is left out.
QList<QByteArray> skipSubjects(const QByteArray& file);

// The skip list of a session. Entries are given and returned in the display
// set; the file holds them in the BBS's set. Every operation reads the file
// anew and writes it back whole.
class SkipList : public RemovalList {
public:
    SkipList(QString baseDir, QString sessionId, CharsetFlags charset);

    QString path() const;
    bool exists() const override;
    FileValue<QList<QByteArray>> entries() const override;
    // Refuses a subject that is already an entry (the whole entry, letter
    // case as typed) and one of more than 72 characters.
    ListAddition add(const QByteArray& subject) const override;
    // Removes entry k; the file goes with its last entry.
    FileResult remove(int k) const override;
    FileResult removeAll() const override;

private:
    FileValue<QList<QByteArray>> stored() const; // in the BBS's set
    FileResult store(const QList<QByteArray>& subjects) const;

    QString m_baseDir;
    QString m_sessionId;
    CharsetFlags m_charset;
};

} // namespace palvex
