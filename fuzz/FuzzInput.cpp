#include "FuzzInput.h"

#include "packet/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// Removes path with everything in it; links are removed, never followed.
void removeTree(const QString& path) {
    std::error_code error;
    std::filesystem::remove_all(QFileInfo(path).filesystemFilePath(), error);
    if (error)
        fail("harness: the scratch directory cannot be emptied",
             path + QStringLiteral(": ") + QString::fromStdString(error.message()));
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

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        fail("harness: cannot write", path);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    return file.readAll();
}

} // namespace palvex::fuzz
