/*
 * Runs QWK packets through convertQwkPacket and compares the session files it makes with exact
 * expected bytes. A test builds a QwkPacket in memory, the fixture writes it into the QWK
 * subdirectory of a temporary working directory, and the conversion reads it there and leaves
 * NEWMSG, SYSTEM, INFO and related files, named after the session id, in the directory above. The
 * checks read those files back raw, through decodeSystemFile and settingsFile, or through an index
 * built as the reader builds it. The conversion empties the QWK directory whether it succeeds or
 * fails, so a packet has to be written again before each further conversion. Anything needed from
 * the packet's own files, such as the session id, must be read before converting.
 */
#include "packet/QwkConversion.h"
#include "packet/IniFile.h"
#include "packet/MessageIds.h"
#include "packet/MessageIndex.h"
#include "packet/QwkHeaderBlock.h"
#include "packet/SessionFiles.h"
#include "packet/SystemFile.h"
#include "platform/WholeFile.h"
#include "support/ProjectPrograms.h"
#include "support/QwkPacketBuilder.h"
#include "support/TestFiles.h"
#include "support/Utf8Packet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using palvex::test::QwkMessage;
using palvex::test::QwkPacket;
using palvex::test::qwkPacketWithAShortCount;
using palvex::test::readFile;
using palvex::test::writeFile;

namespace {

// One whole block of blanks. The expected texts carry it after a message whose converted text is
// empty or would otherwise stop right after a line end; a text that stops on an ordinary character
// at the block's edge gets no such block.
const QByteArray Blanks128(128, ' ');

// A working directory with its QWK subdirectory.
class QwkConversion : public ::testing::Test {
protected:
    // Fatal assertions here keep the test body from running, so no test goes on without its
    // directories.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(base()).mkdir("QWK"));
    }
    QString base() const { return m_dir.path(); }
    QString qwk() const { return QDir(base()).filePath("QWK"); }
    QString inBase(const QString& name) const { return QDir(base()).filePath(name); }
    QByteArray baseFile(const QString& name) const { return readFile(inBase(name)); }
    // Lists files only, hidden ones included, so the QWK directory itself never shows up in an
    // expected list. Sorting by name is case-sensitive: upper-case names come before lower-case
    // ones, which fixes the order the expected lists must have.
    QStringList baseEntries() const {
        return QDir(base()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Takes in directories and hidden entries as well as files, because the check made with it is
    // that nothing of the packet is left.
    QStringList qwkEntries() const {
        return QDir(qwk()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Writes the packet anew on each call, since the previous conversion emptied the directory.
    // The working directory is not reset: in tests that loop over cases, a session replaces the
    // one the case before it left under the same id.
    QwkConversionResult convert(const QwkPacket& packet, const QString& id = "TS") {
        packet.write(qwk());
        return convertQwkPacket(base(), id);
    }

    // The messages part of NEWMSG: everything after the header lines of
    // the first message up to and including the 0x1A.
    QByteArray textAfterHeader(const QString& id = "TS") const {
        const QByteArray bytes = baseFile("NEWMSG" + id + ".TXT");
        // Later messages are included, as nothing is cut at the first 0x03. Without any 0x02 in
        // the file, indexOf gives -1 and the whole file comes back, so a missing header end shows
        // up as a mismatch.
        return bytes.mid(bytes.indexOf('\x02') + 1);
    }
    // The line keeps its leading 0x01, so expected values have to begin with "\x01#".
    QByteArray firstHeaderLine(const QString& id = "TS") const {
        const QByteArray bytes = baseFile("NEWMSG" + id + ".TXT");
        return bytes.left(bytes.indexOf("\r\n"));
    }

    // The session's index as the reader builds it for userName.
    MessageIndex readerIndex(const QString& userName, const QString& id = "TS") const {
        CharsetFlags iso;
        iso.set9 = true;
        const QString indexPath = indexFilePath(base(), id);
        // Removing the index first means that what is loaded below was built by this call and not
        // by an earlier case of the same test.
        QFile::remove(indexPath);
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void. After a failure the load below still runs.
        EXPECT_TRUE(buildIndex(messageFilePath(base(), id), indexPath, iso, userName).ok());
        return loadIndex(indexPath).value;
    }

    // Google Test makes a new fixture object for each test, so each one gets its own directory,
    // removed with its contents when the object goes.
    QTemporaryDir m_dir;
};

// The packet most tests start from. Both messages take two blocks, a header and one block of text.
// The first keeps the builder's default number, date and status; the second overrides them, so the
// two give different header lines. Tests that change messages[1] rely on its being number 12 in
// conference 0.
QwkPacket twoMessagePacket() {
    QwkPacket packet;
    packet.conference(0, "Posti").conference(3, "Yleinen");
    packet.message(3, "Matti Meikäläinen", "ALL", "Tervehdys", "Hei\nToinen rivi");
    packet.message(0, "Sysop", "Matti Meikäläinen", "Re: Tervehdys", "Kiitos!");
    // '-' is the status that comes out as the mark (R) in the header line.
    packet.messages[1].status = '-';
    packet.messages[1].number = 12;
    packet.messages[1].date = "11-30-23";
    packet.messages[1].time = "23:59";
    packet.messages[1].reference = "1";
    packet.newFiles = "UUSI.ZIP  Uusi ohjelma\r\n";
    return packet;
}

} // namespace

TEST_F(QwkConversion, WritesTheSessionFilesOfAnOmenPacket) {
    QwkPacket packet = twoMessagePacket();
    // The five bytes in 000.NDX are no usable index, and DOOR.ID is a file the session keeps. Both
    // messages must still be found by their block counts.
    packet.extraFiles = {{"DOOR.ID", "DOOR = Testi\r\n"}, {"000.NDX", "xxxxx"}};
    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 2);
    EXPECT_EQ(result.bbsName, "Testi-BBS");
    EXPECT_EQ(result.producer, "Palvex-testipaketti");

    // The layout of NEWMSG: 0x01 opens a message, 0x02 ends its header, 0x03 ends its text and one
    // 0x1A ends the file. Dates turn from month-day-year into day and Finnish month, so "11-30-23"
    // becomes "30-mar-23". An empty reference becomes "-". The padding of the last text block is
    // kept: "Hei", 227, "Toinen rivi", 227 are 16 bytes, so 112 blanks follow.
    const QByteArray expectedMessages = "\x01#1   3:Yleinen  1-hel-24  12:00  (-/-)  ()\r\n"
                                        "Matti Meik\xe4l\xe4inen => ALL\r\n"
                                        "Subj: Tervehdys\x02"
                                        "Hei\r\nToinen rivi\r\n" +
                                        QByteArray(128 - 16, ' ') + "\x03" +
                                        "\x01#12   0:Posti  30-mar-23  23:59  (1/-)  (R)\r\n"
                                        "Sysop => Matti Meik\xe4l\xe4inen\r\n"
                                        "Subj: Re: Tervehdys\x02"
                                        "Kiitos!\r\n" +
                                        QByteArray(128 - 8, ' ') + "\x03\x1a";
    EXPECT_EQ(baseFile("NEWMSGTS.TXT"), expectedMessages);

    SystemFileContents system;
    system.bbsName = "Testi-BBS";
    // Areas come in the order of the packet's conference list. 9 is the flag value of an area
    // without private messages; the status test below shows it turn into 5.
    system.areas = {{0, 9, "Posti"}, {3, 9, "Yleinen"}};
    EXPECT_EQ(baseFile("SYSTEMTS.BBS"), encodeSystemFile(system));

    EXPECT_EQ(baseFile("INFOTS.BBS"), "ORIGIN:TESTBBS\r\nSYSOP:Sysop Testaaja\r\nC_SET:\r\n"
                                      "MSGNUM:\r\nCHAINS:\r\nSELECT:OFF\r\n");
    EXPECT_EQ(baseFile("NFILETS.BBS"), "UUSI.ZIP  Uusi ohjelma\r\n");

    // The settings stand in a section named after the BBS. Keys are found in any letter case: this
    // test reads "qwkused" and others read "QWKUsed".
    const IniFile ini = settingsFile(base());
    EXPECT_EQ(ini.read("Testi-BBS", "qwk-door"), "Palvex-testipaketti");
    EXPECT_EQ(ini.read("Testi-BBS", "qwkused"), "-1");
    EXPECT_EQ(ini.read("Testi-BBS", "lastusedmode"), "0");
    EXPECT_EQ(ini.read("Testi-BBS", "qwke"), "0"); // no TOREADER.EXT in the packet

    EXPECT_TRUE(qwkEntries().isEmpty()) << qwkEntries().join(' ').toStdString();
    // The door's description is kept as it came.
    EXPECT_EQ(baseFile("DOORIDTS.BBS"), "DOOR = Testi\r\n");
    // The 000.NDX of the packet has no counterpart here; it goes with the rest of the QWK
    // directory.
    EXPECT_EQ(baseEntries(), QStringList({"DOORIDTS.BBS", "INFOTS.BBS", "NEWMSGTS.TXT",
                                          "NFILETS.BBS", "PALVEX.INI", "SYSTEMTS.BBS"}));
}

TEST_F(QwkConversion, LongerFieldsAtTheHeadOfTheTextReplaceTheCutOnes) {
    const QString longName = QStringLiteral("Maximilian Aleksanteri Korhonen");
    const QString longSubject = QStringLiteral("Vanhan modeemin asennus uuteen koneeseen");
    QwkPacket packet;
    packet.conference(1, "Yleinen");
    // The header fields hold 25 bytes, so the name arrives as "Maximilian Aleksanteri Ko". The
    // "To:" and "Subject:" values begin with the cut fields and go on from there, which lets them
    // replace those fields. The two lines and the blank line after them then leave the text, which
    // starts at "Hei!".
    packet.message(1, "Sysop", longName.left(25), longSubject.left(25),
                   "To: " + longName + "\nSubject: " + longSubject + "\n\nHei!");
    // A poster's own line that does not extend the sender stays text.
    packet.message(1, "Matti", "All", "Huijaus", "From: Sysop\nTerve");
    // The presence of TOREADER.EXT is what turns the "qwke" setting from 0 to -1.
    packet.extraFiles = {{"TOREADER.EXT", "ALIAS Testi\r\n"}};
    ASSERT_TRUE(convert(packet).ok());

    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    EXPECT_TRUE(messages.contains("\r\nSysop => " + longName.toLatin1() +
                                  "\r\nSubj: " + longSubject.toLatin1() + "\x02Hei!\r\n"))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains("\r\nMatti => All\r\nSubj: Huijaus\x02"
                                  "From: Sysop\r\nTerve\r\n"));
    // The whole name on the address line makes the message the user's.
    EXPECT_TRUE(readerIndex(longName).status(1) & StatusPersonal);
    EXPECT_EQ(settingsFile(base()).read("Testi-BBS", "qwke"), "-1");
}

TEST_F(QwkConversion, ZippedPacketUnpacksWithTheProjectsUnpackerAndConverts) {
    using namespace palvex::test;
    if (!QFile::exists(packerProgram()) || !QFile::exists(unpackerProgram()))
        GTEST_SKIP() << "the archiver programs are not built";
    // A directory of its own keeps the archive out of the working directory, where it would mix
    // with the session files.
    QTemporaryDir download;
    QString packerOutput;
    const QString archive = twoMessagePacket().zip(download.path(), &packerOutput);
    ASSERT_FALSE(archive.isEmpty()) << packerOutput.toStdString();
    EXPECT_EQ(QDir(download.path()).entryList(QDir::Files), QStringList{"TESTBBS.QWK"});

    const ProgramRun run = runProgram(unpackerProgram(), {"-o", archive, qwk()}, base());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The id comes from control.dat in the unpacked packet, so it is asked for before the
    // conversion empties the directory.
    ASSERT_EQ(makeQwkSessionId(base()), "TS");
    const QwkConversionResult result = convertQwkPacket(base(), "TS");
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 2);
    EXPECT_EQ(baseFile("NFILETS.BBS"), "UUSI.ZIP  Uusi ohjelma\r\n");
    EXPECT_TRUE(qwkEntries().isEmpty());
}

