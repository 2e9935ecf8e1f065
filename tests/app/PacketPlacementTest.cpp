/*
 * Checks where placePacket leaves a packet: opened in place, copied into the download directory,
 * matched with a file already there, or refused with a message. Each test writes its input into
 * the temporary directories of the fixture, calls placePacket with a packet path and a download
 * directory, then compares the outcome with the path or message returned. Gtest builds a new
 * fixture for each test, so no file carries over.
 */
#include "app/PacketPlacement.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;
using Outcome = PacketPlacement::Outcome;

namespace {

struct Placement : ::testing::Test {
    QTemporaryDir download;
    QTemporaryDir elsewhere;
    QString inDownload(const QString& name) const { return QDir(download.path()).filePath(name); }
    QString outside(const QString& name) const { return QDir(elsewhere.path()).filePath(name); }
    QStringList downloaded() const {
        // Hidden files are listed too, so a left-over with a dotted name would also break the
        // comparisons.
        return QDir(download.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(Placement, APacketOfTheDownloadDirectoryIsOpenedWhereItIs) {
    writeFile(inDownload("MYBBS.QWK"), "qwk");
    // Named by another spelling of the same directory.
    const PacketPlacement placed =
        placePacket(download.path() + "/./MYBBS.QWK", download.path() + "/");
    EXPECT_EQ(placed.outcome, Outcome::InPlace);
    // The returned path is the plain spelling, without the "/./" of the packet argument.
    EXPECT_EQ(placed.path, inDownload("MYBBS.QWK"));
    EXPECT_EQ(downloaded(), QStringList({"MYBBS.QWK"}));
}

TEST_F(Placement, APacketFromElsewhereIsCopiedWholeAndTheOriginalStays) {
    QByteArray bytes(3 * 1024 * 1024 + 17, 'x'); // more than one block
    // One differing byte at the front makes a copy with shifted or swapped blocks compare unequal.
    bytes[0] = 'P';
    writeFile(outside("OMEN12.ZIP"), bytes);
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        // The enclosing block closes the file before placePacket reads it and its time.
        QFile f(outside("OMEN12.ZIP"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    const PacketPlacement placed = placePacket(outside("OMEN12.ZIP"), download.path());
    EXPECT_EQ(placed.outcome, Outcome::Copied) << placed.error.toStdString();
    EXPECT_EQ(placed.path, inDownload("OMEN12.ZIP"));
    EXPECT_EQ(readFile(inDownload("OMEN12.ZIP")), bytes);
    EXPECT_EQ(readFile(outside("OMEN12.ZIP")), bytes);
    // Whole seconds are compared, since a file system may store times more coarsely than QDateTime
    // does.
    EXPECT_EQ(QFileInfo(inDownload("OMEN12.ZIP")).lastModified().toSecsSinceEpoch(),
              stamp.toSecsSinceEpoch());
    EXPECT_EQ(downloaded(), QStringList({"OMEN12.ZIP"})); // no part file left
}

TEST_F(Placement, AFileOfTheSameNameIsNeverOverwritten) {
    writeFile(outside("MYBBS.QWK"), "new packet");
    // The names differ in case alone and still count as the same name. Both contents are 10 bytes
    // long, so their size cannot tell them apart.
    writeFile(inDownload("mybbs.qwk"), "old packet");
    PacketPlacement placed = placePacket(outside("MYBBS.QWK"), download.path());
    EXPECT_EQ(placed.outcome, Outcome::NameTaken);
    EXPECT_EQ(placed.path, inDownload("mybbs.qwk"));
    EXPECT_EQ(readFile(inDownload("mybbs.qwk")), "old packet");
    EXPECT_EQ(downloaded(), QStringList({"mybbs.qwk"}));

    // With equal bytes the same pair of names gives SameThere, so the contents decide between the
    // two outcomes.
    writeFile(inDownload("mybbs.qwk"), "new packet");
    placed = placePacket(outside("MYBBS.QWK"), download.path());
    EXPECT_EQ(placed.outcome, Outcome::SameThere);
    EXPECT_EQ(placed.path, inDownload("mybbs.qwk"));
}

TEST_F(Placement, AMissingDownloadDirectoryIsReported) {
    writeFile(outside("MYBBS.QWK"), "qwk");
    const QString gone = QDir(elsewhere.path()).filePath("lataukset");
    const PacketPlacement placed = placePacket(outside("MYBBS.QWK"), gone);
    EXPECT_EQ(placed.outcome, Outcome::Failed);
    EXPECT_EQ(placed.error, "Lataushakemistoa " + QDir::toNativeSeparators(gone) +
                                " ei ole. Valitse se kohdasta Alustukset ja Tulevat viestit.");
}
