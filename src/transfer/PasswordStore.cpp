#include "PasswordStore.h"

#include "TransferModule.h"

namespace palvex {

KeychainPasswordStore::KeychainPasswordStore(QString service) : m_service(std::move(service)) {}

// The keyring's code is in the transfer module; the store is made at its
// first use, so that a window that never asks for a password loads nothing.
PasswordStore* KeychainPasswordStore::keyring(QString* error) {
    if (!m_keyring) {
        const TransferModuleLoad load = loadTransferModule();
        if (!load.module) {
            *error = load.error;
            return nullptr;
        }
        m_keyring = load.module->keyring(m_service);
    }
    return m_keyring.get();
}

PasswordStore::Lookup KeychainPasswordStore::read(const QString& account) {
    QString error;
    if (PasswordStore* store = keyring(&error))
        return store->read(account);
    Lookup result;
    result.outcome = Lookup::Outcome::Failed;
    result.error = error;
    return result;
}

FileResult KeychainPasswordStore::store(const QString& account, const QString& password) {
    QString error;
    if (PasswordStore* store = keyring(&error))
        return store->store(account, password);
    return {error};
}

FileResult KeychainPasswordStore::forget(const QString& account) {
    QString error;
    if (PasswordStore* store = keyring(&error))
        return store->forget(account);
    return {error};
}

} // namespace palvex
