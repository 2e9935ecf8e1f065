// "&Hae ja lähetä posti" driven by the keyboard against a local FTP server.
#include "transfer/ui/MailExchangeWindow.h"

#include "../TestFtpServer.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"
#include "transfer/ConnectionSettings.h"
#include "transfer/PasswordStore.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace palvex {
namespace {

using test::child;
using test::onNextModal;
using test::readFile;
using test::TestFtpServer;
using test::typeKey;
using test::writeFile;

// The keyring of the tests: a table, or no keyring at all.
class TablePasswords : public PasswordStore {
public:
    // When false, read() answers NoKeyring and store() fails with a message; forget() does not
    // look at it.
    bool keyring = true;
    // Passwords by account. A test fills it to set up a stored password, or reads it to see what
    // the exchange saved.
    QHash<QString, QString> saved;

    Lookup read(const QString& account) override {
        Lookup result;
        if (!keyring)
            result.outcome = Lookup::Outcome::NoKeyring;
        else if (saved.contains(account)) {
            result.outcome = Lookup::Outcome::Found;
            result.password = saved.value(account);
        }
        // For an account not in the table the outcome is still the one a new Lookup starts with.
        return result;
    }
    FileResult store(const QString& account, const QString& password) override {
        if (!keyring)
            return {
                QStringLiteral("Salasanaa ei voitu tallentaa avainrenkaaseen: ei avainrengasta")};
        saved.insert(account, password);
        return {};
    }
    FileResult forget(const QString& account) override {
        saved.remove(account);
        return {};
    }
};

// Types text into the widget that has the keyboard focus.
void typeText(const QString& text) {
    // The focus is looked up at the call, so the shortcut that moves it to the right field has to
    // be typed first.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Gives each test its own program directory, upload and download directories and FTP root under
// one temporary directory, with a scripted desktop and the table keyring in place of the real
// ones. The server is not started here: a test starts it with the options it needs, and only then
// is the port known that the connection settings must hold.
class MailExchangeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("posti"));
        upload = base + QStringLiteral("/up");
        download = base + QStringLiteral("/down");
        root = dir.filePath(QStringLiteral("ftp"));
        for (const QString& path : {base, upload, download, root})
            ASSERT_TRUE(QDir().mkpath(path));
        // Two BBSes that differ in LastUsedMode: the tests expect the exchange to offer Elektra,
        // with 0, and to leave out the one with -1.
        writeFile(base + QStringLiteral("/PALVEX.INI"),
                  "[USER]\r\nName=Matti\r\nUpload=" + upload.toUtf8() +
                      "\r\nDownload=" + download.toUtf8() +
                      "\r\n[Omen BBS]\r\nLastUsedMode=-1\r\n[Elektra]\r\nLastUsedMode=0\r\n");
        state.BaseDir = base;
        state.User.uploadDir = upload;
        state.User.downloadDir = download;
    }

    // The raw text of the file, so that a password is found in whatever section or key it was
    // written.
    QString ini() const {
        return QString::fromUtf8(readFile(base + QStringLiteral("/PALVEX.INI")));
    }

    // Declared before the server, so it is destroyed after it: the server has stopped by the time
    // its root directory is removed.
    QTemporaryDir dir;
    QString base, upload, download, root;
    ProgramState state;
    test::ScriptedDesktop desktop;
    TablePasswords passwords;
    TestFtpServer server;
    QString opened;
    // Stands in for opening the packet and only notes its path, so an empty opened means that no
    // packet was handed over.
    const OpenPacket openPacket = [this](const QString& path) { opened = path; };
};

