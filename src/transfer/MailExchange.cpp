/*
 * Sends a waiting reply packet, then fetches a new packet, stopping at the first step that fails.
 * planExchange settles the file names beforehand; MailExchange::run works through them and records
 * each step in one ExchangeResult. ExchangeRunner does this on a worker thread, where the atomic
 * cancel flag carries a stop request across. The worker writes m_result, so it is ready to read
 * once finished has been emitted.
 */
#include "MailExchange.h"

#include "platform/Files.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <optional>

namespace palvex {

namespace {

// The partial download stands beside its final name under this suffix.
const QString PartialSuffix = QStringLiteral(".~lataus");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The first name of folder free for file: its own, then name-1.ext, ...
QString freeName(const QString& folder, const QString& name) {
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = name;
    // A leftover partial file also makes a name taken: run() may have left a fetched packet there,
    // and it opens the partial name with Truncate, which would wipe it. With demo.qwk and
    // demo-1.qwk.~lataus in the folder, the result is demo-2.qwk.
    for (int n = 1;
         fileExistsIn(folder, candidate) || fileExistsIn(folder, candidate + PartialSuffix); ++n)
        candidate = info.completeBaseName() + QLatin1Char('-') + QString::number(n) + suffix;
    return QDir(folder).filePath(candidate);
}

} // namespace

bool ExchangeResult::certificateOffered() const {
    const auto offered = TransferResult::Outcome::UnknownCertificate;
    // Once the upload was tried, its outcome alone decides. An offer made by the download after a
    // successful upload does not count, since the reply packet has already gone.
    return (replyTried && upload.outcome == offered) ||
           (!replyTried && packetTried && download.outcome == offered);
}

ExchangePlan planExchange(const ConnectionSettings& connection, const QString& uploadDir,
                          const QString& downloadDir) {
    ExchangePlan plan;
    plan.replyPacket = findPath(uploadDir, connection.replyPacketFileName());
    plan.sentFolder = resolvePath(uploadDir, SentPacketsFolder);
    plan.remoteReply = connection.remoteReplyName();
    plan.remotePacket = connection.remotePacketName();
    plan.packetPath = freeName(downloadDir, connection.bbsId.toLower() + QStringLiteral(".qwk"));
    return plan;
}

ExchangeResult MailExchange::run(const ExchangePlan& plan, const Progress& progress) {
    ExchangeResult result;
    if (!plan.replyPacket.isEmpty()) {
        result.replyTried = true;
        QFile in(plan.replyPacket);
        if (!in.open(QIODevice::ReadOnly)) {
            result.upload.message = QStringLiteral("Vastauspakettia ") + shown(plan.replyPacket) +
                                    QStringLiteral(" ei voitu lukea.");
            return result;
        }
        result.upload = m_transfer.upload(
            in, plan.remoteReply,
            [&](qint64 done, qint64 total) { progress(ExchangeStage::Sending, done, total); },
            m_cancel);
        // Closed before the rename below, because Windows does not normally let an open file be
        // renamed.
        in.close();
        if (!result.upload.ok())
            return result;
        // Sent: it moves aside, so that it is never sent twice.
        if (!directoryExists(plan.sentFolder) && !makeDirectory(plan.sentFolder)) {
            // fileError beside an upload that is Done means the server has the packet, although it
            // still lies in the upload directory. The fetch is skipped too.
            result.fileError =
                QStringLiteral("Vastauspaketti lähetettiin, mutta kansiota ") +
                shown(plan.sentFolder) + QStringLiteral(" ei voitu tehdä. Paketti jäi nimelle ") +
                shown(plan.replyPacket) + QStringLiteral(": älä lähetä sitä uudelleen.");
            return result;
        }
        const QString sent = freeName(plan.sentFolder, QFileInfo(plan.replyPacket).fileName());
        if (!renameFile(plan.replyPacket, sent)) {
            result.fileError = QStringLiteral("Vastauspaketti lähetettiin, mutta sitä ei voitu "
                                              "siirtää kansioon ") +
                               shown(plan.sentFolder) + QStringLiteral(". Paketti jäi nimelle ") +
                               shown(plan.replyPacket) +
                               QStringLiteral(": älä lähetä sitä uudelleen.");
            return result;
        }
        // The rename changed the entries of two directories, the target and the source, so both
        // are synced.
        syncDirectory(plan.sentFolder);
        syncDirectory(QFileInfo(plan.replyPacket).absolutePath());
        result.sentTo = sent;
    }

    result.packetTried = true;
    const QString partial = plan.packetPath + PartialSuffix;
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.download.message = cannotWriteText(partial);
        return result;
    }
    result.download = m_transfer.download(
        plan.remotePacket, out,
        [&](qint64 done, qint64 total) { progress(ExchangeStage::Fetching, done, total); },
        m_cancel);
    if (!result.download.ok()) {
        out.close();
        out.remove();
        return result;
    }
    // The server deleted its copy once it was sent whole: this file is the
    // only one, so it is kept under some name whatever fails from here.
    const bool synced = out.flush() && syncToDisk(out);
    out.close();
    // The data goes to disk before the file gets its final name; otherwise a crash could leave a
    // short packet there that looks whole. On failure the partial file stays, and the message
    // names it.
    if (!synced || !renameFile(partial, plan.packetPath)) {
        result.fileError =
            QStringLiteral("Paketti haettiin, mutta sitä ei voitu tallentaa nimelle ") +
            shown(plan.packetPath) + QStringLiteral(". Se on tiedostossa ") + shown(partial) +
            QLatin1Char('.');
        return result;
    }
    syncDirectory(QFileInfo(plan.packetPath).absolutePath());
    result.packet = plan.packetPath;
    return result;
}

ExchangeRunner::ExchangeRunner(ConnectionSettings connection, QString password, ExchangePlan plan,
                               QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_password(std::move(password)),
      m_plan(std::move(plan)) {}

ExchangeRunner::~ExchangeRunner() {
    // The worker uses this object's members, so it is told to stop and waited for before they are
    // destroyed. The finished handler hasn't run in this case, so the thread object is deleted
    // here.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void ExchangeRunner::start() {
    if (m_thread)
        return;
    // Clears a cancel left from an earlier run; a cancel() made before start() therefore has no
    // effect.
    m_cancel = false;
    m_thread = QThread::create([this] {
        FtpTransfer transfer(m_connection, m_password);
        transfer.setResponseTimeout(m_responseTimeout);
        MailExchange exchange(transfer, m_cancel);
        // A few reports a second are enough for the window; the first of a
        // stage and the last of the call are never held back.
        QElapsedTimer pace;
        std::optional<ExchangeStage> shownStage;
        struct {
            ExchangeStage stage = ExchangeStage::Sending;
            qint64 done = -1;
            qint64 total = 0;
        } held;
        m_result = exchange.run(m_plan, [&](ExchangeStage stage, qint64 done, qint64 total) {
            // For reports of one stage at 0, 40, 90 and 120 ms, the first is emitted, the next two
            // are held in turn, the later replacing the earlier, and the fourth is emitted and
            // empties held. A new stage passes at once.
            if (shownStage == stage && pace.isValid() && pace.elapsed() < 100) {
                held = {stage, done, total};
                return;
            }
            shownStage = stage;
            pace.start();
            held.done = -1;
            emit progressed(stage, done, total);
        });
        if (held.done >= 0)
            emit progressed(held.stage, held.done, held.total);
    });
    // With this as the context object, the handler runs on the runner's thread, not the worker.
    // m_thread is cleared before finished is emitted, so a slot sees running() as false and may
    // call start() again.
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished();
    });
    m_thread->start();
}

} // namespace palvex
