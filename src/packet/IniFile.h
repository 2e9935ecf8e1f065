#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace palvex {

// The initialisation file of Windows: "[section]" lines, "key=value" lines,
// CR LF line ends. Section and key names are Latin-1 bytes one to one (a BBS
// name is the packet's bytes), trimmed of ASCII blanks only and matched
// without regard to letter case. Values are Latin-1, or UTF-8 where Latin-1
// cannot hold them (see valueBytes), so every value reads back as written;
// a value is trimmed and at most 254 characters of it are seen. The file is
// never held open: each call reads it, and each write rewrites it whole
// through QSaveFile, so a failure leaves the old file.
class IniFile {
public:
    static constexpr int MaxValueLength = 254;

    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // The value, or defaultValue when the key, the section or the file is
    // missing. A file that exists but cannot be read also gives the default
    // and sets lastReadFailed().
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QString()) const;
    bool lastReadFailed() const { return m_readFailed; }

    // Replaces the key's line (whatever its letter case) or appends the key
    // to its section, creating the section and the file when missing.
    // Returns false, and leaves the file as it was, when the file could not
    // be written or a section or key name holds a character that Latin-1
    // cannot hold (such a name could not be found again).
    bool write(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one rewrite of the file.
    bool write(const QString& section, const QList<QPair<QString, QString>>& values);

    // The raw text of a file's lines with a key set: exposed for tests.
    // Content with a name Latin-1 cannot hold comes back unchanged.
    static QByteArray withValue(const QByteArray& content, const QString& section,
                                const QString& key, const QString& value);

private:
    QString m_path;
    mutable bool m_readFailed = false;
};

// PALVEX.INI of a working directory, found in any letter case.
IniFile settingsFile(const QString& baseDir);

} // namespace palvex
