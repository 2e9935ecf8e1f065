/*
 * Small file helpers for tests: a write or a time stamp that fails marks the running test as
 * failed, while a read that fails gives back a marker text.
 */
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace palvex::test {

bool tryWriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    if (!tryWriteFile(path, bytes))
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    // ReadWrite opens without truncating, so the file keeps its content and only its time changes.
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(when, QFileDevice::FileModificationTime))
        ADD_FAILURE() << "cannot set the time of " << path.toStdString();
}

} // namespace palvex::test
