/*
 * Checks the two per-session removal lists against the bytes they leave on disk. Skip subjects are
 * stored as fixed records of a length byte and a padded text field, trash names as lines ended by
 * CR LF. Tests add, list and remove entries through the list objects, then read the file itself,
 * or write a file by hand and see what the lists make of it. Texts go in and come out in the
 * display set, while the file holds the BBS's own set.
 */
#include "packet/Charsets.h"
#include "packet/SessionFileNames.h"
#include "reader/SkipList.h"
#include "reader/TrashList.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// The literals here are UTF-8, where ä takes two bytes. In Latin-1 it takes one, so "Myydään" is 7
// bytes, as the length bytes expected below require.
QByteArray latin1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

CharsetFlags charset(int code) {
    return charsetFlagsFromCode(QString::number(code));
}

// The test framework makes a new fixture for each test, so both files are absent until a test adds
// an entry or writes one.
struct ListFiles : ::testing::Test {
    QTemporaryDir dir;
    QString skipPath() const { return QDir(dir.path()).filePath(skipListFileName("07")); }
    QString trashPath() const { return QDir(dir.path()).filePath(trashListFileName("07")); }
    // Each call makes a new list object over the same file, so an entry seen by a later call has
    // been through the disk. Code 9 stores Latin-1 letters unchanged.
    SkipList skip(int code = 9) const { return SkipList(dir.path(), "07", charset(code)); }
    TrashList trash(int code = 9) const { return TrashList(dir.path(), "07", charset(code)); }
};

} // namespace

TEST(RemovalCandidate, TakesTheTextAfterTheFirstColonAndBlank) {
    EXPECT_EQ(removalCandidate(latin1("Subj: Myydään")), latin1("Myydään"));
    EXPECT_EQ(removalCandidate("Subj: Re: Linux"), "Re: Linux");
    EXPECT_EQ(removalCandidate("Kalle Kirjoittaja"), "Kalle Kirjoittaja");
    // A colon without a blank after it cuts nothing off, so a time of day stays whole.
    EXPECT_EQ(removalCandidate("Klo 12:30"), "Klo 12:30");
}

TEST_F(ListFiles, SkipRecordIsTheLengthByteTheLettersAndNulPadding) {
    ASSERT_EQ(skip().add(removalCandidate(latin1("Subj: Myydään"))).outcome, ListAddition::Added);
    // 1 length byte, 7 letters and 65 NULs make the 73 bytes of a record.
    const QByteArray expected = QByteArray("\x07") + latin1("Myydään") + QByteArray(65, '\0');
    ASSERT_EQ(expected.size(), SkipRecordSize);
    EXPECT_EQ(readFile(skipPath()), expected);

    ASSERT_EQ(skip().add("Linux").outcome, ListAddition::Added);
    EXPECT_EQ(readFile(skipPath()), expected + skipRecord("Linux"));
    EXPECT_EQ(skip().entries().value, (QList<QByteArray>{latin1("Myydään"), "Linux"}));
}

TEST_F(ListFiles, SkipSubjectsUpTo72Characters) {
    const QByteArray longest(72, 'x');
    const QByteArray tooLong(73, 'y');
    // Refused for the first entry too: no file is made.
    EXPECT_EQ(skip().add(tooLong).outcome, ListAddition::TooLong);
    EXPECT_FALSE(QFile::exists(skipPath()));
    EXPECT_EQ(skip().add(longest).outcome, ListAddition::Added);
    EXPECT_EQ(skip().add(tooLong).outcome, ListAddition::TooLong);
    // 0x48 is 72: the longest subject fills its field and leaves no room for padding.
    EXPECT_EQ(readFile(skipPath()), QByteArray("\x48") + longest);
    EXPECT_EQ(skip().entries().value, QList<QByteArray>{longest});
}

// An entry is a duplicate only as a whole entry in the same letter case:
// neither a part of a longer entry nor a longer text holding an entry.
TEST_F(ListFiles, DuplicatesAreWholeEntries) {
    const SkipList skipList = skip();
    const TrashList trashList = trash();
    // Both lists must give the same answers, so one table of cases runs through their common base.
    for (const RemovalList* list : {static_cast<const RemovalList*>(&skipList),
                                    static_cast<const RemovalList*>(&trashList)}) {
        SCOPED_TRACE(list == &skipList ? "skip" : "trash");
        struct Case {
            QByteArray entry;
            ListAddition::Outcome outcome;
        };
        // The order matters, as each case meets the entries added before it: "Linux" is new
        // although "Linux help" holds it, and is refused only when it comes again. Five of the
        // seven are added.
        const Case cases[] = {
            {"Linux help", ListAddition::Added},         {"Linux", ListAddition::Added},
            {"Linux help", ListAddition::AlreadyListed}, {"linux", ListAddition::Added},
            {"Linux help wanted", ListAddition::Added},  {"help", ListAddition::Added},
            {"Linux", ListAddition::AlreadyListed},
        };
        for (const Case& c : cases)
            EXPECT_EQ(list->add(c.entry).outcome, c.outcome) << c.entry.constData();
        EXPECT_EQ(list->entries().value,
                  (QList<QByteArray>{"Linux help", "Linux", "linux", "Linux help wanted", "help"}));
    }
}

