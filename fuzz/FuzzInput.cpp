#include "FuzzInput.h"

#include "packet/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palvex::fuzz {

FuzzParts splitParts(const uint8_t* data, size_t size, int maxCount) {
    FuzzParts parts;
    if (size == 0)
        return parts;
    parts.switches = data[0];
    const QByteArray all(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QByteArray separator(PartSeparator);
    qsizetype from = 0;
    while (parts.files.size() + 1 < maxCount) {
        const qsizetype at = all.indexOf(separator, from);
        if (at < 0)
            break;
        parts.files << all.mid(from, at - from);
        from = at + separator.size();
    }
    if (maxCount > 0)
        parts.files << all.mid(from);
    return parts;
}

QByteArray joinParts(quint8 switches, const QList<QByteArray>& files) {
    QByteArray out(1, char(switches));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i > 0)
            out += PartSeparator;
        out += files[i];
    }
    return out;
}

QString printable(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        const auto byte = quint8(c);
        if (byte < 0x20 || byte >= 0x7f || byte == '\\')
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "\nFUZZ FINDING: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

namespace {

// The process's own directory, removed when it ends.
const QTemporaryDir& processDirectory() {
    static const QTemporaryDir dir;
    if (!dir.isValid())
        fail("harness: no temporary directory", dir.errorString());
    return dir;
}

// The scratch directories standing, for one inside another.
int scratchDepth = 0;

// Removes what the directory open as fd holds, and closes it; false when
// an entry stays. Links are removed, never followed. By hand on the
// directories' descriptors: std::filesystem::remove_all asks for the type of
// every entry once more and makes a path of each, which was a tenth of the
// time of a conversion target's input.
bool emptyDirectory(int fd) {
    DIR* const dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool emptied = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* const name = entry->d_name;
        if (isDotEntry(name))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isDir = ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        if (isDir) {
            const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            emptied = sub >= 0 && emptyDirectory(sub) && emptied;
        }
        emptied = ::unlinkat(fd, name, isDir ? AT_REMOVEDIR : 0) == 0 && emptied;
    }
    ::closedir(dir);
    return emptied;
}

// Removes path with everything in it.
void removeTree(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !emptyDirectory(fd) || ::rmdir(name.constData()) != 0)
        fail("harness: the scratch directory cannot be emptied",
             path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

Scratch::Scratch()
    : m_path(processDirectory().filePath(QString::number(++scratchDepth))),
      m_oldCurrent(QDir::currentPath()) {
    if (!QDir().mkdir(m_path))
        fail("harness: no scratch directory", m_path);
}

Scratch::~Scratch() {
    QDir::setCurrent(m_oldCurrent);
    removeTree(m_path);
    --scratchDepth;
    // The parses of the settings files of this input's directory would
    // stay in memory, and libFuzzer would check every input for a leak.
    palvex::IniFile::forgetParsedFiles();
}

QByteArray upperLetters(QByteArray text) {
    for (char& c : text) {
        const auto b = quint8(c);
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            c = char(b - 0x20);
    }
    return text;
}

bool sameLetters(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && upperLetters(a) == upperLetters(b);
}

// The files of an input are written and read through the system's calls:
// a QFile costs more in allocations than the write of a small file.
void writeBytes(const QString& path, const QByteArray& bytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    for (qsizetype at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        written = n > 0;
        at += written ? n : 0;
    }
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written)
        fail("harness: cannot write", path);
}

QByteArray readBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + at, size_t(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        bytes.truncate(at);
    }
    ::close(fd);
    return bytes;
}

} // namespace palvex::fuzz
