#include "FinishSession.h"

#include "packet/ReplyFiles.h"
#include "packet/SessionFileNames.h"
#include "packet/SettingsNames.h"
#include "platform/Files.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <zip.h>

namespace palvex {

namespace {

bool isTrue(const QString& value) {
    return !value.isEmpty() && parseNumber(value) == -1;
}

QString formName(ReplyForm form) {
    return form == ReplyForm::Omen ? QStringLiteral("OMEN") : QStringLiteral("QWK");
}

// The whole file, or nothing when it is missing or cannot be read.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString nativeIn(const QString& dir, const QString& name) {
    return QDir::toNativeSeparators(QDir(dir).filePath(name));
}

} // namespace

FormChoice chooseReplyForm(const IniSnapshot& settings, const QString& bbsName) {
    using namespace SettingsNames;
    const bool omen = isTrue(settings.value(bbsName, OmenUsed));
    const bool qwk = isTrue(settings.value(bbsName, QwkUsed));
    if (omen && qwk) {
        // An absent or empty LastUsedMode proposes OMEN.
        const QString last = settings.value(bbsName, LastUsedMode.name, QString());
        const bool lastOmen = last.isEmpty() || parseNumber(last) == -1;
        return {FormChoice::AskBoth, lastOmen ? ReplyForm::Omen : ReplyForm::Qwk};
    }
    if (omen)
        return {FormChoice::Decided, ReplyForm::Omen};
    if (qwk)
        return {FormChoice::Decided, ReplyForm::Qwk};
    return {FormChoice::AskUnknown, ReplyForm::Omen};
}

QString bothFormsQuestion(const QString& bbsName, ReplyForm proposed) {
    const QString m = formName(proposed);
    return bbsName +
           QStringLiteral(" tuntee sekä OMEN- että QWK-muodot. Tämä viestipaketti oli alkujaan ") +
           m + QStringLiteral("-muodossa. Jos haluat pakata tämän paketin ") + m +
           QStringLiteral("-muotoon, vastaa YES.\n\nVastaamalla NO vaihdat viestipaketin muotoa. "
                          "Cancel peruuttaa koko pakkaustoiminnan.");
}

bool hasReplies(const QString& baseDir, const QString& sessionId) {
    const QString path = findPath(baseDir, replyHeaderFileName(sessionId));
    if (path.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = readFile(path);
    // A header that cannot be read may hold replies: the packing goes on and
    // reports the file when it reads it.
    if (!bytes)
        return true;
    return bytes->count('\0') != bytes->size();
}

bool hasRepliesBeyondOmenLimit(const QString& baseDir, const QString& sessionId) {
    const FileValue<QList<ReplySlot>> records = ReplyFiles(baseDir, sessionId).records();
    for (qsizetype r = OmenReplyLimit; r < records.value.size(); ++r) {
        if (records.value[r])
            return true;
    }
    return false;
}

QString omenLimitRefusal(bool qwkKnown) {
    QString text = QStringLiteral("Istunnossa on viestejä numerosta %1 alkaen, eikä OMEN-"
                                  "vastauspaketti voi kuljettaa niitä: siihen mahtuu enintään %1 "
                                  "viestiä. Mitään ei pakattu.\n\n")
                       .arg(OmenReplyLimit);
    if (qwkKnown)
        text += QStringLiteral("Pakkaa viestit QWK-muotoon: tämä BBS tuntee myös sen.");
    else
        text += QStringLiteral("Poista viestejä lähtevien viestien listasta, kunnes niitä on "
                               "enintään %1, ja lopeta istunto sitten uudelleen.")
                    .arg(OmenReplyLimit);
    return text;
}

OmenReplyParts prepareOmenReplyParts(const QString& baseDir, const QString& sessionId) {
    OmenReplyParts parts;
    const auto copyList = [&](const QString& listName, const QString& sentName,
                              const QByteArray& appended) {
        const QString path = findPath(baseDir, listName);
        if (path.isEmpty() || QFileInfo(path).size() == 0)
            return false;
        const std::optional<QByteArray> bytes = readFile(path);
        if (!bytes) {
            parts.error = QStringLiteral("Tiedostoa ") + QFileInfo(path).fileName() +
                          QStringLiteral(" ei voitu lukea.");
            return false;
        }
        const QString target = resolvePath(baseDir, sentName);
        const FileResult written = writeWholeFile(target, *bytes + appended);
        if (!written.ok()) {
            parts.error = written.error;
            return false;
        }
        parts.madeFiles << target;
        return true;
    };
    parts.skipList = copyList(skipListFileName(sessionId), skipPacketFileName(sessionId), {});
    if (parts.ok())
        parts.trashList =
            copyList(trashListFileName(sessionId), trashPacketFileName(sessionId), "\r\n");
    parts.selection = fileExistsIn(baseDir, selectionFileName(sessionId));
    return parts;
}

namespace {

// The packer's file arguments: the texts of records 00-99 only, as the
// records from 100 on were refused before.
QStringList omenPackerFiles(const QString& sessionId, const OmenReplyParts& parts) {
    QStringList files =
        omenReplyPacketFiles(sessionId, parts.selection, parts.trashList, parts.skipList);
    files.last() = omenReplyTextPattern(sessionId);
    return files;
}

} // namespace

PackerCommand omenPackerCommand(const QString& packerPath, const QString& uploadDir,
                                const QString& sessionId, const OmenReplyParts& parts) {
    return {packerPath,
            QStringList{QStringLiteral("-m"), nativeIn(uploadDir, omenReplyPacketStem(sessionId))} +
                omenPackerFiles(sessionId, parts)};
}

PackerCommand qwkPackerCommand(const QString& packerPath, const QString& uploadDir,
                               const QString& baseDir, const QString& bbsId) {
    return {packerPath,
            {QStringLiteral("-m"), nativeIn(uploadDir, qwkReplyPacketName(bbsId)),
             nativeIn(QDir(baseDir).filePath(QwkDirectoryName), qwkPackedReplyMessageName(bbsId))}};
}

QStringList omenPacketContents(const QString& baseDir, const QString& sessionId,
                               const OmenReplyParts& parts) {
    QStringList names;
    QSet<QString> seen;
    for (const QString& pattern : omenPackerFiles(sessionId, parts)) {
        for (const QString& name : findFiles(baseDir, pattern)) {
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                names << name;
            }
        }
    }
    return names;
}

