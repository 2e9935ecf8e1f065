/*
 * Checks the texts made from a packet's files for showing: the list of new files, the bulletins
 * and the information window. Each function gets the directory and session id, finds the file
 * itself and returns text, with a flag for a missing file in the first two. Bulletins and the INFO
 * file are converted from the character set of the BBS, while the list of new files is taken byte
 * for byte.
 */
#include "packet/PacketTexts.h"

#include "packet/Charsets.h"
#include "packet/SessionFileNames.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

const CharsetFlags Iso = charsetFlagsFromCode("9");

} // namespace

TEST(PacketTextsTest, TheNewFilesListIsReadWholeWhateverItsSize) {
    // Lines of a real list, the last one cut to the size; the largest as
    // long as the list of a large BBS.
    for (const qint64 size : {qint64(0), qint64(30000), qint64(30001), qint64(758000)}) {
        QTemporaryDir dir;
        // The ö is two bytes of UTF-8 in this source, and 0x84 0x94 would be letters in the PC
        // set. Each byte must come out as one Latin-1 character, which shows that no conversion
        // took place.
        const QByteArray line = "TOOLS12.ZIP   123456  Työkaluja \x84\x94\r\n";
        // One repetition more than the division gives, then a cut to the exact size; for size 0
        // one line is made and cut to nothing.
        const QByteArray bytes = line.repeated(int(size / line.size() + 1)).left(size);
        writeFile(dir.filePath("nfile01.bbs"), bytes);
        const PacketText list = newFilesText(dir.path(), "01");
        // An empty file is present, not missing; the flag is for a file that is not there, as in
        // the empty directory at the end.
        EXPECT_FALSE(list.missing);
        EXPECT_TRUE(list.error.isEmpty());
        EXPECT_EQ(list.fileName, "nfile01.bbs");
        // Counts the bytes on the disk, so it is larger than the length of the text, where CR LF
        // has become a single LF.
        EXPECT_EQ(list.size, size);
        // As it is: no conversion, lines ending LF.
        EXPECT_EQ(list.text, QString::fromLatin1(QByteArray(bytes).replace("\r\n", "\n"))) << size;
    }
    QTemporaryDir empty;
    EXPECT_TRUE(newFilesText(empty.path(), "01").missing);
}

TEST(PacketTextsTest, BulletinsAreConvertedFromTheBbsSetAndShownWhole) {
    const struct {
        const char* code;
        QByteArray stored;
        const char* shown; // UTF-8
    } cases[] = {
        {"8", "P\x84\x84sivu \xC4\xC4 \x8E\x99\x8F", "Pääsivu ── ÄÖÅ"},
        {"7", "P{{sivu [\\]", "Pääsivu ÄÖÅ"},
        {"9", "P\xE4\xE4sivu", "Pääsivu"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath("BULLET01.BBS"), c.stored + "\r\nrivi 2\r\n");
        const PacketText bulletin = bulletinText(dir.path(), "01", charsetFlagsFromCode(c.code));
        EXPECT_EQ(bulletin.text, QString::fromUtf8(c.shown) + "\nrivi 2\n") << c.code;
    }
    // A PC-set arrow inside shows as one; a DOS end-of-file byte at the end
    // is no part of the text.
    {
        QTemporaryDir dir;
        // The same byte 0x1a stands in both places: between words it is the arrow, and as the last
        // byte it is dropped.
        writeFile(dir.filePath("BULLET01.BBS"), "Tiedostot \x1a Kuvat\r\n\x1a");
        EXPECT_EQ(bulletinText(dir.path(), "01", charsetFlagsFromCode("8")).text,
                  QString::fromUtf8("Tiedostot → Kuvat\n"));
    }
    // Far longer than a text box of old took: every line is there.
    QTemporaryDir dir;
    QByteArray big;
    for (int i = 1; i <= 20000; ++i)
        big += "Tiedote rivi " + QByteArray::number(i) + "\r\n";
    writeFile(dir.filePath("BULLET01.BBS"), big);
    const PacketText bulletin = bulletinText(dir.path(), "01", Iso);
    EXPECT_GT(big.size(), 300000);
    EXPECT_EQ(bulletin.text.count('\n'), 20000);
    EXPECT_TRUE(bulletin.text.endsWith("Tiedote rivi 20000\n"));
    EXPECT_TRUE(bulletinText(dir.path(), "02", Iso).missing);
}

TEST(PacketTextsTest, InformationWindowWithAndWithoutTheInformationFile) {
    QTemporaryDir dir;
    const QString messages = dir.filePath("NEWMSG01.TXT");
    writeFile(messages, QByteArray(1234, 'x'));
    // A Tuesday; three midnights before now.
    setModified(messages, QDateTime(QDate(2024, 2, 6), QTime(21, 5, 9)));
    // Less than two and a half days have passed since the file's time, but the dates 6 and 9
    // February are three apart, and the window counts dates. Passing the time in keeps the result
    // independent of the clock.
    const QDateTime now(QDate(2024, 2, 9), QTime(8, 0, 0));

    const InfoWindowText without = infoWindowText(dir.path(), "01", "Testi-BBS", Iso, now);
    EXPECT_EQ(without.title, "Testi-BBS");
    EXPECT_EQ(without.text, QString::fromUtf8("NEWMSG01.TXT haettiin\r\n"
                                              "tiistai 6.2.2024  21:05:09.\r\n"
                                              " 3 päivää sitten.\r\n"
                                              "Tiedoston koko =  1234 tavua.\r\n"
                                              "\r\n"
                                              "Info-tiedostoa ei löydy."));

    // In the 7-bit set { is ä and | is ö, so V{in| is shown as Väinö.
    writeFile(dir.filePath("info01.bbs"), "ORIGIN:TESTBBS\r\nSYSOP:V{in| Vanha\r\n");
    const InfoWindowText with =
        infoWindowText(dir.path(), "01", "Testi-BBS", charsetFlagsFromCode("7"), now);
    // With an INFO file the number of days comes before the date, and the sentence is worded to
    // match; without one the date comes first.
    EXPECT_EQ(with.text, QString::fromUtf8("NEWMSG01.TXT haettiin\r\n"
                                           " 3 päivää sitten\r\n"
                                           "on tiistai 6.2.2024  21:05:09.\r\n"
                                           "Tiedoston koko =  1234 tavua.\r\n"
                                           "\r\n"
                                           "ORIGIN:TESTBBS\r\nSYSOP:Väinö Vanha\r\n"));
}
