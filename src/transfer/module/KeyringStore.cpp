/*
 * Reads, writes and deletes passwords in the desktop's keyring through QtKeychain, whose jobs run
 * asynchronously. The three methods follow one path: a job for the service name gets the account
 * as its key, finish() waits for it, and its error code is turned into a Lookup or a FileResult.
 */
#include "KeyringStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace palvex {

namespace {

// Runs a keyring job to its end.
void finish(QKeychain::Job& job) {
    // The callers keep their jobs on the stack, so a job must not delete itself when it ends.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Blocks the caller but goes on handling events, so other slots and timers can run before this
    // returns.
    loop.exec();
}

QString keyringFailure(const QKeychain::Job& job) {
    return QStringLiteral("Salasanaa ei voitu tallentaa avainrenkaaseen: ") + job.errorString();
}

} // namespace

KeyringStore::KeyringStore(QString service) : m_service(std::move(service)) {}

PasswordStore::Lookup KeyringStore::read(const QString& account) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(account);
    finish(job);
    Lookup result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.outcome = Lookup::Outcome::Found;
        result.password = job.textData();
        break;
    case QKeychain::EntryNotFound:
        result.outcome = Lookup::Outcome::Missing;
        break;
    // Kept apart from Failed so that the connection dialog can say the password will be asked for
    // at each call.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        result.outcome = Lookup::Outcome::NoKeyring;
        break;
    default:
        result.outcome = Lookup::Outcome::Failed;
        result.error = job.errorString();
        break;
    }
    return result;
}

FileResult KeyringStore::store(const QString& account, const QString& password) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(account);
    job.setTextData(password);
    finish(job);
    if (job.error() == QKeychain::NoError)
        return {};
    return {keyringFailure(job)};
}

FileResult KeyringStore::forget(const QString& account) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(account);
    finish(job);
    // An entry that was not there counts as forgotten: either way the account has no password
    // afterwards.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return {};
    return {QStringLiteral("Salasanaa ei voitu poistaa avainrenkaasta: ") + job.errorString()};
}

} // namespace palvex
