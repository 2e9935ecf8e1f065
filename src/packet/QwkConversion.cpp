#include "QwkConversion.h"

#include "Charsets.h"
#include "IniFile.h"
#include "MessageIds.h"
#include "OmenSessionWriter.h"
#include "QwkHeadersFile.h"
#include "QwkMessageWalk.h"
#include "QwkVotingFile.h"
#include "QwkeLines.h"
#include "SessionFileNames.h"
#include "SessionFiles.h"
#include "SessionRights.h"
#include "SettingsNames.h"
#include "SystemFile.h"
#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <memory>

namespace palvex {

namespace {

constexpr quint8 PublicAreaFlags = 9;  // writable and public
constexpr quint8 PrivateAreaFlags = 5; // writable and private

QString failed(const QString& what) {
    return what + QStringLiteral("\n\nQWK-paketista ei tehty istuntoa.");
}

// The notes of a packet that was cut short: the messages before the cut
// were converted, the rest is missing.
QString cutInMessageNote(const QByteArray& number, qint64 headerBlock) {
    return QStringLiteral("QWK-paketti on vajaa: tiedosto %1 loppuu kesken viestin %2 "
                          "(otsikko lohkossa %3). Sitä edeltävät viestit ovat istunnossa; "
                          "viesti %2 ja sen jälkeiset viestit puuttuvat.")
        .arg(QwkMessagesFileName, QString::fromLatin1(number), QString::number(headerBlock));
}

QString cutInHeaderNote(qint64 headerBlock) {
    return QStringLiteral("QWK-paketti on vajaa: tiedosto %1 loppuu kesken viestin otsikon "
                          "(lohko %2). Sitä edeltävät viestit ovat istunnossa; sen jälkeiset "
                          "viestit puuttuvat.")
        .arg(QwkMessagesFileName)
        .arg(headerBlock);
}

// The messages whose block counts did not hold and were found through the
// .NDX files.
QString recoveredNote(int count) {
    return QStringLiteral("QWK-paketin viestien lohkomäärät eivät täsmänneet: %1 viestin "
                          "otsikko tai loppu löytyi hakemistotiedostojen (*.NDX) avulla. "
                          "Viestit ovat istunnossa kokonaan.")
        .arg(count);
}

QString unreadableHeadersNote() {
    return QStringLiteral("Tiedostoa %1 ei voitu lukea. Viestit ovat istunnossa ilman sen "
                          "pidempiä otsikkotietoja.")
        .arg(QwkHeadersFileName);
}

QString unusedSectionsNote(int count) {
    return QStringLiteral("Tiedostossa %1 oli %2 osaa, jotka eivät nimenneet yhtään viestiä. "
                          "Ne jätettiin huomiotta.")
        .arg(QwkHeadersFileName)
        .arg(count);
}

// A header field and a longer value of the same field from headers.dat:
// the longer one is shown.
void takeLonger(QByteArrayView& field, const QByteArray& value) {
    // The size cleanHeaderField gives, without its copy.
    if (value.size() > trimmedField(field).size())
        field = value;
}

// A field and the value of the same field from headers.dat, which is shown
// whenever there is one.
void preferValue(QByteArrayView& field, const QByteArray& value) {
    if (!value.isEmpty())
        field = value;
}

bool hasControlByte(QByteArrayView field) {
    return std::any_of(field.begin(), field.end(), [](char c) { return quint8(c) < 32; });
}

// A conference of control.dat as the session holds it.
struct SessionArea {
    QByteArray name;  // without control bytes, cut to the SYSTEM file's length
    QByteArray label; // areaLabel of the header line
    quint8 flags = PublicAreaFlags;
    // The packet's TOREADER.EXT gave the flags: a private message does not
    // change them.
    bool rightsGiven = false;
};

class Converter {
public:
    Converter(const QString& baseDir, const QString& sessionId,
              const QwkConversionProgress& progress, const QwkPacketHeld& held)
        : m_baseDir(baseDir), m_id(sessionId), m_progress(progress), m_held(held),
          m_packetNames(qwkPacketDir(baseDir)) {}

