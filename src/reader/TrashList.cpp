#include "TrashList.h"

#include "packet/Charsets.h"
#include "packet/SessionFileNames.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

namespace palvex {

QList<QByteArray> trashNames(const QByteArray& file) {
    QList<QByteArray> names;
    for (QByteArray line : file.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(line);
    }
    return names;
}

TrashList::TrashList(QString baseDir, QString sessionId, CharsetFlags charset)
    : m_baseDir(std::move(baseDir)), m_sessionId(std::move(sessionId)), m_charset(charset) {}

QString TrashList::path() const {
    return resolvePath(m_baseDir, trashListFileName(m_sessionId));
}

bool TrashList::exists() const {
    return fileExists(path());
}

FileValue<QList<QByteArray>> TrashList::stored() const {
    const FileValue<QByteArray> read = readListFile(path());
    if (!read.ok())
        return FileValue<QList<QByteArray>>::failed(read.error);
    return FileValue<QList<QByteArray>>::of(trashNames(read.value));
}

FileValue<QList<QByteArray>> TrashList::entries() const {
    FileValue<QList<QByteArray>> read = stored();
    for (QByteArray& name : read.value)
        name = fromBbsCharset(m_charset, name);
    return read;
}

FileResult TrashList::store(const QList<QByteArray>& names) const {
    if (names.isEmpty())
        return deleteListFile(path());
    QByteArray file;
    for (const QByteArray& name : names)
        file.append(name).append("\r\n");
    return writeWholeFile(path(), file);
}

ListAddition TrashList::add(const QByteArray& name) const {
    const FileValue<QList<QByteArray>> listed = entries();
    if (!listed.ok())
        return {ListAddition::Failed, listed.error};
    if (listed.value.contains(name))
        return {ListAddition::AlreadyListed, {}};
    QList<QByteArray> names = stored().value;
    names.append(toBbsCharset(m_charset, name));
    if (const FileResult written = store(names); !written.ok())
        return {ListAddition::Failed, written.error};
    return {};
}

FileResult TrashList::remove(int k) const {
    FileValue<QList<QByteArray>> read = stored();
    if (!read.ok())
        return read;
    if (k < 0 || k >= read.value.size())
        return {};
    read.value.removeAt(k);
    return store(read.value);
}

FileResult TrashList::removeAll() const {
    return deleteListFile(path());
}

} // namespace palvex
