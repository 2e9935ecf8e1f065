/*
 * Checks the one-line entries that the subject list shows for the messages of a session. An entry
 * is cut from the stored header part, without its first line, and converted from the packet's set
 * to display letters. The session tests write a packet and build its index first, and only then
 * change or remove the message file, so the list must cope with a file that no longer fits its
 * index.
 */
#include "reader/SubjectList.h"
#include "ReaderSession.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

TEST(SubjectListTest, EntryOfAHeaderPart) {
    const struct {
        const char* header;
        const char* entry;
    } cases[] = {
        {"#11 1:YLEINEN  1-Feb-24\r\nMatti => Kaikki\r\nSubj: Yksi", "Matti => Kaikki  Subj: Yksi"},
        // Only the line end after the address line becomes two blanks.
        {"#1 1:A\r\nA => B\r\nSubj: x\r\nLisärivi", "A => B  Subj: x\r\nLisärivi"},
        {"#1 1:A\r\nA => B", "A => B"},
        {"#1 1:A ilman rivinvaihtoa", ""},
        {"", ""},
    };
    // Without a line end there is nothing after the first line to show, so the entry is empty.
    for (const auto& c : cases)
        EXPECT_EQ(subjectEntry(QByteArray(c.header)), QByteArray(c.entry)) << c.header;
}

TEST(SubjectListTest, EntriesOfEverySetShowTheScandinavianLetters) {
    for (int charset : {7, 8, 9}) {
        ReaderSession s;
        OmenPacket p = sixMessages(charset);
        p.message(17, 1, "Väinö Öhman", "Åke [x]", "Subj: Äänikortti {ö}", "teksti");
        s.write(p);
        const FileValue<QStringList> entries = subjectListEntries(s.shared(), s.charset);
        ASSERT_TRUE(entries.ok()) << charset;
        ASSERT_EQ(entries.value.size(), 7) << charset;
        EXPECT_EQ(entries.value[0], "Matti => Kaikki  Subj: Yksi") << charset;
        EXPECT_EQ(entries.value[3], QString::fromUtf8("Pekka => Kaikki  Subj: Neljä")) << charset;
        // The 7-bit set has no brackets or braces: they were written as letters.
        const QString last =
            charset == 7 ? QString::fromUtf8("Väinö Öhman => Åke ÄxÅ  Subj: Äänikortti äöå")
                         : QString::fromUtf8("Väinö Öhman => Åke [x]  Subj: Äänikortti {ö}");
        EXPECT_EQ(entries.value[6], last) << charset;
    }
}

TEST(SubjectListTest, AMessageWithoutHeaderEndHasAnEmptyEntryAndTheNextKeepsItsOwn) {
    ReaderSession s;
    OmenPacket p = sixMessages();
    p.messages.resize(2);
    s.write(p);
    // The first message loses its 0x02: its entry must not reach into
    // the second message.
    const QString path = messageFilePath(s.dir.path(), "01");
    QByteArray bytes = readFile(path);
    // One byte replaces one byte, so the positions in the index built by write() still point at
    // the messages.
    bytes.replace(bytes.indexOf('\x02'), 1, " ");
    writeFile(path, bytes);
    const FileValue<QStringList> entries = subjectListEntries(s.shared(), s.charset);
    ASSERT_TRUE(entries.ok());
    // The empty entry keeps its place in the list; left out, it would shift each later row to the
    // wrong message.
    EXPECT_EQ(entries.value, QStringList({QString(), "Liisa => Matti  Subj: Kaksi"}));
}

TEST(SubjectListTest, AMissingMessageFileIsTold) {
    ReaderSession s;
    s.write(sixMessages());
    // The file can go only after write(), which needs it to build the index.
    QFile::remove(messageFilePath(s.dir.path(), "01"));
    const FileValue<QStringList> entries = subjectListEntries(s.shared(), s.charset);
    EXPECT_EQ(entries.error, "Viestitiedostoa NEWMSG01.TXT ei voi lukea.");
    EXPECT_TRUE(entries.value.isEmpty());
}
