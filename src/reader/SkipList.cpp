/*
 * Converts skip-list subjects to and from the file's fixed-size records; the SkipList overrides
 * give RemovalList these conversions and the file name.
 */
#include "SkipList.h"

#include "packet/SessionFileNames.h"

#include <algorithm>

namespace palvex {

QByteArray skipRecord(const QByteArray& subject) {
    const QByteArray cut = subject.left(MaxSkipSubjectLength);
    QByteArray record(SkipRecordSize, '\0');
    record[0] = char(cut.size());
    // The rest of the field keeps its NUL fill; a subject of 80 characters is stored as its first
    // 72, with length byte 72.
    std::copy(cut.begin(), cut.end(), record.begin() + 1);
    return record;
}

QList<QByteArray> skipSubjects(const QByteArray& file) {
    QList<QByteArray> subjects;
    // A file of 150 bytes gives the records at 0 and 73; the 4 bytes from 146 on are dropped.
    for (qsizetype at = 0; at + SkipRecordSize <= file.size(); at += SkipRecordSize) {
        const int length = std::min<int>(quint8(file[at]), MaxSkipSubjectLength);
        subjects.append(file.mid(at + 1, length));
    }
    return subjects;
}

QString SkipList::fileName(const QString& sessionId) const {
    return skipListFileName(sessionId);
}

QList<QByteArray> SkipList::decode(const QByteArray& file) const {
    return skipSubjects(file);
}

QByteArray SkipList::encode(const QList<QByteArray>& subjects) const {
    QByteArray file;
    file.reserve(subjects.size() * SkipRecordSize);
    for (const QByteArray& subject : subjects)
        file.append(skipRecord(subject));
    return file;
}

} // namespace palvex