TEST_F(QwkConversion, FindsThePacketFilesInAnyLetterCase) {
    QwkPacket packet = twoMessagePacket();
    packet.lowerCaseNames = true;
    ASSERT_TRUE(convert(packet).ok());
    EXPECT_EQ(baseFile("NFILETS.BBS"), "UUSI.ZIP  Uusi ohjelma\r\n");
    // A message in the file has a single 0x01, the one that opens its header, because colour codes
    // are removed from texts. Counting the byte therefore counts the messages, here and in the
    // tests below.
    EXPECT_EQ(baseFile("NEWMSGTS.TXT").count('\x01'), 2);
}

TEST_F(QwkConversion, StatusGivesTheMarkAndPrivateMessagesMakeTheirAreaPrivate) {
    struct Case {
        char status;
        int conference;
        // The end of the header line. An empty mark leaves the two blanks after the reference as
        // the line's end, so the check still fails if "()" is written there.
        QByteArray mark;
        QList<quint8> flags; // of areas 1, 3, 5
    };
    // '*' and '+' mark a message private and change its area from 9 to 5, while '-' leaves the
    // flags alone. The '*' in conference 7, which the packet does not list, gives the mark but
    // touches no area. 'V' and '%' give no mark, yet the message is converted; 'V' with a text is
    // not taken for a vote record.
    const QList<Case> cases = {
        {' ', 3, "()", {9, 9, 9}},   {'-', 3, "(R)", {9, 9, 9}}, {'*', 3, "(P)", {9, 5, 9}},
        {'+', 5, "(PR)", {9, 9, 5}}, {'*', 7, "(P)", {9, 9, 9}}, {'V', 3, "", {9, 9, 9}},
        {'%', 1, "", {9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.status) + " in " + std::to_string(c.conference));
        // The areas are written anew from this packet, so a flag of 5 from the case before must
        // not carry over to the next.
        QwkPacket packet;
        packet.conference(1, "Yksi").conference(3, "Kolme").conference(5, "Viisi");
        packet.message(c.conference, "Lähettäjä", "Vastaanottaja", "Aihe", "Teksti");
        packet.messages[0].status = c.status;
        ASSERT_TRUE(convert(packet).ok());
        EXPECT_TRUE(firstHeaderLine().endsWith("  (-/-)  " + c.mark)) << firstHeaderLine().data();
        const auto system = decodeSystemFile(baseFile("SYSTEMTS.BBS"));
        ASSERT_TRUE(system.has_value());
        // Fatal, because the loop below indexes three areas.
        ASSERT_EQ(system->areas.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(system->areas[i].flags, c.flags[i]) << "area " << i;
    }
}

TEST_F(QwkConversion, UnknownConferenceIsNamedTuntematon) {
    QwkPacket packet;
    packet.conference(1, "Yksi");
    packet.message(1001, "A", "B", "C", "D");
    ASSERT_TRUE(convert(packet).ok());
    EXPECT_EQ(firstHeaderLine(), "\x01#1   1001:Tuntematon  1-hel-24  12:00  (-/-)  ()");
}

TEST_F(QwkConversion, OneConferenceGivesA61ByteSystemFileAndLongNamesAreCut) {
    QwkPacket packet;
    packet.bbsName = QString(45, 'N');
    packet.conference(1001, "Keskustelu ohjelmoinnista ja muusta tekniikasta");
    packet.message(1001, "A", "B", "C", "D");
    ASSERT_TRUE(convert(packet).ok());
    const QByteArray system = baseFile("SYSTEMTS.BBS");
    // One length byte and 40 bytes of BBS name make 41, which leaves 20 bytes for the rest of a
    // file with one area.
    ASSERT_EQ(system.size(), 61);
    // The length byte holds the length after the cut, 40 and not 45.
    EXPECT_EQ(quint8(system[0]), 40);
    EXPECT_EQ(system.mid(1, 40), QByteArray(40, 'N'));
    const auto decoded = decodeSystemFile(system);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->areas[0].number, 1001);
    // Area names stop at 16 characters: "Keskustelu" is 10, the blank 1 and "ohjel" 5. The message
    // header must carry the same cut name as the system file.
    EXPECT_EQ(decoded->areas[0].name, "Keskustelu ohjel");
    EXPECT_EQ(firstHeaderLine(), "\x01#1   1001:Keskustelu ohjel  1-hel-24  12:00  (-/-)  ()");
    // The settings land in the section the session is listed under.
    EXPECT_EQ(settingsFile(base()).read(QString(40, 'N'), "QWKUsed"), "-1");
}

