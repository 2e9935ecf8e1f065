#pragma once

#include "RemovalList.h"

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

// The skip list of a session; a subject of more than 72 characters is refused.
class SkipList : public RemovalList {
public:
    using RemovalList::RemovalList;

protected:
    QString fileName(const QString& sessionId) const override;
    QList<QByteArray> decode(const QByteArray& file) const override;
    QByteArray encode(const QList<QByteArray>& subjects) const override;
    qsizetype maxLength() const override { return MaxSkipSubjectLength; }
};

} // namespace palvex
