#pragma once

#include "ConnectionSettings.h"

#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

namespace palvex {

// The outcome of one transfer. A transfer counts as Done only when the
// server confirmed the whole file.
struct [[nodiscard]] TransferResult {
    enum class Outcome {
        Done,
        NothingNew,         // the server made no packet: no new messages
        ServerBusy,         // the packet is being made, or its making timed out
        LoginFailed,        // user name or password refused
        Refused,            // the server would not take or give the file
        ConnectionLost,     // the connection broke off in the middle
        Cancelled,          // the user stopped it
        UnknownCertificate, // a certificate no authority vouches for, not yet accepted
        ChangedCertificate, // not the certificate accepted earlier
        Failed,             // anything else; message says what
    };
    Outcome outcome = Outcome::Failed;
    QString message; // Finnish, for the user; empty when Done
    // With UnknownCertificate: the key to pin once the user accepts it and
    // the certificate's SHA-256 fingerprint to show.
    QString offeredKey;
    QString offeredFingerprint;

    bool ok() const { return outcome == Outcome::Done; }
};

// Bytes moved so far and the whole size (0 when the server did not say).
using TransferProgressFn = std::function<void(qint64 done, qint64 total)>;

// One BBS's FTP server through libcurl (in the transfer module, loaded at
// the first call; without it a call fails with the message why). Every
// call is one connection and blocks until it ends: it runs on a worker
// thread. The password goes to the server and nowhere else; nothing is
// logged.
//
// TLS is explicit (AUTH TLS) on the control and the data connection. A
// certificate that verifies against the system's authorities is taken; a
// self-signed one is refused with UnknownCertificate until its key is
// pinned (ConnectionSettings::pinnedKey); with a pinned key only that key is
// taken, and any other is refused before the password is sent.
class FtpTransfer {
public:
    FtpTransfer(ConnectionSettings connection, QString password);

    // The server may take its QWK time-out (600 s by default) to make the
    // packet before answering a fetch: the wait for an answer is longer.
    static constexpr int DefaultResponseTimeoutSeconds = 900;
    void setResponseTimeout(int seconds) { m_responseTimeout = seconds; }

    // Downloads remoteName into out. NothingNew when the server answers 550.
    TransferResult download(const QString& remoteName, QIODevice& out,
                            const TransferProgressFn& progress, const std::atomic<bool>& cancel);
    // Uploads the whole of in as remoteName.
    TransferResult upload(QIODevice& in, const QString& remoteName,
                          const TransferProgressFn& progress, const std::atomic<bool>& cancel);

private:
    ConnectionSettings m_connection;
    QString m_password;
    int m_responseTimeout = DefaultResponseTimeoutSeconds;
};

} // namespace palvex
