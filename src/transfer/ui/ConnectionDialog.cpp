/*
 * Shows and edits the connection settings of one BBS. The constructor loads them from the settings
 * file into m_settings and fills the fields; entered() builds a changed copy from the fields, and
 * accept() checks that copy, writes it and then makes it the new m_settings. The password goes
 * another way: it is not filled into its field, and a newly typed one is handed to the password
 * store after the settings have been written.
 */
#include "ConnectionDialog.h"

#include "packet/Charsets.h"
#include "platform/Desktop.h"
#include "transfer/PasswordStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace palvex {

namespace {

// Makes a line edit owned by its parent, with an object name by which code can find it whatever
// its caption says.
QLineEdit* field(QWidget* parent, const char* name, const QString& text) {
    auto edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

ConnectionDialog::ConnectionDialog(const QString& baseDir, const QString& bbsName, Desktop& desktop,
                                   PasswordStore& passwords, QWidget* parent)
    : QDialog(parent), m_baseDir(baseDir), m_bbsName(bbsName), m_desktop(desktop),
      m_passwords(passwords) {
    setObjectName(QStringLiteral("Yhteysasetukset"));
    const IniSnapshot ini = settingsFile(baseDir).load();
    m_settings = readConnection(ini, bbsName);
    setWindowTitle(QStringLiteral("Yhteysasetukset: ") +
                   shownBbsName(storedCharset(ini, bbsName), bbsName));

    auto form = new QFormLayout;
    m_protocol = new QComboBox(this);
    m_protocol->setObjectName(QStringLiteral("Protocol"));
    m_protocol->addItems({QStringLiteral("FTP ja TLS (suojattu)"), QStringLiteral("FTP")});
    // Row 0 is TLS and row 1 plain FTP. entered() reads the choice back by index, so a new order
    // of the items must be changed there too.
    m_protocol->setCurrentIndex(m_settings.tls ? 0 : 1);
    m_host = field(this, "Host", m_settings.host);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("Port"));
    m_port->setRange(1, 65535);
    m_port->setValue(m_settings.port);
    m_user = field(this, "User", m_settings.user);
    m_password = field(this, "Password", QString());
    m_password->setEchoMode(QLineEdit::Password);
    // The password is read just to learn whether there is one; the placeholder tells the outcome
    // and the field stays empty. A missing entry and a failed read both leave the placeholder
    // blank.
    const PasswordStore::Lookup stored = m_passwords.read(m_settings.passwordAccount());
    m_password->setPlaceholderText(stored.outcome == PasswordStore::Lookup::Outcome::Found
                                       ? QStringLiteral("(tallessa avainrenkaassa)")
                                   : stored.outcome == PasswordStore::Lookup::Outcome::NoKeyring
                                       ? QStringLiteral("(ei avainrengasta: kysytään joka kerta)")
                                       : QString());
    m_bbsId = field(this, "BbsId", m_settings.bbsId);
    m_bbsId->setMaxLength(8);
    m_packetName = field(this, "PacketName", m_settings.packetName);
    // A placeholder is a hint and not a value: with the field left empty, entered() stores an
    // empty name. The same holds for the reply name below.
    m_packetName->setPlaceholderText(QStringLiteral("<tunnus>.qwk"));
    m_replyName = field(this, "ReplyName", m_settings.replyName);
    m_replyName->setPlaceholderText(QStringLiteral("<tunnus>.rep"));

    // The buddy makes the caption's access key move the focus to the widget, as a QLabel cannot
    // take it itself.
    const auto row = [&](const QString& caption, QWidget* widget) {
        auto label = new QLabel(caption, this);
        label->setBuddy(widget);
        form->addRow(label, widget);
    };
    row(QStringLiteral("&Yhteys:"), m_protocol);
    row(QStringLiteral("&Palvelin:"), m_host);
    row(QStringLiteral("P&ortti:"), m_port);
    row(QStringLiteral("&Käyttäjätunnus:"), m_user);
    row(QStringLiteral("&Salasana:"), m_password);
    row(QStringLiteral("&QWK-tunnus:"), m_bbsId);
    row(QStringLiteral("&Haettava paketti:"), m_packetName);
    row(QStringLiteral("&Lähetettävä paketti:"), m_replyName);

    auto column = new QVBoxLayout(this);
    column->addLayout(form);
    // Made even when no certificate has been accepted, because entered() reads the box in either
    // case. Hidden and unchecked it has no effect.
    m_forgetCertificate = new QCheckBox(QStringLiteral("&Unohda hyväksytty varmenne"), this);
    m_forgetCertificate->setObjectName(QStringLiteral("ForgetCertificate"));
    if (!m_settings.pinnedKey.isEmpty()) {
        auto pinned = new QLabel(QStringLiteral("Hyväksytty varmenne (SHA-256):\n") +
                                     m_settings.pinnedFingerprint,
                                 this);
        pinned->setObjectName(QStringLiteral("PinnedCertificate"));
        pinned->setWordWrap(true);
        column->addWidget(pinned);
        column->addWidget(m_forgetCertificate);
    } else {
        m_forgetCertificate->hide();
    }
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Peruuta"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    m_host->setFocus();
}

// Starts from a copy of m_settings so that values without a field here, such as the accepted key,
// carry over. m_settings itself stays as it was, which lets the comparison below see what the user
// changed.
ConnectionSettings ConnectionDialog::entered() const {
    ConnectionSettings c = m_settings;
    c.tls = m_protocol->currentIndex() == 0;
    c.host = m_host->text().trimmed();
    c.port = m_port->value();
    c.user = m_user->text().trimmed();
    c.bbsId = m_bbsId->text().trimmed().toUpper();
    c.packetName = m_packetName->text().trimmed();
    c.replyName = m_replyName->text().trimmed();
    // A key accepted for another server or way of calling stands for nothing.
    if (m_forgetCertificate->isChecked() ||
        c.host.compare(m_settings.host, Qt::CaseInsensitive) != 0 || c.port != m_settings.port ||
        !c.tls) {
        // Key and fingerprint are cleared together, as the dialog shows the fingerprint when there
        // is a key. Changing the port from 21 to 2121 drops them; changing just the letter case of
        // the host keeps them.
        c.pinnedKey.clear();
        c.pinnedFingerprint.clear();
    }
    return c;
}

// Returning before QDialog::accept() keeps the dialog open with all that was typed, so an invalid
// setting or a failed write can be corrected and tried again.
void ConnectionDialog::accept() {
    const ConnectionSettings c = entered();
    const QString error = connectionError(c);
    if (!error.isEmpty()) {
        m_desktop.messageBox(error, MsgIcon::Exclamation);
        return;
    }
    IniFile ini = settingsFile(m_baseDir);
    if (!writeConnection(ini, m_bbsName, c)) {
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
        return;
    }
    // Set after the write has succeeded, since settings() promises what is stored.
    m_settings = c;
    // An empty field means no change, not an empty password. The account name comes from the
    // settings just written. If the keyring refuses, the user is told but the dialog still closes
    // as accepted, because the settings are already in the file.
    if (!m_password->text().isEmpty()) {
        const FileResult stored = m_passwords.store(c.passwordAccount(), m_password->text());
        if (!stored.ok())
            m_desktop.messageBox(stored.error +
                                     QStringLiteral("\n\nSalasana kysytään jokaisella soitolla."),
                                 MsgIcon::Exclamation);
    }
    QDialog::accept();
}

} // namespace palvex
