/*
 * Checks how replies become the message file of a QWK packet, first in memory and then from the
 * files of a session. The first tests call encodeQwkReplies and compare the fixed-width fields of
 * the 128-byte header, padding included. The WriteQwkReplies tests put INFO, HEADER and MSG files
 * into a SessionDir, run writeQwkReplies and read the written file back. The BBSID ties the two
 * together: it fills the first block, it names the file, and it is checked before anything is
 * written.
 */
#include "packet/QwkReplyPacket.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ReplyRecord.h"
#include "packet/Utf8Replies.h"
#include "support/FileSizeLimit.h"
#include "support/QwkReplyReader.h"
#include "support/ReplyRecordBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

QByteArray blanks(int n) {
    return QByteArray(n, ' ');
}

// In this set Ä is byte C4, Ö is D6 and Å is C5, in hex.
CharsetFlags iso() {
    CharsetFlags f;
    f.set9 = true;
    return f;
}

// Runs the encoder with a fixed BBS id and clock, so that only the records, texts, sender and long
// fields vary. A text belongs to the record of the same index, deleted records included, and one
// past the end of the list is empty.
QwkReplyMessages encode(const QList<ReplySlot>& records, const QList<QByteArray>& texts,
                        const QByteArray& sender = "MATTI MEIKALAINEN", bool longFields = false) {
    QwkReplySource source;
    source.longFields = longFields;
    source.bbsId = "KOTIBOX";
    source.records = records;
    source.text = [texts](int r) { return texts.value(r); };
    source.senderName = sender;
    source.charset = iso();
    source.clock = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5)); };
    return encodeQwkReplies(source);
}

} // namespace

TEST(QwkReplyMessages, BlockZeroAndOneHeaderFieldByField) {
    const QwkReplyMessages out =
        encode({replyRecord(ReplyRecord::PublicMessage, 12, 4711, "Ville Vastaaja", "Re: Hei")},
               {"Rivi 1\r\nRivi 2\r\n"});
    const auto [first, messages] = readMessageFile(out.bytes);
    // The first block holds nothing but the id: 7 characters and 121 blanks make 128.
    EXPECT_EQ(first, "KOTIBOX" + blanks(121));
    ASSERT_EQ(messages.size(), 1);
    const ReadMessage& m = messages[0];
    EXPECT_EQ(m.status, ' ');
    // The area is right-aligned in 7 characters, while the reference and the block count below are
    // left-aligned. The same number comes once more in binary as the conference.
    EXPECT_EQ(m.area, "     12");
    EXPECT_EQ(m.date, "03-07-26");
    EXPECT_EQ(m.time, "09:05");
    EXPECT_EQ(m.recipient, "VILLE VASTAAJA" + blanks(11));
    EXPECT_EQ(m.sender, "MATTI MEIKALAINEN" + blanks(8));
    EXPECT_EQ(m.subject, "Re: Hei" + blanks(18));
    EXPECT_EQ(m.password, blanks(12));
    EXPECT_EQ(m.reference, "4711    ");
    // The count takes in the header: one block for it and one for the text.
    EXPECT_EQ(m.blockCount, "2     ");
    EXPECT_EQ(m.active, 225);
    EXPECT_EQ(m.conference, 12);
    // The number is the place of the record in the reply list, counted from 1.
    EXPECT_EQ(m.logical, 1);
    EXPECT_EQ(m.tag, ' ');
    const QByteArray sep(1, char(227));
    // Each CR LF shrinks to one byte, so the text is 6 + 1 + 6 + 1 = 14 bytes and the rest of its
    // block is blank.
    EXPECT_EQ(m.text, "Rivi 1" + sep + "Rivi 2" + sep + blanks(128 - 14));
    EXPECT_EQ(out.messages, 1);
    EXPECT_EQ(out.ordersLeftOut, 0);
}

