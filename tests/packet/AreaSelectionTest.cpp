/*
 * Checks choosing message areas of a BBS: whether its information file permits the choice, which
 * areas start out chosen, and what the selection file then holds. A choice is kept as zero-based
 * indexes into the area list, while the file holds the areas' number texts, so the tests pass
 * indexes in and compare numbers out. File tests work in a temporary directory of their own.
 */
#include "packet/AreaSelection.h"
#include "packet/SessionFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace palvex;
using namespace palvex::test;

namespace {

// A number that is not negative gets a leading blank, so 5 becomes " 5"; a negative one has its
// minus sign there instead. The selection file repeats this text, blank included.
AreaRecord area(const char* name, int number, quint8 flags) {
    return {QString::fromLatin1(name),
            (number < 0 ? QString() : QStringLiteral(" ")) + QString::number(number), flags};
}

} // namespace

TEST(RemoteSelectionCheck, TheSelectLineDecides) {
    struct Case {
        QByteArray info; // null: no information file
        QString text;    // empty: the window opens
        QString title;
    };
    const QString impossible = QStringLiteral("Alueiden etävalinta mahdotonta");
    const Case cases[] = {
        {QByteArray(), QStringLiteral("KalliopolkuInfo-tiedostoa ei ole."), impossible},
        {"SYSOP:Sysop\r\nSELECT:OFF\r\n",
         QStringLiteral("Kalliopolku ei tue alueiden etävalintaa."), impossible},
        {"SELECT:ON\r\n", QString(), QString()},
        {"select: ON\r\n", QString(), QString()},
        {"SELECT ON\r\n", QString(), QString()},
        // A line of neither ":" nor a blank, or no SELECT line at all.
        {"SELECTON\r\n", QStringLiteral("Infotiedosto epäkorrektissa muodossa"),
         QStringLiteral("Tiedosto mahdollisesti vahingoittunut")},
        {"SYSOP:Sysop\r\n", QStringLiteral("Infotiedosto epäkorrektissa muodossa"),
         QStringLiteral("Tiedosto mahdollisesti vahingoittunut")},
        {"SELECT:\r\n", QStringLiteral("Kalliopolku ei tue alueiden etävalintaa."), impossible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.constData());
        QTemporaryDir dir;
        // Null and empty differ here: a null info leaves the directory without a file, which has
        // its own refusal text.
        if (!c.info.isNull())
            writeFile(QDir(dir.path()).filePath("info12.bbs"), c.info);
        const auto refused = checkRemoteSelection(dir.path(), "12", "Kalliopolku");
        // A returned value is a refusal, so it must be present exactly when the case names a text.
        EXPECT_EQ(refused.has_value(), !c.text.isEmpty());
        if (refused) {
            EXPECT_EQ(refused->text, c.text);
            EXPECT_EQ(refused->title, c.title);
        }
    }
}

TEST(AreaSelection, StartsWithTheDeliveredAreas) {
    // Neither 9 nor 13 contains bit 64, so nothing starts chosen.
    AreaSelection none({area("Yleinen", 1, 9), area("Ohjelmat", 2, 13)});
    EXPECT_FALSE(none.bbsSelects());
    EXPECT_TRUE(none.chosen().isEmpty());

    // Bit 64 marks a delivered area: 9 | 64 is 73, so the first and third areas start chosen and
    // the second, with 13, does not.
    AreaSelection some(
        {area("Yleinen", 1, 9 | 64), area("Ohjelmat", 2, 13), area("Myynti", 3, 73)});
    EXPECT_TRUE(some.bbsSelects());
    EXPECT_EQ(some.chosenEntries(), (QStringList{"Yleinen", "Myynti"}));
}

TEST(AreaSelection, AddingTwiceKeepsOneEntryAndTheFileHoldsNumberTexts) {
    AreaList areas;
    for (int n = 1; n <= 12; ++n)
        areas.append(area("Alue", n, n == 1 ? 73 : 9));
    AreaSelection selection(areas);
    // Area 1 has flags 73 and starts chosen; it is taken out so that only the areas added below
    // remain.
    selection.remove(0);
    EXPECT_TRUE(selection.add(4));  // area 5
    EXPECT_TRUE(selection.add(11)); // area 12
    // False tells that area 5 was already chosen, and the list keeps a single entry for it.
    EXPECT_FALSE(selection.add(4));
    EXPECT_EQ(selection.chosen(), (QList<int>{4, 11}));
    EXPECT_EQ(selection.selectionFile(), " 5\r\n 12\r\n");

    QTemporaryDir dir;
    // Old content is put there first to show that writing replaces the file and does not append to
    // it.
    writeFile(QDir(dir.path()).filePath("SELECT12.CNF"), "vanha\r\n");
    ASSERT_TRUE(writeSelectionFile(dir.path(), "12", selection).ok());
    EXPECT_EQ(readFile(QDir(dir.path()).filePath("SELECT12.CNF")), " 5\r\n 12\r\n");
}

// Names are cut to 16 characters, so two areas may show the same name:
// each entry keeps its own area and its own number.
TEST(AreaSelection, AreasOfTheSameNameStayApart) {
    AreaSelection selection(
        {area("Keskustelu-alue", 10, 73), area("Keskustelu-alue", 20, 9), area("Muut", 30, 9)});
    EXPECT_TRUE(selection.add(1));
    // Index 0 is chosen from the start by its flags 73. Had names been compared, add(1) above
    // would have failed as well.
    EXPECT_FALSE(selection.add(0));
    EXPECT_EQ(selection.chosenEntries(), (QStringList{"Keskustelu-alue", "Keskustelu-alue"}));
    EXPECT_EQ(selection.selectionFile(), " 10\r\n 20\r\n");
    selection.remove(0);
    EXPECT_EQ(selection.selectionFile(), " 20\r\n");
}

TEST(AreaSelection, AreasAfterThe256thAreListedByNumber) {
    AreaList areas;
    for (int n = 0; n < 300; ++n)
        areas.append(area(n == 299 ? "Viimeinen" : "Alue", 1000 + n, 9));
    AreaSelection selection(areas);
    // Index 255 is the 256th area and the last to show its name; index 256 shows its number, 1000
    // + 256 = 1256.
    EXPECT_EQ(selection.entryText(255), "Alue");
    EXPECT_EQ(selection.entryText(256), " 1256");
    EXPECT_EQ(selection.allEntries().last(), " 1299");
    EXPECT_TRUE(selection.add(299));
    EXPECT_EQ(selection.selectionFile(), " 1299\r\n");
}