// The whole path of a first use. The handlers and the answers are set up first, then
// runMailExchange() runs and the handlers type into its windows from inside that call; the checks
// after it look at the files, the messages and the settings left behind.
TEST_F(MailExchangeWindowTest, ByKeyboardSetsUpTheBbsAcceptsItsCertificateSendsAndFetches) {
    const QString cert = dir.filePath(QStringLiteral("bbs.pem"));
    const QString key = dir.filePath(QStringLiteral("bbs.key"));
    ASSERT_TRUE(test::makeCertificate(cert, key));
    // Every 997th byte is changed to a value that follows its position, 244 at 997 and 237 at
    // 1994, so data lost or put in the wrong place shows in the comparison at the end.
    QByteArray packet(1'500'000, 'q');
    for (qsizetype i = 0; i < packet.size(); i += 997)
        packet[i] = char(i % 251);
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), packet);
    writeFile(upload + QStringLiteral("/ELEKTRA.REP"), "vastaukset");
    TestFtpServer::Options options;
    options.certificate = cert;
    options.key = key;
    // Together with the size of the packet, the pauses keep the fetch going long enough for its
    // byte count to be seen on the screen.
    options.slow = true;
    ASSERT_TRUE(server.start(root, options)) << server.error().toStdString();

    QStringList listed;
    bool settingsClosed = false;
    QString progressStage, progressBytes;
    // A std::function with a name, because the handler sets itself again for the next transfer
    // window. It captures the locals by reference, and they live until runMailExchange() has
    // returned.
    std::function<void(QWidget*)> watchProgress = [&](QWidget* window) {
        // The window may close and delete its labels during the wait below; a QPointer then turns
        // null where a plain pointer would dangle.
        QPointer<QLabel> bytes = child<QLabel>(window, QStringLiteral("Bytes"));
        QPointer<QLabel> stage = child<QLabel>(window, QStringLiteral("Stage"));
        const auto fetching = [&] {
            return bytes && bytes->isVisible() && !bytes->text().isEmpty() &&
                   stage->text() == QStringLiteral("Haetaan uutta pakettia...");
        };
        (void)QTest::qWaitFor([&] { return !bytes || !bytes->isVisible() || fetching(); }, 10000);
        // The wait ends when the label is gone or hidden, when a fetch shows its bytes, or at the
        // time limit. Only a fetch is recorded, and it ends the watching.
        if (fetching()) {
            progressStage = stage->text();
            progressBytes = bytes->text();
            return;
        }
        // The window of the first contact, which only met the certificate,
        // or of the upload: the next one.
        onNextModal(watchProgress, QStringLiteral("Siirto"), 10000);
    };
    onNextModal(
        [&](QWidget* window) {
            auto list = child<QListWidget>(window, QStringLiteral("BbsList"));
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // Each handler is set before the key that opens its window, so it is there when the
            // window comes up.
            onNextModal(
                [&](QWidget* settings) {
                    typeKey(Qt::Key_P, Qt::AltModifier);
                    typeText(QStringLiteral("127.0.0.1"));
                    typeKey(Qt::Key_O, Qt::AltModifier);
                    // Selects the port already in the field, so that the typed number replaces it
                    // and is not added to it.
                    typeKey(Qt::Key_A, Qt::ControlModifier);
                    typeText(QString::number(server.port()));
                    typeKey(Qt::Key_K, Qt::AltModifier);
                    typeText(TestFtpServer::User);
                    typeKey(Qt::Key_S, Qt::AltModifier);
                    typeText(TestFtpServer::Password);
                    typeKey(Qt::Key_Q, Qt::AltModifier);
                    // Typed in small letters; the settings are expected to hold it as ELEKTRA.
                    typeText(QStringLiteral("elektra"));
                    // A name that would reach outside the FTP root is refused.
                    typeKey(Qt::Key_H, Qt::AltModifier);
                    typeText(QStringLiteral("../x.qwk"));
                    typeKey(Qt::Key_Return);
                    // The refusal is told in the first scripted message, and the window must stay
                    // open for the name to be corrected.
                    EXPECT_TRUE(settings->isVisible());
                    typeKey(Qt::Key_H, Qt::AltModifier);
                    // Empties the field again: with no packet name the settings are accepted, and
                    // the next Return closes the window.
                    typeKey(Qt::Key_A, Qt::ControlModifier);
                    typeKey(Qt::Key_Delete);
                    typeKey(Qt::Key_Return);
                    settingsClosed = !settings->isVisible();
                },
                QStringLiteral("Yhteysasetukset"));
            typeKey(Qt::Key_Y, Qt::AltModifier);
            // The next keys are meant for the window below, so they must wait until the settings
            // are closed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return settingsClosed; }, 10000));
            window->activateWindow(); // the window below a closed one takes the keyboard
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            onNextModal(watchProgress, QStringLiteral("Siirto"), 10000);
            typeKey(Qt::Key_H, Qt::AltModifier);
        },
        QStringLiteral("HaeLahetaPosti"));
    // The messages are scripted in the order they come: the refused name, the certificate, the
    // fetched packet. The checks on calls[1] and calls[2] below rest on this order.
    desktop.expectMessage(remoteNameError(QStringLiteral("../x.qwk")));
    desktop.answerMessage(MsgAnswer::Yes); // the certificate
    desktop.answerMessage(MsgAnswer::Yes); // open the packet

    // All the typing above happens during this call; what follows sees the finished exchange.
    runMailExchange(state, desktop, nullptr, openPacket, &passwords);

    // Only the QWK BBS was offered.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.first().startsWith(QStringLiteral("Elektra")))
        << listed.first().toStdString();
    // Both strings stay empty if the watcher never met a fetch with its bytes showing, so these
    // checks also prove that the progress was visible.
    EXPECT_EQ(progressStage, QStringLiteral("Haetaan uutta pakettia..."));
    EXPECT_TRUE(progressBytes.endsWith(QStringLiteral(" tavua"))) << progressBytes.toStdString();
    // Sent, moved aside, fetched and opened.
    EXPECT_EQ(readFile(root + QStringLiteral("/elektra.rep")), "vastaukset");
    EXPECT_EQ(readFile(upload + QStringLiteral("/lahetetyt/ELEKTRA.REP")), "vastaukset");
    EXPECT_FALSE(QFile::exists(upload + QStringLiteral("/ELEKTRA.REP")));
    EXPECT_EQ(opened, QDir(download).filePath(QStringLiteral("elektra.qwk")));
    EXPECT_EQ(readFile(opened), packet);
    // The certificate question showed its fingerprint; the last box named the packet.
    const auto& calls = desktop.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls[1].text.contains(test::opensslFingerprint(cert)))
        << calls[1].text.toStdString();
    // A bare Return at the question must not accept an unknown certificate.
    EXPECT_EQ(calls[1].defaultAnswer, MsgAnswer::No);
    EXPECT_TRUE(calls[2].text.contains(QDir::toNativeSeparators(opened)));
    // The settings went to the BBS's section, the password to the keyring only.
    const ConnectionSettings stored =
        readConnection(settingsFile(base).load(), QStringLiteral("Elektra"));
    EXPECT_EQ(stored.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored.port, server.port());
    EXPECT_EQ(stored.bbsId, QStringLiteral("ELEKTRA"));
    EXPECT_TRUE(stored.tls);
    // The refused "../x.qwk" left nothing behind in the settings.
    EXPECT_TRUE(stored.packetName.isEmpty());
    // The Yes to the certificate question also stored a pin of the server's key.
    EXPECT_TRUE(stored.pinnedKey.startsWith(QStringLiteral("sha256//")));
    EXPECT_EQ(passwords.saved.value(stored.passwordAccount()), TestFtpServer::Password);
    EXPECT_FALSE(ini().contains(TestFtpServer::Password));
}

