// Fetching and sending against a real FTP server on 127.0.0.1, started by
// the test, that behaves as a BBS serving QWK packets does.
#include "TestFtpServer.h"

#include "support/TestFiles.h"
#include "transfer/MailExchange.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

namespace palvex {
namespace {

using test::readFile;
using test::TestFtpServer;
using test::writeFile;
using Outcome = TransferResult::Outcome;

// The same seed gives the same bytes on each run, so a failure can be repeated. Different seeds
// keep the packet and the reply apart, so a mix-up of the two files shows in a comparison.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Gives each test its own temporary tree: the folder the server serves, and the local upload and
// download folders. The server is not started in SetUp, so a test can first lay out its files and
// choose the server options. The order in a test is therefore files, startServer, then
// connection() and exchange().
class FtpExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("ftp"));
        upload = dir.filePath(QStringLiteral("up"));
        download = dir.filePath(QStringLiteral("down"));
        for (const QString& path : {root, upload, download})
            ASSERT_TRUE(QDir().mkpath(path));
    }

    void startServer(const TestFtpServer::Options& options = {}) {
        // Stopping first lets one test start the server again with other options. The files under
        // root stay as they are.
        server.stop();
        ASSERT_TRUE(server.start(root, options)) << server.error().toStdString();
    }

    ConnectionSettings connection(bool tls = false) const {
        ConnectionSettings c;
        c.tls = tls;
        c.host = QStringLiteral("127.0.0.1");
        // The port is read at the moment of the call, so settings made before startServer, or kept
        // over a restart, may hold a stale one.
        c.port = server.port();
        c.user = TestFtpServer::User;
        c.bbsId = QStringLiteral("ELEKTRA");
        return c;
    }

    // Runs one whole call on the calling thread and returns when it is over. The transfer and the
    // plan are made anew each time, so a second call in the same test works from what the first
    // one left in the folders.
    ExchangeResult exchange(const ConnectionSettings& c,
                            const QString& password = TestFtpServer::Password,
                            const MailExchange::Progress& progress = {}) {
        FtpTransfer transfer(c, password);
        transfer.setResponseTimeout(30);
        MailExchange mail(transfer, cancel);
        return mail.run(planExchange(c, upload, download),
                        [&](ExchangeStage stage, qint64 done, qint64 total) {
                            // The default progress is empty and must not be called.
                            if (progress)
                                progress(stage, done, total);
                        });
    }

    // Folders are listed along with files, and names are sorted, so comparing the whole list also
    // reveals a leftover under an unexpected name.
    QStringList entries(const QString& path) const {
        return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Members are destroyed in reverse order, so the server object goes before the directory it
    // serves is removed. Keep dir declared ahead of server.
    QTemporaryDir dir;
    QString root, upload, download;
    TestFtpServer server;
    // Handed to each MailExchange and not reset by exchange(), so once a test sets it, later calls
    // in that test see it set too.
    std::atomic<bool> cancel{false};
    // Both sizes lie well above the limits in the dropped connection tests, 100000 against 300000
    // and 30000 against 70000, so the break comes in the middle of a file.
    const QByteArray packet = randomBytes(300000, 1);
    const QByteArray reply = randomBytes(70000, 2);
};

