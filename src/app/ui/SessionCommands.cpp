/*
 * Runs the commands that pick, read and delete sessions, and turns packets into sessions. Reading
 * a picked session and opening a packet both lead to startReading(), which settles the character
 * set, loads the index and the areas, and opens the reader on m_session. A packet is recognised
 * first; an Omen packet has its files moved out of a work area, a QWK packet is converted.
 * m_session must outlive the reader, so reading, opening and deleting check readerOpen() first,
 * and the reader's destruction releases the session. m_packetTaken tells openPacketFile() whether
 * the packet gave a session its files.
 */
#include "SessionCommands.h"

#include "DeskAccessories.h"
#include "Mainform.h"
#include "PctBar.h"
#include "Sessions.h"
#include "app/PacketPlacement.h"
#include "app/SessionDeletion.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/InfoFile.h"
#include "packet/IniFile.h"
#include "packet/MessageIndex.h"
#include "packet/OpenSession.h"
#include "packet/PacketNames.h"
#include "packet/ProgramState.h"
#include "packet/QwkConversion.h"
#include "packet/QwkReplyPacket.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionFiles.h"
#include "packet/ui/Qwk2Omen.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ProcessRunner.h"
#include "platform/ProgressPacing.h"
#include "reader/ui/Readmsg.h"
#include "writer/ui/Skandit.h"

#include "ArchiveUnpack.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace palvex {

namespace {

const QString NoSessionToRead = QStringLiteral(
    "Viestipaketteja ei ole yhtään avoimena. Valitse kohdasta Tiedostot ja Avaa uusi paketti "
    "purkaaksesi viestit. Yritä sen jälkeen uudelleen Lue viestit -kohdasta.");
const QString NoSessionToDelete =
    QStringLiteral("Viestipaketteja ei ole yhtään avoimena. Ei ole tuhottavaa.");

QString unrecognisedPacketText(const QString& path) {
    return path + QStringLiteral("\n\nYlläolevaa viestipakettia ei voitu tunnistaa. \n\n") +
           QStringLiteral("QWK-paketin lopussa on oltava .QWK-tarkennin. Jos viestipakettisi on "
                          "jossain muussa muodossa, ole hyvä ja muuta sen tarkennin. Muutoksen "
                          "jälkeen yritä uudelleen purkaa viestipakettisi.") +
           QStringLiteral("\n\n") +
           QStringLiteral("Omen-viestipaketissa on esiintyy sana OMEN. Ohjelma ei tunnistanut "
                          "valitsemaasi tiedostoa. Todennäköisesti olet yrittänyt purkaa jotain "
                          "muuta tiedostoa kuin Omen-viestipakettia.");
}

} // namespace

// The main window is the QObject parent, so it deletes this object if nothing else has done so
// before.
SessionCommands::SessionCommands(Mainform& main, ProgramState& state, Desktop& desktop)
    : QObject(&main), m_main(main), m_state(state), m_desktop(desktop) {}

SessionCommands::~SessionCommands() {
    // The reader works on m_session: it goes first.
    if (m_reader) {
        // The destroyed handler is cut off first. Otherwise deleting the reader would run it, and
        // readerOpenChanged would be emitted from an object that is itself being destroyed.
        disconnect(m_reader, nullptr, this, nullptr);
        delete m_reader;
    }
}

bool SessionCommands::readerOpen() const {
    return !m_reader.isNull();
}

// No value has two causes: an empty list, where missingMessage is shown and the main window
// brought up, and a picker left without a choice, where no message is shown. Callers can therefore
// return without telling the user anything more.
std::optional<SessionChoice> SessionCommands::pickSession(const QString& prompt,
                                                          const QString& missingMessage,
                                                          const QString& editText) {
    m_sessions = listSessions(m_state.BaseDir);
    if (m_sessions.isEmpty()) {
        m_desktop.messageBox(missingMessage, MsgIcon::Stop, MsgButtons::Ok);
        m_main.show();
        return std::nullopt;
    }
    if (!m_picker)
        m_picker = new Sessions(&m_main);
    // Each name through its BBS's set, as the reader shows it.
    const IniSnapshot settings = settingsFile(m_state.BaseDir).load();
    // The names are built in the order of m_sessions, so that a row of the picker is also an index
    // into the list.
    QStringList names;
    for (const SessionEntry& entry : m_sessions)
        names << shownBbsName(storedCharset(settings, entry.bbsName), entry.bbsName);
    const int chosen = m_picker->pick(prompt, names, editText);
    // m_sessions is filled only while the picker runs. The local copy keeps the entries alive for
    // the lookup after the member is emptied.
    const QList<SessionEntry> sessions = m_sessions;
    m_sessions.clear();
    // With three sessions, rows 0 to 2 choose one; -1 or 3 gives no value.
    if (chosen < 0 || chosen >= sessions.size())
        return std::nullopt;
    const SessionEntry& entry = sessions[chosen];
    return SessionChoice{entry.sessionId, entry.bbsName,
                         QDir(m_state.BaseDir).filePath(entry.systemFileName)};
}