// The connection is written to the settings beforehand, so the exchange can start at once. The FTP
// root holds no packet, which leads to the message that there are no new ones.
TEST_F(MailExchangeWindowTest, WithoutAKeyringThePasswordIsAskedAndNothingNewIsTold) {
    ASSERT_TRUE(server.start(root, {}));
    ConnectionSettings c;
    // Without TLS no certificate question comes between, and the one scripted message is enough.
    c.tls = false;
    c.host = QStringLiteral("127.0.0.1");
    c.port = server.port();
    c.user = TestFtpServer::User;
    c.bbsId = QStringLiteral("ELEKTRA");
    IniFile settings = settingsFile(base);
    ASSERT_TRUE(writeConnection(settings, QStringLiteral("Elektra"), c));
    passwords.keyring = false;

    bool asked = false;
    onNextModal(
        [&](QWidget* window) {
            onNextModal(
                [&](QWidget*) {
                    // Shows that the password window really opened; without it the test could pass
                    // on a password found elsewhere.
                    asked = true;
                    typeText(TestFtpServer::Password);
                    typeKey(Qt::Key_Return);
                },
                QStringLiteral("Salasana"));
            typeKey(Qt::Key_H, Qt::AltModifier);
            // The message ends the exchange. An Escape typed before it could land in another
            // window than the one it is to close.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.calls().isEmpty(); }, 10000));
            window->activateWindow(); // the window below a closed one takes the keyboard
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            typeKey(Qt::Key_Escape);
        },
        QStringLiteral("HaeLahetaPosti"));
    desktop.expectMessage(QStringLiteral("Uusia viestejä ei ole."));

    runMailExchange(state, desktop, nullptr, openPacket, &passwords);

    EXPECT_TRUE(asked);
    EXPECT_TRUE(opened.isEmpty());
    // Nothing fetched means no file at all, not even an empty or partial one.
    EXPECT_TRUE(QDir(download).isEmpty());
    EXPECT_FALSE(ini().contains(TestFtpServer::Password));
}

