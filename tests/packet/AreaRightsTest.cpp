/*
 * Follows the rights of a user in the areas of a QWK board from the packet to the places that use
 * them. The first tests hand bytes and letters straight to the parsers of TOREADER.EXT and DOOR.ID
 * and to the function that turns letters into area flags. The AreaRightsSession tests convert a
 * whole packet into the session KI, which writes the flags into SYSTEMKI.BBS and keeps the two
 * files as TOREADKI.EXT and DOORIDKI.BBS. Later steps, such as archiving and the information
 * window, read those files, so convert() has to come first.
 */
#include "packet/AreaTable.h"
#include "packet/DoorIdFile.h"
#include "packet/PacketTexts.h"
#include "packet/QwkConversion.h"
#include "packet/SessionArchive.h"
#include "packet/SessionFileNames.h"
#include "packet/SessionRights.h"
#include "packet/SystemFile.h"
#include "packet/ToReaderFile.h"
#include "support/RightsPacket.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::QwkPacket;
using palvex::test::readFile;
using palvex::test::rightsPacket;

namespace {

TEST(ToReaderFile, ReadsTheHandleAndTheRightsOfEachArea) {
    const ToReaderFile file = parseToReaderFile("ALIAS  Kellarin Kummitus \r\n"
                                                "AREA 1001 aOFR\r\n"
                                                "area 7 pX\n"      // LF alone, any letter case
                                                "AREA 1001 aX\r\n" // listed again: the first counts
                                                "AREA 65535 O\r\n"
                                                "AREA 65536 aX\r\n" // no conference number
                                                "AREA 12x aX\r\n"
                                                "AREA  aX\r\n"
                                                "AREAS 3 aX\r\n"
                                                "ALIAS Toinen\r\n"
                                                "AREA 3");
    EXPECT_EQ(file.alias, "Kellarin Kummitus");
    // Of the nine lines that look like areas, four count, in the order of the file: 1001, 7, 65535
    // and 3. The repeated 1001, the number above 65535, "12x", the line without a number and the
    // keyword "AREAS" fall out without stopping the parser.
    ASSERT_EQ(file.areas.size(), 4);
    EXPECT_EQ(file.areas[0].conference, 1001);
    EXPECT_EQ(file.areas[0].letters, "aOFR");
    EXPECT_EQ(file.areas[1].conference, 7);
    EXPECT_EQ(file.areas[1].letters, "pX");
    EXPECT_EQ(file.areas[2].conference, 65535);
    EXPECT_EQ(file.areas[3].conference, 3);
    // The last line has neither letters nor a line end and is still an entry. Listed with no
    // letters is not the same as not listed, for which find() gives null.
    EXPECT_EQ(file.areas[3].letters, "");
    ASSERT_NE(file.find(1001), nullptr);
    EXPECT_EQ(file.find(1001)->letters, "aOFR");
    EXPECT_EQ(file.find(1002), nullptr);

    // Empty input and an ALIAS without a name are no errors, they just give empty results.
    EXPECT_TRUE(parseToReaderFile("").areas.isEmpty());
    EXPECT_TRUE(parseToReaderFile("\r\n\r\nALIAS\r\n").alias.isEmpty());
}

// The flags are a sum. 64 comes from "a", the delivered areas, and 32 marks an alias area. The
// type adds 5 for private, 9 for public or 13 for either, and nothing when "R" makes the area
// read-only. So "aXLH" with alias types is 64 + 32 + 13 = 109, and without them 64 + 13 = 77.
TEST(ToReaderFile, LettersGiveTheFlagsOfTheAreaTable) {
    struct Case {
        const char* letters;
        // Whether areas that take a handle or any name become alias areas. It matters just for the
        // letters "H" and "A": "aOLA" gives 73 without it and 105 with it.
        bool aliasTypes;
        int flags;
        const char* text;
        bool readOnly, privatePublic, alias;
    };
    // Letter case matters: "p" in "ap" does not make the area private as "P" does. "R" wins over
    // "H", so "OHR" stays 0 even with alias types.
    const Case cases[] = {
        {"aOFR", false, 64, "Lukualue", true, false, false}, // read-only
        {"aOR", true, 64, "Lukualue", true, false, false},
        {"OHR", true, 0, "Lukualue", true, false, false}, // no alias to write under
        {"aPL", false, 64 + 5, "Yksityinen", false, false, false},
        {"aXL", false, 64 + 13, "Yksit/Julkinen", false, true, false},
        {"pOwE", false, 64 + 9, "Julkinen", false, false, false},
        {"OL", false, 9, "Julkinen", false, false, false}, // not delivered
        {"", false, 9, "Julkinen", false, false, false},
        {"aXLH", false, 64 + 13, "Yksit/Julkinen", false, true, false},
        {"aXLH", true, 64 + 32 + 13, "Aliasalue", false, true, true},
        {"aOLA", false, 64 + 9, "Julkinen", false, false, false},
        {"aOLA", true, 64 + 32 + 9, "Aliasalue", false, false, true},
        {"AXL", false, 13, "Yksit/Julkinen", false, true, false}, // "A" is not "a"
        {"ap", false, 64 + 9, "Julkinen", false, false, false},
    };
    for (const Case& c : cases) {
        AreaRights rights;
        rights.letters = c.letters;
        const quint8 flags = areaFlags(rights, c.aliasTypes);
        EXPECT_EQ(flags, c.flags) << c.letters << " " << c.aliasTypes;
        // Feeds the computed flags, as decimal text, to the function that names the area types.
        // The two must agree on the meaning of the numbers, so a change in one shows up here.
        const AreaType type = areaTypeText(QString::number(flags));
        EXPECT_EQ(type.text, QString::fromUtf8(c.text)) << c.letters;
        EXPECT_EQ(type.ReadOnlyArea, c.readOnly) << c.letters;
        EXPECT_EQ(type.PrivatePublicArea, c.privatePublic) << c.letters;
        EXPECT_EQ(type.AliasArea, c.alias) << c.letters;
    }
}

TEST(DoorIdFile, ReadsTheDoorAndItsControlMessages) {
    const DoorId sbbs = parseDoorId(palvex::test::synchronetDoorId());
    EXPECT_EQ(sbbs.door, "Synchronet");
    EXPECT_EQ(sbbs.version, "3.20a");
    EXPECT_EQ(sbbs.system, "Synchronet BBS for Linux  Copyright 2026 Rob Swindell a");
    EXPECT_EQ(sbbs.controlName, "SBBS");
    // Ends the test when the count is wrong, since first() and last() need a list that is not
    // empty.
    ASSERT_EQ(sbbs.controlTypes.size(), 17);
    EXPECT_EQ(sbbs.controlTypes.first(), "ADD");
    EXPECT_EQ(sbbs.controlTypes.last(), "CONTROL");
    EXPECT_TRUE(sbbs.mixedCase);
    // Decides how handles are treated in the session tests: a door that signs the handle areas
    // itself leaves no alias areas to the reader.
    EXPECT_TRUE(sbbs.signsWithHandle());

    const DoorId other = parseDoorId(palvex::test::otherDoorId());
    EXPECT_EQ(other.door, "KP-Ovi");
    EXPECT_EQ(other.controlTypes, (QList<QByteArray>{"ADD", "DROP"}));
    EXPECT_FALSE(other.mixedCase);
    EXPECT_FALSE(other.signsWithHandle());

    // Keys in any case, the first of a repeated key, control bytes blanked.
    const DoorId odd = parseDoorId("door=Ovi\x01X\nDOOR = Toinen\r\nrivi ilman merkkia\r\n"
                                   "MixedCase = no\r\nMIXEDCASE = YES\r\nVERSION =\r\n= arvo\r\n");
    // The byte 0x01 becomes a space, and the later "DOOR = Toinen" does not replace the first
    // value.
    EXPECT_EQ(odd.door, "Ovi X");
    // "no" came first, so the YES after it does not count.
    EXPECT_FALSE(odd.mixedCase);
    // A key with nothing after the equals sign gives an empty value. The line without an equals
    // sign and the one without a key are passed over.
    EXPECT_TRUE(odd.version.isEmpty());
    EXPECT_FALSE(odd.signsWithHandle());
}

// A working directory whose QWK subdirectory holds a packet.
class AreaRightsSession : public ::testing::Test {
protected:
    // The packet is written into this directory, so it has to be there before the first convert().
    void SetUp() override { ASSERT_TRUE(QDir(base()).mkpath("QWK")); }
    QString base() const { return m_dir.path(); }
    QString qwk() const { return QDir(base()).filePath("QWK"); }
    QByteArray baseFile(const QString& name) const { return readFile(QDir(base()).filePath(name)); }
    // Writes the unpacked packet and converts it. A second call in the same test converts over the
    // session KI that is already there, and some tests depend on that.
    QwkConversionResult convert(const QwkPacket& packet) {
        packet.write(qwk());
        return convertQwkPacket(base(), "KI");
    }
    // Area number -> flags of the session's SYSTEM file.
    QMap<int, int> areaFlagsOfSession() const {
        QMap<int, int> flags;
        const std::optional<SystemFileContents> system = decodeSystemFile(baseFile("SYSTEMKI.BBS"));
        EXPECT_TRUE(system);
        // A file that cannot be decoded is noted as a failure above. The loop then runs over an
        // empty list, as an empty optional must not be dereferenced.
        for (const SystemAreaRecord& area : system ? system->areas : QList<SystemAreaRecord>())
            flags.insert(area.number, area.flags);
        return flags;
    }