TEST(QwkReplyMessages, FieldsTooLongForTheHeaderGoAtTheHeadOfTheTextForADoorThatReadsThem) {
    const QByteArray longName = "Maximilian Aleksanteri Korhonen"; // 31 characters
    const QByteArray longSubject = "Vanhan modeemin asennus uuteen koneeseen";
    const QByteArray longSender = "MAXIMILIAN ALEKSANTERI KORHONEN";
    const QList<ReplySlot> records = {
        replyRecord(ReplyRecord::PublicMessage, 1, 0, longName, longSubject),
        replyRecord(ReplyRecord::PublicMessage, 1, 0, "Ville", "Lyhyt")};
    const QList<QByteArray> texts = {"Hei!\r\n", "Moi\r\n"};
    const QByteArray E(1, char(227));

    const auto [first, messages] = readMessageFile(encode(records, texts, longSender, true).bytes);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].recipient, "MAXIMILIAN ALEKSANTERI KO"); // the header keeps the cut field
    EXPECT_EQ(messages[0].subject, longSubject.left(25));
    // The lines at the head end at an empty line, which shows as two separators in a row; the 2
    // and the 5 added take in these and "Hei!" with its own separator. The To line keeps the
    // letter case that the header loses.
    EXPECT_EQ(messages[0].text.left(messages[0].text.indexOf(E + E) + 2 + 5),
              "To: " + longName + E + "From: " + longSender + E + "Subject: " + longSubject + E +
                  E + "Hei!" + E);
    EXPECT_EQ(messages[0].blockCount, "3     "); // 130 bytes of text
    // The long sender alone goes at the head of a reply that fits otherwise.
    EXPECT_TRUE(messages[1].text.startsWith("From: " + longSender + E + E + "Moi" + E));

    // Replies that fit, and every reply for a door that does not read the
    // lines, are written byte for byte as without them.
    EXPECT_EQ(encode({records[1]}, {texts[1]}, "MATTI", true).bytes,
              encode({records[1]}, {texts[1]}, "MATTI", false).bytes);
    const auto [first2, plainMessages] =
        readMessageFile(encode(records, texts, longSender, false).bytes);
    // For this door the fields are cut and nothing makes up for it: the text begins with the reply
    // itself.
    EXPECT_EQ(plainMessages[0].text, "Hei!" + E + blanks(128 - 5));
}

