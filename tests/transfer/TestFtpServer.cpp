/*
 * Runs an FTP server script as a child process for the tests, and calls the openssl program to
 * make a certificate and to print its fingerprint. start() turns the options into command-line
 * arguments and reads the port from the first line the script prints; stop() ends the same
 * process, which both reach through m_process. The calls block with time limits of their own, so a
 * caller needs no running event loop.
 */
#include "TestFtpServer.h"

namespace palvex::test {

bool TestFtpServer::start(const QString& root, const Options& options) {
    QStringList arguments{QStringLiteral(PALVEX_FTP_SERVER_SCRIPT), root, User, Password};
    if (!options.certificate.isEmpty())
        arguments << QStringLiteral("--tls") << options.certificate << options.key;
    if (options.readOnly)
        arguments << QStringLiteral("--read-only");
    if (options.dropDownload >= 0)
        arguments << QStringLiteral("--drop-download") << QString::number(options.dropDownload);
    if (options.dropUpload >= 0)
        arguments << QStringLiteral("--drop-upload") << QString::number(options.dropUpload);
    if (options.slow)
        arguments << QStringLiteral("--pause") << QStringLiteral("0.01");
    // Only standard output is left to read here, so error text from the script cannot be taken for
    // the port line; it goes to the test's own error output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(PALVEX_TEST_PYTHON), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    // The line may come in pieces, so the wait goes on until a whole one is buffered. The ten
    // seconds are for each wait, not for the loop.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000)) {
            m_error = QStringLiteral("the server printed no port");
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT ")) {
        m_error = QString::fromLatin1(line);
        return false;
    }
    // "PORT 2121" gives 2121. Text that is no number gives 0, which counts as a failed start.
    m_port = line.mid(5).toInt();
    return m_port > 0;
}

void TestFtpServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The end of its input is the script's signal to finish; it is killed only if it still runs
    // after five seconds.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool makeCertificate(const QString& certificatePath, const QString& keyPath) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath});
    // waitForFinished() is also false when openssl could not be started, and a run that ended may
    // still have failed, hence the exit code.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QString opensslFingerprint(const QString& certificatePath) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha256"), QStringLiteral("-in"), certificatePath});
    if (!openssl.waitForFinished(30000))
        return QString();
    const QString line = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    // Without a "=" indexOf() gives -1, so the whole line is returned.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

} // namespace palvex::test
