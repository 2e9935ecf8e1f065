#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace palvex {

namespace {

// One line each way: "OPEN <path, percent-encoded>" and the answer "OK".
const QByteArray OpenRequest = "OPEN ";
const QByteArray Accepted = "OK\n";
constexpr qint64 MaxRequest = 64 * 1024;

} // namespace

QByteArray handOverRequest(const QString& packet) {
    return OpenRequest + QUrl::toPercentEncoding(packet) + '\n';
}

std::optional<QString> handOverPacket(const QByteArray& line) {
    if (!line.startsWith(OpenRequest))
        return std::nullopt;
    return QUrl::fromPercentEncoding(line.mid(OpenRequest.size()));
}

InstanceChannel::InstanceChannel(const QString& workDir, const QString& runtimeDir, QObject* parent)
    : QObject(parent),
      m_socketPath(QDir(runtimeDir).filePath(channelName(workDir) + QStringLiteral(".socket"))),
      m_lock(QDir(runtimeDir).filePath(channelName(workDir) + QStringLiteral(".lock"))) {
    // The lock is held as long as the program runs, however long that is;
    // one left by a program that has ended is taken over.
    m_lock.setStaleLockTime(0);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::channelName(const QString& workDir) {
    // The same directory by any spelling (a symbolic link, "..") is one name.
    QString canonical = QFileInfo(workDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(workDir).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("palvex-") + QString::fromLatin1(hash.left(24));
}

InstanceChannel::Claim InstanceChannel::claim() {
    if (!QDir().mkpath(QFileInfo(m_socketPath).absolutePath()))
        return Claim::Unavailable;
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Claim::Running : Claim::Unavailable;
    // A socket left by a program that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return Claim::Unavailable;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
    return Claim::First;
}

void InstanceChannel::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequest)
                    socket->abort();
                return;
            }
            const std::optional<QString> packet =
                handOverPacket(socket->readLine(MaxRequest).chopped(1));
            if (!packet) {
                socket->abort();
                return;
            }
            socket->write(Accepted);
            socket->flush();
            socket->disconnectFromServer();
            // The packet is opened once the answer is on its way: opening may
            // show dialogs, and the later start is waiting for the answer.
            QTimer::singleShot(0, this, [this, packet = *packet] { emit packetReceived(packet); });
        });
    }
}

bool InstanceChannel::handOver(const QString& packet, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running program may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(handOverRequest(packet));
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 1))))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))))
            return false;
    }
    return socket.readLine() == Accepted;
}

} // namespace palvex
