#include "IniFile.h"

#include "TextBytes.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace palvex {

namespace {

// Section and key names are the file's bytes one to one (a BBS name is the
// packet's bytes), trimmed of ASCII blanks only and compared without regard to
// letter case. Bytes such as 0x85 and 0xA0 are letters of the PC set: they stay
// part of the name on both sides, or a BBS would never find its section again.
QByteArray trimmedName(const QByteArray& name) {
    return name.trimmed(); // ASCII blanks, tab and line-end bytes only
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return QString::fromLatin1(trimmedName(a))
               .compare(QString::fromLatin1(trimmedName(b)), Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or null when the line is none.
QByteArray sectionOf(const QByteArray& line) {
    // Most lines are keys: they are told apart without a copy.
    qsizetype first = 0;
    while (first < line.size() &&
           (line[first] == ' ' || (line[first] >= '\t' && line[first] <= '\r')))
        ++first;
    if (first == line.size() || line[first] != '[')
        return QByteArray();
    const QByteArray t = trimmedName(line);
    if (t.size() >= 2 && t.startsWith('[')) {
        // Up to the last "]": a BBS name may hold one itself.
        const qsizetype close = t.lastIndexOf(']');
        if (close > 0)
            return trimmedName(t.mid(1, close - 1));
    }
    return QByteArray();
}

bool isLatin1(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// A section or key name as it stands in the file; none when Latin-1 cannot
// hold it. Section names come from the packets (BBS names): a line end in one
// must not start lines of its own.
std::optional<QByteArray> nameBytes(const QString& name) {
    if (!isLatin1(name))
        return std::nullopt;
    QByteArray bytes = name.toLatin1();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// The key of a "key=value" line, or null when the line has no "=".
QByteArray keyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return QByteArray();
    return trimmedName(line.left(eq));
}

// The text of bytes that hold a non-ASCII byte and are valid UTF-8; none for
// any other bytes.
std::optional<QString> nonAsciiUtf8(const QByteArray& bytes) {
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError() || text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

// Values are stored in Latin-1, one byte a character, as the file has always
// been written. A value that Latin-1 cannot hold (a path with "ž") is stored
// in UTF-8 instead. On reading, a value is UTF-8 exactly when its bytes hold a
// non-ASCII byte and are valid UTF-8, and Latin-1 otherwise. An older Latin-1
// file thus reads as it was written: Latin-1 text is valid UTF-8 only when
// each of its bytes from 0x80 up is part of a sequence of a letter from "Â" to
// "ô" and one to three bytes of 0x80-0xBF (the signs from NBSP to "¿"), as in
// "Ã¤", which no real name, path or setting holds. A value that Latin-1 can
// hold but whose Latin-1 bytes are such a sequence is written in UTF-8 too, so
// that every value written reads back exactly.
QByteArray valueBytes(QString value) {
    // Line ends inside a value would make new lines of the file.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (isLatin1(value)) {
        QByteArray latin1 = value.toLatin1();
        if (!nonAsciiUtf8(latin1))
            return latin1;
    }
    return value.toUtf8();
}

// At most MaxValueLength characters of a value are seen.
QString valueText(const QByteArray& bytes) {
    QString text = nonAsciiUtf8(bytes).value_or(QString::fromLatin1(bytes));
    if (text.size() > IniFile::MaxValueLength) {
        // Whole characters only: a pair of surrogates is not cut in two.
        const bool splitsPair = text.at(IniFile::MaxValueLength - 1).isHighSurrogate();
        text.truncate(IniFile::MaxValueLength - (splitsPair ? 1 : 0));
    }
    return text;
}

} // namespace

QString IniSnapshot::value(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    const auto wantedSection = nameBytes(section);
    const auto wantedKey = nameBytes(key);
    if (!wantedSection || !wantedKey)
        return defaultValue; // no such name can stand in the file
    const QString sectionName = QString::fromLatin1(trimmedName(*wantedSection));
    const QString keyName = QString::fromLatin1(trimmedName(*wantedKey));
    // The first line of the key in the first section of that name that has it.
    for (const Section& s : m_sections) {
        if (s.name.compare(sectionName, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry& entry : s.entries) {
            if (entry.key.compare(keyName, Qt::CaseInsensitive) == 0)
                return valueText(entry.value);
        }
    }
    return defaultValue;
}

QStringList IniSnapshot::sectionNames() const {
    QStringList names;
    for (const Section& s : m_sections) {
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names << s.name;
    }
    return names;
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

namespace {

// The last parse of each settings file with the bytes it was made from. A
// command reads the file many times (each window and each step reads what
// it needs); a file of thousands of BBS sections is then parsed once, and
// every later read costs a read and a comparison of its bytes. The bytes
// decide, not the file's time, so a change by anyone is always seen.
struct ParsedFile {
    QByteArray content;
    IniSnapshot snapshot;
};
QMutex parsedMutex;
QHash<QString, ParsedFile>& parsedFiles() {
    static QHash<QString, ParsedFile> files;
    return files;
}

} // namespace

IniSnapshot IniFile::load() const {
    IniSnapshot snapshot;
    QFile file(m_path);
    // Read whole in one call: a buffer of its own would only be copied. A
    // file that cannot be opened is told apart from a missing one only then.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        snapshot.m_readFailed = file.exists();
        return snapshot;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        snapshot.m_readFailed = true;
        return snapshot;
    }
    {
        const QMutexLocker lock(&parsedMutex);
        const auto found = parsedFiles().constFind(m_path);
        if (found != parsedFiles().constEnd() && found->content == content)
            return found->snapshot;
    }
    snapshot = parse(content);
    const QMutexLocker lock(&parsedMutex);
    // One file per working directory in use: the table stays small.
    if (parsedFiles().size() > 16)
        parsedFiles().clear();
    parsedFiles().insert(m_path, {content, snapshot});
    return snapshot;
}

void IniFile::forgetParsedFiles() {
    const QMutexLocker lock(&parsedMutex);
    parsedFiles().clear();
}

IniSnapshot IniFile::parse(const QByteArray& content) {
    IniSnapshot snapshot;
    IniSnapshot::Section* current = nullptr; // lines before the first section belong to none
    for (const QByteArray& line : splitLines(content)) {
        const QByteArray name = sectionOf(line);
        if (!name.isNull()) {
            snapshot.m_sections.append({QString::fromLatin1(name), {}});
            current = &snapshot.m_sections.last();
            continue;
        }
        const QByteArray key = keyOf(line);
        if (current && !key.isNull())
            current->entries.append(
                {QString::fromLatin1(key), line.mid(line.indexOf('=') + 1).trimmed()});
    }
    return snapshot;
}

QString IniFile::read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    const IniSnapshot snapshot = load();
    m_readFailed = snapshot.readFailed();
    return snapshot.value(section, key, defaultValue);
}

QByteArray IniFile::withValue(const QByteArray& content, const QString& section, const QString& key,
                              const QString& value) {
    QList<QByteArray> lines = splitLines(content);
    const auto sectionName = nameBytes(section);
    const auto keyName = nameBytes(key);
    if (!sectionName || !keyName)
        return content;
    const QByteArray newLine = *keyName + '=' + valueBytes(value);

    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1; // last non-blank line of the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray name = sectionOf(lines[i]);
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break;
            if (sameName(name, *sectionName)) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastInSection = i;
        const QByteArray k = keyOf(lines[i]);
        if (!k.isNull() && sameName(k, *keyName)) {
            lines[i] = newLine;
            return lines.join("\r\n") + "\r\n";
        }
    }
    if (sectionLine >= 0) {
        lines.insert(lastInSection + 1, newLine);
    } else {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines << QByteArray();
        lines << '[' + *sectionName + ']' << newLine;
    }
    return lines.join("\r\n") + "\r\n";
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    return write(section, {{key, value}});
}

bool IniFile::write(const QString& section, const QList<QPair<QString, QString>>& values) {
    const auto unwritable = [](const QString& name) { return !nameBytes(name); };
    if (unwritable(section) || std::any_of(values.cbegin(), values.cend(),
                                           [&](const auto& v) { return unwritable(v.first); }))
        return false;
    QByteArray content;
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        content = current.readAll();
        // A file read only in part would be written back without the rest.
        if (current.error() != QFileDevice::NoError)
            return false;
        current.close();
    } else if (current.exists()) {
        return false; // there, but not to be read
    }
    for (const auto& [key, value] : values)
        content = withValue(content, section, key, value);

    return writeWholeFile(m_path, content).ok();
}

IniFile settingsFile(const QString& baseDir) {
    return IniFile(resolvePath(baseDir, SettingsNames::FileName));
}

} // namespace palvex