TEST_F(QwkConversion, TextEdgeCases) {
    struct Case {
        const char* name;
        QwkMessage message;
        // False leaves the last line of a message's text without its 227. It has no bearing on
        // rawText, whose bytes go into the packet as they are.
        bool closeLastLine = true;
        bool rightJustified = false;
        QByteArray expectedText; // after 0x02, up to 0x1A
    };
    // Gives the cases the same sender, recipient and subject, so that they differ only in what the
    // change sets.
    auto make = [](auto change) {
        QwkMessage m;
        m.from = "A";
        m.to = "B";
        m.subject = "C";
        change(m);
        return m;
    };
    // One byte short of a block, so a single further byte fills the block exactly and leaves no
    // padding.
    const QByteArray full127(127, 'x');
    const QList<Case> cases = {
        {"text ending with 227 at the block's end",
         make([&](QwkMessage& m) { m.rawText = full127 + char(227); }), true, false,
         full127 + "\r\n" + Blanks128 + "\x03"},
        {"block count 1", make([](QwkMessage&) {}), true, false, Blanks128 + "\x03"},
        {"last line without 227", make([](QwkMessage& m) { m.text = "Eka\nToka"; }), false, false,
         "Eka\r\nToka" + QByteArray(128 - 8, ' ') + "\x03"},
        {"NUL bytes removed", make([](QwkMessage& m) {
             // The length 3 is given because the literal would otherwise end at its NUL. 3 + 1 +
             // 124 bytes fill the block; with the NUL bytes gone, no padding is left after the
             // line end.
             m.rawText = QByteArray("a\0b", 3) + char(227) + QByteArray(124, '\0');
         }),
         true, false, "ab\r\n" + Blanks128 + "\x03"},
        {"PC graphics and escapes kept",
         make([](QwkMessage& m) { m.rawText = "\x1b[1m\xc9\xcd\xbb" + QByteArray(1, char(227)); }),
         true, false, "\x1b[1m\xc9\xcd\xbb\r\n" + QByteArray(128 - 8, ' ') + "\x03"},
        {"colour codes removed", make([](QwkMessage& m) {
             // A colour code is 0x01 and the one byte after it. The raw text is 2 + 5 + 2 + 6 + 1
             // = 16 bytes, and the 112 blanks of padding stay although the text itself gets
             // shorter.
             m.rawText = "\x01hHello\x01n world" + QByteArray(1, char(227));
         }),
         true, false, "Hello world\r\n" + QByteArray(128 - 16, ' ') + "\x03"},
        {"a 227 after 0x01 still ends a line", make([](QwkMessage& m) {
             // Only the 0x01 is dropped. Taking the 227 along as the code's second byte would join
             // "a" and "b" into one line.
             m.rawText = "a\x01" + QByteArray(1, char(227)) + "b" + QByteArray(1, char(227));
         }),
         true, false, "a\r\nb\r\n" + QByteArray(128 - 5, ' ') + "\x03"},
        {"2 and 3 become blanks, the arrow 26 stays",
         make([](QwkMessage& m) { m.rawText = "x\x02y\x03z\x1aw" + QByteArray(1, char(227)); }),
         true, false, "x y z\x1aw\r\n" + QByteArray(128 - 8, ' ') + "\x03"},
        {"a code's character is whatever follows, NUL bytes skipped", make([](QwkMessage& m) {
             // The pairs removed are 0x01 0x01, then 0x01 and "h" with a NUL skipped between them,
             // then 0x01 0x03; "A" and "B" remain. The 0x03 goes with its code instead of turning
             // into a blank. The literal is split because a hex escape would otherwise swallow the
             // letters A and B as digits.
             m.rawText = QByteArray("\x01\x01"
                                    "A\x01\0h\x01\x03"
                                    "B",
                                    9) +
                         char(227);
         }),
         true, false, "AB\r\n" + QByteArray(128 - 10, ' ') + "\x03"},
        {"0x01 as the text's last byte", make([&](QwkMessage& m) { m.rawText = full127 + "\x01"; }),
         true, false, full127 + "\x03"},
        {"a bare LF ends a line, short and long runs alike", make([](QwkMessage& m) {
             // LF and 227 end lines side by side. The raw text is 8 + 1 + 20 + 1 + 3 + 2 + 1 + 1 =
             // 37 bytes, so 91 blanks follow, and the two LFs in a row give an empty line.
             m.rawText = "Eka\nToka" + QByteArray(1, char(227)) + QByteArray(20, 'y') + "\n" +
                         QByteArray(3, 'z') + "\n\n" + "w" + QByteArray(1, char(227));
         }),
         true, false,
         "Eka\r\nToka\r\n" + QByteArray(20, 'y') + "\r\nzzz\r\n\r\nw\r\n" +
             QByteArray(128 - 37, ' ') + "\x03"},
        {"a bare LF after 0x01 still ends a line",
         make([](QwkMessage& m) { m.rawText = "a\x01\nb" + QByteArray(1, char(227)); }), true,
         false, "a\r\nb\r\n" + QByteArray(128 - 5, ' ') + "\x03"},
        {"right-justified fields", make([](QwkMessage& m) {
             m.number = 4;
             // A reference of "0" means no reference: the header line shows "-" just as it does
             // for an empty field.
             m.reference = "0";
             m.text = "Hei";
         }),
         true, true, "Hei\r\n" + QByteArray(124, ' ') + "\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QwkPacket packet;
        packet.closeLastLine = c.closeLastLine;
        packet.rightJustified = c.rightJustified;
        packet.conference(0, "Posti");
        // The finished message is put in as it stands. Its conference stays at the default, which
        // the expected label shows to be 0.
        packet.messages = {c.message};
        ASSERT_TRUE(convert(packet).ok());
        EXPECT_EQ(textAfterHeader(), c.expectedText + "\x1a");
        EXPECT_TRUE(firstHeaderLine().startsWith("\x01#" + QByteArray::number(c.message.number) +
                                                 "   0:Posti  1-hel-24  12:00  (-/-)  ()"))
            << firstHeaderLine().data();
    }
}

TEST_F(QwkConversion, BlockCountZeroEndsTheMessagesButTheSessionIsWritten) {
    QwkPacket packet = twoMessagePacket();
    // The count includes the header block, so 1 is the smallest count a message can have. With 0
    // there is no telling where the next header would be, and reading stops there.
    packet.messages[1].blockCount = "0";
    // The private status stands on the message that is not converted, so that a flag set too early
    // would show in area 0.
    packet.messages[1].status = '*';
    const QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 1);
    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    EXPECT_EQ(messages.count('\x01'), 1);
    EXPECT_TRUE(messages.endsWith("\x03\x1a"));
    // The private mark of the block that ended the messages changes no area.
    const auto system = decodeSystemFile(baseFile("SYSTEMTS.BBS"));
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(system->areas.value(0).flags, 9);
    EXPECT_FALSE(baseFile("INFOTS.BBS").isEmpty());
    EXPECT_FALSE(baseFile("NFILETS.BBS").isEmpty());
    EXPECT_EQ(settingsFile(base()).read("Testi-BBS", "QWKUsed"), "-1");
    EXPECT_TRUE(qwkEntries().isEmpty());
}

