#pragma once

#include "packet/SessionList.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace palvex {

namespace tools {
struct HeldEntry;
}

class Desktop;
class IniSnapshot;
class Mainform;
class OpenSession;
class Sessions;
struct CharsetFlags;
struct ProgramState;

// The session commands of the "&Tiedostot" and "&Alustukset" menus: read
// the messages of a session, open a new packet, delete a session and choose
// the character set of a BBS. Each command carries the session it was given
// as its own values; reading hands them to the OpenSession that the reader
// and its windows share while the reader window is open.
class SessionCommands : public QObject {
    Q_OBJECT
public:
    SessionCommands(Mainform& main, ProgramState& state, Desktop& desktop);
    ~SessionCommands() override;

    void readMessages();  // "&Lue viestit"
    void openNewPacket(); // "&Avaa uusi paketti"
    void deleteSession(); // "&Tuhoa istunto"
    void chooseCharset(); // "AS&CII-määritykset"

    // Picks a session for another command; no value when none was chosen
    // or none is open (the user told).
    std::optional<SessionChoice> chooseSession(const QString& prompt);
    // A packet named on the command line or handed over by a later start:
    // opened as "&Avaa uusi paketti" opens the chosen file, from the
    // download directory. Refused while the reader or another command runs.
    void openPacketFile(const QString& packetPath);

    // True while a reader window is open on the current session.
    bool readerOpen() const;
    // The session the reader is open on; null while no reader is open.
    const OpenSession* openSession() const { return m_session.get(); }

signals:
    // The reader window opened or closed.
    void readerOpenChanged(bool open);

private:
    // Fills the list and shows the picker; no value when nothing was chosen.
    std::optional<SessionChoice>
    pickSession(const QString& prompt, const QString& missingMessage,
                const QString& editText = QStringLiteral("Hiiri tai nuolinäppäin"));
    // Asks the character set of bbsName with Skandit, starting from shown,
    // and writes CharSet; the value is the set chosen.
    CharsetFlags askCharset(const CharsetFlags& shown, const QString& bbsName);
    // The rest of reading a chosen session: character set, index, areas,
    // and the reader window. qwkMode: the session comes from a QWK packet
    // opened just now.
    // An opening that has just read the settings file and the session's
    // INFO file hands them on in known and infoFile.
    void startReading(const SessionChoice& chosen, bool qwkMode, const IniSnapshot* known = nullptr,
                      std::optional<QByteArray> infoFile = std::nullopt);
    // The session a packet has just given its files.
    SessionChoice unpackedSession(const QString& sessionId) const;
    void openPacket(const QString& packetPath);
    void openOmenPacket(const QString& packetPath);
    void openQwkPacket(const QString& packetPath);
    // Unpacks the packet into targetDir with the user's unpacker. Our own,
    // run in this process, keeps the entry held names in memory in place of
    // its file; another unpacker writes every file.
    bool runUnpacker(const QString& packet, const QString& targetDir,
                     tools::HeldEntry* held = nullptr);

    Mainform& m_main;
    ProgramState& m_state;
    Desktop& m_desktop;
    QList<SessionEntry> m_sessions;
    Sessions* m_picker = nullptr;
    QPointer<QWidget> m_reader;
    // The files of the session being read, shared by the reader and the
    // windows it opens; held while the reader is open.
    std::unique_ptr<OpenSession> m_session;
    // The packet being opened has given a session its files.
    bool m_packetTaken = false;
};

} // namespace palvex
