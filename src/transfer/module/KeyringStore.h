#pragma once

#include "transfer/PasswordStore.h"

namespace palvex {

// The desktop's keyring through QtKeychain; see KeychainPasswordStore.
class KeyringStore : public PasswordStore {
public:
    explicit KeyringStore(QString service);
    Lookup read(const QString& account) override;
    FileResult store(const QString& account, const QString& password) override;
    FileResult forget(const QString& account) override;

private:
    QString m_service;
};

} // namespace palvex