TEST_F(ListFiles, SevenBitBbsStoresBracketsAndListsLetters) {
    ASSERT_EQ(skip(7).add(latin1("Myydään")).outcome, ListAddition::Added);
    // In the 7-bit set ä is stored as "{", one byte for one letter, so the length byte is still 7.
    EXPECT_EQ(readFile(skipPath()).mid(0, 8), QByteArray("\x07Myyd{{n"));
    EXPECT_EQ(skip(7).entries().value, QList<QByteArray>{latin1("Myydään")});
    // The duplicate test compares in the display set.
    EXPECT_EQ(skip(7).add(latin1("Myydään")).outcome, ListAddition::AlreadyListed);

    ASSERT_EQ(trash(8).add(latin1("Pekka Männistö")).outcome, ListAddition::Added);
    // The PC set has ä at 0x84 and ö at 0x94.
    EXPECT_EQ(readFile(trashPath()), QByteArray("Pekka M\x84nnist\x94\r\n"));
    EXPECT_EQ(trash(8).entries().value, QList<QByteArray>{latin1("Pekka Männistö")});
}

TEST_F(ListFiles, RemovingTheOnlySkipEntryDeletesTheFile) {
    ASSERT_EQ(skip().add("Ainoa").outcome, ListAddition::Added);
    ASSERT_TRUE(skip().remove(0).ok());
    EXPECT_FALSE(QFile::exists(skipPath()));

    for (const char* s : {"Eka", "Toka", "Kolmas"})
        ASSERT_EQ(skip().add(s).outcome, ListAddition::Added);
    // Positions count from 0, so this takes out "Toka" and the records around it close up.
    ASSERT_TRUE(skip().remove(1).ok());
    EXPECT_EQ(readFile(skipPath()), skipRecord("Eka") + skipRecord("Kolmas"));
    ASSERT_TRUE(skip().removeAll().ok());
    EXPECT_FALSE(QFile::exists(skipPath()));
}

TEST_F(ListFiles, RemovingTheFirstOfThreeTrashNamesLeavesTwoLines) {
    writeFile(trashPath(), "Aapo\r\nBertta\r\nCecilia\r\n");
    ASSERT_TRUE(trash().remove(0).ok());
    EXPECT_EQ(readFile(trashPath()), "Bertta\r\nCecilia\r\n");
    // Positions shift after a removal: Cecilia is now at 1, and Bertta, left alone at 0, goes last
    // and takes the file with her.
    ASSERT_TRUE(trash().remove(1).ok());
    ASSERT_TRUE(trash().remove(0).ok());
    EXPECT_FALSE(QFile::exists(trashPath()));
}

TEST_F(ListFiles, TrashListsOfAnyLengthAreReadWhole) {
    QByteArray file;
    for (int i = 0; i < 300; ++i)
        file += "Kirjoittaja " + QByteArray::number(i) + "\r\n";
    writeFile(trashPath(), file);
    const QList<QByteArray> names = trash().entries().value;
    ASSERT_EQ(names.size(), 300);
    EXPECT_EQ(names[51], "Kirjoittaja 51");
    EXPECT_EQ(names[299], "Kirjoittaja 299");
    ASSERT_TRUE(trash().remove(299).ok());
    EXPECT_EQ(trash().entries().value.size(), 299);
    // A name beyond the first 51 counts in the duplicate test as well.
    EXPECT_EQ(trash().add("Kirjoittaja 200").outcome, ListAddition::AlreadyListed);
}

TEST_F(ListFiles, DamagedFilesKeepTheirWholeEntries) {
    // A length byte beyond the field counts as the whole field; a partial
    // last record is no entry, and the file written back is whole records.
    QByteArray damaged = skipRecord("Eka");
    // 200 is more than the 72 bytes of the field, so the entry reads as all 72, the NUL padding
    // included.
    damaged[0] = char(200);
    writeFile(skipPath(), damaged + QByteArray("\x05Puoli", 6));
    const QList<QByteArray> subjects = skip().entries().value;
    ASSERT_EQ(subjects.size(), 1);
    EXPECT_EQ(subjects[0].size(), 72);
    ASSERT_EQ(skip().add("Uusi").outcome, ListAddition::Added);
    // The six bytes of the partial record are dropped before the new one is added; otherwise
    // "Uusi" would start off the 73-byte grid.
    EXPECT_EQ(readFile(skipPath()).size(), 2 * SkipRecordSize);
    EXPECT_EQ(skip().entries().value.last(), "Uusi");

    // Lines without CR, a last line without a line end, empty lines.
    writeFile(trashPath(), "Aapo\nBertta\r\n\r\nCecilia");
    EXPECT_EQ(trash().entries().value, (QList<QByteArray>{"Aapo", "Bertta", "Cecilia"}));
}