    QwkConversionResult run();

private:
    QString convertMessages(const QString& messagesPath, const QString& target);
    // messages.dat, from memory when the unpacking held it, opened for reading.
    std::unique_ptr<QIODevice> openMessages(const QString& messagesPath) const;
    void readHeaders();
    void addNote(const QString& note);
    void putHeader(MessageFileWriter& out, const QwkHeaderBlock& header);
    // The same with the names and the subject as they are shown.
    void putHeader(MessageFileWriter& out, const QwkHeaderBlock& header, QByteArrayView recipient,
                   QByteArrayView sender, QByteArrayView subject);
    // Polls and votes: VOTING.DAT is read before the messages, so that each
    // poll and each message voted on is written with the new votes.
    void readVotes();
    // False on a write error.
    [[nodiscard]] bool putPoll(MessageFileWriter& out, const QwkHeaderBlock& header, qint64 at);
    void putVotes(MessageFileWriter& out, qint64 at);

    const QString m_baseDir;
    const QString m_id;
    const QwkConversionProgress& m_progress;
    const QwkPacketHeld& m_held;
    // The names of the working directory and of the packet's directory,
    // read once: the conversion looks for many files either may lack. Only
    // the temporaries of m_files and the settings file are added to the
    // working directory before the names are looked up for the last time,
    // and none of them is looked up. The working directory's are read in
    // run(), after a commit that a kill cut short has been completed.
    DirectoryNames m_workNames{QString()};
    const DirectoryNames m_packetNames;
    // The session files, written under temporary names and put in place
    // together when the whole packet has converted.
    FileTransaction m_files;
    QwkConversionResult m_result;

    QwkControl m_control;
    QList<SessionArea> m_areas; // one for each conference of m_control
    // The conference field of the last header written and what it names.
    struct {
        int raw = -1; // none yet
        int conference = 0;
        int found = -1; // in m_areas
    } m_lookedUp;
    // The session's copies of files the packet does not have: an older
    // session's copies are removed once the new session is in place.
    QStringList m_stale;

    // headers.dat, when the packet has one, and the lines of the session's
    // message ids as the messages are written.
    bool m_hasHeaders = false;
    QwkHeaders m_headers;
    int m_usedSections = 0;
    QByteArray m_idLines;
    // The headers of messages.dat by the .NDX files; empty without them.
    QList<qint64> m_indexOffsets;