TEST_F(FtpExchangeTest, SendsTheReplyPacketThenFetchesThePacketByteForByte) {
    // The server file is in upper case while the default remote name is "elektra.qwk", so the
    // fetch works only if case is ignored on the way.
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), reply);
    // A packet kept aside when it was replaced is never sent.
    QDir(upload).mkdir(QStringLiteral("korvatut"));
    writeFile(upload + QStringLiteral("/korvatut/ELEKTRA-1.REP"), "vanha");
    startServer();

    QList<ExchangeStage> stages;
    const ExchangeResult result =
        exchange(connection(), TestFtpServer::Password, [&](ExchangeStage stage, qint64, qint64) {
            // Progress comes many times within a stage, so only changes are noted. Sending,
            // Sending, Fetching gives two items, and a return to Sending would add a third.
            if (stages.isEmpty() || stages.last() != stage)
                stages << stage;
        });

    ASSERT_TRUE(result.upload.ok()) << result.upload.message.toStdString();
    ASSERT_TRUE(result.download.ok()) << result.download.message.toStdString();
    EXPECT_TRUE(result.fileError.isEmpty()) << result.fileError.toStdString();
    EXPECT_EQ(stages, (QList<ExchangeStage>{ExchangeStage::Sending, ExchangeStage::Fetching}));
    // The server has the reply packet under its remote name, and its packet
    // is gone once fetched whole.
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("elektra.rep")});
    EXPECT_EQ(readFile(root + QStringLiteral("/elektra.rep")), reply);
    EXPECT_EQ(result.packet, QDir(download).filePath(QStringLiteral("elektra.qwk")));
    EXPECT_EQ(readFile(result.packet), packet);
    EXPECT_EQ(entries(download), QStringList{QStringLiteral("elektra.qwk")});
    // The sent packet is kept, never to be sent again.
    EXPECT_EQ(entries(upload), (QStringList{QStringLiteral("korvatut"), SentPacketsFolder}));
    // The folder name is spelled out here, so a changed SentPacketsFolder fails this line.
    EXPECT_EQ(result.sentTo, upload + QStringLiteral("/lahetetyt/ELEKTRA.REP"));
    EXPECT_EQ(readFile(result.sentTo), reply);

    // The next call has nothing to send and finds nothing new.
    const ExchangeResult again = exchange(connection());
    // The upload folder now holds only the two subfolders, and neither may be searched for a
    // reply.
    EXPECT_FALSE(again.replyTried);
    EXPECT_EQ(again.download.outcome, Outcome::NothingNew);
    EXPECT_EQ(again.download.message, QStringLiteral("Uusia viestejä ei ole."));
    EXPECT_EQ(entries(download), QStringList{QStringLiteral("elektra.qwk")});
}

TEST_F(FtpExchangeTest, NothingNewLeavesNoFileInTheDownloadDirectory) {
    startServer();
    const ExchangeResult result = exchange(connection());
    // With no reply waiting the fetch is still tried, and an empty server gives an outcome of its
    // own.
    EXPECT_TRUE(result.packetTried);
    EXPECT_EQ(result.download.outcome, Outcome::NothingNew);
    EXPECT_TRUE(result.packet.isEmpty());
    EXPECT_TRUE(entries(download).isEmpty()) << entries(download).join(' ').toStdString();
}

TEST_F(FtpExchangeTest, AWrongPasswordChangesNothing) {
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), reply);
    startServer();

    // A waiting reply makes the upload the first step, so the failed login is reported there and
    // the fetch is not tried at all.
    const ExchangeResult result = exchange(connection(), QStringLiteral("väärä"));

    EXPECT_EQ(result.upload.outcome, Outcome::LoginFailed);
    EXPECT_EQ(result.upload.message,
              QStringLiteral("Palvelin FTP 127.0.0.1:") + QString::number(server.port()) +
                  QStringLiteral(" ei hyväksynyt käyttäjätunnusta tai salasanaa."));
    EXPECT_FALSE(result.packetTried);
    EXPECT_EQ(readFile(upload + QStringLiteral("/ELEKTRA.REP")), reply);
    EXPECT_EQ(entries(upload), QStringList{QStringLiteral("ELEKTRA.REP")});
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("ELEKTRA.QWK")});
    EXPECT_TRUE(entries(download).isEmpty());
}

TEST_F(FtpExchangeTest, AConnectionDroppedInTheDownloadLeavesNoPartialPacket) {
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    TestFtpServer::Options options;
    // No reply is waiting in this test, so the download is the first transfer and the one that
    // breaks.
    options.dropDownload = 100000;
    startServer(options);

    const ExchangeResult result = exchange(connection());

    EXPECT_EQ(result.download.outcome, Outcome::ConnectionLost)
        << result.download.message.toStdString();
    EXPECT_TRUE(result.packet.isEmpty());
    EXPECT_TRUE(entries(download).isEmpty()) << entries(download).join(' ').toStdString();
    // The server still has it for the next call.
    EXPECT_EQ(readFile(root + QStringLiteral("/ELEKTRA.QWK")), packet);
}