TEST(QwkReplyMessages, EdgesOfTheFields) {
    // One row is one reply and the header expected for it. The area is checked twice, as text and
    // as the binary conference, so that 0xFFFF has to come back as 65535 from both. The reference
    // is text alone, which is why 1234567 fits although it is beyond 16 bits.
    struct Case {
        const char* what;
        ReplyRecord record;
        QByteArray text;
        char status;
        QByteArray area, recipient, sender, subject, reference, blockCount;
        int conference;
    };
    // The sender is the same in the rows without an alias: 17 characters and 8 blanks fill the 25.
    const QByteArray name = "MATTI MEIKALAINEN" + blanks(8);
    // The text takes its size / 128 + 1 blocks, so at least one blank follows it. 128 characters
    // give 2 blocks, the second all blank, and an empty text gives 1; with the header the counts
    // are 3 and 2.
    const Case cases[] = {
        {"128 characters give two text blocks",
         replyRecord(ReplyRecord::PublicMessage, 1, 5, "A", "S"), QByteArray(128, 'x'), ' ',
         "      1", "A" + blanks(24), name, "S" + blanks(24), "5       ", "3     ", 1},
        {"the empty text gives one block of blanks",
         replyRecord(ReplyRecord::PublicMessage, 1, 5, "A", "S"), "", ' ', "      1",
         "A" + blanks(24), name, "S" + blanks(24), "5       ", "2     ", 1},
        {"area 0xFFFF", replyRecord(ReplyRecord::PublicMessage, 0xFFFF, 5, "A", "S"), "x", ' ',
         "  65535", "A" + blanks(24), name, "S" + blanks(24), "5       ", "2     ", 0xFFFF},
        {"a new message has no reference", replyRecord(ReplyRecord::PublicMessage, 3, 0, "A", "S"),
         "x", ' ', "      3", "A" + blanks(24), name, "S" + blanks(24), blanks(8), "2     ", 3},
        {"a reference above 65535 whole",
         replyRecord(ReplyRecord::PublicMessage, 3, 1234567, "A", "S"), "x", ' ', "      3",
         "A" + blanks(24), name, "S" + blanks(24), "1234567 ", "2     ", 3},
        {"30 characters of recipient cut to 25, upper case",
         replyRecord(ReplyRecord::PublicMessage, 3, 0, "abcdefghijklmnopqrstuvwxyz1234", "S"), "x",
         ' ', "      3", "ABCDEFGHIJKLMNOPQRSTUVWXY", name, "S" + blanks(24), blanks(8), "2     ",
         3},
        {"72 characters of subject cut to 25",
         replyRecord(ReplyRecord::PublicMessage, 3, 0, "A",
                     QByteArray(40, 's') + QByteArray(32, 't')),
         "x", ' ', "      3", "A" + blanks(24), name, QByteArray(25, 's'), blanks(8), "2     ", 3},
        {"a private message is marked private",
         replyRecord(ReplyRecord::PrivateMessage, 3, 0, "A", "S"), "x", '*', "      3",
         "A" + blanks(24), name, "S" + blanks(24), blanks(8), "2     ", 3},
        {"an alias message is signed with the alias",
         replyRecord(ReplyRecord::AliasMessage, 3, 0, "A", "S", "Musta Kissa"), "x", ' ', "      3",
         "A" + blanks(24), "MUSTA KISSA" + blanks(14), "S" + blanks(24), blanks(8), "2     ", 3},
        {"a private message in an alias area too",
         replyRecord(ReplyRecord::PrivateMessage, 3, 0, "A", "S", "Musta Kissa"), "x", '*',
         "      3", "A" + blanks(24), "MUSTA KISSA" + blanks(14), "S" + blanks(24), blanks(8),
         "2     ", 3},
    };
    for (const Case& c : cases) {
        // Names the row in the output of a failed check, since all rows share the lines below.
        SCOPED_TRACE(c.what);
        const auto [first, messages] = readMessageFile(encode({c.record}, {c.text}).bytes);
        ASSERT_EQ(messages.size(), 1);
        const ReadMessage& m = messages[0];
        EXPECT_EQ(m.status, c.status);
        EXPECT_EQ(m.area, c.area);
        EXPECT_EQ(m.recipient, c.recipient);
        EXPECT_EQ(m.sender, c.sender);
        EXPECT_EQ(m.subject, c.subject);
        EXPECT_EQ(m.reference, c.reference);
        EXPECT_EQ(m.blockCount, c.blockCount);
        EXPECT_EQ(m.conference, c.conference);
        EXPECT_EQ(m.text.left(c.text.size()), c.text);
        // What follows the text up to the end of its last block must be blanks, with no bytes left
        // over from anything else.
        EXPECT_EQ(m.text.mid(c.text.size()), blanks(int(m.text.size() - c.text.size())));
    }
}

TEST(QwkReplyMessages, DeletedRecordsAndOrdersAreLeftOutAndNumbersKept) {
    // Orders are stored among the replies as records of their own kind, so the encoder has to tell
    // them from messages by the kind.
    ReplyRecord move = replyRecord(ReplyRecord::MoveOrder, 4, 900, "Kirjoittaja", "Aihe");
    move.moveTo = 7;
    const QList<ReplySlot> records = {
        replyRecord(ReplyRecord::PublicMessage, 1, 0, "Eka", "Yksi"),
        std::nullopt,
        replyRecord(ReplyRecord::PublicMessage, 2, 0, "Toka", "Kolme"),
        replyRecord(ReplyRecord::DeleteOrder, 4, 901, "Kirjoittaja", ""),
        move,
    };
    // The empty text stands in the deleted record's place, so that "c" keeps index 2 and goes with
    // its own record.
    const QwkReplyMessages out = encode(records, {"a", "", "c", "poista", "siirrä"});
    EXPECT_EQ(out.messages, 2);
    // Both orders are counted, so a caller can tell that they were not sent. The deleted record is
    // not counted among them.
    EXPECT_EQ(out.ordersLeftOut, 2);
    const auto [first, messages] = readMessageFile(out.bytes);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].logical, 1);
    // The third record is only the second message but keeps the number 3, so a number in the
    // packet still points at its record in the session.
    EXPECT_EQ(messages[1].logical, 3);
    EXPECT_EQ(messages[1].recipient.trimmed(), "TOKA");
    EXPECT_EQ(messages[1].text.left(1), "c");
}

