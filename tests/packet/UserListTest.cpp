/*
 * Checks the list of message writers, a run of entries that are each a length byte and a Latin-1
 * name, first as bytes in memory and then as the users file of a session. The in-memory tests
 * find, add, remove and split names. The file tests go through loadUsers, updateUsers and
 * writeUsers. An update reads the senders by way of the message index, so the index has to be
 * built or written before it. The failure tests all end by checking that the old users file is
 * unchanged.
 */
#include "packet/UserList.h"
#include "packet/MessageIndex.h"
#include "packet/SessionFiles.h"
#include "support/FileSizeLimit.h"
#include "support/PacketBuilder.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;
using palvex::test::OmenPacket;

namespace {

// The length goes into a single byte, so this helper suits names of up to 255 bytes.
QByteArray entry(const QByteArray& name) {
    return char(name.size()) + name;
}
// The literals are UTF-8, where "ä" takes two bytes. In Latin-1 it takes one, which keeps the
// length bytes and offsets equal to character counts.
QByteArray latin1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

TEST(UserList, LoadCreatesAnEmptyFile) {
    QTemporaryDir dir;
    const FileValue<QByteArray> load = loadUsers(dir.path(), "01");
    EXPECT_TRUE(load.ok());
    EXPECT_TRUE(load.value.isEmpty());
    EXPECT_EQ(readFile(usersFilePath(dir.path(), "01")), QByteArray());
    writeFile(usersFilePath(dir.path(), "01"), entry("Liisa"));
    EXPECT_EQ(loadUsers(dir.path(), "01").value, entry("Liisa"));
}

TEST(UserList, EntriesAreExactNamesBehindTheirLengthByte) {
    const QByteArray list = entry(latin1("Matti Meikäläinen")) + entry("Matti") + entry("Liisa");
    // The result is the offset of the entry's length byte: the first entry takes 1 + 17 bytes, so
    // the second starts at 18.
    EXPECT_EQ(findUser(list, "MATTI"), 18);
    EXPECT_EQ(findUser(list, "Matt"), -1);
    // The beginning of a longer name is not the name.
    EXPECT_EQ(removeUser(entry(latin1("Matti Meikäläinen")) + entry("Liisa"), "Matti"),
              entry(latin1("Matti Meikäläinen")) + entry("Liisa"));
    EXPECT_EQ(removeUser(list, "matti"), entry(latin1("Matti Meikäläinen")) + entry("Liisa"));
    // A length byte that equals a character of another name does not match across entries.
    const QByteArray name32(32, 'N');
    // The blank is byte 32 and 32 letters follow it, so from there on the bytes look just like an
    // entry for name32. Only a search that steps from entry to entry, here one of 35 bytes, passes
    // over it.
    const QByteArray tricky = entry("Mr" + QByteArray(" ") + name32);
    EXPECT_EQ(findUser(tricky, name32), -1);
    // The length byte says 4 but the name has 5 characters, so the entry ends before the X. With
    // the right length the same name is found at 0.
    EXPECT_EQ(findUser(latin1("\x04ÅSA X"), latin1("åsa x")), -1);
    EXPECT_EQ(findUser(entry(latin1("ÅSA X")), latin1("åsa x")), 0);
}

TEST(UserList, AddSkipsDuplicatesInOtherCaseAndQuotes) {
    QByteArray list;
    struct Case {
        QByteArray name;
        bool added;
    };
    const Case cases[] = {
        {latin1("Åke Testaaja"), true},
        {latin1("åKE TESTAAJA"), false},
        {"Ville \"V\" Vee", false},
        {"", false},
        {"Ake", true},
        {latin1("Åke"), true}, // a part of a listed name is a name of its own
        {QByteArray(256, 'x'), false},
    };
    // The list grows from case to case, so their order matters: the second name is a duplicate
    // only because the first was added.
    for (const Case& c : cases) {
        const QByteArray before = list;
        list = addUser(list, c.name);
        EXPECT_EQ(list != before, c.added) << c.name.data();
    }
    EXPECT_EQ(list, entry(latin1("Åke Testaaja")) + entry("Ake") + entry(latin1("Åke")));
}

TEST(UserList, NamesOfADamagedList) {
    EXPECT_EQ(userNames(entry("A") + entry("Bee")), (QList<QByteArray>{"A", "Bee"}));
    EXPECT_EQ(userNames(QByteArray()), QList<QByteArray>());
    // The last length byte promises 9 bytes and 5 follow. The whole list is then refused, without
    // even the intact "A".
    EXPECT_FALSE(userNames(entry("A") + "\x09"
                                        "short")
                     .has_value());
}

TEST(UserList, UpdateAddsTheSendersOfThePacket) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.charset = 8;
    packet.area(1, "YLEINEN");
    packet.message(1, 1, "Åke Testaaja", "Kaikki", "a", "t");
    packet.message(2, 1, "LIISA", "Åke", "b", "t");
    packet.message(3, 1, "Åke Testaaja", "Liisa", "c", "t");
    packet.message(4, 1, "\"Lainattu\"", "Liisa", "d", "t");
    // A sender new to the list is known at once in any letter case, and a
    // name inside a listed one is a writer of its own.
    packet.message(5, 1, "Pekka", "Liisa", "e", "t");
    packet.message(6, 1, "pEKKA", "Liisa", "f", "t");
    packet.message(7, 1, "Lii", "Liisa", "g", "t");
    packet.write(dir.path());
    const CharsetFlags pc{false, true, false};
    ASSERT_TRUE(
        buildIndex(messageFilePath(dir.path(), "01"), indexFilePath(dir.path(), "01"), pc, "x")
            .ok());
    // Liisa is listed beforehand, so the sender LIISA adds nothing. New senders are appended
    // behind the old entries in message order.
    writeFile(usersFilePath(dir.path(), "01"), entry("Liisa"));

