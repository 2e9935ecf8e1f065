/*
 * Forwards each download or upload to an FTP object that the transfer module makes anew for that
 * call, so the settings, password and response time-out are handed over as they stand when the
 * call starts. If the module can't be loaded, the loader's message becomes the result. The call
 * blocks until the module's object returns.
 */
#include "FtpTransfer.h"

#include "TransferModule.h"

namespace palvex {

FtpTransfer::FtpTransfer(ConnectionSettings connection, QString password)
    : m_connection(std::move(connection)), m_password(std::move(password)) {}

namespace {

template <class Call> TransferResult throughModule(const Call& call) {
    const TransferModuleLoad load = loadTransferModule();
    if (!load.module) {
        // The outcome keeps its default, Failed, so callers handle this like an ordinary failed
        // transfer.
        TransferResult result;
        result.message = load.error;
        return result;
    }
    return call(*load.module);
}

} // namespace

TransferResult FtpTransfer::download(const QString& remoteName, QIODevice& out,
                                     const TransferProgressFn& progress,
                                     const std::atomic<bool>& cancel) {
    return throughModule([&](TransferModule& module) {
        // The pointer from ftp() is a temporary that lives until the whole expression ends, which
        // keeps the object alive during the blocking call.
        return module.ftp(m_connection, m_connection.shownServer(), m_password, m_responseTimeout)
            ->download(remoteName, out, progress, cancel);
    });
}

TransferResult FtpTransfer::upload(QIODevice& in, const QString& remoteName,
                                   const TransferProgressFn& progress,
                                   const std::atomic<bool>& cancel) {
    return throughModule([&](TransferModule& module) {
        return module.ftp(m_connection, m_connection.shownServer(), m_password, m_responseTimeout)
            ->upload(in, remoteName, progress, cancel);
    });
}

} // namespace palvex
