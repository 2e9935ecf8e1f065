#pragma once

#include <QDialog>

#include <functional>

class QListWidget;

namespace palvex {

class Desktop;
class PasswordStore;
struct ProgramState;

// Opens a downloaded packet as "&Avaa uusi paketti" opens a chosen file.
using OpenPacket = std::function<void(const QString& packetPath)>;

// "&Hae ja lähetä posti": the QWK BBSes, the call and its connection
// settings. One call sends the BBS's reply packet from the upload directory,
// fetches the new packet into the download directory and offers to open it.
class MailExchangeWindow : public QDialog {
    Q_OBJECT
public:
    MailExchangeWindow(ProgramState& state, Desktop& desktop, PasswordStore& passwords,
                       const QStringList& bbsNames, QWidget* parent = nullptr);

    // The packet the user chose to open once the window has closed.
    const QString& packetToOpen() const { return m_packetToOpen; }
    // The server's response time-out (tests shorten it).
    void setResponseTimeout(int seconds) { m_responseTimeout = seconds; }

private:
    QString chosenBbs() const;
    void call();
    bool editSettings(const QString& bbsName);

    ProgramState& m_state;
    Desktop& m_desktop;
    PasswordStore& m_passwords;
    QStringList m_bbsNames;
    QListWidget* m_list = nullptr;
    QString m_packetToOpen;
    int m_responseTimeout;
};

// The command of the main window: shows the window for the QWK BBSes (OMEN
// BBSes are not offered it) and opens the fetched packet when the user
// chose so. Without a store the desktop's keyring is used.
void runMailExchange(ProgramState& state, Desktop& desktop, QWidget* parent,
                     const OpenPacket& openPacket, PasswordStore* passwords = nullptr);

} // namespace palvex
