#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

namespace palvex {

// Palvex's file names are matched without regard to letter case.
// Returns the full path of the entry of dir whose name equals name in any
// letter case; when none exists, dir joined with name as given, so that a
// new file takes the spelling the caller chose.
QString resolvePath(const QString& dir, const QString& name);
// Like resolvePath, but empty when no such entry exists.
QString findPath(const QString& dir, const QString& name);
// The bytes of the file name of dir, found as findPath finds it; empty when
// it is missing, unreadable or larger than maxSize bytes (when one is given).
// For the small files whose absence means "nothing to read".
QByteArray readFoundFile(const QString& dir, const QString& name, qint64 maxSize = -1);

// The names of one directory, read once, for a run of look-ups in it: a
// conversion looks for a dozen files that a packet or a working directory
// may lack, and findPath reads the whole directory for each one missing.
// The names are those of the moment of reading, with the changes the owner
// tells of: nothing else is to write there while the owner works (the
// program runs one instance at a time over a working directory).
class DirectoryNames {
public:
    explicit DirectoryNames(const QString& dir);

    const QString& dir() const { return m_dir; }
    // As findPath and resolvePath, on the names read. A name with a
    // directory part is looked up on the disk as findPath does.
    QString find(const QString& name) const;
    QString resolve(const QString& name) const;
    // The entries matching pattern, as findFiles lists them (directories
    // are among them: the caller's open of one fails).
    QStringList matching(const QString& pattern) const;

    // A name the owner created or removed there since the reading.
    void added(const QString& name);
    void removed(const QString& name);

private:
    QString m_dir;
    QStringList m_names;
};

// A DOS-style "?" and "*" match of one file name, letter case ignored.
// With a "." in the pattern, the name part and the extension part match
// separately ("stat??.*"); "*" covers the rest of its part and "?" one
// character or none at the end of its part. Without a "." in the pattern
// the whole name matches as one part, so "*" alone matches every file.
bool matchesDosPattern(const QString& fileName, const QString& pattern);

// The files (not directories) of dir matching pattern, in name order with
// letter case ignored: the stable "directory order" of the program.
QStringList findFiles(const QString& dir, const QString& pattern);

bool fileExistsIn(const QString& dir, const QString& name);
bool fileExists(const QString& path);
bool directoryExists(const QString& path);

// Copies a file over any existing target, keeping the modification time.
bool copyFileKeepTime(const QString& from, const QString& to);
bool deleteFile(const QString& path);
// Renames from over an existing target in one step: to names the old file
// or the new one at every moment, never nothing. Both stay on one file system.
bool renameFile(const QString& from, const QString& to);
bool makeDirectory(const QString& path);
// Makes the file writable by its owner: the counterpart of clearing the
// read-only, hidden and system attributes.
bool clearAttributes(const QString& path);

// Forces what was written to an open file onto the disk (its data, not
// necessarily its times), for a change that must survive a crash.
bool syncToDisk(QFile& file);
// The same for a file by its name.
bool syncFile(const QString& path);
// Forces the names in a directory onto the disk: a file created, renamed
// or removed there survives a crash only after this.
bool syncDirectory(const QString& path);

// The modification date and time of a file as one stable display text
// ("dd.MM.yyyy hh:mm:ss"); empty when the file does not exist.
QString fileStamp(const QString& path);

} // namespace palvex
