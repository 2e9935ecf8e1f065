/*
 * Turns the replies of one offline mail session into a packet for upload, as a state machine that
 * leaves every dialog and program run to its caller. The free functions decide the form, build the
 * packer's arguments and judge the result; FinishSession calls them in order and returns a
 * FinishStep each time it needs something from outside. The path runs from choose() through the
 * archive, form, votes, replace and orders questions to packerStep(), and from packerRan() to
 * afterPacker(). m_stage holds which reply is awaited, so a call that does not fit it ends the
 * command. m_madeFiles lists the working files to delete if the packing stops, and m_packing holds
 * what settlePacking needs to check the packet or to undo the run.
 */
#include "FinishSession.h"

#include "packet/AreaTable.h"
#include "packet/CastVotes.h"
#include "packet/Charsets.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ReplyFiles.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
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

// The settings store true as -1. An empty value is false, and so is any other number: "1" does not
// count as set.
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

// The packer is an outside program, so paths go to it with the platform's own separators,
// backslashes on Windows.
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
        // The same -1 convention as isTrue, but with the empty case turned round: nothing stored
        // gives OMEN here, and a number such as 0 gives QWK.
        const bool lastOmen = last.isEmpty() || parseNumber(last) == -1;
        return {FormChoice::AskBoth, lastOmen ? ReplyForm::Omen : ReplyForm::Qwk};
    }
    if (omen)
        return {FormChoice::Decided, ReplyForm::Omen};
    if (qwk)
        return {FormChoice::Decided, ReplyForm::Qwk};
    // The form matters here although nothing was decided: answer() keeps it on Yes and swaps it on
    // No. As UnknownFormatQuestion promises OMEN for Yes and QWK for No, it has to be Omen.
    return {FormChoice::AskUnknown, ReplyForm::Omen};
}

// The wording is tied to answer(): YES keeps the proposed form and NO switches to the other, so
// the proposed form must be the one stored in m_form.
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
    // Replies exist when at least one byte is not NUL. A header of 256 NUL bytes gives 256 == 256,
    // so no replies, and an empty file gives 0 == 0 with the same result.
    return bytes->count('\0') != bytes->size();
}

bool hasRepliesBeyondOmenLimit(const QString& baseDir, const QString& sessionId) {
    const FileValue<QList<ReplySlot>> records = ReplyFiles(baseDir, sessionId).records();
    // Slots are numbered from 0, so the first one that does not fit has the index OmenReplyLimit
    // itself. A list no longer than the limit skips the loop and gives false; an empty slot past
    // the limit does not count.
    for (qsizetype r = OmenReplyLimit; r < records.value.size(); ++r) {
        if (records.value[r])
            return true;
    }
    return false;
}

