// The settings file: a PALVEX.INI of any bytes is read, then values are
// written into it and read back. Input: switches, the file, then up to
// three writes, each as two parts: a section (a BBS name, bytes from a
// packet, at most 40) and a value of any bytes (see FuzzInput.h). The key
// of each write is one of the program's, picked by the switches and the
// section's length. A write must read back, leave every other value as it
// was, and change nothing when repeated.

#include "FuzzInput.h"
#include "packet/IniFile.h"
#include "packet/UserSettings.h"

#include <QList>
#include <QPair>

using namespace palvex;
using namespace palvex::fuzz;

namespace {

// Keys the program reads and writes, in the letter cases it uses.
const char* const Keys[] = {"CharSet",  "charset", "IndDat",   "inddat",       "LastRead",
                            "lastread", "Quote",   "QWK-Door", "QWKUsed",      "LastUsedMode",
                            "OmenUsed", "Name",    "PkUnZip",  "PkZip",        "Upload",
                            "Download", "Top",     "Left",     "RWindowState", "write.exe"};
constexpr int KeyCount = int(sizeof Keys / sizeof *Keys);

// A line end in a name or a value is written as a blank: it must not
// start a line of its own.
QByteArray asWritten(QByteArray bytes) {
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// What a name is matched by: the blanks around it do not count, nor letter case.
bool sameName(const QByteArray& a, const QByteArray& b) {
    return QString::fromLatin1(asWritten(a).trimmed())
               .compare(QString::fromLatin1(asWritten(b).trimmed()), Qt::CaseInsensitive) == 0;
}

// The value that reading gives back after writing value.
QString valueAsRead(const QByteArray& value) {
    return QString::fromLatin1(asWritten(value).trimmed().left(IniFile::MaxValueLength));
}

// The section and key names that the file's lines may stand for, loosely:
// each key line with the section line above it. A reading of each before
// and after a write shows what the write changed.
QList<QPair<QByteArray, QByteArray>> namesIn(const QByteArray& content) {
    QList<QPair<QByteArray, QByteArray>> names;
    QByteArray section;
    for (const QByteArray& line : content.split('\n')) {
        const qsizetype open = line.indexOf('[');
        const qsizetype close = line.lastIndexOf(']');
        if (open >= 0 && close > open)
            section = line.mid(open + 1, close - open - 1).trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && names.size() < 24)
            names.append({section, line.left(eq).trimmed()});
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParts parts = splitParts(data, size, 7);
    Scratch scratch;
    const QString path = scratch.filePath(QStringLiteral("PALVEX.INI"));
    writeBytes(path, parts.file(0));
    IniFile ini(path);
    (void)loadUserSettings(ini);

    for (int w = 0; w < 3 && 1 + 2 * w < parts.files.size(); ++w) {
        const QByteArray section = parts.file(1 + 2 * w).left(40);
        const QByteArray value = parts.file(2 + 2 * w);
        const QByteArray key = Keys[(parts.switches + 7 * w + section.size()) % KeyCount];

        const QByteArray before = readBytes(path);
        const QList<QPair<QByteArray, QByteArray>> others = namesIn(before);
        // The other values through one reading of the file before the write
        // and one after: IniFile::read is the same reading and look-up, but
        // for each key.
        const IniSnapshot seenBefore = ini.load();
        QList<QString> othersBefore;
        for (const auto& [s, k] : others)
            othersBefore << seenBefore.value(QString::fromLatin1(s), QString::fromLatin1(k),
                                             "<none>");

        const QString sectionName = QString::fromLatin1(section);
        const QString keyName = QString::fromLatin1(key);
        require(ini.write(sectionName, keyName, QString::fromLatin1(value)),
                "the settings file cannot be written");
        const QString read = ini.read(sectionName, keyName, "<none>");
        require(read == valueAsRead(value), "a written value does not read back", [&] {
            return QStringLiteral("[%1] %2: wrote \"%3\", read \"%4\"")
                .arg(printable(section), keyName, printable(value), printable(read.toLatin1()));
        });

        const IniSnapshot seenAfter = ini.load();
        for (qsizetype i = 0; i < others.size(); ++i) {
            const auto& s = others[i].first;
            const auto& k = others[i].second;
            if (sameName(s, section) && sameName(k, key))
                continue;
            const QString after =
                seenAfter.value(QString::fromLatin1(s), QString::fromLatin1(k), "<none>");
            require(after == othersBefore[i], "a write changes another value", [&] {
                return QStringLiteral("[%1] %2 was \"%3\", is \"%4\" after writing [%5] %6")
                    .arg(printable(s), printable(k), printable(othersBefore[i].toLatin1()),
                         printable(after.toLatin1()), printable(section), keyName);
            });
        }

        // Writing what is there already leaves the file as it is: the same
        // section is found again, not added once more.
        const QByteArray written = readBytes(path);
        require(ini.write(sectionName, keyName, QString::fromLatin1(value)),
                "the settings file cannot be written");
        require(readBytes(path) == written, "writing the same value again changes the file",
                [&] { return QStringLiteral("[%1] %2").arg(printable(section), keyName); });
    }
    return 0;
}