TEST(QwkReplyMessages, TheSenderIsTheUsersNameInUpperCaseInTheBbsSet) {
    CharsetFlags set7, set8, set9;
    // One flag is set in each, so one name is written in three sets.
    set7.set7 = set8.set8 = set9.set9 = true;
    const QString name = QStringLiteral("Pekka Häkkinen-Åström");
    EXPECT_EQ(qwkSenderName(name, set7), "PEKKA H[KKINEN-]STR\\M");
    EXPECT_EQ(qwkSenderName(name, set8), "PEKKA H\x8EKKINEN-\x8FSTR\x99M");
    EXPECT_EQ(qwkSenderName(name, set9), "PEKKA H\xC4KKINEN-\xC5STR\xD6M");
    // A recipient stored in the BBS's set keeps its letters there.
    EXPECT_EQ(qwkUpperCase(set7, "v{in| }"), "V[IN\\ ]");
    // The set has to be known to do this: C4 is no letter here but would be Ä in ISO.
    EXPECT_EQ(qwkUpperCase(set8, "\x84\x94\x86\xC4"), "\x8E\x99\x8F\xC4"); // box line stays
    // F7 is the division sign, and FF has no capital in this set. Taking 20 hex off them, as for
    // the other letters, would give a multiplication sign and a sharp s.
    EXPECT_EQ(qwkUpperCase(set9, "\xE4\xF6\xE5\xF7\xFF"), "\xC4\xD6\xC5\xF7\xFF");
}

namespace {

// A session directory with the number 05, deleted together with the object. info() takes the whole
// ORIGIN line, so that a test can spoil it or leave it out, and replies() writes the records with
// an empty slot for a deleted one.
struct SessionDir {
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void info(const QByteArray& origin) {
        writeFile(path("INFO05.BBS"), "SYSOP:Sysop\r\n" + origin + "\r\nSELECT:OFF\r\n");
    }
    void replies(const QList<ReplySlot>& records) {
        writeFile(path("HEADER05.BBS"), encodeReplyHeader(records));
    }
};

} // namespace

TEST(WriteQwkReplies, WritesTheFileAnewFromTheSessionFiles) {
    SessionDir s;
    s.info("ORIGIN:KOTIBOX");
    s.replies({replyRecord(ReplyRecord::PublicMessage, 3, 0, "Ville", "Hei"), std::nullopt,
               replyRecord(ReplyRecord::PrivateMessage, 3, 8, "Ville", "Salaa")});
    writeFile(s.path("MSG0500.TXT"), "Ensimmainen\r\n");
    // Record 2 has no text file: it goes with an empty text.
    ASSERT_TRUE(QDir(s.dir.path()).mkdir("QWK"));
    // A file left by an interrupted packing is not added to.
    writeFile(s.path("QWK/kotibox.msg"), QByteArray(128 * 5, 'v'));

    const QwkReplyWrite written = writeQwkReplies(s.dir.path(), "05", "Matti Meikäläinen", {});
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_EQ(written.bbsId, "KOTIBOX");
    // The file is named by the BBSID in lower case, while the first block keeps the capitals.
    EXPECT_EQ(QFileInfo(written.path).fileName(), "kotibox.msg");
    const auto [first, messages] = readMessageFile(readFile(written.path));
    // The new file has five blocks, the id and two for each message, which is just the length of
    // the old one. So the contents, not the size, show that the old bytes are gone.
    EXPECT_EQ(first.trimmed(), "KOTIBOX");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text.left(11), "Ensimmainen");
    // No charset flags were given, and the name then goes out in ISO, with C4 for Ä.
    EXPECT_EQ(messages[0].sender, "MATTI MEIK\xC4L\xC4INEN" + blanks(8));
    EXPECT_EQ(messages[1].status, '*');
    // The private message is the third record, so its number is 3 and the text looked for is
    // MSG0502.TXT.
    EXPECT_EQ(messages[1].logical, 3);
    EXPECT_EQ(messages[1].text, blanks(128));
}