    const FileValue<QByteArray> update = updateUsers(dir.path(), "01", pc);
    ASSERT_TRUE(update.ok()) << update.error.toStdString();
    const QByteArray expected =
        entry("Liisa") + entry(latin1("Åke Testaaja")) + entry("Pekka") + entry("Lii");
    EXPECT_EQ(update.value, expected);
    EXPECT_EQ(readFile(usersFilePath(dir.path(), "01")), expected);
}

TEST(UserList, UpdateWithAnIndexBeyondTheMessageFileChangesNothing) {
    QTemporaryDir dir;
    OmenPacket packet;
    packet.area(1, "A");
    packet.message(1, 1, "Liisa", "Kaikki", "a", "t");
    packet.write(dir.path());
    // The second record points far beyond the end of the one-message file, which the update must
    // notice before it writes any names.
    writeFile(indexFilePath(dir.path(), "01"),
              QByteArray("00000002") + char(0) + "01" + QByteArray("00FFFFFF") + char(0) + "01");
    writeFile(usersFilePath(dir.path(), "01"), entry("Vanha"));
    FileValue<QByteArray> update = updateUsers(dir.path(), "01", {false, false, true});
    EXPECT_EQ(update.error, QStringLiteral("Viestitiedosto NEWMSG01.TXT ei vastaa hakemistoa."));
    EXPECT_EQ(readFile(usersFilePath(dir.path(), "01")), entry("Vanha"));

    QFile::remove(indexFilePath(dir.path(), "01"));
    update = updateUsers(dir.path(), "01", {false, false, true});
    EXPECT_EQ(update.error, QStringLiteral("Error reading indexfile."));
    EXPECT_EQ(readFile(usersFilePath(dir.path(), "01")), entry("Vanha"));
}

#ifdef Q_OS_UNIX
TEST(UserList, AListThatDoesNotFitOnTheDiskLeavesTheOldOne) {
    QTemporaryDir dir;
    const QString path = usersFilePath(dir.path(), "01");
    writeFile(path, entry("Vanha"));
    QByteArray users;
    // The entries come to 10 * 14 + 90 * 15 + 400 * 16 = 7890 bytes, well over the limit of 4000
    // set below, so the write has to fail partway.
    for (int i = 0; i < 500; ++i)
        users = addUser(users, "Kirjoittaja " + QByteArray::number(i));
    {
        FileSizeLimit limit(4000);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(writeUsers(dir.path(), "01", users).error,
                  QString::fromUtf8("Käyttäjätiedostoa USERS01.PVX ei voi käyttää."));
    }
    EXPECT_EQ(readFile(path), entry("Vanha"));
}
#endif
