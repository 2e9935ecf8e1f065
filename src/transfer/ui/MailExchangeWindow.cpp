/*
 * Lets the user pick a QWK BBS, exchanges mail with it and offers to open the packet that came.
 * call() is the main path: it reads the settings, has editSettings() complete them if needed, gets
 * the password, runs an ExchangeRunner under a TransferProgress window and reports the result. The
 * settings file is read anew where settings are needed, so what ConnectionDialog wrote takes
 * effect at once. The window does not open the packet itself: it keeps the path, and
 * runMailExchange() passes it on after the window has closed.
 */
#include "MailExchangeWindow.h"

#include "ConnectionDialog.h"
#include "TransferProgress.h"

#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"
#include "transfer/ConnectionSettings.h"
#include "transfer/MailExchange.h"
#include "transfer/PasswordStore.h"
#include "transfer/TransferModule.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What the call did, a line a step.
QString reportOf(const ExchangeResult& result, bool& failed) {
    // Steps that were not tried add no line, so the report can be empty: a packet fetched with no
    // reply to send gives none, and call() then shows just its own question.
    QStringList lines;
    failed = false;
    if (result.replyTried) {
        if (result.upload.ok()) {
            lines << QStringLiteral("Vastauspaketti lähetettiin.");
            if (!result.sentTo.isEmpty())
                lines << QStringLiteral("Se on nyt tiedostossa ") + shown(result.sentTo) +
                             QLatin1Char('.');
        } else {
            lines << result.upload.message
                  << QStringLiteral("Vastauspaketti jäi lähettämättä, eikä postia haettu.");
            failed = true;
        }
    }
    if (!result.fileError.isEmpty()) {
        lines << result.fileError;
        failed = true;
    }
    if (result.packetTried && !result.download.ok()) {
        lines << result.download.message;
        // Finding nothing new is told to the user but is no failure. The left operand keeps a
        // failure noted earlier, such as a file error, from being lost.
        failed = failed || result.download.outcome != TransferResult::Outcome::NothingNew;
    }
    const auto refusedLogin = TransferResult::Outcome::LoginFailed;
    // Either step can meet the refused login, so the hint is added once, after the messages of
    // both.
    if (result.upload.outcome == refusedLogin || result.download.outcome == refusedLogin)
        lines << QStringLiteral("Tarkista käyttäjätunnus ja salasana kohdasta Yhteysasetukset.");
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace

MailExchangeWindow::MailExchangeWindow(ProgramState& state, Desktop& desktop,
                                       PasswordStore& passwords, const QStringList& bbsNames,
                                       QWidget* parent)
    : QDialog(parent), m_state(state), m_desktop(desktop), m_passwords(passwords),
      m_bbsNames(bbsNames), m_responseTimeout(FtpTransfer::DefaultResponseTimeoutSeconds) {
    setObjectName(QStringLiteral("HaeLahetaPosti"));
    setWindowTitle(QStringLiteral("Hae ja lähetä posti"));
    auto column = new QVBoxLayout(this);
    auto caption = new QLabel(QStringLiteral("&BBS:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("BbsList"));
    caption->setBuddy(m_list);
    const IniSnapshot ini = settingsFile(m_state.BaseDir).load();
    // Adds one row for each name, in the order of m_bbsNames. chosenBbs() maps a row back to its
    // name by index, so sorting or filtering the list alone would call the wrong BBS. The row's
    // text cannot serve for that: it holds the name as shown, with the server after it.
    for (const QString& name : m_bbsNames) {
        const ConnectionSettings c = readConnection(ini, name);
        const QString server =
            c.host.isEmpty() ? QStringLiteral("(ei yhteysasetuksia)") : c.shownServer();
        m_list->addItem(shownBbsName(storedCharset(ini, name), name) + QStringLiteral("  —  ") +
                        server);
    }
    m_list->setCurrentRow(0);
    column->addWidget(caption);
    column->addWidget(m_list);

    // Buttons with ActionRole do not close the dialog, so after a call that opens no packet the
    // window stays for another one.
    auto buttons = new QDialogButtonBox(this);
    auto callButton =
        buttons->addButton(QStringLiteral("&Hae ja lähetä"), QDialogButtonBox::ActionRole);
    callButton->setObjectName(QStringLiteral("Call"));
    callButton->setDefault(true);
    auto settingsButton =
        buttons->addButton(QStringLiteral("&Yhteysasetukset"), QDialogButtonBox::ActionRole);
    settingsButton->setObjectName(QStringLiteral("Settings"));
    auto closeButton = buttons->addButton(QStringLiteral("&Sulje"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("Close"));
    // The windows of a command open once its click has been handled: an
    // access key clicks in a timer's call, where a window's own timers
    // would not run.
    connect(callButton, &QPushButton::clicked, this, &MailExchangeWindow::call,
            Qt::QueuedConnection);
    connect(
        settingsButton, &QPushButton::clicked, this,
        [this] {
            if (!chosenBbs().isEmpty())
                editSettings(chosenBbs());
        },
        Qt::QueuedConnection);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &MailExchangeWindow::call);
    column->addWidget(buttons);
    m_list->setFocus();
}

// Gives an empty string when no row is current, as currentRow() is then -1; both users of this
// test for it.
QString MailExchangeWindow::chosenBbs() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < m_bbsNames.size() ? m_bbsNames.at(row) : QString();
}

// Returns true when the settings were stored. The row's text is then rebuilt, because it shows the
// server, which may have changed. The dialog is modal, so the user cannot have moved to another
// row meanwhile.
bool MailExchangeWindow::editSettings(const QString& bbsName) {
    ConnectionDialog dialog(m_state.BaseDir, bbsName, m_desktop, m_passwords, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int row = m_list->currentRow();
    if (QListWidgetItem* item = m_list->item(row)) {
        const IniSnapshot ini = settingsFile(m_state.BaseDir).load();
        item->setText(shownBbsName(storedCharset(ini, bbsName), bbsName) + QStringLiteral("  —  ") +
                      dialog.settings().shownServer());
    }
    return true;
}

// Makes one call to the chosen BBS. Each early return, such as a cancelled dialog or a refused
// certificate, leaves this window open with the list as it was.
void MailExchangeWindow::call() {
    const QString bbsName = chosenBbs();
    if (bbsName.isEmpty())
        return;
    ConnectionSettings connection = readConnection(settingsFile(m_state.BaseDir).load(), bbsName);
    // With incomplete settings the dialog comes first. It closes as accepted only after its own
    // check with connectionError() and a successful write, so the settings read again here can be
    // used without a second check.
    if (!connectionError(connection).isEmpty()) {
        if (!editSettings(bbsName))
            return;
        connection = readConnection(settingsFile(m_state.BaseDir).load(), bbsName);
    }

    // Read after the settings are complete, since they give the account name. Any outcome but
    // Found leads to the question, a failed read included. The typed password is used for this
    // call and not stored.
    const PasswordStore::Lookup stored = m_passwords.read(connection.passwordAccount());
    QString password = stored.password;
    if (stored.outcome != PasswordStore::Lookup::Outcome::Found) {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("Salasana"));
        ask.setWindowTitle(QStringLiteral("Salasana"));
        ask.setLabelText(QStringLiteral("Käyttäjän ") + connection.user +
                         QStringLiteral(" salasana palvelimelle ") + connection.shownServer() +
                         QLatin1Char(':'));
        ask.setTextEchoMode(QLineEdit::Password);
        if (ask.exec() != QDialog::Accepted)
            return;
        password = ask.textValue();
    }

    // One round is one attempt. All paths return except an accepted certificate, which goes round
    // again: the first round ends with the offer, the user says yes, and the second makes a new
    // plan and a new runner with the key in its connection. The password is kept between rounds,
    // so it is not asked for twice.
    for (;;) {
        ExchangeRunner runner(
            connection, password,
            planExchange(connection, m_state.User.uploadDir, m_state.User.downloadDir));
        runner.setResponseTimeout(m_responseTimeout);
        // Declared after the runner, to which it holds a reference, so it is destroyed first.
        // runToEnd() returns when the exchange has ended, and the result is read after that.
        TransferProgress progress(runner, connection.shownServer(), this);
        progress.runToEnd();
        const ExchangeResult& result = runner.result();
        if (result.certificateOffered()) {
            // Sending comes before fetching, so when a reply was tried the offer is in the
            // upload's result, otherwise in the download's.
            const TransferResult& offer = result.replyTried ? result.upload : result.download;
            if (m_desktop.messageBox(offer.message +
                                         QStringLiteral("\n\nTarkista sormenjälki BBS:n "
                                                        "ylläpitäjältä. Hyväksytäänkö varmenne? "
                                                        "Hyväksytty varmenne muistetaan, ja jos "
                                                        "se myöhemmin vaihtuu, yhteys "
                                                        "katkaistaan."),
                                     MsgIcon::Question, MsgButtons::YesNo, QString(),
                                     MsgAnswer::No) != MsgAnswer::Yes)
                return;
            connection.pinnedKey = offer.offeredKey;
            connection.pinnedFingerprint = offer.offeredFingerprint;
            // The key is stored before the next attempt. If the write fails the call ends here, so
            // no connection is made with a key the program would not remember.
            IniFile ini = settingsFile(m_state.BaseDir);
            if (!writeConnection(ini, bbsName, connection)) {
                m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
                return;
            }
            continue;
        }
        bool failed = false;
        const QString report = reportOf(result, failed);
        // A fetched packet puts report and question in one box: after a sent reply the user reads
        // that it went, then a blank line, then where the packet is and whether to open it.
        if (!result.packet.isEmpty()) {
            const QString question =
                (report.isEmpty() ? QString() : report + QStringLiteral("\n\n")) +
                QStringLiteral("Uusi paketti haettiin tiedostoon ") + shown(result.packet) +
                QStringLiteral(".\n\nAvataanko se nyt?");
            if (m_desktop.messageBox(question, MsgIcon::Question, MsgButtons::YesNo) ==
                MsgAnswer::Yes) {
                // accept() just closes this window; the stored path is what tells
                // runMailExchange() to open the packet.
                m_packetToOpen = result.packet;
                accept();
            }
            return;
        }
        m_desktop.messageBox(report, failed ? MsgIcon::Exclamation : MsgIcon::Information);
        return;
    }
}

// Checks what would make the window useless, no QWK BBS or no transfer module, and explains it in
// a message instead. The window therefore has at least one row when it is shown.
void runMailExchange(ProgramState& state, Desktop& desktop, QWidget* parent,
                     const OpenPacket& openPacket, PasswordStore* passwords) {
    const QStringList names = qwkBbsNames(settingsFile(state.BaseDir).load());
    if (names.isEmpty()) {
        desktop.messageBox(QStringLiteral("Postia voi hakea ja lähettää vain QWK-BBS:lle, ja "
                                          "QWK-pakettia ei ole vielä avattu yhdeltäkään BBS:ltä. "
                                          "Hae ensimmäinen paketti pääteohjelmalla ja avaa se "
                                          "kohdasta Avaa uusi paketti."),
                           MsgIcon::Information);
        return;
    }
    // Without the transfer module no call could be made: said before the window.
    const TransferModuleLoad transfers = loadTransferModule();
    if (!transfers.module) {
        desktop.messageBox(transfers.error, MsgIcon::Exclamation);
        return;
    }
    // Declared before the window, which keeps a reference to its password store, so the store
    // outlives it.
    KeychainPasswordStore keyring;
    MailExchangeWindow window(state, desktop, passwords ? *passwords : keyring, names, parent);
    window.exec();
    // Opened after exec() has returned, so the packet does not open underneath a modal window. An
    // empty path means that the user chose none.
    if (!window.packetToOpen().isEmpty())
        openPacket(window.packetToOpen());
}

} // namespace palvex