TEST_F(FtpExchangeTest, AConnectionDroppedInTheUploadLeavesTheReplyPacketUnsent) {
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), reply);
    TestFtpServer::Options options;
    options.dropUpload = 30000;
    startServer(options);

    const ExchangeResult result = exchange(connection());

    EXPECT_EQ(result.upload.outcome, Outcome::ConnectionLost)
        << result.upload.message.toStdString();
    // A failed upload ends the call, even though a packet is waiting on the server.
    EXPECT_FALSE(result.packetTried);
    EXPECT_EQ(entries(upload), QStringList{QStringLiteral("ELEKTRA.REP")});
    EXPECT_EQ(readFile(upload + QStringLiteral("/ELEKTRA.REP")), reply);
    EXPECT_TRUE(entries(download).isEmpty());
}

TEST_F(FtpExchangeTest, ARefusedUploadKeepsTheReplyPacket) {
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), reply);
    TestFtpServer::Options options;
    options.readOnly = true;
    startServer(options);

    const ExchangeResult result = exchange(connection());

    EXPECT_EQ(result.upload.outcome, Outcome::Refused);
    // Only the start is compared, up to the reply code 550, because the rest quotes the server's
    // own wording.
    EXPECT_TRUE(result.upload.message.startsWith(
        QStringLiteral("Palvelin ei ottanut vastauspakettia vastaan: \"550 ")))
        << result.upload.message.toStdString();
    EXPECT_EQ(entries(upload), QStringList{QStringLiteral("ELEKTRA.REP")});
    EXPECT_TRUE(entries(root).isEmpty());
}

TEST_F(FtpExchangeTest, AnUnopenedPacketIsKeptBesideTheNewOne) {
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(download + QStringLiteral("/ELEKTRA.QWK"), "eilinen");
    startServer();

    const ExchangeResult result = exchange(connection());

    ASSERT_TRUE(result.download.ok()) << result.download.message.toStdString();
    // "ELEKTRA.QWK" and "elektra.qwk" count as the same name even where the file system could hold
    // both, so the new packet gets the suffix -1.
    EXPECT_EQ(result.packet, QDir(download).filePath(QStringLiteral("elektra-1.qwk")));
    EXPECT_EQ(readFile(result.packet), packet);
    EXPECT_EQ(readFile(download + QStringLiteral("/ELEKTRA.QWK")), "eilinen");
}

TEST_F(FtpExchangeTest, ACancelledDownloadLeavesNoFile) {
    // Far larger than the usual packet, so that the transfer is still under way when the flag set
    // in the callback is noticed.
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), randomBytes(6'000'000, 3));
    startServer();

    const ExchangeResult result =
        exchange(connection(), TestFtpServer::Password, [&](ExchangeStage, qint64 done, qint64) {
            // Waiting for the first bytes makes the cancel hit a running download and not one that
            // has yet to begin.
            if (done > 0)
                cancel = true;
        });

    EXPECT_EQ(result.download.outcome, Outcome::Cancelled);
    EXPECT_EQ(result.download.message, QStringLiteral("Siirto keskeytettiin."));
    EXPECT_TRUE(entries(download).isEmpty()) << entries(download).join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/ELEKTRA.QWK")));
}