    QTemporaryDir m_dir;
};

TEST_F(AreaRightsSession, TheRightsOfTheBbsGoIntoTheAreaTableAndTravelWithTheSession) {
    const QwkConversionResult result = convert(rightsPacket());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 6);
    // The door of Synchronet signs handles areas itself: no alias types.
    // The private message of 1003 leaves it private or public; conference 0
    // is not listed and keeps the rule of a packet without rights.
    const QMap<int, int> expected = {{0, 9},          {1001, 64},     {1002, 64 + 5},
                                     {1003, 64 + 13}, {1004, 64 + 9}, {1005, 64 + 13},
                                     {1006, 64 + 9},  {1007, 9}};
    // Read back from the written file, not from the result of the conversion. Area 1001 is 64
    // alone, a delivered read-only area, and 1002 is 64 + 5 = 69.
    EXPECT_EQ(areaFlagsOfSession(), expected);
    // Both files are kept byte for byte, not rewritten from what was parsed.
    EXPECT_EQ(baseFile("TOREADKI.EXT"), palvex::test::rightsToReader());
    EXPECT_EQ(baseFile("DOORIDKI.BBS"), palvex::test::synchronetDoorId());

    const SessionRights rights = readSessionRights(base(), "KI");
    ASSERT_TRUE(rights.hasRights && rights.hasDoorId);
    EXPECT_FALSE(rights.aliasTypes());
    // The handle is given for an area that asks for it. An area that does not, such as 1003, and
    // one that is not listed, such as 0, give an empty string.
    EXPECT_EQ(rights.signingHandle(1005), palvex::test::RightsHandle);
    EXPECT_TRUE(rights.signingHandle(1003).isEmpty());
    EXPECT_TRUE(rights.signingHandle(0).isEmpty());

