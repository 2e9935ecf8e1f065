#include "SkipList.h"

#include "packet/Charsets.h"
#include "packet/SessionFileNames.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <algorithm>

namespace palvex {

QByteArray skipRecord(const QByteArray& subject) {
    const QByteArray cut = subject.left(MaxSkipSubjectLength);
    QByteArray record(SkipRecordSize, '\0');
    record[0] = char(cut.size());
    std::copy(cut.begin(), cut.end(), record.begin() + 1);
    return record;
}

QList<QByteArray> skipSubjects(const QByteArray& file) {
    QList<QByteArray> subjects;
    for (qsizetype at = 0; at + SkipRecordSize <= file.size(); at += SkipRecordSize) {
        const int length = std::min<int>(quint8(file[at]), MaxSkipSubjectLength);
        subjects.append(file.mid(at + 1, length));
    }
    return subjects;
}

SkipList::SkipList(QString baseDir, QString sessionId, CharsetFlags charset)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)), m_charset(charset) {}

QString SkipList::path() const {
    return resolvePath(m_baseDir, skipListFileName(m_sessionId));
}

bool SkipList::exists() const {
    return fileExists(path());
}

FileValue<QList<QByteArray>> SkipList::stored() const {
    const FileValue<QByteArray> read = readListFile(path());
    if (!read.ok())
        return FileValue<QList<QByteArray>>::failed(read.error);
    return FileValue<QList<QByteArray>>::of(skipSubjects(read.value));
}

FileValue<QList<QByteArray>> SkipList::entries() const {
    FileValue<QList<QByteArray>> read = stored();
    for (QByteArray& subject : read.value)
        subject = fromBbsCharset(m_charset, subject);
    return read;
}

FileResult SkipList::store(const QList<QByteArray>& subjects) const {
    if (subjects.isEmpty())
        return deleteListFile(path());
    QByteArray file;
    file.reserve(subjects.size() * SkipRecordSize);
    for (const QByteArray& subject : subjects)
        file.append(skipRecord(subject));
    return writeWholeFile(path(), file);
}

ListAddition SkipList::add(const QByteArray& subject) const {
    const FileValue<QList<QByteArray>> listed = entries();
    if (!listed.ok())
        return {ListAddition::Failed, listed.error};
    if (listed.value.contains(subject))
        return {ListAddition::AlreadyListed, {}};
    if (subject.size() > MaxSkipSubjectLength)
        return {ListAddition::TooLong, {}};
    QList<QByteArray> subjects = stored().value;
    subjects.append(toBbsCharset(m_charset, subject));
    if (const FileResult written = store(subjects); !written.ok())
        return {ListAddition::Failed, written.error};
    return {};
}

FileResult SkipList::remove(int k) const {
    FileValue<QList<QByteArray>> read = stored();
    if (!read.ok())
        return read;
    if (k < 0 || k >= read.value.size())
        return {};
    read.value.removeAt(k);
    return store(read.value);
}

FileResult SkipList::removeAll() const {
    return deleteListFile(path());
}

} // namespace palvex