QString earlierOmenReplyPacket(const QString& uploadDir, const QString& sessionId) {
    // The packer writes RETURN<id>.ZIP: that one goes first, so that its
    // name is free when the packer runs.
    const QString packet = findPath(uploadDir, omenReplyPacketName(sessionId));
    if (!packet.isEmpty())
        return packet;
    const QStringList found = findFiles(uploadDir, omenReplyPacketPattern(sessionId));
    return found.isEmpty() ? QString() : QDir(uploadDir).filePath(found.first());
}

QString earlierQwkReplyPacket(const QString& uploadDir, const QString& bbsId) {
    return findPath(uploadDir, qwkReplyPacketName(bbsId));
}

QString replacePacketQuestion(const QString& packetPath) {
    return QStringLiteral("Lähtevien viestien hakemistossa on jo vastauspaketti ") +
           QDir::toNativeSeparators(packetPath) +
           QStringLiteral(", jota ei ehkä ole vielä lähetetty.\n\nKorvataanko se? Aiempi paketti "
                          "siirretään kansioon ") +
           ReplacedPacketsFolder +
           QStringLiteral(". Jos vastaat No, pakkaus keskeytetään ja kaikki tiedostot jäävät "
                          "ennalleen.");
}

QString replacedPacketPath(const QString& packetPath) {
    const QFileInfo packet(packetPath);
    const QString folder = resolvePath(packet.absolutePath(), ReplacedPacketsFolder);
    const QString suffix =
        packet.suffix().isEmpty() ? QString() : QLatin1Char('.') + packet.suffix();
    for (int n = 1;; ++n) {
        const QString name =
            packet.completeBaseName() + QLatin1Char('-') + QString::number(n) + suffix;
        if (!directoryExists(folder) || !fileExistsIn(folder, name))
            return QDir(folder).filePath(name);
    }
}

FileValue<QStringList> zipEntryNames(const QString& archivePath) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return FileValue<QStringList>::failed(text);
    }
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    }
    zip_discard(archive);
    return FileValue<QStringList>::of(names);
}

FileResult checkReplyPacket(const QString& archivePath, const QStringList& names) {
    const QString shown = QFileInfo(archivePath).fileName();
    if (!fileExists(archivePath))
        return {QStringLiteral("Vastauspakettia ") + shown + QStringLiteral(" ei syntynyt.")};
    const FileValue<QStringList> entries = zipEntryNames(archivePath);
    if (!entries.ok())
        return {QStringLiteral("Vastauspakettia ") + shown + QStringLiteral(" ei voitu lukea: ") +
                entries.error};
    QSet<QString> held;
    for (const QString& entry : entries.value)
        held.insert(QFileInfo(entry).fileName().toLower());
    QStringList missing;
    for (const QString& name : names) {
        if (!held.contains(name.toLower()))
            missing << name;
    }
    if (!missing.isEmpty())
        return {QStringLiteral("Vastauspaketista ") + shown + QStringLiteral(" puuttuu: ") +
                missing.join(QStringLiteral(", "))};
    return {};
}

QString packerNotStartedText(const QString& error) {
    return QStringLiteral("Pakkausohjelmaa ei voitu käynnistää: \"") + error.toUpper() +
           QStringLiteral("\". Valitse pakkaaja kohdasta Alustukset ja Pakkaaja.\n\n"
                          "Viestit ja istunnon tiedostot jäivät paikalleen.");
}