TEST(WriteQwkReplies, AMissingOrFaultyBbsIdWritesNothing) {
    // Without an ORIGIN line the error is the first message; with a line whose value cannot be
    // used it is the second. The values are empty, blank, longer than 8 characters, lead to
    // another directory or hold a character unfit for a file name.
    const struct {
        QByteArray infoLine;
        const char* message;
    } cases[] = {
        {"SYSOP:Ei alkuperää", "Alkuperäistä BBSID-tietoa ei löydy. Muunnostyö keskeytetään."},
        {"ORIGIN:", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:   ", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:YHDEKSANNE", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:../ULOS", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:..", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:A\\B", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:A:B", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:A*B", "BBSID-tieto viallinen.Työ keskeytetään."},
        {"ORIGIN:A\tB", "BBSID-tieto viallinen.Työ keskeytetään."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infoLine.toStdString());
        SessionDir s;
        writeFile(s.path("INFO05.BBS"), c.infoLine + "\r\n");
        s.replies({replyRecord(ReplyRecord::PublicMessage, 3, 0, "Ville", "Hei")});
        const QwkReplyWrite written = writeQwkReplies(s.dir.path(), "05", "Matti", {});
        EXPECT_FALSE(written.ok());
        // Only the beginning is compared, as the error may go on after it.
        EXPECT_TRUE(written.error.startsWith(QString::fromUtf8(c.message)))
            << written.error.toStdString();
        // The id is checked before the directory is made, so a refused packing leaves nothing
        // behind.
        EXPECT_FALSE(QDir(s.dir.path()).exists("QWK"));
    }
    EXPECT_TRUE(bbsIdFault("KOTIBOX").isEmpty());
    // Eight characters is the longest id that passes.
    EXPECT_TRUE(bbsIdFault("ABCDEFGH").isEmpty());
}

// The one rule of the reply packing, asked when the packet is opened: the
// replies of a BBS that takes them only in QWK form need a BBSID that names
// the reply packet.
TEST(UnsendableReplies, AreThoseOfAQwkOnlyBbsWhoseBbsIdCannotNameThePacket) {
    const QString qwkOnly = QStringLiteral("QWKUsed=-1\r\n");
    // The reason depends on the settings as well as on the id. With QWKUsed alone a bad BBSID
    // blocks the replies; with OmenUsed set, beside it or alone, the same A/B gives no reason.
    const struct {
        QByteArray origin; // empty: no ORIGIN line
        QString section;
        QString reason; // its first line; empty: none
    } cases[] = {
        {"ORIGIN:KOTIBOX", qwkOnly, {}},
        {"ORIGIN:A/B", qwkOnly,
         "Paketin BBSID-tieto on käyttökelvoton: BBSID \"A/B\" johtaisi toiseen hakemistoon."},
        {"ORIGIN:KOTIBOKSI11", qwkOnly,
         "Paketin BBSID-tieto on käyttökelvoton: BBSID \"KOTIBOKSI11\" on yli 8 merkkiä pitkä."},
        {"ORIGIN:A\x01"
         "B",
         qwkOnly,
         "Paketin BBSID-tieto on käyttökelvoton: BBSID \"A^AB\" sisältää merkin, joka ei sovi "
         "tiedoston nimeen."},
        {"ORIGIN:A\"B", qwkOnly,
         "Paketin BBSID-tieto on käyttökelvoton: BBSID \"A\"B\" sisältää merkin, joka ei sovi "
         "tiedoston nimeen."},
        {"ORIGIN:", qwkOnly, "Paketin BBSID-tieto on käyttökelvoton: BBSID on tyhjä."},
        {"", qwkOnly, "Paketin BBSID-tieto puuttuu."},
        // The OMEN form can carry them.
        {"ORIGIN:A/B", "QWKUsed=-1\r\nOmenUsed=-1\r\n", {}},
        {"ORIGIN:A/B", "OmenUsed=-1\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin.toStdString() + " " + c.section.toStdString());
        SessionDir s;
        // For the case without an ORIGIN line this writes an empty line in its place.
        s.info(c.origin);
        writeFile(s.path("PALVEX.INI"), "[Kotiboksi]\r\n" + c.section.toLatin1());
        const QString reason = unsendableRepliesReason(s.dir.path(), "05", "Kotiboksi");
        // The same of the settings and the INFO file as an opening has read them.
        EXPECT_EQ(unsendableRepliesReason(settingsFile(s.dir.path()).load(),
                                          readFile(s.path("INFO05.BBS")), "Kotiboksi"),
                  reason);
        // An empty reason means that replies may be written, and there is no wording to check
        // then.
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
            continue;
        }
        // The reason has several lines. The first names the fault and quotes the id, with a
        // control character shown as ^A so that it can be read; the last says what the user can
        // still do.
        EXPECT_EQ(reason.section(QLatin1Char('\n'), 0, 0), c.reason);
        EXPECT_TRUE(reason.endsWith("Viestejä voi lukea, mutta vastauksia ja uusia viestejä ei "
                                    "voi kirjoittaa."));
        // The packing refuses the same BBSID.
        EXPECT_FALSE(qwkReplyBbsId(s.dir.path(), "05").ok());
    }
}

#ifdef Q_OS_UNIX
TEST(WriteQwkReplies, AFullDiskLeavesNoPartOfTheFileAndTheRepliesStay) {
    SessionDir s;
    s.info("ORIGIN:KOTIBOX");
    s.replies({replyRecord(ReplyRecord::PublicMessage, 3, 0, "Ville", "Hei")});
    // With its line end the text is 20001 bytes in the packet and takes 157 blocks. The id and the
    // header make it 159, or 20352 bytes, so the write has to fail under a limit of 4096.
    const QByteArray text = QByteArray(20000, 'x') + "\r\n";
    writeFile(s.path("MSG0500.TXT"), text);
    const QByteArray header = readFile(s.path("HEADER05.BBS"));
    QwkReplyWrite written;
    {
        // The limit ends with this block, so that the reads and checks after it run without it.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        written = writeQwkReplies(s.dir.path(), "05", "Matti", {});
    }
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error.isEmpty());
    // Hidden files are listed too, so that a temporary file left behind would show.
    EXPECT_TRUE(QDir(s.path("QWK")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // After a failed packing these files are the only copy of the replies, so they must be
    // unchanged to the byte.
    EXPECT_EQ(readFile(s.path("HEADER05.BBS")), header);
    EXPECT_EQ(readFile(s.path("MSG0500.TXT")), text);
}
#endif

// A door that signs posts in a handles area with the account's handle
// shows that name whatever the reply says: the reply says it too.
TEST(WriteQwkReplies, InAHandlesAreaTheReplyIsSignedWithTheHandleOfTheBbsThatSignsSo) {
    // The handle goes out in the letter case of the session file, unlike the user's name and the
    // alias, which are upper-cased.
    const QByteArray handle = "Kellarin Kummitus";
    const QByteArray user = "MATTI MEIK\xC4L\xC4INEN";
    // The kind of door decides: only the row whose DOOR line says Synchronet signs with the
    // handle, and another door or no door file leaves the user's name.
    const struct {
        const char* doorId; // nullptr: no DOOR.ID
        QByteArray handlesArea, otherArea, aliasMessage;
    } cases[] = {
        {"DOOR = Synchronet\r\nCONTROLNAME = SBBS\r\n", handle, user, "NAAMIO"},
        {"DOOR = KP-Ovi\r\n", user, user, "NAAMIO"},
        {nullptr, user, user, "NAAMIO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doorId ? c.doorId : "no DOOR.ID");
        SessionDir s;
        s.info("ORIGIN:KOTIBOX");
        // Area 1005 comes twice, as a plain reply and as one with an alias of its own. The alias
        // was chosen for that message, so the handle must not replace it.
        s.replies({replyRecord(ReplyRecord::PublicMessage, 1005, 0, "All", "Hei"),
                   replyRecord(ReplyRecord::PublicMessage, 1003, 0, "All", "Hei"),
                   replyRecord(ReplyRecord::AliasMessage, 1005, 0, "All", "Hei", "Naamio")});
        // The flags of the two areas differ by the H alone, and 1005, which has it, is the handles
        // area. The ALIAS line gives the handle.
        writeFile(s.path("TOREAD05.EXT"),
                  "ALIAS " + handle + "\r\nAREA 1005 aXLH\r\nAREA 1003 aXL\r\n");
        // For the nullptr row no file is written at all, which is not the same as an empty one.
        if (c.doorId)
            writeFile(s.path("DOORID05.BBS"), c.doorId);
        const QwkReplyWrite written =
            writeQwkReplies(s.dir.path(), "05", "Matti Meikäläinen", iso(), true);
        ASSERT_TRUE(written.ok()) << written.error.toStdString();
        const auto [first, messages] = readMessageFile(readFile(written.path));
        ASSERT_EQ(messages.size(), 3);
        EXPECT_EQ(messages[0].sender.trimmed(), c.handlesArea);
        EXPECT_EQ(messages[1].sender.trimmed(), c.otherArea);
        EXPECT_EQ(messages[2].sender.trimmed(), c.aliasMessage);
    }
}

// A UTF-8 reply goes out as UTF-8 among replies in the BBS's set: its
// lines end in LF (a 227 is the lead byte of "こんにちは"), its fields are
// upper-cased as UTF-8 and cut where a character ends, and its header is
// named for the "Utf8 = true" of headers.dat.
TEST(QwkReplyMessages, AUtf8ReplyIsWrittenInUtf8WithLfLineEnds) {
    const QByteArray utf8Text = QStringLiteral("こんにちは, Börje!\r\nHinta 5 €.\r\n").toUtf8();
    // "Re: " and " ja " take 8 bytes and the five kana 15, so the € fills bytes 24 to 26, and the
    // field has only 25.
    const QByteArray subject = QStringLiteral("Re: こんにちは ja €-hinnat").toUtf8();
    QwkReplySource source;
    source.bbsId = "KOTIBOX";
    source.records = {
        replyRecord(ReplyRecord::PublicMessage, 12, 0, "Ville", "Ensin"),
        replyRecord(ReplyRecord::PublicMessage, 12, 4711, QStringLiteral("Börje Östman").toUtf8(),
                    subject),
    };
    // The mark at the head of the text is what makes a reply UTF-8. It is taken off on the way and
    // must not show up in the packet.
    const QList<QByteArray> texts = {"Rivi\r\n", Utf8ReplyMark.toByteArray() + utf8Text};
    source.text = [texts](int r) { return texts.value(r); };
    // The name is given twice: in the bytes of the BBS's set for ordinary replies, and in Unicode
    // for those that go out in UTF-8.
    source.senderName = "MATTI M\xc4KI";
    source.userName = QStringLiteral("Matti Mäki");
    source.charset = iso();
    const QwkReplyMessages out = encodeQwkReplies(source);
    const auto [first, messages] = readMessageFile(out.bytes);
    ASSERT_EQ(messages.size(), 2);
    // E3 is 227, so the ordinary reply keeps the QWK separator although a UTF-8 reply is in the
    // same file.
    EXPECT_EQ(messages[0].text, "Rivi\xe3" + blanks(123));
    EXPECT_EQ(messages[0].sender, "MATTI M\xc4KI" + blanks(15));

    const ReadMessage& m = messages[1];
    // Widths count bytes and not letters: the 12 characters have two Ö and take 14 bytes, so 11
    // blanks fill the field.
    EXPECT_EQ(m.recipient, QStringLiteral("BÖRJE ÖSTMAN").toUtf8() + blanks(11));
    EXPECT_EQ(m.sender, QStringLiteral("MATTI MÄKI").toUtf8() + blanks(14));
    // "€" would end at byte 26: the field ends before it.
    EXPECT_EQ(m.subject, QStringLiteral("Re: こんにちは ja ").toUtf8() + blanks(2));
    QByteArray lf = utf8Text;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(m.text, lf + blanks(int(128 - lf.size())));
    // The offsets are those of header blocks in the file. The id is block 0 and the first reply
    // blocks 1 and 2, so this header starts at 384.
    EXPECT_EQ(out.utf8Messages, QList<qint64>{3 * 128});

    // For a door that reads them, the whole subject heads the text in a
    // line of its own, ended by LF too.
    source.longFields = true;
    const auto [longFirst, longMessages] = readMessageFile(encodeQwkReplies(source).bytes);
    ASSERT_EQ(longMessages.size(), 2);
    // The names fit their fields, so Subject is the only line at the head, and the empty line
    // after it makes two LF in a row.
    EXPECT_TRUE(longMessages[1].text.startsWith("Subject: " + subject + "\n\n" + lf))
        << longMessages[1].text.data();

    // With HEADERS.DAT its section says "Utf8 = true" and names the whole
    // recipient in UTF-8; the other section does not.
    source.longFields = false;
    source.headersFile = true;
    const QwkReplyMessages withHeaders = encodeQwkReplies(source);
    // Splitting at the bracket gives an empty piece before the first section, so two sections make
    // three pieces. It works because no value here holds a bracket.
    const QList<QByteArray> sections = withHeaders.headers.split('[');
    ASSERT_EQ(sections.size(), 3) << withHeaders.headers.data();
    EXPECT_TRUE(sections[1].startsWith("80]\n"));
    EXPECT_FALSE(sections[1].contains("Utf8"));
    // 180 is 384 in hex, the same offset that utf8Messages gives for this reply.
    EXPECT_TRUE(sections[2].startsWith("180]\n"));
    EXPECT_TRUE(sections[2].contains("\nUtf8 = true\n")) << sections[2].data();
    EXPECT_TRUE(sections[2].contains("To: " + QStringLiteral("BÖRJE ÖSTMAN").toUtf8() + "\n"));
    EXPECT_TRUE(sections[2].contains("Subject: " + subject + "\n"));
    // The sections are kept apart from the message bytes, so asking for them moves no header.
    EXPECT_EQ(withHeaders.utf8Messages, QList<qint64>{3 * 128});
}

// From the session's files: a reply saved in UTF-8 goes out signed with the
// user's name in UTF-8, its header named among the UTF-8 ones.
TEST(WriteQwkReplies, AUtf8ReplyOfTheSessionGoesOutInUtf8) {
    SessionDir s;
    s.info("ORIGIN:KOTIBOX");
    // The records are made alike, and nothing set here says that the second is in UTF-8. Its text
    // file decides that, for the sender and subject too.
    s.replies({replyRecord(ReplyRecord::PublicMessage, 3, 0, "Ville", "Hei"),
               replyRecord(ReplyRecord::PublicMessage, 3, 8, "Ville", "\xe2\x82\xac")});
    writeFile(s.path("MSG0500.TXT"), "Ensimm\x84inen\r\n");
    // The three bytes are the UTF-8 byte order mark. The literal is split after them because the 5
    // would otherwise be read as another hex digit of the last escape.
    writeFile(s.path("MSG0501.TXT"), "\xEF\xBB\xBF"
                                     "5 \xE2\x82\xAC\r\n");
    ASSERT_TRUE(QDir(s.dir.path()).mkdir("QWK"));
    const QwkReplyWrite written =
        writeQwkReplies(s.dir.path(), "05", "Matti Meikäläinen", charsetFlagsFromCode("8"));
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_EQ(written.utf8Messages, QList<qint64>{3 * 128});
    const auto [first, messages] = readMessageFile(readFile(written.path));
    ASSERT_EQ(messages.size(), 2);
    // One user name comes out in two forms within the file: here Ä is the byte 8E of the set, and
    // in the next message it takes two bytes.
    EXPECT_EQ(messages[0].sender, "MATTI MEIK\x8EL\x8EINEN" + blanks(8));
    EXPECT_EQ(messages[0].text.left(12), "Ensimm\x84inen\xe3");
    EXPECT_EQ(messages[1].sender, QStringLiteral("MATTI MEIKÄLÄINEN").toUtf8() + blanks(6));
    EXPECT_EQ(messages[1].subject, "\xe2\x82\xac" + blanks(22));
    // The 7 bytes are "5 " and the three of the €, the LF and the first blank of the padding. The
    // mark is gone from the front, and the CR is gone too.
    EXPECT_EQ(messages[1].text.left(7), "5 \xE2\x82\xAC\n ");
}
