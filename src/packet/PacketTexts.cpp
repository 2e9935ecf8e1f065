/*
 * Loads the text files that came with a packet and builds the texts the reader's windows show.
 * readPacketFile finds a file, reads it and reports it as missing or failed; bulletinText and
 * newFilesText convert the bytes when neither happened. infoWindowText gives a text in every case:
 * it starts with the message file's date, age and size, adds the information file or a message in
 * its place, and ends with the door lines.
 */
#include "PacketTexts.h"

#include "Charsets.h"
#include "SessionFileNames.h"
#include "SessionRights.h"
#include "platform/Files.h"
#include "platform/FinnishDates.h"
#include "platform/Units.h"

#include <QFile>
#include <QFileInfo>

namespace palvex {

namespace {

QString cannotReadText(const QString& name) {
    return QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(name);
}

// The file found in any letter case, and its bytes.
PacketText readPacketFile(const QString& baseDir, const QString& name, QByteArray& bytes) {
    PacketText result;
    const QString path = findPath(baseDir, name);
    // A missing file sets its own flag and leaves error empty, so callers can tell it from one
    // that cannot be read.
    if (path.isEmpty()) {
        result.missing = true;
        return result;
    }
    QFile file(path);
    result.fileName = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = cannotReadText(result.fileName);
        return result;
    }
    result.size = file.size();
    bytes = file.readAll();
    // The size was taken before reading, so a read that stops short shows up as a difference.
    if (bytes.size() != result.size)
        result.error = cannotReadText(result.fileName);
    // A text file of DOS may end with its end-of-file byte, no part of the
    // text (and in the PC set a 26 inside one shows as an arrow).
    if (bytes.endsWith('\x1a'))
        bytes.chop(1);
    // size still counts a removed end byte: a 100-byte file ending in 0x1A gives 99 bytes of text
    // and a size of 100.
    return result;
}

// Joins CR LF pairs into LF; a CR or LF standing alone is left as it is.
QString windowLines(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

PacketText bulletinText(const QString& baseDir, const QString& sessionId,
                        const CharsetFlags& charset) {
    QByteArray bytes;
    PacketText result = readPacketFile(baseDir, bulletinFileName(sessionId), bytes);
    if (result.missing || !result.error.isEmpty())
        return result;
    result.text = windowLines(bbsTextToDisplay(charset, bytes));
    return result;
}

PacketText newFilesText(const QString& baseDir, const QString& sessionId) {
    QByteArray bytes;
    PacketText result = readPacketFile(baseDir, newFilesFileName(sessionId), bytes);
    // Latin-1 gives each byte the character of the same code, so no byte is lost or refused.
    if (!result.missing && result.error.isEmpty())
        result.text = windowLines(QString::fromLatin1(bytes));
    return result;
}

namespace {

// The QWK door that made the packet (its DOOR.ID) and the user's handle
// on the BBS (TOREADER.EXT), after an empty line; text as it was without
// them.
QString withDoorLines(QString text, const QString& baseDir, const QString& sessionId,
                      const CharsetFlags& charset) {
    const SessionRights rights = readSessionRights(baseDir, sessionId);
    const std::pair<const char*, QByteArray> lines[] = {
        {"QWK-ovi: ", rights.door.door},
        {"Versio: ", rights.door.version},
        {"J\u00e4rjestelm\u00e4: ", rights.door.system},
        {"Nimimerkki: ", rights.rights.alias}};
    const QString crLf = QStringLiteral("\r\n");
    // Empty values are skipped, so this flag, not the position in the list, tells which line is
    // the first one written.
    bool first = true;
    for (const auto& [label, value] : lines) {
        if (value.isEmpty())
            continue;
        // The first line needs an empty line above it: one CR LF when the text already ends in
        // one, otherwise two. With only a version and an alias, "abc" becomes "abc", an empty
        // line, the "Versio: " line and the "Nimimerkki: " line, with no line end after the last.
        if (first)
            text += text.endsWith(crLf) ? crLf : crLf + crLf;
        else
            text += crLf;
        first = false;
        // The label is the program's own UTF-8 text; the value alone is in the BBS's set and is
        // converted.
        text += QString::fromUtf8(label) + bbsTextToDisplay(charset, value);
    }
    return text;
}

} // namespace

InfoWindowText infoWindowText(const QString& baseDir, const QString& sessionId,
                              const QString& bbsName, const CharsetFlags& charset,
                              const QDateTime& now) {
    const QString crLf = QStringLiteral("\r\n");
    const QFileInfo messages(resolvePath(baseDir, messageFileName(sessionId)));
    const QDateTime fetched = messages.lastModified();
    const QString name = messageFileName(sessionId).toUpper();
    // daysTo counts midnights passed, not full 24 hours: a file fetched at 23:55 is one day old at
    // 0:05.
    const QString days = numberText(qint64(fetched.daysTo(now)));
    const QString when = finnishLongWeekday(fetched.date()) + QLatin1Char(' ') +
                         finnishShortDate(fetched.date()) + QStringLiteral("  ") +
                         fetched.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('.');
    const QString size = QStringLiteral("Tiedoston koko = ") + numberText(messages.size()) +
                         QStringLiteral(" tavua.");

    InfoWindowText result;
    result.title = shownBbsName(charset, bbsName);
    QByteArray info;
    const PacketText infoFile = readPacketFile(baseDir, infoFileName(sessionId), info);
    // Without the information file the date comes before the age, and the door lines are still
    // added.
    if (infoFile.missing) {
        result.text = name + QStringLiteral(" haettiin") + crLf + when + crLf + days +
                      QStringLiteral(" päivää sitten.") + crLf + size + crLf + crLf +
                      QStringLiteral("Info-tiedostoa ei löydy.");
        result.text = withDoorLines(result.text, baseDir, sessionId, charset);
        return result;
    }
    // When the file is there but could not be read, its error text stands where its contents
    // would.
    result.text = name + QStringLiteral(" haettiin") + crLf + days +
                  QStringLiteral(" päivää sitten") + crLf + QStringLiteral("on ") + when + crLf +
                  size + crLf + crLf +
                  (infoFile.error.isEmpty() ? bbsTextToDisplay(charset, info) : infoFile.error);
    result.text = withDoorLines(result.text, baseDir, sessionId, charset);
    return result;
}

} // namespace palvex