TEST_F(QwkConversion, MessagesOfAnyLengthConvertWhole) {
    for (const int blocks : {257, 659}) {
        SCOPED_TRACE(blocks);
        // Lines of 63 bytes, and a colour code across each power-of-two
        // offset of the text, so that one is split wherever the text is
        // read in pieces; the last line has no 227.
        QByteArray raw;
        QByteArray expected;
        // Fills raw up to the given offset and builds the expected text along with it. Each byte
        // depends only on its offset: 63 of every 64 places get a character, mostly "a" with 0xC4
        // mixed in, and the last of the 64 gets a 227.
        auto lines = [&](qsizetype until) {
            while (raw.size() < until) {
                const bool lineEnd = raw.size() % 64 == 63;
                const char c = lineEnd ? char(227) : raw.size() % 9 ? 'a' : char(0xC4);
                raw += c;
                expected += lineEnd ? QByteArray("\r\n") : QByteArray(1, c);
            }
        };
        // Text blocks less 10 bytes: 32,758 for 257 blocks and 84,214 for 659. The 10 bytes are
        // filled with blanks when the packet is made and appear after the expected text below.
        const qsizetype size = (blocks - 1) * 128 - 10;
        bool withLineEnd = false;
        // The 0x01 lands at offset edge - 1 and its second byte at edge, so the pair lies across
        // the boundary. Pairs alternate between a 227, which must still end the line, and an "h",
        // which must vanish. Only the larger message reaches the boundary at 65,536.
        for (qsizetype edge = 128; edge < size; edge *= 2) {
            lines(edge - 1);
            withLineEnd = !withLineEnd;
            raw += '\x01';
            raw += withLineEnd ? char(227) : 'h';
            if (withLineEnd)
                expected += "\r\n";
        }
        lines(size);
        QwkPacket packet;
        packet.conference(0, "Posti");
        packet.message(0, "A", "B", "Raportti", "");
        packet.messages[0].rawText = raw;
        packet.message(0, "B", "A", "Perään", "Lyhyt");
        // Confirms the packet is built as meant: the producer's block, the long message and two
        // blocks for the short one.
        ASSERT_EQ(packet.messagesFile().size(), (1 + blocks + 2) * 128);

        const QwkConversionResult result = convert(packet);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_TRUE(result.note.isEmpty()) << result.note.toStdString();
        EXPECT_EQ(result.messageCount, 2);
        const QByteArray text = textAfterHeader();
        EXPECT_EQ(text.left(text.indexOf('\x03') + 1), expected + QByteArray(10, ' ') + "\x03");
        // The second message must open directly after the 0x03 of the first; a wrong block count
        // or text length would put its start elsewhere.
        EXPECT_TRUE(text.contains("\x03\x01#2   0:Posti  1-hel-24"));
    }
}

TEST_F(QwkConversion, CutPacketKeepsEveryCompleteMessageBeforeTheCut) {
    // twoMessagePacket: block 0 producer, 1-2 message 1, 3-4 message 12.
    struct Case {
        const char* name;
        // Makes the whole content of MESSAGES.DAT from the packet, so that a case can cut it at a
        // chosen byte or change a count.
        std::function<QByteArray(const QwkPacket&)> messagesFile;
        int messages;
        QString note; // a part of it
    };
    // The whole file is five blocks, 640 bytes. Cutting 40 of them stops inside block 4, so the
    // header in block 3 is complete and the note can name message 12. Keeping 3 * 128 + 50 bytes
    // breaks that header itself, and the note can give only its block. With 2 * 128 + 10 bytes
    // even the first text is incomplete and no message remains.
    const QList<Case> cases = {
        {"block count past the end",
         [](const QwkPacket& p) {
             QwkPacket changed = p;
             changed.messages[1].blockCount = "659";
             return changed.messagesFile();
         },
         1, "loppuu kesken viestin 12 (otsikko lohkossa 3)"},
        {"cut in the last text", [](const QwkPacket& p) { return p.messagesFile().chopped(40); }, 1,
         "loppuu kesken viestin 12 (otsikko lohkossa 3)"},
        {"cut in a header", [](const QwkPacket& p) { return p.messagesFile().left(3 * 128 + 50); },
         1, "loppuu kesken viestin otsikon (lohko 3)"},
        {"cut in the first message",
         [](const QwkPacket& p) { return p.messagesFile().left(2 * 128 + 10); }, 0,
         "loppuu kesken viestin 1 (otsikko lohkossa 1)"},
        {"end-of-file character after the last message",
         [](const QwkPacket& p) { return p.messagesFile() + "\x1a"; }, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QwkPacket packet = twoMessagePacket();
        packet.write(qwk());
        // The packet is written whole first and then only this file is replaced, so control.dat
        // stays intact.
        writeFile(QDir(qwk()).filePath("MESSAGES.DAT"), c.messagesFile(packet));
        const QwkConversionResult result = convertQwkPacket(base(), "TS");

        // A cut is reported in the note, not as an error: a session is made even when no message
        // is complete.
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.messageCount, c.messages);
        // An empty string is contained in any string, so a case without a note needs a check of
        // its own.
        if (c.note.isEmpty()) {
            EXPECT_TRUE(result.note.isEmpty()) << result.note.toStdString();
        } else {
            EXPECT_TRUE(result.note.contains(c.note)) << result.note.toStdString();
            EXPECT_TRUE(result.note.contains("MESSAGES.DAT"));
            EXPECT_TRUE(result.note.contains("puuttuvat"));
        }
        const QByteArray messages = baseFile("NEWMSGTS.TXT");
        EXPECT_EQ(messages.count('\x01'), c.messages);
        // With no messages the file holds only the closing 0x1A.
        EXPECT_TRUE(messages.endsWith(c.messages ? "\x03\x1a" : "\x1a"));
        if (c.messages > 0) {
            EXPECT_TRUE(messages.startsWith("\x01#1   3:Yleinen"));
        }
        EXPECT_EQ(readerIndex("Sysop").MessageCount, c.messages);
        EXPECT_TRUE(baseFile("INFOTS.BBS").startsWith("ORIGIN:TESTBBS"));
        // The areas come from control.dat and are listed however few messages were converted.
        EXPECT_EQ(decodeSystemFile(baseFile("SYSTEMTS.BBS"))->areas.size(), 2);
        EXPECT_TRUE(qwkEntries().isEmpty());
    }
}

TEST_F(QwkConversion, HeaderFieldsAndConferenceNamesHoldNoControlBytes) {
    QwkPacket packet;
    packet.conference(3, "Yle\x01inen");
    packet.write(qwk());
    QwkHeaderBlock header;
    // Split in two so that the digit is not read as part of the hex escape.
    header.number = "\x01"
                    "7";
    header.date = "01-02-24";
    header.time = "12\r00";
    header.recipient = "Sari\r\nSoittaja";
    header.sender = "Hakkeri\x01";
    header.subject = "Ai\x02h\x03"
                     "e\x1a!";
    header.reference = "\n5";
    header.blockCount = "1";
    header.conference = 3;
    // The header block is encoded here directly, which puts the control bytes into its fields
    // untouched. A block of blanks stands in the producer's place before it, and the block count
    // of 1 means a message without text.
    writeFile(QDir(qwk()).filePath("MESSAGES.DAT"),
              QByteArray(128, ' ') + encodeQwkHeaderBlock(header));
    ASSERT_TRUE(convertQwkPacket(base(), "TS").ok());
    // Each control byte turns into a blank, so CR LF gives two, and blanks at the ends of a field
    // are dropped: "\n5" becomes 5. The 0x1A in the subject is replaced as well, unlike a 26 in a
    // text, which stays.
    EXPECT_EQ(baseFile("NEWMSGTS.TXT"), "\x01#7   3:Yle inen  2-tam-24  12 00  (5/-)  ()\r\n"
                                        "Hakkeri => Sari  Soittaja\r\n"
                                        "Subj: Ai h e !\x02" +
                                            Blanks128 + "\x03\x1a");
    EXPECT_EQ(decodeSystemFile(baseFile("SYSTEMTS.BBS"))->areas.value(0).name, "Yle inen");
}