    // Archived and restored, the session keeps them.
    const QString archive = archiveDirectory(base());
    // The archive directory must be prepared before a session is copied into it.
    ASSERT_TRUE(prepareArchive(base()).ok());
    const ArchiveCopy copied = copySessionToArchive(base(), "KI", 0, QString());
    ASSERT_TRUE(copied.ok()) << copied.failures.join('\n').toStdString();
    // The session is removed from the working directory first, so what is found after the
    // restoring can come from the archive alone.
    for (const QString& name : finishedSessionFiles("KI").names)
        QFile::remove(QDir(base()).filePath(name));
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("TOREADKI.EXT")));
    const QList<ArchiveEntry> entries = listArchive(archive);
    ASSERT_EQ(entries.size(), 1);
    ASSERT_TRUE(restoreArchivedFiles(base(), archive, entries[0]).ok());
    EXPECT_EQ(baseFile("TOREADKI.EXT"), palvex::test::rightsToReader());
    EXPECT_EQ(baseFile("DOORIDKI.BBS"), palvex::test::synchronetDoorId());
    EXPECT_EQ(areaFlagsOfSession(), expected);
}

TEST_F(AreaRightsSession, AnotherDoorTakesTheSenderSoHandlesAndAnyNameAreasAreAliasAreas) {
    // The pass with a DOOR.ID comes first and both use the same directory. The second pass thus
    // also shows that the DOORIDKI.BBS of the first is removed.
    for (const bool withDoorId : {true, false}) {
        QwkPacket packet = rightsPacket();
        // Replaces the extra files of the packet and with them its own DOOR.ID. The other door is
        // then added under a lower-case name, which must be found as well.
        packet.extraFiles = {{QStringLiteral("TOREADER.EXT"), palvex::test::rightsToReader()}};
        if (withDoorId)
            packet.extraFiles.append({QStringLiteral("door.id"), palvex::test::otherDoorId()});
        ASSERT_TRUE(convert(packet).ok());
        const QMap<int, int> flags = areaFlagsOfSession();
        // 109 here against 77 in the test before: the 32 of the alias area is added because this
        // door does not sign with the handle itself.
        EXPECT_EQ(flags.value(1005), 64 + 32 + 13) << withDoorId;
        EXPECT_EQ(flags.value(1006), 64 + 32 + 9) << withDoorId;
        EXPECT_EQ(flags.value(1001), 64) << withDoorId;
        // No handle is signed into the text here: an alias area already takes it as the sender,
        // and the reader must not do both.
        EXPECT_TRUE(readSessionRights(base(), "KI").signingHandle(1005).isEmpty());
        EXPECT_EQ(QFile::exists(QDir(base()).filePath("DOORIDKI.BBS")), withDoorId);
    }
}

