/*
 * Writes small session files into temporary directories and checks what listSessions, readBbsName
 * and infoLine read back from them. Every test makes its own directory, so nothing carries over
 * from one to the next. Well-formed system files come from encodeSystemFile through systemBytes,
 * while the empty and cut ones are written by hand. The info lines are written by OmenPacket under
 * its session id, and infoLine must be asked with that same id.
 */
#include "packet/SessionList.h"
#include "packet/InfoFile.h"
#include "packet/SystemFile.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;
using palvex::test::OmenPacket;

namespace {

QByteArray systemBytes(const QByteArray& name) {
    SystemFileContents contents;
    contents.bbsName = name;
    return encodeSystemFile(contents);
}

} // namespace

TEST(SessionList, ListsSystemFilesInAnyCaseInNameOrder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeFile(d.filePath("system02.bbs"), systemBytes("Toinen BBS"));
    writeFile(d.filePath("SYSTEM01.BBS"), systemBytes("Eka BBS"));
    writeFile(d.filePath("SyStemAB.Bbs"), systemBytes("Eka BBS"));
    // Three characters follow "system" here where the listing takes two, so this file stays out,
    // as does the text file: three of the five remain.
    writeFile(d.filePath("system123.bbs"), systemBytes("Liian pitkä"));
    writeFile(d.filePath("newmsg01.txt"), "x");

    const QList<SessionEntry> sessions = listSessions(dir.path());
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].systemFileName, "SYSTEM01.BBS");
    EXPECT_EQ(sessions[0].sessionId, "01");
    EXPECT_EQ(sessions[0].bbsName, "Eka BBS");
    EXPECT_EQ(sessions[1].sessionId, "02");
    EXPECT_EQ(sessions[1].bbsName, "Toinen BBS");
    // Two sessions of the same BBS both appear.
    EXPECT_EQ(sessions[2].sessionId, "AB");
    EXPECT_EQ(sessions[2].bbsName, "Eka BBS");
}

TEST(SessionList, BbsNameOfShortOrMissingFiles) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    EXPECT_EQ(readBbsName(d.filePath("missing.bbs")), QString());
    writeFile(d.filePath("empty.bbs"), QByteArray());
    EXPECT_EQ(readBbsName(d.filePath("empty.bbs")), QString());
    // A length byte beyond the file gives what is there.
    writeFile(d.filePath("short.bbs"), QByteArray("\x28Lyhyt"));
    // The length byte 0x28 promises 40 bytes but only 5 follow, so the name is those 5.
    EXPECT_EQ(readBbsName(d.filePath("short.bbs")), "Lyhyt");
    writeFile(d.filePath("latin.bbs"), systemBytes(QString::fromUtf8("Pöllö").toLatin1()));
    EXPECT_EQ(readBbsName(d.filePath("latin.bbs")), QString::fromUtf8("Pöllö"));
}

TEST(InfoFile, FirstLineHoldingTheKeyInAnyCase) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.sessionId = "07";
    packet.info = {"C_SET:", "ORIGIN:TESTBBS", "Sysop:Ville Vallaton", "SYSOP:toinen"};
    packet.write(dir.path());
    EXPECT_EQ(infoLine(dir.path(), "07", "origin:"), QByteArray("ORIGIN:TESTBBS"));
    // Two lines hold this key. The earlier one wins and comes back whole, in its own letter case.
    EXPECT_EQ(infoLine(dir.path(), "07", "SYSOP"), QByteArray("Sysop:Ville Vallaton"));
    EXPECT_EQ(infoLine(dir.path(), "07", "SELECT:"), QByteArray());
    EXPECT_EQ(infoLine(dir.path(), "08", "ORIGIN:"), QByteArray());
}
