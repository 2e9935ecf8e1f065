#pragma once

#include "FtpTransfer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace palvex {

// The folder of the upload directory where sent reply packets are kept.
inline const QString SentPacketsFolder = QStringLiteral("lahetetyt");

// What one call does with the files of a BBS.
struct ExchangePlan {
    QString replyPacket; // <BBSID>.REP of the upload directory; empty: none to send
    QString sentFolder;  // where it goes once the server has it
    QString packetPath;  // the new packet's name in the download directory
    QString remoteReply;
    QString remotePacket;
};

// The reply packet is looked for in the upload directory itself only (its
// korvatut/ copies are never sent). The new packet takes <bbsid>.qwk, or,
// when an earlier packet that has not been opened stands there, the first
// free <bbsid>-<n>.qwk: both are kept.
ExchangePlan planExchange(const ConnectionSettings& connection, const QString& uploadDir,
                          const QString& downloadDir);

struct [[nodiscard]] ExchangeResult {
    // The upload, when there was a reply packet to send.
    bool replyTried = false;
    TransferResult upload;
    QString sentTo; // where the sent reply packet now is
    // The download; not tried when the upload failed.
    bool packetTried = false;
    TransferResult download;
    QString packet; // the downloaded packet, whole, under its name
    // A step after a transfer that failed (moving the sent reply packet,
    // putting the packet in place), or empty.
    QString fileError;

    // A new certificate stopped the call before anything moved.
    bool certificateOffered() const;
};

// The stages the progress shows.
enum class ExchangeStage { Sending, Fetching };

// Runs a plan: first the upload, and the reply packet moves to the sent
// folder only once the server confirmed all of it; then the download under
// a temporary name, forced onto the disk and renamed. A failed or cancelled
// step leaves no partial file under the packet's name and never removes the
// reply packet.
class MailExchange {
public:
    using Progress = std::function<void(ExchangeStage stage, qint64 done, qint64 total)>;

    MailExchange(FtpTransfer& transfer, std::atomic<bool>& cancel)
        : m_transfer(transfer), m_cancel(cancel) {}
    ExchangeResult run(const ExchangePlan& plan, const Progress& progress);

private:
    FtpTransfer& m_transfer;
    std::atomic<bool>& m_cancel;
};

// Runs one exchange on a worker thread and reports back on the thread that
// started it: the windows never wait for the network.
class ExchangeRunner : public QObject {
    Q_OBJECT
public:
    ExchangeRunner(ConnectionSettings connection, QString password, ExchangePlan plan,
                   QObject* parent = nullptr);
    ~ExchangeRunner() override;

    void setResponseTimeout(int seconds) { m_responseTimeout = seconds; }
    void start();
    // Asks the transfer under way to stop; finished follows.
    void cancel() { m_cancel = true; }
    bool running() const { return m_thread != nullptr; }
    const ExchangeResult& result() const { return m_result; }

signals:
    void progressed(palvex::ExchangeStage stage, qint64 done, qint64 total);
    void finished();

private:
    ConnectionSettings m_connection;
    QString m_password;
    ExchangePlan m_plan;
    int m_responseTimeout = FtpTransfer::DefaultResponseTimeoutSeconds;
    std::atomic<bool> m_cancel{false};
    QThread* m_thread = nullptr;
    ExchangeResult m_result;
};

} // namespace palvex