TEST_F(AreaRightsSession, APacketWithoutTheFilesLeavesNoneOfAnOlderSessionsBehind) {
    // Leaves the two files behind on purpose, for the next conversion to clear away.
    ASSERT_TRUE(convert(rightsPacket()).ok());
    QwkPacket plain = rightsPacket();
    plain.extraFiles.clear();
    ASSERT_TRUE(convert(plain).ok());
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("TOREADKI.EXT")));
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("DOORIDKI.BBS")));
    // Every area as before: public and writable, the private message's
    // area private.
    const QMap<int, int> flags = areaFlagsOfSession();
    // Without rights no area has the 64, not even 1001, which was read-only before.
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == 1003 ? 5 : 9) << it.key();

    // An archived session without them archives and restores as before.
    const QString archive = archiveDirectory(base());
    ASSERT_TRUE(prepareArchive(base()).ok());
    ASSERT_TRUE(copySessionToArchive(base(), "KI", 0, QString()).ok());
    EXPECT_EQ(QDir(archive).entryList(QDir::Files),
              (QStringList{"infoKI.000", "newmsgKI.000", "systemKI.000"}));
    // Restored over a later session that had them, it leaves none of them.
    ASSERT_TRUE(convert(rightsPacket()).ok());
    // Makes sure that the files are there now, or the checks after the restoring would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(QDir(base()).filePath("TOREADKI.EXT")));
    const QList<ArchiveEntry> entries = listArchive(archive);
    ASSERT_EQ(entries.size(), 1);
    // Restoring has to remove files that the archived session did not have. Otherwise the rights
    // of the later packet would apply to the older session.
    ASSERT_TRUE(restoreArchivedFiles(base(), archive, entries[0]).ok());
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("TOREADKI.EXT")));
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("DOORIDKI.BBS")));
    // The 5 is from the archived area table. The later conversion had given this area 77.
    EXPECT_EQ(areaFlagsOfSession().value(1003), 5);
}

TEST_F(AreaRightsSession, TheInformationWindowNamesTheDoor) {
    ASSERT_TRUE(convert(rightsPacket()).ok());
    CharsetFlags pc;
    pc.set8 = true;
    const InfoWindowText info = infoWindowText(base(), "KI", "Kummitus-BBS", pc, QDateTime());
    // Compares the end of the text alone: the lines of the information file come before it, and
    // the door and the handle follow after an empty line.
    EXPECT_TRUE(info.text.endsWith(
        QStringLiteral("SELECT:OFF\r\n\r\nQWK-ovi: Synchronet\r\nVersio: 3.20a\r\n"
                       "Järjestelmä: Synchronet BBS for Linux  Copyright 2026 Rob Swindell a\r\n"
                       "Nimimerkki: Kellarin Kummitus")))
        << info.text.toStdString();

    // Without the information file the lines follow its note.
    QFile::remove(QDir(base()).filePath("INFOKI.BBS"));
    // The handle is read from this file, so its line goes while those of the door stay.
    QFile::remove(QDir(base()).filePath("TOREADKI.EXT"));
    EXPECT_TRUE(infoWindowText(base(), "KI", "Kummitus-BBS", pc, QDateTime())
                    .text.endsWith(QStringLiteral("Info-tiedostoa ei löydy.\r\n\r\nQWK-ovi: "
                                                  "Synchronet\r\nVersio: 3.20a\r\n"
                                                  "Järjestelmä: Synchronet BBS for Linux  "
                                                  "Copyright 2026 Rob Swindell a")));
    // With both files gone the note stands alone, without an empty line after it.
    QFile::remove(QDir(base()).filePath("DOORIDKI.BBS"));
    EXPECT_TRUE(infoWindowText(base(), "KI", "Kummitus-BBS", pc, QDateTime())
                    .text.endsWith(QStringLiteral("Info-tiedostoa ei löydy.")));
}

} // namespace
