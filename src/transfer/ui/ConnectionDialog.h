#pragma once

#include "transfer/ConnectionSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace palvex {

class Desktop;
class PasswordStore;

// "&Yhteysasetukset": how Palvex reaches a BBS's FTP server. The settings go
// to the BBS's section of PALVEX.INI; the password only to the keyring.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(const QString& baseDir, const QString& bbsName, Desktop& desktop,
                     PasswordStore& passwords, QWidget* parent = nullptr);

    // The settings as stored by the last accept.
    const ConnectionSettings& settings() const { return m_settings; }

    void accept() override;

private:
    ConnectionSettings entered() const;

    QString m_baseDir;
    QString m_bbsName;
    Desktop& m_desktop;
    PasswordStore& m_passwords;
    ConnectionSettings m_settings;
    QComboBox* m_protocol = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_bbsId = nullptr;
    QLineEdit* m_packetName = nullptr;
    QLineEdit* m_replyName = nullptr;
    QCheckBox* m_forgetCertificate = nullptr;
};

} // namespace palvex