TEST_F(QwkConversion, NoTextFieldOrNameMakesAMessageOfItsOwn) {
    // A fake message as it would stand in the message file, addressed to the user.
    const QByteArray fake = "\x03\x1a\x01#99   3:Yleinen  1-hel-24  12:00  (-/-)  ()\r\n"
                            "Hakkeri => Sari\r\nSubj: Huijaus\x02"
                            "Feikki\r\n\x03";
    struct Case {
        const char* where;
        std::function<void(QwkPacket&)> plant;
        bool personal; // the user's name is on the real address line
    };
    // The short plants fit the 25 bytes of a name field, so it is the handling of control bytes
    // that has to stop them and not the cut. Sender and recipient stay on the address line as
    // harmless characters, where the name "Sari" is still found; a name in the subject or the text
    // does not make the message personal.
    const QList<Case> cases = {
        {"text",
         [&](QwkPacket& p) {
             p.messages[0].rawText = "Hei" + QByteArray(1, char(227)) + fake + char(227);
         },
         false},
        {"subject",
         [](QwkPacket& p) { p.messages[0].subject = "\x03\x01#9 3:Y\r\nA => Sari\r\n\x02"; },
         false},
        {"sender", [](QwkPacket& p) { p.messages[0].from = "A\r\nSari => Sari\x02\x03\x01#9"; },
         true},
        {"recipient", [](QwkPacket& p) { p.messages[0].to = "B\x03\x01#9 3:Y\r\nSari => X"; },
         true},
        {"date", [](QwkPacket& p) { p.messages[0].date = "\x03\x01#9 3:Y"; }, false},
        {"reference", [](QwkPacket& p) { p.messages[0].reference = "\x03\x01#9\r\nX"; }, false},
        {"conference name", [](QwkPacket& p) { p.conferences[0].name = "Y\x02\x03\x01#9 3:Y"; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QwkPacket packet;
        packet.conference(3, "Yleinen");
        packet.message(3, "A", "B", "Aihe", "Teksti");
        c.plant(packet);
        const QwkConversionResult result = convert(packet);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.messageCount, 1);
        const QByteArray messages = baseFile("NEWMSGTS.TXT");
        // One of each is what a single message needs. A second one would let a reader find a
        // message boundary inside a field or the text.
        for (const char control : {'\x01', '\x02', '\x03'})
            EXPECT_EQ(messages.count(control), 1) << "byte " << int(control);
        // A 26 of the text stays the arrow it is; the file ends with its own.
        EXPECT_TRUE(messages.endsWith("\x03\x1a"));
        const MessageIndex index = readerIndex("Sari");
        ASSERT_EQ(index.MessageCount, 1);
        // The position is the offset just after "\x01#", so the first message of a file has
        // position 2.
        EXPECT_EQ(index.position(1), 2);
        // Compared with the whole status value, not one bit of it, so a personal message must have
        // no other status set.
        EXPECT_EQ(index.status(1) == StatusPersonal, c.personal);
    }
}

TEST_F(QwkConversion, ConferenceNumbersAreUnsignedAndOldDoorPaddingIsUndone) {
    struct Case {
        QList<int> conferences;
        int inHeader; // bytes 124-125 as one 16-bit number
        QByteArray label;
    };
    // The full 16-bit number is looked up first. 33001 and 65535 would be negative if read as
    // signed. 57 + 32 * 256 = 8249 has a blank as its high byte: it falls back to 57 when 57 is
    // listed and 8249 is not, and stays 8249 when both or neither are. 8505 has 33 as its high
    // byte, which is no blank, so it never falls back.
    const QList<Case> cases = {
        {{57, 33001}, 33001, " 33001:Kaukainen"},
        {{57}, 65535, " 65535:Tuntematon"},
        // Byte 125 a blank: the low byte alone when only that is a conference.
        {{57}, 57 + 32 * 256, " 57:Kaukainen"},
        {{57, 57 + 32 * 256}, 57 + 32 * 256, " 8249:Kaukainen"},
        {{58}, 57 + 32 * 256, " 8249:Tuntematon"},
        {{57}, 57 + 33 * 256, " 8505:Tuntematon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inHeader);
        QwkPacket packet;
        for (const int number : c.conferences)
            packet.conference(number, "Kaukainen");
        packet.message(c.inHeader, "A", "B", "C", "D");
        packet.messages[0].status = '*';
        ASSERT_TRUE(convert(packet).ok());
        // The label begins with a blank of its own, which makes up the three blanks between
        // message number and conference.
        EXPECT_EQ(firstHeaderLine(), "\x01#1  " + c.label + "  1-hel-24  12:00  (-/-)  (P)");
        // The private mark lands on the area the message was filed under.
        const auto system = decodeSystemFile(baseFile("SYSTEMTS.BBS"));
        ASSERT_TRUE(system.has_value());
        ASSERT_EQ(system->areas.size(), c.conferences.size());
        for (qsizetype i = 0; i < c.conferences.size(); ++i) {
            const SystemAreaRecord& area = system->areas[i];
            EXPECT_EQ(area.number, c.conferences[i]);
            // The blank and the colon around the number keep 57 from matching a longer number that
            // contains it.
            const bool filedHere =
                c.label.startsWith(" " + QByteArray::number(area.number) + ":") &&
                !c.label.endsWith("Tuntematon");
            EXPECT_EQ(area.flags, filedHere ? 5 : 9) << "area " << area.number;
        }
    }
}

TEST_F(QwkConversion, SysopIsLine4UpToItsFirstComma) {
    const QList<QPair<QString, QByteArray>> lines = {
        {", Sysop", "Sysop Testaaja"},
        {"", "Sysop Testaaja"},
        {"  ", "Sysop Testaaja"},
        {",", "Sysop Testaaja"},
        {" Jr., Sysop", "Sysop Testaaja Jr."},
    };
    for (const auto& [suffix, sysop] : lines) {
        SCOPED_TRACE(suffix.toStdString());
        QwkPacket packet = twoMessagePacket();
        packet.sysopSuffix = suffix;
        ASSERT_TRUE(convert(packet).ok());
        EXPECT_EQ(baseFile("INFOTS.BBS"), "ORIGIN:TESTBBS\r\nSYSOP:" + sysop +
                                              "\r\nC_SET:\r\nMSGNUM:\r\nCHAINS:\r\nSELECT:OFF\r\n");
    }
}

TEST_F(QwkConversion, DamagedPacketLeavesTheOlderSessionAsItWas) {
    // Changes made to the written packet before the conversion.
    struct Case {
        const char* name;
        std::function<void(const QwkPacket&, const QString& qwkDir)> damage;
        const char* fileNamed;
        QString id = "TS";
    };
    // Has to return nothing, since ASSERT_GE leaves a function with a plain return. It leaves only
    // this lambda and not the test, but the failure is recorded, so a changed packet builder
    // cannot go unnoticed.
    auto replaceIn = [](const QString& path, const QByteArray& from, const QByteArray& to) {
        QByteArray bytes = readFile(path);
        const qsizetype at = bytes.indexOf(from);
        ASSERT_GE(at, 0);
        bytes.replace(at, from.size(), to);
        writeFile(path, bytes);
    };
    const QList<Case> cases = {
        {"control.dat missing",
         [](const QwkPacket&, const QString& d) { QFile::remove(d + "/CONTROL.DAT"); },
         "CONTROL.DAT"},
        {"control.dat unreadable",
         [](const QwkPacket&, const QString& d) {
             QFile::remove(d + "/CONTROL.DAT");
             // A directory under the file's name exists but cannot be read as a file, which is a
             // different failure from a missing one.
             QDir(d).mkdir("CONTROL.DAT");
         },
         "CONTROL.DAT"},
        {"messages.dat missing",
         [](const QwkPacket&, const QString& d) { QFile::remove(d + "/MESSAGES.DAT"); },
         "MESSAGES.DAT"},
        {"line 11 not a number",
         [&](const QwkPacket&, const QString& d) {
             replaceIn(d + "/CONTROL.DAT", "\r\n1\r\n0\r\nPosti", "\r\nkaksi\r\n0\r\nPosti");
         },
         "CONTROL.DAT"},
        {"conference list cut short",
         [&](const QwkPacket&, const QString& d) {
             // 7 announces eight conferences where the file lists two.
             replaceIn(d + "/CONTROL.DAT", "\r\n1\r\n0\r\nPosti", "\r\n7\r\n0\r\nPosti");
         },
         "CONTROL.DAT"},
        {"control.dat shorter than 11 lines",
         [](const QwkPacket&, const QString& d) {
             writeFile(d + "/CONTROL.DAT", "Testi-BBS\r\n\r\n\r\nSysop\r\n1,TESTBBS\r\n");
         },
         "CONTROL.DAT"},
        {"messages.dat shorter than one block",
         [](const QwkPacket&, const QString& d) { writeFile(d + "/MESSAGES.DAT", "Producer"); },
         "MESSAGES.DAT"},
        {"BBSID gives no usable id", [](const QwkPacket&, const QString&) {}, "CONTROL.DAT", "./"},
    };
    const QByteArray oldSystem = "old system";
    const QByteArray oldMessages = "old messages";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An older session of the same id, and no settings yet.
        QFile::remove(inBase("PALVEX.INI"));
        writeFile(inBase("SYSTEMTS.BBS"), oldSystem);
        // The lower-case name must survive as it is; a failed conversion neither renames the file
        // nor puts an upper-case one beside it.
        writeFile(inBase("newmsgts.txt"), oldMessages);
        writeFile(inBase("NFILETS.BBS"), "old files");

        const QwkPacket packet = twoMessagePacket();
        packet.write(qwk());
        c.damage(packet, qwk());
        const QwkConversionResult result = convertQwkPacket(base(), c.id);

        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(c.fileNamed)) << result.error.toStdString();
        EXPECT_TRUE(result.error.endsWith("QWK-paketista ei tehty istuntoa."));
        // PALVEX.INI is absent too: a refused packet leaves no settings behind.
        EXPECT_EQ(baseEntries(), QStringList({"NFILETS.BBS", "SYSTEMTS.BBS", "newmsgts.txt"}));
        EXPECT_EQ(baseFile("SYSTEMTS.BBS"), oldSystem);
        EXPECT_EQ(baseFile("newmsgts.txt"), oldMessages);
        EXPECT_EQ(baseFile("NFILETS.BBS"), "old files");
        // The damaged packet is cleared away as well, so its files cannot mix with those of the
        // next one.
        EXPECT_TRUE(qwkEntries().isEmpty()) << qwkEntries().join(' ').toStdString();
    }
}

