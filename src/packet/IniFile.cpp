#include "IniFile.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace palvex {

namespace {

QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // A final line end leaves one empty piece that is not a line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or null when the line is none.
QByteArray sectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[')) {
        // Up to the last "]": a BBS name may hold one itself.
        const qsizetype close = t.lastIndexOf(']');
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return QByteArray();
}

// A section or key name as it stands in the file. Section names come from
// the packets (BBS names): a line end in one must not start lines of its own.
QByteArray nameBytes(const QString& name) {
    QByteArray bytes = name.toLatin1();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

bool sameName(const QByteArray& a, const QString& b) {
    return QString::fromLatin1(a).compare(QString::fromLatin1(nameBytes(b)).trimmed(),
                                          Qt::CaseInsensitive) == 0;
}

// The key of a "key=value" line, or null when the line has no "=".
QByteArray keyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return QByteArray();
    return line.left(eq).trimmed();
}

// Line ends inside a value would make new lines of the file.
QByteArray valueBytes(const QString& value) {
    QByteArray bytes = value.toLatin1();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    m_readFailed = false;
    QFile file(m_path);
    if (!file.exists())
        return defaultValue;
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailed = true;
        return defaultValue;
    }
    const QList<QByteArray> lines = splitLines(file.readAll());
    bool inSection = false;
    for (const QByteArray& line : lines) {
        const QByteArray name = sectionOf(line);
        if (!name.isNull()) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        const QByteArray k = keyOf(line);
        if (!k.isNull() && sameName(k, key)) {
            const QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
            return QString::fromLatin1(value.left(MaxValueLength));
        }
    }
    return defaultValue;
}

QByteArray IniFile::withValue(const QByteArray& content, const QString& section,
                              const QString& key, const QString& value) {
    QList<QByteArray> lines = splitLines(content);
    const QByteArray newLine = nameBytes(key) + '=' + valueBytes(value);

    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1; // last non-blank line of the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray name = sectionOf(lines[i]);
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break;
            if (sameName(name, section)) {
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
        if (!k.isNull() && sameName(k, key)) {
            lines[i] = newLine;
            return lines.join("\r\n") + "\r\n";
        }
    }
    if (sectionLine >= 0) {
        lines.insert(lastInSection + 1, newLine);
    } else {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines << QByteArray();
        lines << '[' + nameBytes(section) + ']' << newLine;
    }
    return lines.join("\r\n") + "\r\n";
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    return write(section, {{key, value}});
}

bool IniFile::write(const QString& section, const QList<QPair<QString, QString>>& values) {
    QByteArray content;
    QFile current(m_path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        content = current.readAll();
        current.close();
    }
    for (const auto& [key, value] : values)
        content = withValue(content, section, key, value);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

IniFile settingsFile(const QString& baseDir) {
    return IniFile(resolvePath(baseDir, QStringLiteral("PALVEX.INI")));
}

} // namespace palvex