    bool m_hasVoting = false;
    QwkVoting m_voting;
    QwkVoteTally m_tally;
    QHash<qint64, QByteArray> m_messageIds; // by header offset, from HEADERS.DAT
    CharsetFlags m_charset;                 // of the texts the program adds
    QList<QwkVotesEntry> m_votes;           // VOTES<id>.PVX
};

void Converter::addNote(const QString& note) {
    m_result.note += (m_result.note.isEmpty() ? QString() : QStringLiteral("\n\n")) + note;
}

void Converter::readHeaders() {
    const QString path = m_packetNames.find(QwkHeadersFileName);
    if (path.isEmpty())
        return;
    m_hasHeaders = true;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        addNote(unreadableHeadersNote());
        return;
    }
    m_headers = parseQwkHeaders(bytes);
}

// The bytes of the packet file at path, or nothing when it is unreadable or
// larger than any such file would be.
QByteArray readPacketFile(const QString& path) {
    QFile file(path);
    if (file.size() > (qint64(64) << 20) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void Converter::readVotes() {
    const QString path = m_packetNames.find(QwkVotingFileName);
    m_hasVoting = !path.isEmpty();
    if (!m_hasVoting)
        return;
    m_voting = readQwkVoting(readPacketFile(path));
    // The ballots name the message voted on by its Message-ID, which
    // HEADERS.DAT gives for each header offset.
    for (auto entry = m_headers.entries.cbegin(); entry != m_headers.entries.cend(); ++entry) {
        if (!entry->messageId.isEmpty())
            m_messageIds.insert(entry.key(), entry->messageId);
    }
    m_tally = countQwkVotes(m_voting, m_messageIds);
    // The program's words go into the BBS's set; before the set has been
    // chosen, the PC set, which the BBS software that writes polls uses.
    const QByteArray bbsName = m_control.line(1).trimmed().left(MaxBbsNameLength);
    m_charset = storedCharset(IniFile(m_workNames.resolve(SettingsNames::FileName)).load(),
                              QString::fromLatin1(bbsName));
    if (charsetCode(m_charset).isEmpty())
        m_charset.set8 = true;
}

bool Converter::putPoll(MessageFileWriter& out, const QwkHeaderBlock& header, qint64 at) {
    const QwkPoll& poll = m_voting.polls[at];
    const bool closed = m_voting.closedPolls.contains(poll.id);
    QwkVoteCount count = m_tally.counts.value(at);
    count.answers.resize(poll.answers.size());
    QwkHeaderBlock shown = header;
    // Its "V" tells neither read nor private: a poll is a public message.
    shown.status = ' ';
    // The full question, when the 25 characters of the header cut it.
    if (poll.subject.size() > trimmedField(header.subject).size() && !hasControlByte(poll.subject))
        shown.subject = poll.subject;
    putHeader(out, shown);
    const QByteArray text = qwkPollText(poll, count, closed, m_charset);
    // A poll with many comments is longer than the writer's buffer holds:
    // it is written out piece by piece, as a long message is.
    for (qsizetype i = 0; i < text.size(); i += MessageFileWriter::TextPiece) {
        out.putText(text.constData() + i,
                    std::min<qsizetype>(text.size() - i, MessageFileWriter::TextPiece));
        if (!out.writeWhenFull())
            return false;
    }
    out.endText();
    ++m_result.messageCount;
    if (!qwkPollResultsShown(poll, closed))
        count.answers.clear();
    m_votes.append({m_result.messageCount, poll.id, true, closed, count});
    m_votes.last().maxVotes = poll.maxVotes;
    m_votes.last().answerTexts = poll.answers;
    return true;
}

void Converter::putVotes(MessageFileWriter& out, qint64 at) {
    const auto count = m_tally.counts.constFind(at);
    // The counts of a poll never go to a message that stands where it was.
    if (count == m_tally.counts.cend() || m_voting.polls.contains(at))
        return;
    const QByteArray line = qwkVoteLine(*count, m_charset);
    out.putText(line.constData(), line.size());
    m_votes.append({m_result.messageCount + 1, m_messageIds.value(at), false, false, *count});
}

void Converter::putHeader(MessageFileWriter& out, const QwkHeaderBlock& header) {
    putHeader(out, header, header.recipient, header.sender, header.subject);
}

void Converter::putHeader(MessageFileWriter& out, const QwkHeaderBlock& header,
                          QByteArrayView recipient, QByteArrayView sender, QByteArrayView subject) {
    // The messages of a conference mostly follow one another: its area is
    // looked up once for each run of them.
    if (header.conference != m_lookedUp.raw)
        m_lookedUp = {header.conference, m_control.conferenceOf(header),
                      m_control.indexOf(m_control.conferenceOf(header))};
    const int conference = m_lookedUp.conference;
    const int found = m_lookedUp.found;
    const char status = header.status;

    // A private message makes its area a private one.
    if ((status == '*' || status == '+') && found >= 0 && !m_areas[found].rightsGiven)
        m_areas[found].flags = PrivateAreaFlags;

    const QByteArray unknownLabel = found >= 0 ? QByteArray() : areaLabel(conference, "Tuntematon");
    const bool dateHasControl = hasControlByte(header.date);
    const QByteArray cleanedDate = dateHasControl ? cleanHeaderField(header.date) : QByteArray();
    std::array<char, 16> dateRoom;
    MessageHeaderFields fields;
    fields.number = header.number;
    fields.area = found >= 0 ? QByteArrayView(m_areas[found].label) : unknownLabel;
    fields.date = headerDate(
        dateHasControl ? QByteArrayView(cleanedDate) : trimmedField(header.date), dateRoom);
    fields.time = header.time;
    fields.reference = header.reference;
    fields.mark = statusMark(status);
    fields.sender = sender;
    fields.recipient = recipient;
    fields.subject = subject;
    out.putHeader(fields);
}

std::unique_ptr<QIODevice> Converter::openMessages(const QString& messagesPath) const {
    std::unique_ptr<QIODevice> device;
    if (m_held.messages) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*m_held.messages); // shared, not copied
        device = std::move(buffer);
    } else {
        device = std::make_unique<QFile>(messagesPath);
    }
    if (!device->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    return device;
}

// Writes NEWMSG under its temporary name; target is its real path. A
// packet cut short keeps the messages before the cut, and the result's
// note tells the user where it ends.
QString Converter::convertMessages(const QString& messagesPath, const QString& target) {
    const QString readError =
        QStringLiteral("Tiedostoa %1 ei voitu lukea.").arg(QwkMessagesFileName);
    const std::unique_ptr<QIODevice> opened = openMessages(messagesPath);
    if (!opened)
        return readError;
    QIODevice& in = *opened;
    const qint64 size = in.size();
    if (size < QwkBlockSize)
        return QStringLiteral("Tiedosto %1 on vajaa: siinä ei ole yhtään kokonaista 128 tavun "
                              "lohkoa.")
            .arg(QwkMessagesFileName);
    QFile out(m_files.stage(target));
    const QString writeError = cannotWriteText(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writeError;

    QwkBlockReader reader = m_held.messages ? QwkBlockReader(*m_held.messages) : QwkBlockReader(in);
    const char* block = reader.take(QwkBlockSize);
    if (!block)
        return readError;
    m_result.producer = cleanHeaderField(QByteArray(block, QwkBlockSize));
    if (m_progress.producerFound)
        m_progress.producerFound(m_result.producer);

    // With .NDX files the messages are found through them first: a header
    // may claim fewer blocks than its message has.
    QwkMessagePlan plan;
    const bool planned = !m_indexOffsets.isEmpty();
    if (planned) {
        const std::unique_ptr<QIODevice> walked = openMessages(messagesPath);
        if (!walked)
            return readError;
        plan = planQwkMessages(*walked, size, m_indexOffsets);
    }
    // Passes over the blocks up to offset; false at the end of the file.
    auto skipTo = [&reader](qint64 offset) {
        while (reader.position() < offset) {
            if (!reader.take(
                    std::min<qint64>(offset - reader.position(), QwkBlockReader::ReadChunk)))
                return false;
        }
        return true;
    };

    MessageFileWriter writer(out, size);
    QwkHeaderBlock header; // its fields keep their memory from block to block
    int shownPercent = -1;
    qsizetype nextPlanned = 0;
    for (;;) {
        if (planned &&
            !skipTo(nextPlanned < plan.messages.size() ? plan.messages[nextPlanned].offset
                                                       : plan.end))
            break;
        const qint64 at = reader.position();
        block = reader.take(QwkBlockSize);
        if (!block) {
            if (!reader.failed() && reader.restIsCutHeader())
                addNote(cutInHeaderNote(at / QwkBlockSize));
            break;
        }
        if (planned && nextPlanned == plan.messages.size())
            break;
        decodeQwkHeaderBlock(QByteArrayView(block, QwkBlockSize), header);
        // A block count of 0 or one that is no number ends the messages. It
        // is tested before the header is written, so that the file never
        // ends in a message without its text and 0x03, and a private mark
        // in such a block changes no area.
        const int blocks =
            planned ? plan.messages[nextPlanned++].blocks : messageBlockCount(header);
        if (blocks <= 0)
            break;
        // A poll, a ballot or the closing of a poll is a record of its header
        // block alone, its data in VOTING.DAT: only a poll becomes a message.
        if (header.status == 'V' && blocks == 1) {
            if (m_hasVoting && m_voting.polls.contains(at)) {
                if (!putPoll(writer, header, at) || !writer.writeWhenFull())
                    return writeError;
            }
            continue;
        }
        const qint64 textSize = qint64(blocks - 1) * QwkBlockSize;
        if (at + QwkBlockSize + textSize > size) {
            addNote(cutInMessageNote(cleanHeaderField(header.number), at / QwkBlockSize));
            break;
        }

        // The first piece of the text is read before the header is written:
        // its head may carry the longer forms of the header's fields. The
        // fields shown are views of the header, of those lines or of the
        // HEADERS.DAT section: no copy per message.
        QByteArrayView recipient = header.recipient;
        QByteArrayView sender = header.sender;
        QByteArrayView subject = header.subject;
        QwkeFields longer;
        qint64 left = textSize;
        qint64 piece = std::min<qint64>(left, MessageFileWriter::TextPiece);
        const char* data = piece > 0 ? reader.take(piece) : nullptr;
        if (piece > 0 && !data)
            return readError;
        const auto found = m_headers.entries.constFind(at);
        const bool utf8 = found != m_headers.entries.cend() && found->utf8;
        qsizetype skipped = 0;
        if (piece > 0 && mayBeginWithQwkeLine(QByteArrayView(data, piece))) {
            longer = readQwkeLines(QByteArray::fromRawData(data, piece), header.recipient,
                                   header.sender, header.subject, utf8);
            recipient = longer.to;
            sender = longer.from;
            subject = longer.subject;
            skipped = longer.textStart;
        }
        if (found != m_headers.entries.cend()) {
            const QwkHeadersEntry& entry = *found;
            ++m_usedSections;
            if (entry.utf8) {
                // The header block's fields of a UTF-8 message are cut at 25
                // bytes, perhaps inside a character: the section's values
                // are the whole ones.
                preferValue(recipient, entry.to);
                preferValue(sender, entry.sender);
                preferValue(subject, entry.subject);
            } else {
                takeLonger(recipient, entry.to);
                takeLonger(sender, entry.sender);
                takeLonger(subject, entry.subject);
            }
            // The index names a message by the 1-based position of its "#",
            // the byte after the 0x01 that starts it.
            m_idLines +=
                encodeMessageIdsLine(writer.position() + 2, {entry.messageId, entry.inReplyTo,
                                                             entry.fixedFormat, entry.utf8});
        }
        writer.setUtf8Text(utf8);
        putHeader(writer, header, recipient, sender, subject);
        while (left > 0) {
            writer.putText(data + skipped, piece - skipped);
            skipped = 0;
            left -= piece;
            if (!writer.writeWhenFull())
                return writeError;
            if (left == 0)
                break;
            piece = std::min<qint64>(left, MessageFileWriter::TextPiece);
            data = reader.take(piece);
            if (!data)
                return readError;
        }
        putVotes(writer, at);
        writer.endText();
        ++m_result.messageCount;

        if (!writer.writeWhenFull())
            return writeError;
        const int percent = int(reader.position() * 100 / size);
        if (percent > shownPercent) {
            shownPercent = percent;
            if (m_progress.percentDone)
                m_progress.percentDone(percent);
        }
    }
    if (reader.failed())
        return readError;
    if (!writer.finish())
        return writeError;
    out.close();
    if (out.error() != QFileDevice::NoError)
        return writeError;
    if (m_progress.percentDone && shownPercent < 100)
        m_progress.percentDone(100);
    if (plan.recovered > 0)
        addNote(recoveredNote(plan.recovered));
    const int unused = m_headers.unnamedSections + int(m_headers.entries.size()) - m_usedSections;
    if (unused > 0)
        addNote(unusedSectionsNote(unused));
    return QString();
}

QwkConversionResult Converter::run() {
    FileValue<QwkControl> control =
        m_held.control ? parseQwkControl(*m_held.control) : readQwkControl(m_baseDir);
    if (!control.ok()) {
        m_result.error = failed(control.error);
        return m_result;
    }
    m_control = std::move(control.value);
    for (const QwkConference& c : m_control.conferences) {
        SessionArea area;
        area.name = blankControls(c.name.left(MaxAreaNameLength));
        area.label = areaLabel(c.number, area.name);
        m_areas.append(area);
    }
    if (!isUsableSessionId(m_id)) {
        m_result.error =
            failed(QStringLiteral("QWK-paketin BBS-tunnuksesta (%1, rivi 5: \"%2\") "
                                  "ei saatu istunnolle kelvollista tunnusta.")
                       .arg(QwkControlFileName, QString::fromLatin1(m_control.line(5).trimmed())));
        return m_result;
    }
    // Its failure is the first staged file's, below.
    (void)completeInterruptedCommit(m_baseDir);
    m_workNames = DirectoryNames(m_baseDir);
    const QString messagesPath =
        m_held.messages ? QString() : m_packetNames.find(QwkMessagesFileName);
    if (!m_held.messages && messagesPath.isEmpty()) {
        m_result.error =
            failed(QStringLiteral("QWK-paketista puuttuu tiedosto %1.").arg(QwkMessagesFileName));
        return m_result;
    }

    // The rights of TOREADER.EXT, for the conferences it lists.
    const SessionRights rights =
        readRights(m_packetNames.find(QwkeDoorFileName), m_packetNames.find(QwkDoorIdFileName));
    for (int i = 0; rights.hasRights && i < m_areas.size(); ++i) {
        if (const AreaRights* area = rights.rights.find(m_control.conferences[i].number)) {
            m_areas[i].flags = areaFlags(*area, rights.aliasTypes());
            m_areas[i].rightsGiven = true;
        }
    }
    readHeaders();
    m_indexOffsets = qwkIndexOffsets(m_packetNames);

    readVotes();
    // NEWMSG first: it is the long part, and its errors stop everything.
    const QString error = convertMessages(messagesPath, m_workNames.resolve(messageFileName(m_id)));
    if (!error.isEmpty()) {
        m_result.error = failed(error);
        return m_result;
    }

    SystemFileContents system;
    system.bbsName = m_control.line(1).trimmed().left(MaxBbsNameLength);
    for (int i = 0; i < m_areas.size(); ++i)
        system.areas.append({m_control.conferences[i].number, m_areas[i].flags, m_areas[i].name});
    m_result.bbsName = system.bbsName;

    const QString newFiles = m_packetNames.find(QwkNewFilesFileName);
    if (!newFiles.isEmpty()) {
        const FileResult copied =
            m_files.copy(newFiles, m_workNames.resolve(newFilesFileName(m_id)));
        if (!copied.ok()) {
            m_result.error = failed(copied.error);
            return m_result;
        }
    }
    const QList<QPair<QString, QString>> keptFiles = {{QwkeDoorFileName, areaRightsFileName(m_id)},
                                                      {QwkDoorIdFileName, doorIdFileName(m_id)}};
    for (const auto& [packetName, sessionName] : keptFiles) {
        const QString source = m_packetNames.find(packetName);
        if (source.isEmpty()) {
            m_stale << sessionName;
            continue;
        }
        const FileResult copied = m_files.copy(source, m_workNames.resolve(sessionName));
        if (!copied.ok()) {
            m_result.error = failed(copied.error);
            return m_result;
        }
    }
    if (m_hasHeaders) {
        const FileResult written =
            m_files.write(m_workNames.resolve(messageIdsFileName(m_id)), m_idLines);
        if (!written.ok()) {
            m_result.error = failed(written.error);
            return m_result;
        }
    }
    if (m_hasVoting) {
        const FileResult written =
            m_files.write(m_workNames.resolve(votesFileName(m_id)), qwkVotesFileText(m_votes));
        if (!written.ok()) {
            m_result.error = failed(written.error);
            return m_result;
        }
    }
    const QList<QPair<QString, QByteArray>> smallFiles = {
        {m_workNames.resolve(infoFileName(m_id)),
         qwkSessionInfoText(m_control.bbsId(), m_control.sysop())},
        // Last: the session is listed by its SYSTEM file.
        {m_workNames.resolve(systemFileName(m_id)), encodeSystemFile(system)},
    };
    for (const auto& [target, bytes] : smallFiles) {
        const FileResult written = m_files.write(target, bytes);
        if (!written.ok()) {
            m_result.error = failed(written.error);
            return m_result;
        }
    }

    // The section is the name the session is listed under, the one every
    // later command reads.
    using namespace SettingsNames;
    IniFile ini(m_workNames.resolve(SettingsNames::FileName));
    if (!ini.write(
            QString::fromLatin1(system.bbsName),
            {{QwkDoor.name, QString::fromLatin1(m_result.producer)},
             {QwkUsed.name, BoolTrue},
             {QwkeDoor.name, m_packetNames.find(QwkeDoorFileName).isEmpty() ? BoolFalse : BoolTrue},
             {LastUsedMode.name, LastUsedQwk}})) {
        m_result.error = failed(SettingsWriteFailed);
        return m_result;
    }

    const FileResult placed = m_files.commit();
    if (!placed.ok()) {
        m_result.error = failed(placed.error);
        return m_result;
    }
    // The message ids of an older session of the same id would name other
    // messages.
    if (!m_hasHeaders)
        m_stale << messageIdsFileName(m_id);
    // Nor are the polls and votes of an older session this packet's.
    if (!m_hasVoting)
        m_stale << votesFileName(m_id);
    for (const QString& name : m_stale) {
        const QString old = m_workNames.find(name);
        if (!old.isEmpty() && !deleteFile(old))
            addNote(QStringLiteral("Edellisen istunnon tiedostoa %1 ei voitu poistaa.")
                        .arg(QFileInfo(old).fileName()));
    }
    return m_result;
}

} // namespace

QwkConversionResult convertQwkPacket(const QString& baseDir, const QString& sessionId,
                                     const QwkConversionProgress& progress,
                                     const QwkPacketHeld& held) {
    QwkConversionResult result = Converter(baseDir, sessionId, progress, held).run();
    emptyQwkDirectory(baseDir);
    return result;
}

} // namespace palvex