QString omenLimitRefusal(bool qwkKnown) {
    // One arg() call fills both places, since it replaces every occurrence of %1. The same number
    // is right in both: numbering starts at 0, so with a limit of 100 the records 0 to 99 fit and
    // 100 is the first refused.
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

// Both lists go through copyList, which returns true only when a copy was written. A false without
// an error means there was nothing to send, so callers must look at ok() and not at the flags to
// see a failure. The copies are what the packer takes, which leaves the original lists in the
// session.
OmenReplyParts prepareOmenReplyParts(const QString& baseDir, const QString& sessionId) {
    OmenReplyParts parts;
    const auto copyList = [&](const QString& listName, const QString& sentName,
                              const QByteArray& appended) {
        const QString path = findPath(baseDir, listName);
        // A missing or empty list is a normal case: no copy is made, no error is set and the
        // packer is not given its name.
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
        // Recorded after the write has succeeded. If the trash list fails later, the skip list's
        // copy is still in madeFiles, and the caller uses that to delete it.
        parts.madeFiles << target;
        return true;
    };
    parts.skipList = copyList(skipListFileName(sessionId), skipPacketFileName(sessionId), {});
    // Skipped after a failed skip list, so that the first error is the one reported.
    if (parts.ok())
        parts.trashList =
            copyList(trashListFileName(sessionId), trashPacketFileName(sessionId), "\r\n");
    // The selection file is sent itself and not as a copy, so it stays out of madeFiles and is
    // later counted among the files the packer takes away.
    parts.selection = fileExistsIn(baseDir, selectionFileName(sessionId));
    return parts;
}

namespace {

// The packer's file arguments: the texts of records 00-99 only, as the
// records from 100 on were refused before.
QStringList omenPackerFiles(const QString& sessionId, const OmenReplyParts& parts) {
    QStringList files =
        omenReplyPacketFiles(sessionId, parts.selection, parts.trashList, parts.skipList);
    // Replaces the last entry, so omenReplyPacketFiles must return a list that is not empty and
    // ends with the pattern of the reply texts. An entry added after that one there would be
    // overwritten here instead.
    files.last() = omenReplyTextPattern(sessionId);
    return files;
}

} // namespace

PackerCommand omenPackerCommand(const QString& packerPath, const QString& uploadDir,
                                const QString& sessionId, const OmenReplyParts& parts) {
    // With -m the packer moves the files into the archive and deletes them from the disk. The
    // archive is named by its stem, without an extension, while the files are relative names and
    // patterns, so the command works only when run in the session's base directory, which
    // packerStep sets.
    return {packerPath,
            QStringList{QStringLiteral("-m"), nativeIn(uploadDir, omenReplyPacketStem(sessionId))} +
                omenPackerFiles(sessionId, parts)};
}

PackerCommand qwkPackerCommand(const QString& packerPath, const QString& uploadDir,
                               const QString& baseDir, const QString& bbsId,
                               const QStringList& extraNames) {
    // Here the files are given with full paths into the QWK subdirectory, unlike the relative
    // names of the OMEN command. extraNames must therefore be bare file names.
    const QString qwkDir = QDir(baseDir).filePath(QwkDirectoryName);
    PackerCommand command{packerPath,
                          {QStringLiteral("-m"), nativeIn(uploadDir, qwkReplyPacketName(bbsId)),
                           nativeIn(qwkDir, qwkPackedReplyMessageName(bbsId))}};
    for (const QString& name : extraNames)
        command.arguments << nativeIn(qwkDir, name);
    return command;
}

// Expands the packer's own patterns against the disk, so that the later check expects just what
// the packer was told to take. It has to run after prepareOmenReplyParts, or the copied lists
// would not be found, and before the packer, which removes the files.
QStringList omenPacketContents(const QString& baseDir, const QString& sessionId,
                               const OmenReplyParts& parts) {
    QStringList names;
    QSet<QString> seen;
    for (const QString& pattern : omenPackerFiles(sessionId, parts)) {
        for (const QString& name : findFiles(baseDir, pattern)) {
            // Patterns may overlap, and names that differ only in letter case count as one file.
            // The first spelling found is kept, in the order of the patterns.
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
    // A packet with another extension also counts as an earlier one, so the user is asked about it
    // too. If there are several, only the first found is handled.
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

// Works out a free name but creates nothing; keepReplaced makes the folder. For RETURN07.ZIP the
// base is "RETURN07" and the suffix ".ZIP", so the first try is RETURN07-1.ZIP and, when that is
// taken, RETURN07-2.ZIP.
QString replacedPacketPath(const QString& packetPath) {
    const QFileInfo packet(packetPath);
    const QString folder = resolvePath(packet.absolutePath(), ReplacedPacketsFolder);
    // The dot belongs to the suffix, so a name without an extension becomes "NAME-1" and does not
    // end in a dot.
    const QString suffix =
        packet.suffix().isEmpty() ? QString() : QLatin1Char('.') + packet.suffix();
    for (int n = 1;; ++n) {
        const QString name =
            packet.completeBaseName() + QLatin1Char('-') + QString::number(n) + suffix;
        // When the folder does not exist yet no name in it can be taken, so number 1 is returned
        // at once.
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
        // The text belongs to the error object, so it is copied into a QString before
        // zip_error_fini releases it.
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return FileValue<QStringList>::failed(text);
    }
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // With ZIP_FL_ENC_GUESS libzip hands the name over as UTF-8, whatever encoding it guessed
        // in the archive. An entry whose name cannot be had is left out of the list, so the caller
        // sees it as missing.
        if (const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    }
    // Closes the archive without writing anything back, which suits one that was opened just for
    // reading.
    zip_discard(archive);
    return FileValue<QStringList>::of(names);
}

// An empty error in the result means the packet passed. A missing packet, an unreadable one and an
// incomplete one each get their own message.
FileResult checkReplyPacket(const QString& archivePath, const QStringList& names) {
    const QString shown = QFileInfo(archivePath).fileName();
    if (!fileExists(archivePath))
        return {QStringLiteral("Vastauspakettia ") + shown + QStringLiteral(" ei syntynyt.")};
    const FileValue<QStringList> entries = zipEntryNames(archivePath);
    if (!entries.ok())
        return {QStringLiteral("Vastauspakettia ") + shown + QStringLiteral(" ei voitu lukea: ") +
                entries.error};
    QSet<QString> held;
    // Only the last part of the entry's path is compared, in lower case: an entry
    // "qwk/KOTIBOX.MSG" satisfies the name "kotibox.msg". It makes no difference whether the
    // packer stored directories.
    for (const QString& entry : entries.value)
        held.insert(QFileInfo(entry).fileName().toLower());
    // All the absent names are gathered before returning, so that one message lists the lot.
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
    // The packer's own output is added when something is left after trimming; a silent packer adds
    // no empty paragraph.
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
    // The folder is made at the first need. If that fails nothing has been moved, and the empty
    // result tells the caller that the file is still at its old name.
    if (!directoryExists(folder) && !makeDirectory(folder))
        return QString();
    return renameFile(from, to) ? to : QString();
}

// Why the packer's run did not give a packet that holds contents, or empty.
QString packingFault(const ReplyPacking& packing, const ProgramStart& run) {
    // The order matters: the exit code says something only about a program that started, and the
    // packet is examined only after exit code 0. A packer that reports success but leaves a file
    // out is still caught by the last check.
    if (!run.started)
        return packerNotStartedText(run.error);
    if (run.exitCode != 0)
        return packerFailedText(run.exitCode, run.output);
    const FileResult check = checkReplyPacket(packing.packet, packing.contents);
    return check.ok() ? QString() : packetCheckFailedText(check.error);
}

} // namespace

FileValue<QString> setAsideEarlier(const ReplyPacking& packing) {
    // No earlier packet is a success with an empty path. settlePacking reads that empty path as
    // having nothing to put back, so it must not be confused with a failure.
    if (packing.earlier.isEmpty())
        return FileValue<QString>::of(QString());
    const QString kept = keepReplaced(packing.earlier);
    if (kept.isEmpty())
        return FileValue<QString>::failed(
            QStringLiteral("Aiempaa vastauspakettia ") + shown(packing.earlier) +
            QStringLiteral(" ei voitu siirtää kansioon ") + ReplacedPacketsFolder +
            QStringLiteral(". Mitään ei pakattu."));
    return FileValue<QString>::of(kept);
}

// On success it just passes on where the earlier packet went. On failure it first clears the
// packet's name and then puts the earlier packet back, adding to the error a sentence for each
// file that ended up somewhere unusual.
PackedReplies settlePacking(const ReplyPacking& packing, const QString& earlierKept,
                            const ProgramStart& run) {
    PackedReplies result;
    // Never over a file that stands at its name.
    const auto putEarlierBack = [&] {
        // Silent when nothing was put aside or the move back worked. Otherwise the packet stays in
        // the folder of replaced packets and the message tells the user its name there.
        if (earlierKept.isEmpty() ||
            (!fileExists(packing.earlier) && renameFile(earlierKept, packing.earlier)))
            return;
        result.error += QStringLiteral("\n\nAiempi vastauspaketti jäi nimelle ") +
                        shown(earlierKept) + QLatin1Char('.');
    };
    result.error = packingFault(packing, run);
    if (result.ok()) {
        result.kept = earlierKept;
        return result;
    }

    if (fileExists(packing.packet)) {
        // One file gone from the disk is enough to keep the faulty packet, since its only copy may
        // be inside. The QWK path leaves movedFiles empty, so there a faulty packet is deleted:
        // its message file can be written again from the replies.
        const bool moved = std::any_of(packing.movedFiles.begin(), packing.movedFiles.end(),
                                       [](const QString& file) { return !fileExists(file); });
        if (!moved) {
            deleteFile(packing.packet);
        } else {
            // Example: the earlier RETURN07.ZIP was put aside as RETURN07-1.ZIP, and the packer
            // took some texts and then failed. The new packet becomes RETURN07-2.ZIP, and the
            // earlier one can return to RETURN07.ZIP.
            const QString bad = keepReplaced(packing.packet);
            result.error += QStringLiteral("\n\nPakkausohjelma vei tiedostoja pois "
                                           "työhakemistosta, joten sen tekemä paketti ");
            result.error += (bad.isEmpty() ? QStringLiteral("jäi nimelle ") + shown(packing.packet)
                                           : QStringLiteral("siirrettiin nimelle ") + shown(bad)) +
                            QLatin1Char('.');
        }
    }
    // Has to come after the faulty packet was deleted or moved, because the earlier one is not put
    // back while a file stands at its name.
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

QString votesLeftOutQuestion(int votes) {
    return QStringLiteral("Istunnossa on %1 ääntä. OMEN-vastauspaketti ei tunne ääniä, joten ne "
                          "jätetään pois ja ne menetetään. Äänet voi lähettää QWK-muodossa.\n\n"
                          "Pakataanko muut viestit ilman ääniä?")
        .arg(votes);
}

// The session list is read once, here. choose() takes an index into this stored list, so sessions
// that appear later are not offered by this object.
FinishSession::FinishSession(const ProgramState& state, bool archiveOffered)
    : m_base(state.BaseDir), m_user(state.User), m_autoArchive(state.AutoArchive),
      m_archiveOffered(archiveOffered), m_sessions(listSessions(state.BaseDir)) {}

// Keeps the order of m_sessions, so that a position in these names can be passed straight to
// choose().
QStringList FinishSession::sessionNames() const {
    QStringList names;
    for (const SessionEntry& entry : m_sessions)
        names << entry.bbsName;
    return names;
}

// The busy flag is copied when the message is made, not when it is shown. Messages built before
// formStep has run therefore leave the pointer normal.
FinishStep FinishSession::notice(FinishStep::Notice notice, const QString& text) const {
    FinishStep step;
    step.kind = FinishStep::Kind::Notice;
    step.notice = notice;
    step.text = text;
    step.busy = m_busy;
    return step;
}

// Also drops waiting messages and the follow-up, so that a late next() finds nothing left to show
// or run.
FinishStep FinishSession::ended() {
    m_stage = Stage::Ended;
    m_notices.clear();
    m_afterNotices = {};
    FinishStep step;
    step.busy = m_busy;
    return step;
}

// Queues the messages and returns the first of them at once; the caller gets the rest through
// next().
FinishStep FinishSession::tell(QList<FinishStep> notices, std::function<void()> after) {
    m_notices = std::move(notices);
    m_afterNotices = std::move(after);
    m_stage = Stage::Notices;
    return next();
}

FinishStep FinishSession::tell(FinishStep::Notice kind, const QString& text) {
    return tell({notice(kind, text)});
}

// The stage stored here is what answer() later uses to tell which question the answer belongs to.
FinishStep FinishSession::ask(FinishStep::Question question, const QString& text, Stage stage) {
    FinishStep step;
    step.kind = FinishStep::Kind::Question;
    step.question = question;
    step.text = text;
    step.busy = m_busy;
    m_stage = stage;
    return step;
}

// Hands out one message per call. When the queue is empty the follow-up runs once, and any
// messages it adds are shown in the same way before the command ends.
FinishStep FinishSession::next() {
    if (m_stage != Stage::Notices)
        return ended();
    if (!m_notices.isEmpty())
        return m_notices.takeFirst();
    // Taken out of the member before it is called, so that the next() after its own messages does
    // not run it a second time.
    const std::function<void()> after = std::move(m_afterNotices);
    m_afterNotices = {};
    if (!after)
        return ended();
    // What comes after the last message may have its own to tell.
    m_notices.clear();
    after();
    // The recursion goes one level deep: the queue now has a message, so the inner call returns it
    // straight away.
    return m_notices.isEmpty() ? ended() : next();
}

FinishStep FinishSession::choose(int index) {
    if (index < 0 || index >= m_sessions.size())
        return ended();
    const SessionEntry& entry = m_sessions[index];
    m_id = entry.sessionId;
    const AreaListLoad areas = loadAreaList(QDir(m_base).filePath(entry.systemFileName), m_charset);
    if (!areas.ok())
        return tell(FinishStep::Notice::Stop, areas.error);
    // The BBS name is also the section under which the settings of this BBS are looked up in all
    // the later steps.
    m_bbsName = areas.bbsName;
    // A vote cast counts as a reply.
    if (!hasReplies(m_base, m_id) && ballotCount(m_base, m_id) == 0)
        return tell(FinishStep::Notice::Information, NoRepliesWritten);
    return archiveStep();
}

FinishStep FinishSession::archiveStep() {
    // Without an archive there is nothing to offer.
    if (!m_archiveOffered)
        return formStep();
    // Zero means ask. Any other value archives without a question.
    if (m_autoArchive == 0)
        return ask(FinishStep::Question::Archive, ArchiveQuestion, Stage::AskArchive);
    return archiveNow();
}

FinishStep FinishSession::archiveNow() {
    if (!directoryExists(resolvePath(m_base, ArchiveDirectoryName)))
        makeDirectory(QDir(m_base).filePath(ArchiveDirectoryName));
    m_stage = Stage::Archiving;
    FinishStep step;
    step.kind = FinishStep::Kind::Archive;
    return step;
}

// Reads the answer by the question that was open. Cancelling needs a clean-up only at the orders
// question, because there the QWK files have already been written.
FinishStep FinishSession::answer(FinishAnswer answer) {
    const Stage stage = m_stage;
    // Cleared first, so an answer counts once. Each branch that goes on sets the new stage itself.
    m_stage = Stage::Ended;
    switch (stage) {
    case Stage::AskArchive:
        if (answer == FinishAnswer::Cancel)
            return ended();
        if (answer == FinishAnswer::No)
            return formStep();
        return archiveNow();
    case Stage::AskForm:
        if (answer == FinishAnswer::Cancel)
            return ended();
        // No means the other form than the one proposed, for both wordings of the form question.
        if (answer == FinishAnswer::No)
            m_form = m_form == ReplyForm::Omen ? ReplyForm::Qwk : ReplyForm::Omen;
        return packStep();
    case Stage::AskReplace:
        if (answer != FinishAnswer::Yes)
            return ended();
        // The packet found becomes the one to set aside only after a Yes. Until then
        // m_packing.earlier is empty and setAsideEarlier would move nothing.
        m_packing.earlier = m_earlierSeen;
        return afterReplaceQuestion();
    case Stage::AskOrders:
        if (answer != FinishAnswer::Yes) {
            removeMadeFiles();
            return ended();
        }
        return packerStep();
    case Stage::AskVotes:
        if (answer != FinishAnswer::Yes)
            return ended();
        return omenPackStep();
    default:
        return ended();
    }
}

FinishStep FinishSession::archived(bool ok) {
    if (m_stage != Stage::Archiving)
        return ended();
    if (ok)
        return formStep();
    // The user wanted the session archived before packing. As packing moves and removes its files,
    // a failed archiving stops the command here.
    return tell(FinishStep::Notice::Warning,
                QStringLiteral("Istuntoa ei arkistoitu, joten pakkaus keskeytettiin. Kaikki "
                               "tiedostot jäivät ennalleen."));
}

FinishStep FinishSession::formStep() {
    // From here on each notice, question and packer run carries the busy pointer.
    m_busy = true;
    const IniSnapshot settings = settingsFile(m_base).load();
    const CharsetFlags flags =
        charsetFlagsFromCode(settings.value(m_bbsName, SettingsNames::Charset));
    // The setting replaces the character set only when it gives a recognised code; otherwise the
    // one already in m_charset stays.
    if (!charsetCode(flags).isEmpty())
        m_charset = flags;

    const FormChoice choice = chooseReplyForm(settings, m_bbsName);
    m_form = choice.form;
    if (choice.kind == FormChoice::Decided)
        return packStep();
    return ask(FinishStep::Question::Form,
               choice.kind == FormChoice::AskBoth ? bothFormsQuestion(m_bbsName, choice.form)
                                                  : UnknownFormatQuestion,
               Stage::AskForm);
}

FinishStep FinishSession::packStep() {
    // Starts from a blank record, so that no earlier packet or list of moved files from a previous
    // try reaches settlePacking.
    m_packing = {};
    m_madeFiles.clear();
    return m_form == ReplyForm::Qwk ? qwkStep() : omenStep();
}

// Adds its message to refusal only when it returns false. Both forms call it before they write any
// file, which makes it true that nothing was packed.
bool FinishSession::uploadDirReady(QList<FinishStep>& refusal) const {
    const QString upload = m_user.uploadDir;
    if (!upload.isEmpty() && directoryExists(upload))
        return true;
    refusal << notice(FinishStep::Notice::Stop,
                      QStringLiteral("Lähtevien viestien hakemistoa ") +
                          QDir::toNativeSeparators(upload) +
                          QStringLiteral(" ei löydy. Valitse hakemisto kohdasta Alustukset ja "
                                         "Lähtevät viestit. Mitään ei pakattu."));
    return false;
}

// The BBS id comes first because the reply packet is named after it, and an earlier packet can be
// looked for only by that name.
FinishStep FinishSession::qwkStep() {
    const FileValue<QString> bbsId = qwkReplyBbsId(m_base, m_id);
    if (!bbsId.ok())
        return tell(FinishStep::Notice::Stop, bbsId.error);
    m_bbsId = bbsId.value;
    QList<FinishStep> refusal;
    if (!uploadDirReady(refusal))
        return tell(refusal);
    m_earlierSeen = earlierQwkReplyPacket(m_user.uploadDir, m_bbsId);
    if (!m_earlierSeen.isEmpty())
        return ask(FinishStep::Question::ReplaceEarlier, replacePacketQuestion(m_earlierSeen),
                   Stage::AskReplace);
    return afterReplaceQuestion();
}

FinishStep FinishSession::omenStep() {
    // Checked before any question, so that the user does not answer about votes or replacing and
    // is refused afterwards.
    if (hasRepliesBeyondOmenLimit(m_base, m_id)) {
        const IniSnapshot settings = settingsFile(m_base).load();
        const bool qwkKnown = parseNumber(settings.value(m_bbsName, SettingsNames::QwkUsed)) == -1;
        return tell(FinishStep::Notice::Warning, omenLimitRefusal(qwkKnown));
    }
    // The OMEN form has no ballots: they are left out, as the QWK form
    // leaves out sysop orders.
    const int votes = ballotCount(m_base, m_id);
    if (votes > 0) {
        // With votes alone there would be nothing left to pack once they are dropped, so the
        // command ends instead of asking.
        if (!hasReplies(m_base, m_id))
            return tell(FinishStep::Notice::Warning, OnlyVotesForOmen);
        return ask(FinishStep::Question::VotesLeftOut, votesLeftOutQuestion(votes),
                   Stage::AskVotes);
    }
    return omenPackStep();
}

// A step of its own, because it is reached both directly, when there are no votes, and from
// answer() after the votes question.
FinishStep FinishSession::omenPackStep() {
    QList<FinishStep> refusal;
    if (!uploadDirReady(refusal))
        return tell(refusal);
    m_earlierSeen = earlierOmenReplyPacket(m_user.uploadDir, m_id);
    if (!m_earlierSeen.isEmpty())
        return ask(FinishStep::Question::ReplaceEarlier, replacePacketQuestion(m_earlierSeen),
                   Stage::AskReplace);
    return afterReplaceQuestion();
}

void FinishSession::removeMadeFiles() {
    for (const QString& made : m_madeFiles)
        deleteFile(made);
    m_madeFiles.clear();
}

// Prepares the files and the command for the chosen form. The earlier packet is still in its place
// here; packerStep moves it.
FinishStep FinishSession::afterReplaceQuestion() {
    const QString upload = m_user.uploadDir;
    if (m_form == ReplyForm::Qwk)
        return qwkWriteStep();

    const OmenReplyParts parts = prepareOmenReplyParts(m_base, m_id);
    // Taken over before the result is checked, so that a copy written before the failure is
    // removed as well.
    m_madeFiles = parts.madeFiles;
    if (!parts.ok()) {
        removeMadeFiles();
        return tell(FinishStep::Notice::Stop, parts.error);
    }
    m_packing.contents = omenPacketContents(m_base, m_id, parts);
    // The lists sent are copies; the replies exist only here.
    for (const QString& name : m_packing.contents) {
        const QString file = QDir(m_base).filePath(name);
        // Splits the contents by what would be lost: with three reply texts and a copied skip
        // list, contents has four names and movedFiles the three texts.
        if (!parts.madeFiles.contains(file))
            m_packing.movedFiles << file;
    }
    m_packing.packet = QDir(upload).filePath(omenReplyPacketName(m_id));
    m_packer = omenPackerCommand(m_user.packerPath, upload, m_id, parts);
    return packerStep();
}

FinishStep FinishSession::qwkWriteStep() {
    // The conversion noted whether the BBS's door reads the longer fields.
    const bool longFields =
        settingsFile(m_base).read(m_bbsName, SettingsNames::QwkeDoor) == SettingsNames::BoolTrue;
    // The messages are written before the orders question, since this call is what counts the
    // orders left out.
    const QwkReplyWrite written = writeQwkReplies(m_base, m_id, m_user.name, m_charset, longFields);
    // The message file is made again from the replies at the next try.
    m_madeFiles = written.extraPaths;
    if (!written.path.isEmpty())
        m_madeFiles << written.path;
    if (!written.ok()) {
        // A failed write may have left some of its files behind, which is why the paths were noted
        // before this check.
        removeMadeFiles();
        return tell(FinishStep::Notice::Stop, written.error);
    }
    // The id the writer used replaces the one looked up earlier, so the packet's name fits the
    // message file just written.
    m_bbsId = written.bbsId;
    const QString upload = m_user.uploadDir;
    m_packing.packet = QDir(upload).filePath(qwkReplyPacketName(m_bbsId));
    // HEADERS.DAT and VOTING.DAT go with the messages, and the packet must
    // hold them too.
    QStringList extraNames;
    for (const QString& path : written.extraPaths)
        extraNames << QFileInfo(path).fileName();
    m_packing.contents = QStringList{qwkReplyMessageName(m_bbsId)} + extraNames;
    m_packer = qwkPackerCommand(m_user.packerPath, upload, m_base, m_bbsId, extraNames);
    if (written.ordersLeftOut > 0) {
        // Neither messages nor votes remain, only orders that this form cannot carry, so there is
        // nothing to ask about.
        if (written.messages == 0 && written.ballots == 0) {
            removeMadeFiles();
            return tell(FinishStep::Notice::Warning, NoQwkMessagesLeft);
        }
        return ask(FinishStep::Question::OrdersLeftOut,
                   ordersLeftOutQuestion(written.ordersLeftOut), Stage::AskOrders);
    }
    return packerStep();
}

FinishStep FinishSession::packerStep() {
    // The last act before the packer runs, after every question has been answered: a user who
    // cancels finds the earlier packet untouched. It also frees the name, as a ZIP packer given an
    // existing archive would add to it.
    const FileValue<QString> aside = setAsideEarlier(m_packing);
    if (!aside.ok()) {
        removeMadeFiles();
        return tell(FinishStep::Notice::Stop, aside.error);
    }
    m_earlierKept = aside.value;
    m_stage = Stage::RunningPacker;
    FinishStep step;
    step.kind = FinishStep::Kind::RunPacker;
    step.packer = m_packer;
    // The OMEN command names its files relative to this directory and would find none of them
    // elsewhere.
    step.directory = m_base;
    step.busy = m_busy;
    return step;
}

FinishStep FinishSession::packerRan(const ProgramStart& run) {
    if (m_stage != Stage::RunningPacker)
        return ended();
    return afterPacker(run);
}

// Everything that deletes session files sits behind the ok() check, so a failed run gets no
// further than removing the working files.
FinishStep FinishSession::afterPacker(const ProgramStart& run) {
    const PackedReplies packed = settlePacking(m_packing, m_earlierKept, run);
    if (!packed.ok()) {
        removeMadeFiles();
        return tell(FinishStep::Notice::Stop, packed.error);
    }
    // The packing succeeded, so these files are no longer leftovers of a stopped one. The list is
    // emptied without deleting anything.
    m_madeFiles.clear();
    const QString ready = packetReadyText(m_packing.packet, packed.kept);
    const QString download = m_user.downloadDir;
    QList<FinishStep> notices;
    // The packet is already finished, so a file that cannot be removed gives a warning and does
    // not turn the result into a failure.
    const auto removed = [&](const FileResult& result) {
        if (!result.ok())
            notices << notice(FinishStep::Notice::Warning, result.error);
    };
    const auto lastRead = [&] {
        if (!settingsFile(m_base).write(m_bbsName, SettingsNames::LastRead, QStringLiteral("0")))
            notices << notice(FinishStep::Notice::Warning, SettingsWriteFailed);
    };

    if (m_form == ReplyForm::Qwk) {
        // The downloaded packet and the reply header go with the packet files;
        // the reply texts stay.
        SessionFileSet files = finishedSessionFiles(m_id);
        files.downloadNames << qwkPacketName(m_bbsId);
        files.names << replyHeaderFileName(m_id);
        removed(removeSessionFiles(files, m_base, download));
        lastRead();
        notices << notice(FinishStep::Notice::Information, ready);
        return tell(notices);
    }
    lastRead();
    notices << notice(FinishStep::Notice::Information, ready);
    // The packer has moved the replies; the packet files go once the user
    // has been told where the packet is.
    return tell(notices, [this, download] {
        // Runs from next() after the last message. It uses this object's members, so the
        // FinishSession must live until the Done step, while the download directory is captured by
        // value because the local variable is gone by then. A warning added to m_notices here is
        // shown before the command ends.
        const FileResult result = removeSessionFiles(finishedSessionFiles(m_id), m_base, download);
        if (!result.ok())
            m_notices << notice(FinishStep::Notice::Warning, result.error);
    });
}

} // namespace palvex
