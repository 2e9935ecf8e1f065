#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;

namespace palvex {

// The one line a later start sends, "OPEN " and the packet's path
// percent-encoded, ended by "\n"; the running program answers "OK".
QByteArray handOverRequest(const QString& packet);
// The packet of a request line read without its "\n"; nothing when the line
// is no request.
std::optional<QString> handOverPacket(const QByteArray& line);

// One running program per working directory. The first program started on
// a working directory holds a lock and listens on a local socket, both in
// the user's runtime directory and named after the working directory; a
// later start on the same directory hands its packet to it and ends.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this program serves the working directory
        Running,     // another program does: hand the packet over
        Unavailable, // the runtime directory cannot be used: run alone
    };

    InstanceChannel(const QString& workDir, const QString& runtimeDir, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The name shared by the lock and the socket of a working directory.
    static QString channelName(const QString& workDir);

    Claim claim();

    // Gives the packet (empty: none, only come to the front) to the program
    // that runs on the working directory. False when none took it in time.
    bool handOver(const QString& packet, int timeoutMs = 5000);

    QString socketPath() const { return m_socketPath; }

signals:
    // A later start handed over its packet (empty: none).
    void packetReceived(const QString& packet);

private:
    void acceptConnection();

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace palvex