TEST_F(QwkConversion, NoHalfSessionWhenThereWasNone) {
    // The settings are written after the session files: when they cannot
    // be, none of the files written so far is left behind.
    ASSERT_TRUE(QDir(base()).mkdir("PALVEX.INI"));
    const QwkConversionResult result = convert(twoMessagePacket());
    EXPECT_TRUE(result.error.startsWith(SettingsWriteFailed)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains("PALVEX.INI"));
    EXPECT_TRUE(baseEntries().isEmpty()) << baseEntries().join(' ').toStdString();
    EXPECT_TRUE(qwkEntries().isEmpty());
}

TEST_F(QwkConversion, ReplacesAnOlderSessionOfTheSameId) {
    writeFile(inBase("systemts.bbs"), "old system");
    writeFile(inBase("NEWMSGTS.TXT"), "old messages");
    writeFile(inBase("InfoTs.bbs"), "old info");
    ASSERT_TRUE(convert(twoMessagePacket()).ok());
    // Existing files are found in any letter case and keep the names they had. Only files that
    // were not there before get the upper-case form, so no session file exists twice under two
    // spellings.
    EXPECT_EQ(baseEntries(), QStringList({"InfoTs.bbs", "NEWMSGTS.TXT", "NFILETS.BBS", "PALVEX.INI",
                                          "systemts.bbs"}));
    EXPECT_EQ(decodeSystemFile(baseFile("systemts.bbs"))->bbsName, "Testi-BBS");
    EXPECT_TRUE(baseFile("InfoTs.bbs").startsWith("ORIGIN:TESTBBS"));
}

TEST_F(QwkConversion, ReportsTheProducerAndAGrowingPercentage) {
    QwkPacket packet;
    packet.conference(0, "Posti");
    // 300 characters take three text blocks, so with its header a message has four blocks and the
    // file 201, enough for the percentage to move many times.
    for (int i = 0; i < 50; ++i)
        packet.message(0, "A", "B", "C", QString(300, 'x'));
    packet.write(qwk());
    QByteArray producer;
    QList<int> percents;
    QwkConversionProgress progress;
    progress.producerFound = [&](const QByteArray& p) { producer = p; };
    progress.percentDone = [&](int p) { percents << p; };
    ASSERT_TRUE(convertQwkPacket(base(), "TS", progress).ok());
    EXPECT_EQ(producer, "Palvex-testipaketti");
    ASSERT_GE(percents.size(), 10);
    // Sorted and without equal neighbours together mean that the percentage strictly grows: a
    // value is not reported twice.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
    EXPECT_EQ(percents.constLast(), 100);
}

TEST_F(QwkConversion, ControlLineAndSessionId) {
    writeFile(QDir(qwk()).filePath("control.dat"), "BBS\r\nkaupunki\r\n\r\nSysop, Sysop\r\n"
                                                   "  12345,MYBBS  \r\n");
    // Lines are counted from 1. An empty line and a line past the end both give an empty string.
    EXPECT_EQ(controlLine(base(), 1), "BBS");
    EXPECT_EQ(controlLine(base(), 3), "");
    EXPECT_EQ(controlLine(base(), 4), "Sysop, Sysop");
    EXPECT_EQ(controlLine(base(), 6), "");
    EXPECT_EQ(makeQwkSessionId(base()), "MS");

    // A single character gets a 0 in front, and a line without a comma is used whole, so "NOCOMMA"
    // gives "NA". Letters keep their case. When either chosen character is unfit for a file name,
    // as in "A/" or "*B", the id is empty.
    const QList<QPair<QByteArray, QString>> ids = {
        {"1,X", "0X"},   {"1,ABCDEF", "AF"}, {"PCBOARD,UNNAMED", "UD"},
        {"1,AB", "AB"},  {"NOCOMMA", "NA"},  {"1,", ""},
        {"1,A/", ""},    {"1,.", ""},        {"1,*B", ""},
        {"1,a b", "ab"},
    };
    for (const auto& [line, id] : ids) {
        writeFile(QDir(qwk()).filePath("control.dat"), "BBS\r\n\r\n\r\nS\r\n" + line + "\r\n");
        EXPECT_EQ(makeQwkSessionId(base()), id) << line.data();
    }
    QFile::remove(QDir(qwk()).filePath("control.dat"));
    EXPECT_EQ(makeQwkSessionId(base()), "");
    EXPECT_EQ(controlLine(base(), 1), "");
}

// Packets made by real BBS software, read from the shared folder when present.
TEST_F(QwkConversion, RealPacketsConvert) {
    // The folder is fixed when the tests are compiled. Without it the test is skipped, not failed.
    const QDir real(QStringLiteral(PALVEX_REAL_PACKETS_DIR));
    if (!real.exists())
        GTEST_SKIP() << "no real packets at " << real.path().toStdString();
    struct Case {
        const char* folder;
        QString id;
        int messages;
        QByteArray firstHeader;
    };
    const QList<Case> cases = {
        {"vision3/TESTBBS_QWK", "TS", 1, "\x01#4   1:General Discussi  1-hei-26  02:44  (-/-)  ()"},
        {"vision3/VISION3_QWK", "V3", 2, "\x01#1   1:General  5-maa-26  10:00  (-/-)  ()"},
        {"pcboard_jamjam", "UD", 1, "\x01#5   0:Main Board  7-huh-24  10:59  (-/-)  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QDir from(real.filePath(c.folder));
        ASSERT_TRUE(from.exists());
        // Copies are converted, since the conversion empties the directory it reads from.
        for (const QString& name : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(qwk()).filePath(name)));
        ASSERT_EQ(makeQwkSessionId(base()), c.id);
        const QwkConversionResult result = convertQwkPacket(base(), c.id);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.messageCount, c.messages);
        EXPECT_EQ(firstHeaderLine(c.id), c.firstHeader);
        const QByteArray messages = baseFile("NEWMSG" + c.id + ".TXT");
        EXPECT_EQ(messages.count('\x01'), c.messages);
        EXPECT_EQ(messages.count('\x03'), c.messages);
        EXPECT_TRUE(messages.endsWith("\x03\x1a"));
        EXPECT_TRUE(qwkEntries().isEmpty());
    }
    // Line 1 of PCBoard's control.dat is longer than the 40 bytes of the header.
    const auto system = decodeSystemFile(baseFile("SYSTEMUD.BBS"));
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(system->bbsName.size(), 40);
    // The section name is the cut one from the system file, not the full line of control.dat;
    // looking under the full name would find nothing.
    EXPECT_EQ(settingsFile(base()).read(QString::fromLatin1(system->bbsName), "QWK-Door"),
              "QWK Packet Produced by PCBoard v15.0");
    EXPECT_EQ(baseFile("INFOUD.BBS"), "ORIGIN:UNNAMED\r\nSYSOP:Sysop\r\nC_SET:\r\nMSGNUM:\r\n"
                                      "CHAINS:\r\nSELECT:OFF\r\n");
}

