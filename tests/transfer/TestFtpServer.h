#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace palvex::test {

// The FTP server of tests/transfer/qwk_ftp_server.py on 127.0.0.1 and a
// free port, serving root as a BBS serves QWK packets; stopped with the
// object.
class TestFtpServer {
public:
    static inline const QString User = QStringLiteral("kalle");
    static inline const QString Password = QStringLiteral("Salainen sana 123");

    struct Options {
        QString certificate; // with key: FTP with TLS
        QString key;
        bool readOnly = false;    // uploads refused
        qint64 dropDownload = -1; // the connection breaks after this many bytes
        qint64 dropUpload = -1;
        bool slow = false; // a pause after every block of data sent
    };

    TestFtpServer() = default;
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;
    ~TestFtpServer() { stop(); }

    // False, with the reason in error(), when the server did not start.
    bool start(const QString& root, const Options& options);
    void stop();
    int port() const { return m_port; }
    const QString& error() const { return m_error; }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Makes a self-signed certificate for 127.0.0.1 with openssl; false when it
// could not.
bool makeCertificate(const QString& certificatePath, const QString& keyPath);
// The certificate's SHA-256 fingerprint as openssl prints it ("AB:CD:...").
QString opensslFingerprint(const QString& certificatePath);

} // namespace palvex::test
