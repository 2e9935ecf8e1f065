#pragma once

#include "platform/FileResult.h"

#include <QString>

#include <memory>

namespace palvex {

// Where the passwords of the BBS connections are kept: the desktop's
// keyring, never the settings file. Tests put a store of their own in its
// place.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    struct [[nodiscard]] Lookup {
        enum class Outcome { Found, Missing, NoKeyring, Failed };
        Outcome outcome = Outcome::Missing;
        QString password; // when Found
        QString error;    // the keyring's own words, when Failed
    };
    virtual Lookup read(const QString& account) = 0;
    // False and a message when the keyring did not take it; with no keyring
    // the password is asked at every call.
    virtual FileResult store(const QString& account, const QString& password) = 0;
    virtual FileResult forget(const QString& account) = 0;
};

// The desktop's keyring through QtKeychain: the Secret Service on a Linux
// desktop, the credential store on Windows. Its code is in the transfer
// module; without the module every call fails with the message why. Each
// call waits for the keyring (it may ask the user to unlock it) with the
// event loop running.
class KeychainPasswordStore : public PasswordStore {
public:
    explicit KeychainPasswordStore(QString service = QStringLiteral("Palvex"));
    Lookup read(const QString& account) override;
    FileResult store(const QString& account, const QString& password) override;
    FileResult forget(const QString& account) override;

private:
    PasswordStore* keyring(QString* error);

    QString m_service;
    std::unique_ptr<PasswordStore> m_keyring;
};

} // namespace palvex
