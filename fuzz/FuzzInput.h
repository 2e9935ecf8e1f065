#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace palvex::fuzz {

// An input that stands for several files: a switches byte, then the files'
// bytes one after another with PartSeparator between them. The last file
// takes the rest, separators and all, so every input has a meaning.
inline constexpr char PartSeparator[] = "\n==PART==\n";

struct FuzzParts {
    quint8 switches = 0;
    QList<QByteArray> files; // the files present, at most the count asked for
    // File i, empty when the input has fewer.
    QByteArray file(int i) const { return files.value(i); }
};

FuzzParts splitParts(const uint8_t* data, size_t size, int maxCount);
QByteArray joinParts(quint8 switches, const QList<QByteArray>& files);

// Bytes for a finding's report: control and non-ASCII bytes as \xNN.
QString printable(const QByteArray& bytes);
inline QString printable(const QString& text) {
    return printable(text.toUtf8());
}

// A finding: prints what broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what, const QString& detail = QString());
inline void require(bool holds, const char* what, const QString& detail = QString()) {
    if (!holds)
        fail(what, detail);
}
// The same with the detail written only when the check fails: a detail that
// prints the input costs more than the check, and most checks run on every
// byte or message of every input.
template <class Describe>
requires std::is_invocable_r_v<QString, Describe>
void require(bool holds, const char* what, Describe&& describe) {
    if (!holds)
        fail(what, describe());
}

// An empty directory for one input, emptied again at the end. The current
// directory is restored too, for code that changes it, and the settings
// files parsed while it stood are forgotten. Every input of a process gets
// the same path under one temporary directory of the process: a new
// temporary directory for each input would cost more than many an input's
// run, and one path keeps every cache keyed by path from growing.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
    QString m_oldCurrent;
};

// The bytes with Latin-1's lower-case letters made upper case, and whether
// two texts are the same but for that: the targets' own letter-case rule,
// written apart from the program's.
QByteArray upperLetters(QByteArray text);
bool sameLetters(const QByteArray& a, const QByteArray& b);

// Whether a directory entry's name is "." or "..", which a walk skips.
inline bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Writes bytes into a new file; a failure is a broken harness, not a finding.
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

} // namespace palvex::fuzz