QString packerFailedText(int exitCode, const QString& packerOutput) {
    QString text = QStringLiteral("Vastauspaketin pakkaus epäonnistui (pakkausohjelman "
                                  "paluuarvo %1).")
                       .arg(exitCode);
    const QString said = packerOutput.trimmed();
    if (!said.isEmpty())
        text += QStringLiteral("\n\n") + said;
    return text + QStringLiteral("\n\nViestit ja istunnon tiedostot jäivät paikalleen.");
}

QString packetCheckFailedText(const QString& reason) {
    return QStringLiteral("Pakkausohjelma päättyi, mutta vastauspaketti ei ole kunnossa.\n\n") +
           reason + QStringLiteral("\n\nIstunnon tiedostot jäivät paikalleen.");
}

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Moves the file at from to where replacedPacketPath puts it; the new
// path, or empty when it could not be moved.
QString keepReplaced(const QString& from) {
    const QString to = replacedPacketPath(from);
    const QString folder = QFileInfo(to).absolutePath();
    if (!directoryExists(folder) && !makeDirectory(folder))
        return QString();
    return renameFile(from, to) ? to : QString();
}

// Why the packer's run did not give a packet that holds contents, or empty.
QString packingFault(const ReplyPacking& packing) {
    const ProgramStart run = packing.runPacker();
    if (!run.started)
        return packerNotStartedText(run.error);
    if (run.exitCode != 0)
        return packerFailedText(run.exitCode, run.output);
    const FileResult check = checkReplyPacket(packing.packet, packing.contents);
    return check.ok() ? QString() : packetCheckFailedText(check.error);
}

} // namespace

PackedReplies packReplies(const ReplyPacking& packing) {
    PackedReplies result;
    QString earlierKept;
    if (!packing.earlier.isEmpty()) {
        earlierKept = keepReplaced(packing.earlier);
        if (earlierKept.isEmpty()) {
            result.error = QStringLiteral("Aiempaa vastauspakettia ") + shown(packing.earlier) +
                           QStringLiteral(" ei voitu siirtää kansioon ") + ReplacedPacketsFolder +
                           QStringLiteral(". Mitään ei pakattu.");
            return result;
        }
    }
    // Never over a file that stands at its name.
    const auto putEarlierBack = [&] {
        if (earlierKept.isEmpty() ||
            (!fileExists(packing.earlier) && renameFile(earlierKept, packing.earlier)))
            return;
        result.error += QStringLiteral("\n\nAiempi vastauspaketti jäi nimelle ") +
                        shown(earlierKept) + QLatin1Char('.');
    };
    result.error = packingFault(packing);
    if (result.ok()) {
        result.kept = earlierKept;
        return result;
    }

    if (fileExists(packing.packet)) {
        const bool moved = std::any_of(packing.movedFiles.begin(), packing.movedFiles.end(),
                                       [](const QString& file) { return !fileExists(file); });
        if (!moved) {
            deleteFile(packing.packet);
        } else {
            const QString bad = keepReplaced(packing.packet);
            result.error += QStringLiteral("\n\nPakkausohjelma vei tiedostoja pois "
                                           "työhakemistosta, joten sen tekemä paketti ");
            result.error += (bad.isEmpty() ? QStringLiteral("jäi nimelle ") + shown(packing.packet)
                                           : QStringLiteral("siirrettiin nimelle ") + shown(bad)) +
                            QLatin1Char('.');
        }
    }
    putEarlierBack();
    return result;
}

QString packetReadyText(const QString& packet, const QString& kept) {
    QString text = PacketReadyText + shown(packet);
    if (!kept.isEmpty())
        text += QStringLiteral("\n\nAiempi vastauspaketti siirrettiin nimelle ") + shown(kept) +
                QLatin1Char('.');
    return text;
}

QString ordersLeftOutQuestion(int orders) {
    return QStringLiteral("Istunnossa on %1 ylläpitäjän käskyä (viestin poisto tai siirto). "
                          "QWK-vastauspaketti ei tunne käskyjä: viestinä lähetettynä käsky "
                          "näkyisi kaikille, joten käskyt jätetään pois ja ne menetetään. "
                          "Käskyt voi lähettää OMEN-muodossa.\n\nPakataanko muut viestit "
                          "ilman käskyjä?")
        .arg(orders);
}

void deleteSessionFiles(const QString& baseDir, const QString& downloadDir,
                        const QString& sessionId) {
    const SessionFileSet files = finishedSessionFiles(sessionId);
    for (const QString& name : files.names) {
        const QString path = findPath(baseDir, name);
        if (!path.isEmpty())
            deleteFile(path);
    }
    for (const QString& pattern : files.patterns) {
        for (const QString& name : findFiles(baseDir, pattern))
            deleteFile(QDir(baseDir).filePath(name));
    }
    // Without a download directory the patterns would be searched elsewhere.
    if (!downloadDir.isEmpty() && directoryExists(downloadDir)) {
        for (const QString& pattern : files.downloadPatterns) {
            for (const QString& name : findFiles(downloadDir, pattern))
                deleteFile(QDir(downloadDir).filePath(name));
        }
    }
}

} // namespace palvex
