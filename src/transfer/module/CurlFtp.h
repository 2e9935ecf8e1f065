#pragma once

#include "transfer/TransferModule.h"

namespace palvex {

// One BBS's FTP server through libcurl; see FtpTransfer.
class CurlFtp : public FtpCalls {
public:
    CurlFtp(ConnectionSettings connection, QString shownServer, QString password,
            int responseTimeout);

    TransferResult download(const QString& remoteName, QIODevice& out,
                            const TransferProgressFn& progress,
                            const std::atomic<bool>& cancel) override;
    TransferResult upload(QIODevice& in, const QString& remoteName,
                          const TransferProgressFn& progress,
                          const std::atomic<bool>& cancel) override;

    // The state of one call, shared with libcurl's callbacks.
    struct Call;

private:
    TransferResult run(Call& call);
    // After a certificate failed to verify: its key and fingerprint.
    TransferResult offerCertificate();

    ConnectionSettings m_connection;
    QString m_shownServer;
    QString m_password;
    int m_responseTimeout;
};

} // namespace palvex