std::optional<SessionChoice> SessionCommands::chooseSession(const QString& prompt) {
    return pickSession(prompt, NoSessionToRead);
}

// Reads the BBS name out of the SYSTEM file, so the packet's files must be in the base directory
// before this is called.
SessionChoice SessionCommands::unpackedSession(const QString& sessionId) const {
    const QString system = systemFilePath(m_state.BaseDir, sessionId);
    return SessionChoice{sessionId, readBbsName(system), system};
}

// Does nothing while the reader is open, because the session picked here could be the one being
// read.
void SessionCommands::deleteSession() {
    if (readerOpen())
        return;
    const QString base = m_state.BaseDir;
    const std::optional<SessionChoice> chosen =
        pickSession(QStringLiteral("Tuhoa istunto"), NoSessionToDelete, QString());
    if (!chosen)
        return;
    const QString& id = chosen->sessionId;
    const QString question = deletionQuestion(base, id, chosen->bbsName);
    // An empty question means there is nothing to confirm, and the session is removed without
    // asking. When there is a question, any answer but OK keeps the session.
    if (!question.isEmpty() &&
        m_desktop.messageBox(question, MsgIcon::Question, MsgButtons::OkCancel,
                             DeletionQuestionTitle) != MsgAnswer::Ok)
        return;
    const FileResult deleted = removeSession(base, m_state.User.downloadDir, id, chosen->bbsName);
    if (!deleted.ok())
        m_desktop.messageBox(deleted.error, MsgIcon::Exclamation);
}

// With a reader already open, the command only brings its window to the front; there is one
// m_session, so there can be only one reader.
void SessionCommands::readMessages() {
    if (readerOpen()) {
        m_reader->raise();
        m_reader->activateWindow();
        return;
    }
    m_main.reloadUserSettings();
    const std::optional<SessionChoice> chosen =
        pickSession(QStringLiteral("Valitse istunto"), NoSessionToRead);
    if (!chosen) {
        m_main.show();
        return;
    }
    startReading(*chosen, false);
}

CharsetFlags SessionCommands::askCharset(const CharsetFlags& shown, const QString& bbsName) {
    Skandit dialog(shown, bbsName, m_desktop, &m_main);
    dialog.exec();
    // The result of exec() is not looked at: the flags are taken however the dialog was closed.
    // Flags that give no code are not written, so the stored set stays as it was, but the caller
    // still gets them.
    const CharsetFlags flags = dialog.flags();
    const QString code = charsetCode(flags);
    // The set holds for this reading; without it stored, the next reading asks again.
    if (!code.isEmpty() &&
        !settingsFile(m_state.BaseDir).write(bbsName, SettingsNames::Charset, code))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Exclamation);
    return flags;
}

// Only the stored value matters here: askCharset() writes it into the BBS's section, and the next
// startReading() takes it from there.
void SessionCommands::chooseCharset() {
    m_main.reloadUserSettings();
    const std::optional<SessionChoice> chosen =
        pickSession(QStringLiteral("Valitse istunto"), NoSessionToRead);
    if (!chosen)
        return;
    // Skandit starts with no set marked; the one chosen replaces the stored one.
    (void)askCharset(CharsetFlags(), chosen->bbsName);
    m_main.show();
}

