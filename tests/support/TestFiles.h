#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace palvex::test {

// Writes bytes to a file, replacing it; a file that cannot be written
// fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool tryWriteFile(const QString& path, const QByteArray& bytes);
// The whole file, or "<missing>" when it cannot be read, so that a file
// that is gone never compares equal to an empty one.
QByteArray readFile(const QString& path);
// Gives the file the modification time when; a file that cannot take it
// fails the running test.
void setModified(const QString& path, const QDateTime& when);

} // namespace palvex::test