TEST_F(MailExchangeWindowTest, AWrongStoredPasswordIsToldWithWhereToFixIt) {
    ASSERT_TRUE(server.start(root, {}));
    writeFile(root + QStringLiteral("/ELEKTRA.QWK"), "paketti");
    ConnectionSettings c;
    c.tls = false;
    c.host = QStringLiteral("127.0.0.1");
    c.port = server.port();
    c.user = TestFtpServer::User;
    c.bbsId = QStringLiteral("ELEKTRA");
    IniFile settings = settingsFile(base);
    ASSERT_TRUE(writeConnection(settings, QStringLiteral("Elektra"), c));
    // The account is taken from the settings only when they are filled in, so that it is the one
    // the exchange looks up from the same values.
    passwords.saved.insert(c.passwordAccount(), QStringLiteral("vanha salasana"));

    onNextModal(
        [&](QWidget* window) {
            // No handler is set for a password window: the stored password is tried without
            // asking.
            typeKey(Qt::Key_H, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.calls().isEmpty(); }, 10000));
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            typeKey(Qt::Key_Escape);
        },
        QStringLiteral("HaeLahetaPosti"));
    desktop.expectMessage(QStringLiteral("Palvelin FTP 127.0.0.1:") +
                          QString::number(server.port()) +
                          QStringLiteral(" ei hyväksynyt käyttäjätunnusta tai salasanaa.\n\n"
                                         "Tarkista käyttäjätunnus ja salasana kohdasta "
                                         "Yhteysasetukset."));

    runMailExchange(state, desktop, nullptr, openPacket, &passwords);

    // The refused login gives this one message and no second one, about the fetch or the packet.
    EXPECT_EQ(desktop.calls().size(), 1);
    EXPECT_EQ(desktop.calls().first().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(QDir(download).isEmpty());
    // The failed exchange leaves the waiting packet on the server untouched.
    EXPECT_EQ(readFile(root + QStringLiteral("/ELEKTRA.QWK")), "paketti");
}

TEST_F(MailExchangeWindowTest, OmenBbsesAloneAreNotOfferedTheCommand) {
    // Replaces the file of SetUp(). [Uusi] has no LastUsedMode at all and is left out just like
    // the section with -1. No window handler is set, since the message is expected in place of the
    // window.
    writeFile(base + QStringLiteral("/PALVEX.INI"), "[Omen BBS]\r\nLastUsedMode=-1\r\n[Uusi]\r\n");
    desktop.expectMessage(QStringLiteral(
        "Postia voi hakea ja lähettää vain QWK-BBS:lle, ja QWK-pakettia ei ole vielä avattu "
        "yhdeltäkään BBS:ltä. Hae ensimmäinen paketti pääteohjelmalla ja avaa se kohdasta Avaa "
        "uusi paketti."));
    runMailExchange(state, desktop, nullptr, openPacket, &passwords);
    EXPECT_EQ(desktop.calls().size(), 1);
}

} // namespace
} // namespace palvex
