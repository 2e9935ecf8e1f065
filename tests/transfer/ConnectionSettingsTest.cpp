/*
 * Checks connection settings without any network: which remote names are refused, what is derived
 * from the other fields, and how settings pass through the INI file. The tests share no state.
 * Each fills its own ConnectionSettings, and the last one also writes an INI file to a temporary
 * directory and reads it back. The checking functions return an error text, so an empty string
 * means accepted.
 */
#include "transfer/ConnectionSettings.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace palvex {
namespace {

TEST(ConnectionSettingsTest, ARemoteNameThatReachesElsewhereIsRefused) {
    // "x..qwk" holds no path separator and must still be refused, so looking only for ".." as a
    // whole path component would not satisfy this table.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"../x.qwk", false},     {"..", false},         {"a/b.qwk", false},
        {"/elektra.qwk", false}, {"a\\b.rep", false},   {"x..qwk", false},
        {"elektra.qwk", true},   {"ELEKTRA.REP", true}, {"", true}, // empty: the default name
    };
    for (const auto& c : cases) {
        const QString error = remoteNameError(QString::fromUtf8(c.name));
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.name;
        // The same name goes through the full check with the other fields filled in, and the two
        // texts must be equal. For an accepted name both are empty, so the host, user and id used
        // here raise no error themselves.
        ConnectionSettings settings;
        settings.host = QStringLiteral("bbs.example");
        settings.user = QStringLiteral("kalle");
        settings.bbsId = QStringLiteral("ELEKTRA");
        settings.packetName = QString::fromUtf8(c.name);
        EXPECT_EQ(connectionError(settings), error) << c.name;
    }
}

TEST(ConnectionSettingsTest, TheDefaultsAndTheKeyringAccountFollowTheBbs) {
    ConnectionSettings c;
    c.host = QStringLiteral("BBS.Example");
    c.port = 2121;
    c.user = QStringLiteral("kalle");
    c.bbsId = QStringLiteral("ELEKTRA");
    // The default remote names are the BBS id in lower case, while the local reply file has it in
    // upper case. The keyring account lowers the host too: "BBS.Example" becomes "bbs.example".
    EXPECT_EQ(c.remotePacketName(), QStringLiteral("elektra.qwk"));
    EXPECT_EQ(c.remoteReplyName(), QStringLiteral("elektra.rep"));
    EXPECT_EQ(c.replyPacketFileName(), QStringLiteral("ELEKTRA.REP"));
    EXPECT_EQ(c.passwordAccount(), QStringLiteral("kalle@bbs.example:2121"));
    // A name given explicitly is used as typed, without lowering its case.
    c.packetName = QStringLiteral("POSTI.QWK");
    EXPECT_EQ(c.remotePacketName(), QStringLiteral("POSTI.QWK"));
    // Only the id changes in this loop: empty, 11 characters long, outside ASCII, and with a
    // space.
    for (const char* id : {"", "LIIAN_PITKA", "ÄÄ", "a b"}) {
        c.bbsId = QString::fromUtf8(id);
        EXPECT_FALSE(connectionError(c).isEmpty()) << id;
    }
}

TEST(ConnectionSettingsTest, SettingsGoToTheBbsSectionAndOnlyQwkBbsesAreOffered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeFile(dir.filePath(QStringLiteral("PALVEX.INI")),
                    "[USER]\r\nName=Kalle\r\n"
                    "[Omen BBS]\r\nLastUsedMode=-1\r\n"
                    "[Elektra]\r\nLastUsedMode=0\r\nQWKUsed=-1\r\n"
                    "[Uusi]\r\nCharSet=8\r\n"
                    "[Toinen QWK]\r\nLastUsedMode=0\r\n");
    IniFile ini = settingsFile(dir.path());
    // Only sections with LastUsedMode=0 count. [Uusi] lacks the key, so a missing value must not
    // be read as 0.
    EXPECT_EQ(qwkBbsNames(ini.load()),
              (QStringList{QStringLiteral("Elektra"), QStringLiteral("Toinen QWK")}));

    ConnectionSettings c;
    // TLS off and port 2121 differ from the defaults checked below, so a field that was not saved
    // would show.
    c.tls = false;
    c.host = QStringLiteral("bbs.example");
    c.port = 2121;
    c.user = QStringLiteral("kalle");
    c.bbsId = QStringLiteral("ELEKTRA");
    c.replyName = QStringLiteral("elektra.rep");
    c.pinnedKey = QStringLiteral("sha256//abc=");
    c.pinnedFingerprint = QStringLiteral("AB:CD");
    ASSERT_TRUE(writeConnection(ini, QStringLiteral("Elektra"), c));
    // Written as "Elektra" and read as "elektra": the section is found whatever the case.
    const ConnectionSettings read = readConnection(ini.load(), QStringLiteral("elektra"));
    EXPECT_EQ(read.tls, c.tls);
    EXPECT_EQ(read.host, c.host);
    EXPECT_EQ(read.port, c.port);
    EXPECT_EQ(read.user, c.user);
    EXPECT_EQ(read.bbsId, c.bbsId);
    EXPECT_EQ(read.packetName, QString());
    EXPECT_EQ(read.replyName, c.replyName);
    EXPECT_EQ(read.pinnedKey, c.pinnedKey);
    EXPECT_EQ(read.pinnedFingerprint, c.pinnedFingerprint);
    // The other sections keep their values.
    EXPECT_EQ(ini.read(QStringLiteral("Elektra"), SettingsNames::LastUsedMode),
              SettingsNames::LastUsedQwk);
    // A BBS without connection settings gets FTP with TLS on port 21.
    const ConnectionSettings fresh = readConnection(ini.load(), QStringLiteral("Toinen QWK"));
    EXPECT_TRUE(fresh.tls);
    EXPECT_EQ(fresh.port, 21);
    // The defaults alone are not enough to connect.
    EXPECT_FALSE(connectionError(fresh).isEmpty());
}

} // namespace
} // namespace palvex
