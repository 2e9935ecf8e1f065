// The transfer module: loaded from beside the program, and the Finnish
// message when it is missing or is not the transfer module.
#include "transfer/TransferModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;

// Checks that the module hands out its objects; no server is started for it. The null check is an
// ASSERT because the lines after it use the module.
TEST(TransferModule, TheProgramsOwnModuleGivesTheTransfersAndTheKeyring) {
    const TransferModuleLoad load = loadTransferModule();
    ASSERT_NE(load.module, nullptr) << load.error.toStdString();
    EXPECT_TRUE(load.error.isEmpty());
    EXPECT_NE(load.module->keyring(QStringLiteral("Palvex-testi")), nullptr);
    ConnectionSettings connection;
    connection.host = QStringLiteral("127.0.0.1");
    EXPECT_NE(load.module->ftp(connection, connection.shownServer(), QString(), 5), nullptr);
    // The same module at every call.
    EXPECT_EQ(loadTransferModule().module, load.module);
}

TEST(TransferModule, WithoutTheModuleMailCannotBeFetchedOrSent) {
    QTemporaryDir empty;
    // The one directory given is empty, so the failure expected here also shows that the loader
    // does not turn to the module beside the program.
    const TransferModuleLoad load = loadTransferModuleFrom({empty.path()});
    EXPECT_EQ(load.module, nullptr);
    EXPECT_EQ(load.error, QString::fromUtf8("Ohjelman osaa palvex-transfer ei löytynyt, joten "
                                            "postia ei voi hakea eikä lähettää."));
}

TEST(TransferModule, AnotherModuleUnderItsNameIsRefused) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".dll");
#else
    // The same suffix ends the name of the module copied and the name the loader looks for.
    const QString suffix = QStringLiteral(".so");
#endif
    QTemporaryDir dir;
    const QString other = QDir(dir.path()).filePath("palvex-transfer" + suffix);
    // A real module of the program is copied under the transfer module's name, so the refusal must
    // come from what the file holds. It needs palvex-sound beside the test program.
    ASSERT_TRUE(QFile::copy(
        QDir(QCoreApplication::applicationDirPath()).filePath("palvex-sound" + suffix), other));
    const TransferModuleLoad load = loadTransferModuleFrom({dir.path()});
    EXPECT_EQ(load.module, nullptr);
    // Unlike the message for a missing module, this one names the file, in the platform's own
    // separators.
    EXPECT_EQ(load.error, "Ohjelman osaa " + QDir::toNativeSeparators(other) +
                              QString::fromUtf8(" ei voitu ladata (se on toisen version osa), "
                                                "joten postia ei voi hakea eikä lähettää."));
}
