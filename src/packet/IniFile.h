#pragma once

#include "SettingsNames.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace palvex {

// The file's sections and keys as one read found them: any number of keys is
// looked up with one read and one parse of the file. Lookups follow
// IniFile::read.
class IniSnapshot {
public:
    // The value, or defaultValue when the key, the section or the file is
    // missing or the file could not be read.
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    QString value(const QString& section, const SettingsNames::Key& key) const {
        return value(section, key.name, key.fallback);
    }
    // The names of the file's sections in their order, each once.
    QStringList sectionNames() const;
    // The file exists but could not be read: every value is its default.
    bool readFailed() const { return m_readFailed; }

private:
    friend class IniFile;
    struct Entry {
        QString key;      // Latin-1, trimmed
        QByteArray value; // as stored, trimmed
    };
    struct Section {
        QString name; // Latin-1, trimmed
        QList<Entry> entries;
    };
    QList<Section> m_sections; // in the order of the file; a name may come twice
    bool m_readFailed = false;
};

// The initialisation file of Windows: "[section]" lines, "key=value" lines,
// CR LF line ends. Section and key names are Latin-1 bytes one to one (a BBS
// name is the packet's bytes), trimmed of ASCII blanks only and matched
// without regard to letter case. Values are Latin-1, or UTF-8 where Latin-1
// cannot hold them (see valueBytes), so every value reads back as written;
// a value is trimmed and at most 254 characters of it are seen. The file is
// never held open: each call reads it, and each write rewrites it whole
// through writeWholeFile, so a failure leaves the old file and a write is
// on the disk when it returns.
class IniFile {
public:
    static constexpr int MaxValueLength = 254;

    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // Reads and parses the file once, for reading several keys.
    IniSnapshot load() const;

    // The value, or defaultValue when the key, the section or the file is
    // missing. A file that exists but cannot be read also gives the default
    // and sets lastReadFailed(). Each call reads the file: use load() for
    // several keys.
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QString()) const;
    QString read(const QString& section, const SettingsNames::Key& key) const {
        return read(section, key.name, key.fallback);
    }
    bool lastReadFailed() const { return m_readFailed; }

    // Replaces the key's line (whatever its letter case) or appends the key
    // to its section, creating the section and the file when missing.
    // Returns false, and leaves the file as it was, when the file could not
    // be written or a section or key name holds a character that Latin-1
    // cannot hold (such a name could not be found again). A false means a
    // setting of the user is lost: the caller tells the user.
    [[nodiscard]] bool write(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] bool write(const QString& section, const SettingsNames::Key& key,
                             const QString& value) {
        return write(section, key.name, value);
    }
    // Several keys of one section in one rewrite of the file.
    [[nodiscard]] bool write(const QString& section, const QList<QPair<QString, QString>>& values);

    // The raw text of a file's lines with a key set: exposed for tests.
    // Content with a name Latin-1 cannot hold comes back unchanged.
    static QByteArray withValue(const QByteArray& content, const QString& section,
                                const QString& key, const QString& value);

    // Forgets every file parsed so far. The parse of each file read is kept
    // in memory for the next read of it; the fuzz targets clear it after
    // each input, so that an input leaves nothing behind and any memory
    // still held afterwards is a leak.
    static void forgetParsedFiles();

private:
    static IniSnapshot parse(const QByteArray& content);

    QString m_path;
    mutable bool m_readFailed = false;
};

// The settings file of a working directory, found in any letter case.
IniFile settingsFile(const QString& baseDir);

// The messages shown when a setting could not be written or the settings
// could not be read.
inline const QString SettingsWriteFailed =
    QStringLiteral("Fataali virhe kirjoitettaessa PALVEX.INI -tiedostoon.");
inline const QString SettingsReadFailed =
    QStringLiteral("Fataali virhe PALVEX.INI -tiedostoa luettaessa!");

} // namespace palvex
