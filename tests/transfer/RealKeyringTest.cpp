// The desktop's keyring itself: runs where a Secret Service is there to
// take the password (tests/transfer/with_secret_service.sh starts one for
// it), and skips elsewhere.
#include "transfer/PasswordStore.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace palvex {
namespace {

TEST(RealKeyringTest, APasswordIsStoredReadBackAndForgotten) {
    if (qEnvironmentVariableIsEmpty("PALVEX_SECRET_SERVICE_TEST"))
        GTEST_SKIP() << "no Secret Service started for the test";
    KeychainPasswordStore store(QStringLiteral("Palvex-testi"));
    const QString account =
        QStringLiteral("kalle@127.0.0.1:%1").arg(QDateTime::currentMSecsSinceEpoch());
    const QString password = QStringLiteral("Sala ÄÖ sana 123");

    const PasswordStore::Lookup before = store.read(account);
    ASSERT_EQ(before.outcome, PasswordStore::Lookup::Outcome::Missing)
        << before.error.toStdString();
    const FileResult stored = store.store(account, password);
    ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
    const PasswordStore::Lookup found = store.read(account);
    EXPECT_EQ(found.outcome, PasswordStore::Lookup::Outcome::Found) << found.error.toStdString();
    EXPECT_EQ(found.password, password);
    // Another account of the same service has none.
    EXPECT_EQ(store.read(account + QStringLiteral("x")).outcome,
              PasswordStore::Lookup::Outcome::Missing);
    ASSERT_TRUE(store.forget(account).ok());
    EXPECT_EQ(store.read(account).outcome, PasswordStore::Lookup::Outcome::Missing);
}

} // namespace
} // namespace palvex
