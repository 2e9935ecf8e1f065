/*
 * Checks the OmenPacket helper that other tests build their packets with. The bytes it produces
 * are compared with a message file written out by hand, its system file is decoded by the
 * program's own reader, and the written and zipped forms are compared with the same bytes in
 * memory.
 */
#include "support/PacketBuilder.h"
#include "packet/SessionFiles.h"
#include "packet/SystemFile.h"
#include "support/ProjectPrograms.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;
using palvex::test::OmenPacket;

TEST(PacketBuilder, WritesTheMessageFileLayout) {
    OmenPacket packet;
    // Charset 8 is the PC set, so the Å of the names below is expected as the byte 0x8F.
    packet.charset = 8;
    packet.area(5, "Yleinen");
    packet.message(12, 5, "Åke", "Liisa", "Hei", "rivi 1\nrivi 2");
    // Area 9 was never added, so its name comes out as Tuntematon, and it gets no entry in the
    // system file. The empty text leaves the closing 0x03 directly after the line end of the
    // header.
    packet.message(13, 9, "Liisa", "Åke", "Re: Hei", "");
    const QByteArray expected = "\x01#12 5:Yleinen  1-Feb-24  12:00  (-/-)  ()\r\n"
                                "\x8Fke => Liisa\r\nHei\x02\r\nrivi 1\r\nrivi 2\r\n\x03\r\n"
                                "\x01#13 9:Tuntematon  1-Feb-24  12:00  (-/-)  ()\r\n"
                                "Liisa => \x8Fke\r\nRe: Hei\x02\r\n\x03\r\n\x1a";
    EXPECT_EQ(packet.messageFile(), expected);
    // An offset points at the 0x01 that starts a message, so the first one is 0.
    EXPECT_EQ(packet.messageOffsets(), QList<qint64>({0, expected.indexOf("\x01#13")}));

    const std::optional<SystemFileContents> system = decodeSystemFile(packet.systemFile());
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(system->bbsName, QByteArray("Testi-BBS"));
    ASSERT_EQ(system->areas.size(), 1);
    EXPECT_EQ(system->areas[0].number, 5);
    // The flags were not given to area(), so 9 is the builder's default.
    EXPECT_EQ(system->areas[0].flags, 9);
}

TEST(PacketBuilder, WritesTheSessionFiles) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.sessionId = "AB";
    packet.area(1, "A").message(1, 1, "L", "V", "S", "T");
    // The returned names are in the order of writing, and the session id AB takes the place of the
    // default 01 in each of them.
    EXPECT_EQ(packet.write(dir.path()), QStringList({"SYSTEMAB.BBS", "NEWMSGAB.TXT", "INFOAB.BBS",
                                                     "BULLETAB.BBS", "NFILEAB.BBS"}));
    EXPECT_EQ(readFile(messageFilePath(dir.path(), "AB")), packet.messageFile());
    EXPECT_EQ(readFile(infoFilePath(dir.path(), "AB")),
              QByteArray("ORIGIN:TESTBBS\r\nSYSOP:Sysop Testaaja\r\nSELECT:OFF\r\n"));
}

TEST(PacketBuilder, ZipsWithTheProjectsPacker) {
    // The packer is a separate program that may not have been built; without it the test is
    // skipped, not failed.
    if (!QFile::exists(palvex::test::packerProgram()))
        GTEST_SKIP() << "the packer " << palvex::test::packerProgram().toStdString()
                     << " is not built";
    QTemporaryDir dir;
    OmenPacket packet;
    packet.area(1, "A").message(1, 1, "L", "V", "S", "T");
    QString output;
    const QString archive = packet.zip(dir.path(), &output);
    ASSERT_FALSE(archive.isEmpty()) << output.toStdString();
    EXPECT_EQ(QFileInfo(archive).fileName(), "OMEN01.ZIP");
    // The packer moved the files into the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"OMEN01.ZIP"});

    // A second directory, so the files compared below can come from the archive alone.
    QTemporaryDir out;
    const auto run =
        palvex::test::runProgram(palvex::test::unpackerProgram(), {"-o", archive}, out.path());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(readFile(messageFilePath(out.path(), "01")), packet.messageFile());
    EXPECT_EQ(readFile(systemFilePath(out.path(), "01")), packet.systemFile());
}
