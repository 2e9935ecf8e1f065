#pragma once

#include "packet/SessionList.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace palvex {

class Desktop;
class Mainform;
class OpenSession;
class Sessions;
struct ProgramState;

// The session commands of the "&Tiedostot" and "&Alustukset" menus: read
// the messages of a session, open a new packet, delete a session and choose
// the character set of a BBS. Each command sets the current session in the
// program-wide state and clears it when it ends; reading keeps it while the
// reader window is open.
class SessionCommands : public QObject {
    Q_OBJECT
public:
    SessionCommands(Mainform& main, ProgramState& state, Desktop& desktop);
    ~SessionCommands() override;

    void readMessages();  // "&Lue viestit"
    void openNewPacket(); // "&Avaa uusi paketti"
    void deleteSession(); // "&Tuhoa istunto"
    void chooseCharset(); // "AS&CII-määritykset"

    // Picks a session for another command and makes it current; false when
    // none was chosen or none is open (the user told).
    bool chooseSession(const QString& prompt);
    // A packet named on the command line or handed over by a later start:
    // opened as "&Avaa uusi paketti" opens the chosen file, from the
    // download directory. Refused while the reader or another command runs.
    void openPacketFile(const QString& packetPath);

    // True while a reader window is open on the current session.
    bool readerOpen() const;

signals:
    // The reader window opened or closed.
    void readerOpenChanged(bool open);

private:
    // Fills the list and shows the picker; false when nothing was chosen.
    bool pickSession(const QString& prompt, const QString& missingMessage,
                     const QString& editText = QStringLiteral("Hiiri tai nuolinäppäin"));
    // Asks the character set with Skandit and writes CharSet.
    void askCharset();
    // The rest of reading once SessionId is set: character set, index,
    // areas, and the reader window.
    void startReading(bool fromPacket);
    void openPacket(const QString& packetPath);
    void openOmenPacket(const QString& packetPath);
    void openQwkPacket(const QString& packetPath);
    // Unpacks the packet into targetDir with the user's unpacker.
    bool runUnpacker(const QString& packet, const QString& targetDir);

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