// The caller must have checked that no reader is open, because setting m_session destroys the
// session held before. A return before that point leaves no session and no reader behind, though a
// character set the user was asked for stays stored. When known is given, it replaces the reading
// of the settings file and must therefore be as new as the last write to it.
void SessionCommands::startReading(const SessionChoice& chosen, bool qwkMode,
                                   const IniSnapshot* known, std::optional<QByteArray> infoFile) {
    const QString base = m_state.BaseDir;
    const QString& id = chosen.sessionId;
    // loadAreaList() needs this file further down; a missing one is refused here, before the user
    // is asked for a character set or the index is loaded.
    if (!fileExists(chosen.systemFilePath)) {
        m_desktop.messageBox(QStringLiteral("Istunnon tiedostoa ") +
                                 QFileInfo(chosen.systemFilePath).fileName() +
                                 QStringLiteral(" ei löytynyt. Viestejä ei voi lukea."),
                             MsgIcon::Stop);
        return;
    }

    // The BBS's section is read once for the whole reading.
    const IniSnapshot ini = known ? *known : settingsFile(base).load();
    BbsSettings settings = BbsSettings::read(ini, chosen.bbsName);
    // With no stored code the user is asked, and the answer goes into settings too, so that the
    // two agree. A stored code is tried by turning it into flags and back: if that gives an empty
    // code, charset keeps its default flags and nothing is asked.
    CharsetFlags charset;
    if (settings.charsetCode.isEmpty()) {
        charset = askCharset(charset, chosen.bbsName);
        settings.charsetCode = charsetCode(charset);
    } else {
        const CharsetFlags flags = charsetFlagsFromCode(settings.charsetCode);
        if (!charsetCode(flags).isEmpty())
            charset = flags;
    }

    // Declared outside the block because the result is needed after it. At the closing brace the
    // progress window goes first and then the busy pointer, both before a message box below can
    // open.
    SessionIndexLoad session;
    {
        BusyPointer busy(m_desktop);
        // The progress window appears, and is made, only for a build that
        // takes a while.
        std::optional<PctBar> progress;
        ProgressPacing pacing;
        session = openSessionIndex(
            base, id, chosen.bbsName, charset, m_state.User.name,
            [&](int percent) {
                // The pacing is told whether the window is already up, and its answer decides if
                // this report is shown. A build for which it keeps answering no never makes a
                // window.
                if (!pacing.due(progress && progress->isVisible()))
                    return;
                if (!progress)
                    progress.emplace(&m_main);
                // The window is shown before the percentage is set, since setPercent() repaints
                // only a visible window.
                progress->show();
                progress->setPercent(percent);
            },
            &ini);
    }
    // The messages are shown whether or not the index could be opened. Without failed set they are
    // only warnings, and the reading goes on.
    for (const QString& message : session.messages)
        m_desktop.messageBox(message, MsgIcon::Exclamation);
    if (session.failed)
        return;

    const AreaListLoad areas = loadAreaList(chosen.systemFilePath, charset);
    if (!areas.error.isEmpty()) {
        m_desktop.messageBox(areas.error, MsgIcon::Stop);
        return;
    }
    // The name as the area table spells it names the section from here on.
    if (areas.bbsName != chosen.bbsName) {
        // ini was read before askCharset() could store a new code, so the section read from it
        // again may lack the set in use. The code is carried over by hand, which also keeps the
        // settings in step with the set the index was opened with.
        const QString code = settings.charsetCode;
        settings = BbsSettings::read(ini, areas.bbsName);
        settings.charsetCode = code;
    }

    // The session holds the one copy of the index: one shared with this
    // function would be doubled by the first status the reader sets.
    m_session = std::make_unique<OpenSession>(
        base, id, std::move(session.index), areas.areas,
        SessionBbs{areas.bbsName, chosen.systemFilePath, charset, qwkMode}, std::move(settings));
    // The bytes go in before the reader is made, so that the session is complete when the reader
    // first sees it.
    if (infoFile)
        m_session->holdInfoFile(std::move(*infoFile));
    Readmsg* reader = openReader(m_state, m_desktop, *m_session, &m_main);
    // m_reader is a QPointer, which turns null by itself when the window is destroyed;
    // readerOpen() relies on that. If it is null already here, no reader came up, and the session
    // is released without readerOpenChanged being emitted.
    m_reader = reader;
    if (!m_reader) {
        m_session.reset();
        return;
    }
    attachDeskAccessories(*reader, m_desktop, &m_main);
    reader->setAboutWindow([this] { m_main.showAbout(); });
    // The session stays open while the reader is.
    connect(m_reader, &QObject::destroyed, this, [this] {
        // destroyed comes after the reader's own destructor has run, and after the QPointer has
        // been cleared. The session is released before the signal, so whoever receives it finds
        // readerOpen() false and openSession() null.
        m_session.reset();
        emit readerOpenChanged(false);
    });
    emit readerOpenChanged(true);
}

