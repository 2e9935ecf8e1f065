#include "app/SessionDeletion.h"
#include "packet/IniFile.h"
#include "packet/SettingsNames.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// A session MS of "Minun BBS" with replies, the BBS's lists and the
// downloaded packets, the last packet of the BBS of the given form.
struct DeletionFiles {
    QTemporaryDir work, download;

    DeletionFiles(const QString& origin, const QString& lastMode) {
        OmenPacket p;
        p.sessionId = "MS";
        p.bbsName = "Minun BBS";
        p.info = {origin, "SELECT:OFF"};
        p.area(1, "Yleinen").message(1, 1, "Ville", "Matti", "Hei", "Terve!");
        p.write(work.path());
        for (const char* name : {"HEADERMS.BBS", "MSGMS00.TXT", "msgms123.txt", "INDEXMS.ZUV",
                                 "STATMS.ZUV", "USERSMS.PVX", "SKIPMS.PVX", "TAGMS.ZUV"})
            writeFile(QDir(work.path()).filePath(name), "x");
        EXPECT_TRUE(
            settingsFile(work.path()).write("Minun BBS", SettingsNames::LastUsedMode, lastMode));
    }
    void downloaded(const QString& name) const {
        writeFile(QDir(download.path()).filePath(name), "downloaded");
    }
};

const QStringList BbsFilesLeft = {"PALVEX.INI", "SKIPMS.PVX", "TAGMS.ZUV", "USERSMS.PVX"};

} // namespace

// The downloaded QWK packet is looked for by the BBSID that names the reply
// packet; the session itself goes whatever its ORIGIN line holds.
TEST(SessionDeletion, TheSessionGoesWhateverItsBbsIdAndTheQwkPacketOnlyByAUsableOne) {
    const struct {
        const char* what;
        QString origin;
        QString lastMode;
        QStringList downloads;
        QStringList left; // in the download directory
    } cases[] = {
        {"a QWK session",
         "ORIGIN:MYBBS",
         SettingsNames::LastUsedQwk,
         {"mybbs.QWK", "OTHER.QWK"},
         {"OTHER.QWK"}},
        {"the last packet was OMEN",
         "ORIGIN:MYBBS",
         SettingsNames::LastUsedOmen,
         {"MYBBS.QWK"},
         {"MYBBS.QWK"}},
        // An OMEN origin line or a broken packet: longer than a BBSID can be.
        {"a BBSID too long",
         "ORIGIN:MINUNBBSHELSINKI",
         SettingsNames::LastUsedQwk,
         {"MINUNBBSHELSINKI.qwk"},
         {"MINUNBBSHELSINKI.qwk"}},
        {"a BBSID that leads out",
         "ORIGIN:../MYBBS",
         SettingsNames::LastUsedQwk,
         {"MYBBS.qwk"},
         {"MYBBS.qwk"}},
        {"a BBSID with a wildcard", "ORIGIN:*", SettingsNames::LastUsedQwk, {"A.qwk"}, {"A.qwk"}},
        {"no BBSID", "SYSOP:Sysop", SettingsNames::LastUsedQwk, {"MYBBS.qwk"}, {"MYBBS.qwk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletionFiles f(c.origin, c.lastMode);
        for (const QString& name : c.downloads)
            f.downloaded(name);
        f.downloaded("OMENMS.ZIP");
        const FileResult deleted =
            removeSession(f.work.path(), f.download.path(), "MS", "Minun BBS");
        EXPECT_TRUE(deleted.ok()) << deleted.error.toStdString();
        EXPECT_EQ(filesIn(f.work.path()), BbsFilesLeft);
        EXPECT_EQ(filesIn(f.download.path()), c.left);
    }
}

TEST(SessionDeletion, TheQuestionCountsTheRepliesAndAHeaderThatStaysKeepsEverything) {
    DeletionFiles f("ORIGIN:MYBBS", SettingsNames::LastUsedQwk);
    const QString header = QDir(f.work.path()).filePath("HEADERMS.BBS");
    writeFile(header, QByteArray(449, ' ')); // three records, the last one short
    const QString pcName = QString::fromLatin1("Minun \x8E"
                                               "BBS");
    ASSERT_TRUE(settingsFile(f.work.path()).write(pcName, SettingsNames::Charset, QString("8")));
    EXPECT_EQ(deletionQuestion(f.work.path(), "MS", pcName),
              QString::fromUtf8("Löydetty  3 viestiä -> Minun ÄBBS\nHaluatko varmasti tuhota "
                                "viestit?"));

    // A header that cannot be removed: the texts of its records stay with it.
    ASSERT_TRUE(QFile::remove(header));
    ASSERT_TRUE(QDir(f.work.path()).mkdir("headerms.bbs"));
    f.downloaded("MYBBS.qwk");
    const QStringList before = filesIn(f.work.path());
    const FileResult deleted = removeSession(f.work.path(), f.download.path(), "MS", "Minun BBS");
    EXPECT_EQ(deleted.error, "Istunnon tiedostoja ei voitu poistaa: headerms.bbs.");
    EXPECT_EQ(filesIn(f.work.path()), before);
    EXPECT_EQ(filesIn(f.download.path()), QStringList{"MYBBS.qwk"});

    ASSERT_TRUE(QDir(f.work.path()).rmdir("headerms.bbs"));
    EXPECT_TRUE(deletionQuestion(f.work.path(), "MS", "Minun BBS").isEmpty());
    EXPECT_TRUE(removeSession(f.work.path(), f.download.path(), "MS", "Minun BBS").ok());
    EXPECT_EQ(filesIn(f.work.path()), BbsFilesLeft);
    EXPECT_TRUE(filesIn(f.download.path()).isEmpty());
}
