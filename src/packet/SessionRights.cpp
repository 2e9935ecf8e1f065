#include "SessionRights.h"

#include "SessionFileNames.h"
#include "platform/Files.h"

#include <QFile>

namespace palvex {

namespace {

constexpr qint64 ReadLimit = 4 << 20;

bool readFile(const QString& path, QByteArray& bytes) {
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A read of the limit would set aside all of it for a file of a few
    // lines: a smaller file is read to its end.
    bytes = file.size() < ReadLimit ? file.readAll() : file.read(ReadLimit);
    return file.error() == QFileDevice::NoError;
}

} // namespace

QByteArray SessionRights::signingHandle(int conference) const {
    if (!hasRights || aliasTypes())
        return QByteArray();
    const AreaRights* area = rights.find(conference);
    return area && area->handles() ? rights.alias : QByteArray();
}

SessionRights readRights(const QString& dir, const QString& rightsName, const QString& doorName) {
    return readRights(findPath(dir, rightsName), findPath(dir, doorName));
}

SessionRights readRights(const QString& rightsPath, const QString& doorPath) {
    SessionRights result;
    QByteArray bytes;
    result.hasRights = readFile(rightsPath, bytes);
    if (result.hasRights)
        result.rights = parseToReaderFile(bytes);
    bytes.clear();
    result.hasDoorId = readFile(doorPath, bytes);
    if (result.hasDoorId)
        result.door = parseDoorId(bytes);
    return result;
}

SessionRights readSessionRights(const QString& baseDir, const QString& id) {
    return readRights(baseDir, areaRightsFileName(id), doorIdFileName(id));
}

} // namespace palvex
