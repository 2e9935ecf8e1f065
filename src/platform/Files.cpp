#include "Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace palvex {

namespace {

// The names in dir, "." and ".." left out, in the directory's own order.
QStringList entryNames(const QDir& dir) {
#ifdef Q_OS_WIN
    return dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                             QDir::NoDotAndDotDot,
                         QDir::Unsorted);
#else
    // The names alone: QDir makes a file information object of each entry
    // and sets up its iterator for every listing, which is most of the time
    // of each look-up of a file that a session may lack.
    QStringList names;
    DIR* const stream = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream)) {
        const char* const name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names << QFile::decodeName(name);
    }
    ::closedir(stream);
    return names;
#endif
}

// Of several spellings of name among entries the first in name order. The
// directory is read unsorted: sorting a directory of thousands of files for
// one look-up would cost more than the look-up.
const QString* firstSpelling(const QStringList& entries, const QString& name) {
    const QString* first = nullptr;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (!first || entry < *first))
            first = &entry;
    }
    return first;
}

// The names of entries that match pattern, in the program's directory order.
QStringList matchingNames(const QStringList& entries, const QString& pattern) {
    QStringList result;
    for (const QString& entry : entries) {
        if (matchesDosPattern(entry, pattern))
            result << entry;
    }
    // A plain case-folded order, the same on every platform.
    std::stable_sort(result.begin(), result.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return result;
}

} // namespace

QString findPath(const QString& dir, const QString& name) {
    if (name.isEmpty())
        return QString();
    QDir d(dir);
    // A name with a directory part resolves its last component only.
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return findPath(d.filePath(info.path()), info.fileName());
    const QString direct = d.filePath(name);
    if (QFileInfo::exists(direct))
        return direct;
    const QStringList entries = entryNames(d);
    const QString* first = firstSpelling(entries, name);
    return first ? d.filePath(*first) : QString();
}

QByteArray readFoundFile(const QString& dir, const QString& name, qint64 maxSize) {
    const QString path = findPath(dir, name);
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if ((maxSize >= 0 && file.size() > maxSize) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString resolvePath(const QString& dir, const QString& name) {
    const QString found = findPath(dir, name);
    return found.isEmpty() ? QDir(dir).filePath(name) : found;
}

static bool matchPart(QStringView name, QStringView pattern) {
    int n = 0;
    for (int p = 0; p < pattern.size(); ++p) {
        const QChar c = pattern[p];
        if (c == QLatin1Char('*'))
            return true;
        if (c == QLatin1Char('?')) {
            if (n < name.size())
                ++n;
            continue;
        }
        if (n >= name.size() || name[n].toCaseFolded() != c.toCaseFolded())
            return false;
        ++n;
    }
    return n == name.size();
}

bool matchesDosPattern(const QString& fileName, const QString& pattern) {
    const qsizetype patternDot = pattern.lastIndexOf(QLatin1Char('.'));
    if (patternDot < 0)
        return matchPart(fileName, pattern);
    const qsizetype nameDot = fileName.lastIndexOf(QLatin1Char('.'));
    const QStringView name(fileName);
    const QStringView base = nameDot < 0 ? name : name.left(nameDot);
    const QStringView ext = nameDot < 0 ? QStringView() : name.mid(nameDot + 1);
    const QStringView pat(pattern);
    return matchPart(base, pat.left(patternDot)) && matchPart(ext, pat.mid(patternDot + 1));
}

QStringList findFiles(const QString& dir, const QString& pattern) {
    // Unsorted: only the names that match are put in order.
    return matchingNames(
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted), pattern);
}

DirectoryNames::DirectoryNames(const QString& dir) : m_dir(dir), m_names(entryNames(QDir(dir))) {}

QString DirectoryNames::find(const QString& name) const {
    if (name.isEmpty())
        return QString();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return findPath(m_dir, name);
    const QDir d(m_dir);
    if (m_names.contains(name))
        return d.filePath(name);
    const QString* first = firstSpelling(m_names, name);
    return first ? d.filePath(*first) : QString();
}

QString DirectoryNames::resolve(const QString& name) const {
    const QString found = find(name);
    return found.isEmpty() ? QDir(m_dir).filePath(name) : found;
}

QStringList DirectoryNames::matching(const QString& pattern) const {
    return matchingNames(m_names, pattern);
}

void DirectoryNames::added(const QString& name) {
    if (!m_names.contains(name))
        m_names << name;
}

void DirectoryNames::removed(const QString& name) {
    m_names.removeAll(name);
}

bool fileExistsIn(const QString& dir, const QString& name) {
    const QString path = findPath(dir, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return fileExistsIn(info.absolutePath(), info.fileName());
}

bool directoryExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool copyFileKeepTime(const QString& from, const QString& to) {
    // The standard library leaves the copying to the system (a fraction of
    // the time of a copy through the program's own buffers), which counts
    // for sessions of a hundred megabytes.
    const std::filesystem::path source = QFileInfo(from).filesystemFilePath();
    const std::filesystem::path target = QFileInfo(to).filesystemFilePath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error))
        return false;
    if (std::filesystem::exists(target, error)) {
        clearAttributes(to);
        if (!std::filesystem::remove(target, error))
            return false;
    }
    if (!std::filesystem::copy_file(source, target, error))
        return false;
    const auto time = std::filesystem::last_write_time(source, error);
    if (error)
        return false;
    std::filesystem::last_write_time(target, time, error);
    return !error;
}

bool deleteFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    return QFile::remove(path);
}

bool renameFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    // Written through: the rename is on the disk when the call returns.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    return MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()),
                       reinterpret_cast<LPCWSTR>(target.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // rename(2) replaces an existing target atomically; QFile::rename
    // refuses one, and removing it first would leave a moment without it.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool makeDirectory(const QString& path) {
    return QDir().mkpath(path);
}

bool clearAttributes(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return false;
    return file.setPermissions(file.permissions() | QFileDevice::WriteOwner |
                               QFileDevice::ReadOwner);
}

bool syncToDisk(QFile& file) {
    if (!file.isOpen() || !file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fdatasync(file.handle()) == 0;
#endif
}

bool syncFile(const QString& path) {
    // Write access: Windows flushes only a file opened for writing.
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && syncToDisk(file);
}

bool syncDirectory(const QString& path) {
#ifdef Q_OS_WIN
    // NTFS keeps its directories in its own journal, and renameFile writes
    // through: there is nothing to force.
    return QFileInfo(path).isDir();
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}

QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return info.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace palvex