// True only when the unpacker started and ended with exit code 0. The user has been told of a
// failure before false is returned, so the callers only clean up and return.
bool SessionCommands::runUnpacker(const QString& packet, const QString& targetDir,
                                  tools::HeldEntry* held) {
    // Both ways of unpacking fill in this one result, so the checks below serve both. The run in
    // this process counts as started and gives exit code 0 or 1; held is used by that way alone.
    ProgramStart run;
    {
        BusyPointer busy(m_desktop);
        if (isOwnUnpacker(m_state.User.unpackerPath, m_state.BaseDir, m_state.ProgramDir)) {
            // Our own unpacker's code, without the start of a second process:
            // the same files and, on a failure, the same words as the program.
            const tools::UnpackResult unpacked =
                tools::unpackArchive(m_state.BaseDir, packet, targetDir, held);
            run.started = true;
            run.exitCode = unpacked.ok() ? 0 : 1;
            if (!unpacked.ok())
                run.output = QStringLiteral("palvex-unzip: ") + unpacked.error;
        } else {
            // A relative unpacker path is found in the working directory.
            run = m_desktop.runAndWait(m_state.User.unpackerPath,
                                       {QStringLiteral("-o"), QDir::toNativeSeparators(packet),
                                        QDir::toNativeSeparators(targetDir)},
                                       m_state.BaseDir, WindowState::Minimized);
        }
    }
    if (!run.started) {
        m_desktop.messageBox(QStringLiteral("Purkuohjelmaa ei voitu käynnistää: \"") +
                                 run.error.toUpper() +
                                 QStringLiteral("\". Valitse purkaja kohdasta Alustukset ja "
                                                "Purkaja."),
                             MsgIcon::Stop);
        return false;
    }
    if (run.exitCode != 0) {
        QString text = QStringLiteral("Viestipaketin purku epäonnistui.");
        // What the unpacker printed is added after an empty line, unless it was nothing but white
        // space.
        const QString said = run.output.trimmed();
        if (!said.isEmpty())
            text += QStringLiteral("\n\n") + said;
        m_desktop.messageBox(text, MsgIcon::Stop);
        return false;
    }
    return true;
}

void SessionCommands::openNewPacket() {
    if (readerOpen())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Avaa uusi istunto");
    request.filter = QStringLiteral("Omen ja QWK-tiedostot|OMEN*.* *.QWK");
    request.mustExist = true;
    request.directory =
        directoryExists(m_state.User.downloadDir) ? m_state.User.downloadDir : m_state.BaseDir;
    const QString chosen = m_desktop.openFileName(request);
    if (chosen.isEmpty())
        return;
    // A bare file name is resolved against the base directory; an absolute path passes through
    // unchanged.
    openPacket(QDir(m_state.BaseDir).absoluteFilePath(chosen));
}

// Returns nothing, because each branch tells the user of its own failures. A caller that must know
// whether the packet was good clears m_packetTaken before the call and looks at it afterwards.
void SessionCommands::openPacket(const QString& packet) {
    switch (recognisePacket(packet)) {
    case PacketKind::Omen:
        openOmenPacket(packet);
        break;
    case PacketKind::Qwk:
        openQwkPacket(packet);
        break;
    case PacketKind::Unknown:
        m_desktop.messageBox(unrecognisedPacketText(QDir::toNativeSeparators(packet)),
                             MsgIcon::Stop, MsgButtons::Ok,
                             QStringLiteral("Tunnistamaton viestipaketti "));
        break;
    }
}