TEST_F(FtpExchangeTest, ASelfSignedCertificateIsAcceptedOnceAndAChangedOneRefused) {
    const QString certA = dir.filePath(QStringLiteral("a.pem"));
    const QString keyA = dir.filePath(QStringLiteral("a.key"));
    const QString certB = dir.filePath(QStringLiteral("b.pem"));
    const QString keyB = dir.filePath(QStringLiteral("b.key"));
    ASSERT_TRUE(test::makeCertificate(certA, keyA));
    ASSERT_TRUE(test::makeCertificate(certB, keyB));
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), reply);
    startServer({.certificate = certA, .key = keyA});

    // Not yet accepted: the certificate is offered, nothing moves.
    ConnectionSettings c = connection(true);
    const ExchangeResult offered = exchange(c);
    ASSERT_TRUE(offered.certificateOffered()) << offered.upload.message.toStdString();
    // The expected fingerprint is worked out from the certificate file, independently of what the
    // connection reported.
    EXPECT_EQ(offered.upload.offeredFingerprint, test::opensslFingerprint(certA));
    EXPECT_TRUE(offered.upload.message.contains(offered.upload.offeredFingerprint));
    EXPECT_TRUE(offered.upload.offeredKey.startsWith(QStringLiteral("sha256//")));
    EXPECT_EQ(entries(upload), QStringList{QStringLiteral("ELEKTRA.REP")});
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("ELEKTRA.QWK")});
    EXPECT_TRUE(entries(download).isEmpty());

    // Accepted: the pinned key carries the call through TLS.
    c.pinnedKey = offered.upload.offeredKey;
    const ExchangeResult accepted = exchange(c);
    ASSERT_TRUE(accepted.upload.ok()) << accepted.upload.message.toStdString();
    ASSERT_TRUE(accepted.download.ok()) << accepted.download.message.toStdString();
    EXPECT_EQ(readFile(root + QStringLiteral("/elektra.rep")), reply);
    EXPECT_EQ(readFile(accepted.packet), packet);

    // Another certificate at the same address is refused before the login.
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    // The successful call moved the first reply away. The new one has other contents, so if it
    // were sent in spite of the changed certificate, elektra.rep on the server would no longer
    // equal the first reply.
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), "toinen");
    startServer({.certificate = certB, .key = keyB});
    // The restarted server may listen on another port, while c still holds the old one.
    c.port = server.port();
    const ExchangeResult changed = exchange(c);
    // With a key already pinned, an unknown certificate must not lead to a new offer, as it did in
    // the first call.
    EXPECT_EQ(changed.upload.outcome, Outcome::ChangedCertificate);
    EXPECT_TRUE(changed.upload.message.startsWith(QStringLiteral("VAROITUS: palvelimen FTPS ")))
        << changed.upload.message.toStdString();
    EXPECT_FALSE(changed.packetTried);
    EXPECT_EQ(readFile(upload + QStringLiteral("/ELEKTRA.REP")), "toinen");
    EXPECT_EQ(readFile(root + QStringLiteral("/elektra.rep")), reply);
    EXPECT_EQ(entries(download), QStringList{QStringLiteral("elektra.qwk")});
}

TEST_F(FtpExchangeTest, TheRunnerWorksOnAnotherThreadAndReportsProgress) {
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    startServer();
    ExchangeRunner runner(connection(), TestFtpServer::Password,
                          planExchange(connection(), upload, download));
    runner.setResponseTimeout(30);
    // Both spies are connected before start(), or early signals could be missed.
    QSignalSpy finished(&runner, &ExchangeRunner::finished);
    QSignalSpy progressed(&runner, &ExchangeRunner::progressed);
    runner.start();
    EXPECT_TRUE(runner.running());
    // wait() runs an event loop, which lets signals sent from the other thread arrive here. The
    // result is read only after finished.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(runner.running());
    ASSERT_TRUE(runner.result().download.ok()) << runner.result().download.message.toStdString();
    ASSERT_FALSE(progressed.isEmpty());
    // Argument 1 is the number of bytes done. Nothing was uploaded, so the last report belongs to
    // the fetch and must reach the full 300000.
    EXPECT_EQ(progressed.last().at(1).toLongLong(), packet.size());
    EXPECT_EQ(readFile(runner.result().packet), packet);
}

} // namespace
} // namespace palvex