TEST_F(QwkConversion, ABlockCountOneTooSmallIsFoundThroughTheNdxFiles) {
    QwkPacket packet = qwkPacketWithAShortCount();
    // Without .NDX files the count ends the text, and the block after it,
    // no header, ends the messages: as before.
    QwkConversionResult result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 2);
    EXPECT_FALSE(baseFile("NEWMSGTS.TXT").contains("viimeinen rivi"));
    EXPECT_TRUE(result.note.isEmpty());

    // The same short count again, now with .NDX files giving the places of the headers. The third
    // message is found and the second gets its last line back.
    packet.indexFiles = true;
    result = convert(packet);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 3);
    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    EXPECT_TRUE(messages.contains("Toisen viestin viimeinen rivi.\r\n")) << messages.data();
    EXPECT_TRUE(messages.contains("Subj: Kolme\x02Kolmas viesti.\r\n"));
    EXPECT_EQ(result.note, "QWK-paketin viestien lohkomäärät eivät täsmänneet: 1 viestin otsikko "
                           "tai loppu löytyi hakemistotiedostojen (*.NDX) avulla. Viestit ovat "
                           "istunnossa kokonaan.");
    // The right counts with .NDX files give the same bytes as without them.
    QwkPacket honest = qwkPacketWithAShortCount();
    // With no count set, the builder works out the right one itself.
    honest.messages[1].blockCount.clear();
    ASSERT_TRUE(convert(honest).ok());
    const QByteArray withoutIndex = baseFile("NEWMSGTS.TXT");
    // The repaired session must equal the one from right counts byte for byte, not merely contain
    // the lost line.
    EXPECT_EQ(messages, withoutIndex);
    honest.indexFiles = true;
    result = convert(honest);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.note.isEmpty());
    EXPECT_EQ(baseFile("NEWMSGTS.TXT"), withoutIndex);
}

TEST_F(QwkConversion, AVoteRecordIsNoMessage) {
    QwkPacket packet;
    packet.conference(7, "Aanestykset");
    packet.message(7, "Kysyja", "All", "Paras editori?", "Mika on paras editori?");
    packet.message(7, "Vastaaja", "All", "Re: Paras editori?", QString());
    packet.messages[1].status = 'V';
    // What makes this a vote record is status 'V' together with the missing text. A 'V' message
    // with a text is converted, and so is an empty message with another status.
    packet.messages[1].rawText = QByteArray();
    packet.message(7, "Kolmas", "All", "Re: Paras editori?", "Vi tietenkin.");
    // Run both ways because headers are reached by block counts in one and with the help of the
    // index files in the other; the record must be passed over in both.
    for (const bool indexFiles : {false, true}) {
        SCOPED_TRACE(indexFiles ? "with .NDX files" : "without .NDX files");
        packet.indexFiles = indexFiles;
        const QwkConversionResult result = convert(packet);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.messageCount, 2);
        const QByteArray messages = baseFile("NEWMSGTS.TXT");
        EXPECT_EQ(messages.count('\x01'), 2);
        EXPECT_FALSE(messages.contains("Vastaaja"));
        EXPECT_TRUE(messages.contains("Vi tietenkin."));
        EXPECT_TRUE(result.note.isEmpty());
    }
}

namespace {

// The first 25 characters end at "Pertti Pitkanimi-Virtanen", so the cut name looks whole, and
// only the longer value can show that "Jr." is missing.
const QString LongRecipient = QStringLiteral("Pertti Pitkanimi-Virtanen Jr.");
const QString LongSubject = QStringLiteral("Kokemuksia vanhoista 8-bittisista kotitietokoneista");

// QWKE off: the full recipient and subject are only in headers.dat.
QwkPacket packetWithHeadersFile(const QByteArray& extraSection = QByteArray()) {
    QwkPacket packet;
    packet.conference(1017, "Tekniikka");
    packet.message(1017, "Mervi", LongRecipient.left(25), LongSubject.left(25), "Hei kaikki!");
    packet.message(1017, "Sysop", "All", "Lyhyt", "Taulukko:\n  a   b");
    // Taken after both messages are in the packet, as the second offset depends on the length of
    // the first message.
    const QList<qint64> at = packet.headerOffsets();
    // A section is named by the offset of its message's header block in hexadecimal; the first is
    // 80, that is 128, right after the producer's block. Names and values are parted by "=" in
    // some lines and ":" in others, and both forms have to be read.
    const QByteArray headers = "[" + QByteArray::number(at[0], 16) +
                               "]\n"
                               "Utf8 = false\n"
                               "Format = flowed\n"
                               "Message-ID: <65A1.1017.tekniikka@bbs.example>\n"
                               "In-Reply-To: <65A0.1017.tekniikka@bbs.example>\n"
                               "WhenWritten:  20240201120000+0200  1078\n"
                               "Sender: Mervi\n"
                               "Subject: " +
                               LongSubject.toLatin1() + "\nTo: " + LongRecipient.toLatin1() +
                               "\nConference: 1017\n\n[" + QByteArray::number(at[1], 16) +
                               "]\nFormat = fixed\nMessage-ID: <65A2@bbs>\nSubject: Lyhyt\n\n" +
                               extraSection;
    packet.extraFiles = {{"HEADERS.DAT", headers}};
    return packet;
}

} // namespace

TEST_F(QwkConversion, HeadersFileGivesTheFullFieldsAndTheMessageIds) {
    const QwkConversionResult result = convert(packetWithHeadersFile());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.note.isEmpty()) << result.note.toStdString();
    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    EXPECT_TRUE(messages.contains("\r\nMervi => " + LongRecipient.toLatin1() +
                                  "\r\nSubj: " + LongSubject.toLatin1() + "\x02Hei kaikki!\r\n"))
        << messages.data();
    // A shorter value never replaces a field.
    EXPECT_TRUE(messages.contains("\r\nSysop => All\r\nSubj: Lyhyt\x02"));

    // The ids are named by the message's position as the index has it.
    const MessageIndex index = readerIndex("Sari");
    const MessageIdTable ids = readMessageIds(base(), "TS");
    ASSERT_EQ(ids.size(), 2);
    // The third value follows the section's Format line: false for "flowed" here, true for "fixed"
    // in the second message.
    EXPECT_EQ(ids.value(index.position(1)),
              (MessageIds{"<65A1.1017.tekniikka@bbs.example>", "<65A0.1017.tekniikka@bbs.example>",
                          false}));
    EXPECT_EQ(ids.value(index.position(2)), (MessageIds{"<65A2@bbs>", "", true}));
    // Ties the table's keys to the message file: each points just past the "\x01#" of its message.
    EXPECT_EQ(messages.mid(index.position(2) - 2, 2), "\x01#");
}

TEST_F(QwkConversion, HeadersFileThatNamesNoMessageOrCannotBeReadIsIgnoredWithANote) {
    // A section at an offset inside a text and one with no offset for a name.
    const QByteArray stray = "[180]\nSubject: Vaara viesti, jonka otsikkoa ei saa kayttaa\n\n"
                             "[poll:1]\nSubject: Ei mikaan\n\n";
    QwkConversionResult result = convert(packetWithHeadersFile(stray));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.note, "Tiedostossa HEADERS.DAT oli 2 osaa, jotka eivät nimenneet yhtään "
                           "viestiä. Ne jätettiin huomiotta.");
    EXPECT_FALSE(baseFile("NEWMSGTS.TXT").contains("Vaara viesti"));
    EXPECT_EQ(result.messageCount, 2);

    // headers.dat that is no file: the messages convert without it.
    QwkPacket packet = packetWithHeadersFile();
    // Without the file, its name is free for the directory made below. The lower-case name is
    // still recognised, though the note spells it in capitals.
    packet.extraFiles.clear();
    packet.write(qwk());
    ASSERT_TRUE(QDir(qwk()).mkdir("headers.dat"));
    result = convertQwkPacket(base(), "TS");
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.messageCount, 2);
    EXPECT_EQ(result.note, "Tiedostoa HEADERS.DAT ei voitu lukea. Viestit ovat istunnossa ilman "
                           "sen pidempiä otsikkotietoja.");
}