// The refusals come before placePacket(), so a packet that is refused or not recognised is never
// copied into the download directory.
void SessionCommands::openPacketFile(const QString& packetPath) {
    // A relative path is resolved against the working directory here, not against the base
    // directory as in openNewPacket(), and the messages show it in full.
    const QString given = QDir::toNativeSeparators(QFileInfo(packetPath).absoluteFilePath());
    if (readerOpen()) {
        m_desktop.messageBox(QStringLiteral("Lukuikkuna on auki, joten viestipakettia ei voi nyt "
                                            "avata:\n") +
                                 given +
                                 QStringLiteral("\n\nAvaa paketti uudelleen, kun olet sulkenut "
                                                "lukuikkunan."),
                             MsgIcon::Exclamation);
        return;
    }
    // A command that waits (hourglass) or asks (a modal window) would find
    // its session changed under it.
    if (QApplication::activeModalWidget() || QApplication::overrideCursor()) {
        m_desktop.messageBox(QStringLiteral("Palvexissa on kesken toinen toiminto, joten "
                                            "viestipakettia ei voi nyt avata:\n") +
                                 given +
                                 QStringLiteral("\n\nAvaa paketti uudelleen, kun toiminto on "
                                                "päättynyt."),
                             MsgIcon::Exclamation);
        return;
    }
    if (!QFileInfo(packetPath).isFile()) {
        m_desktop.messageBox(QStringLiteral("Viestipakettia ") + given +
                                 QStringLiteral(" ei löytynyt."),
                             MsgIcon::Stop);
        return;
    }
    if (recognisePacket(given) == PacketKind::Unknown) {
        openPacket(given); // the message of an unrecognised packet
        return;
    }
    const PacketPlacement placed = placePacket(packetPath, m_state.User.downloadDir);
    switch (placed.outcome) {
    case PacketPlacement::Outcome::Failed:
        m_desktop.messageBox(placed.error, MsgIcon::Stop);
        return;
    // After YES the opening goes on with placed.path, the file already in the download directory,
    // and not with the packet named in the call.
    case PacketPlacement::Outcome::NameTaken:
        if (m_desktop.messageBox(
                QStringLiteral("Lataushakemistossa on jo toinen samanniminen tiedosto:\n") +
                    QDir::toNativeSeparators(placed.path) +
                    QStringLiteral("\n\nSitä ei korvata. Vastaa YES, jos haluat avata "
                                   "lataushakemistossa jo olevan paketin, tai NO, jos et halua "
                                   "avata kumpaakaan."),
                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        break;
    case PacketPlacement::Outcome::InPlace:
    case PacketPlacement::Outcome::Copied:
    case PacketPlacement::Outcome::SameThere:
        break;
    }
    // Cleared here and set by the Omen or QWK branch once the packet has given what a session
    // needs. If unpacking a Copied packet fails, the flag stays false and the copy is deleted; if
    // the user leaves the QWK conversion, the flag is already true and the copy stays. With the
    // other outcomes the file was there before this call, so it is never deleted.
    m_packetTaken = false;
    openPacket(QFileInfo(placed.path).absoluteFilePath());
    // A file that was no packet after all leaves no copy behind.
    if (placed.outcome == PacketPlacement::Outcome::Copied && !m_packetTaken)
        deleteFile(placed.path);
}

void SessionCommands::openOmenPacket(const QString& packet) {
    const QString base = m_state.BaseDir;
    // The session id is settled before anything is unpacked, because it decides which of the
    // unpacked files may be taken over.
    const QString id = omenSessionId(packet);
    const QString packetName = QFileInfo(packet).fileName();
    // The packet is unpacked into a work area of its own beside the sessions
    // (on the same disk, so that its files are moved, not copied): the
    // packet comes from strangers, and only the files of its own session may
    // reach the working directory. The work area goes when this ends.
    QTemporaryDir work(QDir(base).filePath(QStringLiteral(".palvex-purku-XXXXXX")));
    if (!work.isValid()) {
        m_desktop.messageBox(QStringLiteral("Purkuhakemistoa ei voitu luoda hakemistoon ") +
                                 QDir::toNativeSeparators(base) + QStringLiteral(": ") +
                                 work.errorString(),
                             MsgIcon::Stop);
        return;
    }
    if (!runUnpacker(packet, work.path()))
        return;
    const PacketTakeOver taken = takeOmenPacketFiles(work.path(), base, id, packetName);
    // The files left out are told in either case: joined to the error when the take-over failed,
    // or as a warning of their own when it succeeded. The user gets one box for them, not two.
    const QString leftOut = leftOutLine(packetName, id, taken.leftOut);
    if (!taken.error.isEmpty()) {
        m_desktop.messageBox(leftOut.isEmpty() ? taken.error
                                               : taken.error + QLatin1Char('\n') + leftOut,
                             MsgIcon::Stop);
        return;
    }
    if (!leftOut.isEmpty())
        m_desktop.messageBox(leftOut, MsgIcon::Exclamation);
    // Set only when the files have reached the base directory; a failure above leaves the flag as
    // it was.
    m_packetTaken = true;
    const SessionChoice unpacked = unpackedSession(id);
    using namespace SettingsNames;
    // Written before startReading() loads the settings file, so that its snapshot already holds
    // both values. A failed write is told, but does not stop the reading.
    if (!settingsFile(base).write(unpacked.bbsName,
                                  {{OmenUsed.name, BoolTrue}, {LastUsedMode.name, LastUsedOmen}}))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Exclamation);
    startReading(unpacked, false);
}

// Unlike an Omen packet, this one gives its session id only after unpacking, from the control
// file. The QWK directory is therefore also emptied on the two failures that can come before the
// conversion, so that no files of a refused packet are left there.
void SessionCommands::openQwkPacket(const QString& packet) {
    const QString base = m_state.BaseDir;
    const QString qwkDir = resolvePath(base, QwkDirectoryName);
    if (!directoryExists(qwkDir))
        makeDirectory(qwkDir);
    // Files of an earlier packet must not mix with this one's.
    emptyQwkDirectory(base);
    // messages.dat, the bulk of the packet, goes from the archive straight
    // into the conversion when it is small enough to hold in memory; the
    // other files are unpacked as they are.
    tools::HeldEntry messages{QwkMessagesFileName, {}};
    if (!runUnpacker(packet, qwkDir, &messages)) {
        emptyQwkDirectory(base);
        return;
    }
    // The control file is read once and kept here: the session id, the error text and the
    // conversion all take it from held. The bytes of messages are moved in, so messages is not to
    // be used after this.
    QwkPacketHeld held{readFoundFile(qwkDir, QwkControlFileName), std::move(messages.bytes)};
    const QString id = qwkSessionIdOf(*held.control);
    if (id.isEmpty()) {
        // An empty session id has two causes, which the message tells apart: the control file
        // names no BBS id, or it names one that makes no valid session id.
        const QString bbsId = qwkControlBbsIdOf(*held.control);
        emptyQwkDirectory(base);
        const QString found = bbsId.isEmpty()
                                  ? QStringLiteral(" ei löytynyt BBS:n tunnusta.")
                                  : QStringLiteral(" löytyi BBS:n tunnus \"") + bbsId +
                                        QStringLiteral("\", josta ei saada istunnolle kelvollista "
                                                       "tunnusta.");
        m_desktop.messageBox(QStringLiteral("QWK-paketin ") + QFileInfo(packet).fileName() +
                                 QStringLiteral(" tiedostosta ") + QwkControlFileName + found +
                                 QStringLiteral(" Pakettia ei voi avata."),
                             MsgIcon::Stop);
        return;
    }
    // From here on the packet counts as good, even if the conversion is then cancelled or fails.
    m_packetTaken = true;
    QWK2Omen conversion(m_state, id, m_desktop, &m_main);
    // The conversion must have the held files before exec() runs it; held has been moved from and
    // is not read again.
    conversion.setHeld(std::move(held));
    if (conversion.exec() != QDialog::Accepted)
        return;
    // The conversion has written QWKUsed and LastUsedMode into the BBS's
    // section: the replies go as QWK, in a packet the BBSID names. The name
    // is the one it has just written into the SYSTEM file, and one reading
    // of the settings and of the INFO file it wrote serves the rest.
    const SessionChoice unpacked{id, QString::fromLatin1(conversion.outcome().bbsName),
                                 systemFilePath(base, id)};
    // Loaded after the conversion, since a snapshot taken earlier would lack what it wrote into
    // the settings.
    const IniSnapshot ini = settingsFile(base).load();
    QByteArray info = readInfoFile(base, id);
    // Replies that cannot be sent are only warned about; the session opens for reading all the
    // same. The check comes before info is moved into startReading().
    const QString unsendable = unsendableRepliesReason(ini, info, unpacked.bbsName);
    if (!unsendable.isEmpty())
        m_desktop.messageBox(unsendable, MsgIcon::Exclamation);
    startReading(unpacked, true, &ini, std::move(info));
}

} // namespace palvex