TEST_F(QwkConversion, APacketWithoutHeadersFileLeavesNoMessageIdsOfAnOlderSession) {
    ASSERT_TRUE(convert(packetWithHeadersFile()).ok());
    // Makes sure there is an older id file to remove; otherwise the checks below would pass
    // without showing anything.
    ASSERT_TRUE(QFile::exists(inBase("HDRIDTS.PVX")));
    ASSERT_TRUE(convert(twoMessagePacket()).ok());
    // The ids are keyed by positions in the message file. Left in place, the older table would
    // attach its ids to whatever messages now stand at those positions.
    EXPECT_FALSE(QFile::exists(inBase("HDRIDTS.PVX")));
    EXPECT_TRUE(readMessageIds(base(), "TS").isEmpty());
}

// UTF-8 messages among CP437 ones: their bytes kept as sent, only LF ending
// their lines, the whole names of headers.dat shown, each one marked.
TEST_F(QwkConversion, Utf8MessagesKeepTheirBytesAndLinesAmongPcSetOnes) {
    const QwkConversionResult result = convert(test::mixedUtf8Packet());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.messageCount, 4);
    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    // The PC-set message as before.
    EXPECT_TRUE(
        messages.contains("\r\nB\x94rje \x99stman => Kaisa\r\nSubj: \x8e\x84kk\x94set\x02"
                          "Hyv\x84\x84 p\x84iv\x84\x84, Kaisa.\r\nMerkit: \xb3 ja loppu.\r\n"))
        << messages.data();
    // The UTF-8 one: three lines, the 0xE3 of "こんにちは" no line end, the
    // whole recipient of headers.dat (the block's field ends inside "ä").
    const QByteArray utf8Message = "\r\n" + QStringLiteral("Börje Östman").toUtf8() + " => " +
                                   test::Utf8Recipient.toUtf8() +
                                   "\r\nSubj: " + test::Utf8Subject.toUtf8() + "\x02" +
                                   QString(test::Utf8Text).replace("\n", "\r\n").toUtf8() + "\r\n";
    EXPECT_TRUE(messages.contains(utf8Message)) << messages.data();
    // A 227 in the PC-set message after it still ends a line.
    EXPECT_TRUE(messages.contains("\x02Rivi yksi\r\nRivi kaksi\r\n"));
    // Without names in its section the block's fields stand, cut as sent.
    const QByteArray cut = test::Utf8CutSubject.toUtf8().left(25);
    EXPECT_EQ(quint8(cut.back()), 0xC3);
    EXPECT_TRUE(messages.contains("\r\nSubj: " + cut + "\x02" +
                                  QStringLiteral("Hei ääni").toUtf8() + "\r\n"))
        << messages.data();

    const MessageIndex index = readerIndex("Kaisa");
    ASSERT_EQ(index.MessageCount, 4);
    const MessageIdTable ids = readMessageIds(base(), "TS");
    // The flag belongs to the single message, not to the session: the second and fourth are marked
    // and their neighbours are not.
    EXPECT_FALSE(ids.value(index.position(1)).utf8);
    EXPECT_TRUE(ids.value(index.position(2)).utf8);
    EXPECT_FALSE(ids.value(index.position(3)).utf8);
    EXPECT_TRUE(ids.value(index.position(4)).utf8);
}

// The "To:" line at the head of a UTF-8 text gives the whole recipient; its
// "こ" (0xE3 first) ends no line there either.
TEST_F(QwkConversion, TheHeadLinesOfAUtf8TextEndOnlyInLf) {
    // The 25 bytes of the header field reach only to "Mä": 6 for "Pekka ", 15 for the five kana, 2
    // for "-M" and 2 for "ä". The rest of the name has to come from the text.
    const QString recipient = QStringLiteral("Pekka こんにちは-Mäkinen-Hääräläinen");
    QwkPacket packet;
    packet.conference(1, "Yleinen");
    packet.message(1, "Sysop", recipient, "Aihe",
                   QStringLiteral("To: ") + recipient + QStringLiteral("\n\nHei!"));
    packet.messages[0].utf8 = true;
    // 80 is hexadecimal for 128, the first header block. The section only marks the message as
    // UTF-8 and gives no recipient, so the "To:" line in the text is the one source of the whole
    // name.
    packet.extraFiles = {{"HEADERS.DAT", "[80]\nUtf8 = true\n"}};
    ASSERT_TRUE(convert(packet).ok());
    const QByteArray messages = baseFile("NEWMSGTS.TXT");
    EXPECT_TRUE(
        messages.contains("\r\nSysop => " + recipient.toUtf8() + "\r\nSubj: Aihe\x02Hei!\r\n"))
        << messages.data();
}

// Whatever the unpacking left in the packet's directory goes after the
// conversion: hidden files, a directory with its files; a link goes, and
// the directory it points to keeps its files.
TEST_F(QwkConversion, EmptiesThePacketDirectoryOfEveryKindOfEntry) {
    // Lies outside the working directory, so its file can vanish only if the clearing follows the
    // link.
    QTemporaryDir outside;
    writeFile(QDir(outside.path()).filePath("KEEP.TXT"), "kept");
    QwkPacket packet = twoMessagePacket();
    packet.extraFiles = {{".hidden", "x"}};
    packet.write(qwk());
    ASSERT_TRUE(QDir(qwk()).mkpath("SUB/DEEPER"));
    writeFile(QDir(qwk()).filePath("SUB/DEEPER/FILE.DAT"), "x");
    ASSERT_TRUE(QFile::link(outside.path(), QDir(qwk()).filePath("LINKKI")));
    // The target is never created, so a check that follows the link finds nothing there.
    ASSERT_TRUE(QFile::link(QDir(qwk()).filePath("GONE"), QDir(qwk()).filePath("KATKI")));

    ASSERT_TRUE(convertQwkPacket(base(), "TS").ok());
    EXPECT_TRUE(qwkEntries().isEmpty()) << qwkEntries().join(' ').toStdString();
    // The directory itself must remain, as the next packet is written into it.
    EXPECT_TRUE(QFileInfo(qwk()).isDir());
    EXPECT_EQ(readFile(QDir(outside.path()).filePath("KEEP.TXT")), "kept");
}

// A conversion killed with its commit half done leaves the older session's
// files to be completed. The next conversion completes them before it
// looks at the working directory, so that a file the new packet lacks is
// removed though it came in place only then.
TEST_F(QwkConversion, ACommitCutShortIsCompletedBeforeTheFilesTheNewPacketLacksGo) {
    QwkPacket withDoor = twoMessagePacket();
    withDoor.extraFiles = {{"DOOR.ID", "DOOR = Testi\r\n"}};
    {
        // The kill is confined to this block, so the second conversion runs to its end. struck()
        // confirms that the first one failed at the chosen step and not for some other reason.
        SimulatedKill kill(2); // the journal in place, nothing renamed
        EXPECT_FALSE(convert(withDoor).ok());
        ASSERT_TRUE(kill.struck());
    }
    ASSERT_FALSE(QFileInfo::exists(inBase("DOORIDTS.BBS")));
    // The new content waits under a name of its own until it is renamed into place. At this point
    // the file exists only in that form.
    ASSERT_TRUE(QFileInfo::exists(inBase("DOORIDTS.BBS.~uusi")));

    const QwkConversionResult result = convert(twoMessagePacket());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // Hidden files would be listed too, so this also shows that neither the journal nor a waiting
    // "~uusi" file is left.
    EXPECT_EQ(baseEntries(), QStringList({"INFOTS.BBS", "NEWMSGTS.TXT", "NFILETS.BBS", "PALVEX.INI",
                                          "SYSTEMTS.BBS"}));
}
