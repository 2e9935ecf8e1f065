#include "reader/ui/ThreadList.h"

#include "packet/MessageIds.h"
#include "packet/SettingsNames.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/ReaderWindowTest.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace palvex;
using namespace palvex::test;

namespace {

// Area 1: 11 <- 12 <- 16, and 13 to the user; area 2: 14 <- 15 (to the user).
OmenPacket conversation() {
    OmenPacket p;
    p.area(1, "YLEINEN").area(2, "OHJELMAT");
    p.message(11, 1, "Matti", "Kaikki", "Subj: Kesämökki", "Kuka tulee?");
    p.message(12, 1, "Liisa", "Matti", "Subj: Re: Kesämökki", "Minä.");
    p.message(13, 1, "Matti", "Åke Testaaja", "Subj: Sauna", "Lämmitä.");
    p.message(14, 2, "Pekka", "Kaikki", "Subj: Kääntäjä", "Mikä?");
    p.message(15, 2, "Ville", "ÅKE TESTAAJA", "Subj: Re: Kääntäjä", "Tämä.");
    p.message(16, 1, "Pekka", "Liisa", "Subj: Re: Kesämökki", "Minäkin.");
    p.messages[1].reference = 11;
    p.messages[4].reference = 14;
    p.messages[5].reference = 12;
    return p;
}

struct ThreadListTest : ReaderWindowTest<> {
    ThreadList* list() { return reader->threadList(); }
    QTableView* view() { return list()->findChild<QTableView*>("viestit"); }
    std::vector<int> records() {
        std::vector<int> r;
        for (const MessageListRow& row : list()->model()->rows())
            r.push_back(row.record);
        return r;
    }
    QString cell(int row, int column) {
        return list()->model()->index(row, column).data().toString();
    }
    // The list opened from the reader with its key; the keyboard is in it.
    void openList() {
        key(Qt::Key_T);
        ASSERT_NE(list(), nullptr);
        ASSERT_TRUE(list()->isVisible());
        activate(list());
        view()->setFocus();
    }
    // The window takes the keyboard, as a click on its title does.
    static void activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // A choice of a drop-down list reached by its label's access key.
    void chooseBelow(Qt::Key access, int downs) {
        typeKey(access, Qt::AltModifier);
        for (int i = 0; i < downs; ++i)
            typeKey(Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    void backToList() { activate(list()); }
    // Enter in the list hands the keyboard to the reader.
    void readerTakesTheKeyboard() {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::activeWindow() == reader.get(); }));
    }
    void backToReader() {
        activate(reader.get());
        pane()->setFocus();
    }
};

TEST_F(ThreadListTest, ShowsThreadsAndEnterMovesTheReaderWhoseThreadKeysFollow) {
    open(conversation());
    openList();
    EXPECT_EQ(records(), (std::vector<int>{1, 2, 6, 3, 4, 5}));
    EXPECT_EQ(cell(0, ThreadListModel::Subject), QString::fromUtf8("Kesämökki"));
    EXPECT_EQ(cell(1, ThreadListModel::Subject), QString::fromUtf8("└ Re: Kesämökki"));
    EXPECT_EQ(cell(2, ThreadListModel::Subject), QString::fromUtf8("  └ Re: Kesämökki"));
    EXPECT_EQ(cell(3, ThreadListModel::Status), QStringLiteral("Uusi, Sinulle"));
    EXPECT_EQ(cell(2, ThreadListModel::Number), QStringLiteral("16"));
    EXPECT_EQ(cell(2, ThreadListModel::Recipient), QStringLiteral("Liisa"));
    EXPECT_EQ(cell(2, ThreadListModel::Date), QStringLiteral("1-Feb-24 12:00"));
    EXPECT_EQ(list()->selectedRecord(), 1); // the reader's message

    // Down twice to 16, Enter: the reader shows it and marks it read.
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(current(), 6);
    readerTakesTheKeyboard();
    EXPECT_EQ(reader->model().index().status(6) & StatusRead, StatusRead);
    EXPECT_TRUE(panel("Panel3D6").endsWith(QString::fromUtf8("↑ vastaus viestiin #12")));
    EXPECT_EQ(cell(2, ThreadListModel::Status), QStringLiteral("Luettu"));

    backToReader();
    key(Qt::Key_B); // up to the message answered
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(list()->selectedRecord(), 2); // the list follows
    key(Qt::Key_H);
    EXPECT_EQ(current(), 1);
    EXPECT_FALSE(panel("Panel3D6").contains(QString::fromUtf8("↑")));
    key(Qt::Key_J);
    key(Qt::Key_J);
    EXPECT_EQ(current(), 6);
    desktop.expectMessage(QString::fromUtf8("Ketjussa ei ole seuraavaa viestiä."));
    key(Qt::Key_J);
    EXPECT_EQ(current(), 6);
    // Thread 11 is read through: the next thread with an unread message.
    key(Qt::Key_F);
    EXPECT_EQ(current(), 3);
    key(Qt::Key_F);
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(list()->selectedRecord(), 4);
}

TEST_F(ThreadListTest, SortsFiltersAndSearchesAndKeepsTheChoicesOfTheBbs) {
    open(conversation());
    openList();
    chooseBelow(Qt::Key_J, 2); // "Lähettäjän mukaan"
    EXPECT_EQ(records(), (std::vector<int>{2, 1, 3, 4, 6, 5}));
    EXPECT_EQ(cell(1, ThreadListModel::Subject), QString::fromUtf8("Kesämökki")); // flat
    chooseBelow(Qt::Key_J, 1); // "Aiheen mukaan": "Re:" does not count
    EXPECT_EQ(records(), (std::vector<int>{1, 2, 6, 4, 5, 3}));

    chooseBelow(Qt::Key_N, 2); // "Sinulle"
    EXPECT_EQ(records(), (std::vector<int>{5, 3}));
    chooseBelow(Qt::Key_N, 0);
    typeKey(Qt::Key_Up); // "Lukemattomat": message 1 has been read
    QCoreApplication::processEvents();
    EXPECT_EQ(records(), (std::vector<int>{2, 6, 4, 5, 3}));
    typeKey(Qt::Key_Up);
    QCoreApplication::processEvents();

    // The search box filters as the user types, by sender, recipient or subject.
    typeKey(Qt::Key_H, Qt::AltModifier);
    for (const Qt::Key k : {Qt::Key_L, Qt::Key_I, Qt::Key_I})
        typeKey(k);
    EXPECT_EQ(records(), (std::vector<int>{2, 6})); // Liisa wrote 12; 16 is to her
    typeKey(Qt::Key_S);
    typeKey(Qt::Key_A);
    EXPECT_EQ(records(), (std::vector<int>{2, 6}));
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_N);
    typeKey(Qt::Key_T);
    EXPECT_EQ(records(), (std::vector<int>{4, 5})); // "Kääntäjä"
    typeKey(Qt::Key_Return);                        // opens the first row found
    EXPECT_EQ(current(), 4);
    readerTakesTheKeyboard();
    backToList();

    // The current area only: the session's threads of area 2.
    typeKey(Qt::Key_H, Qt::AltModifier);
    typeKey(Qt::Key_A, Qt::ControlModifier);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_T, Qt::AltModifier);
    // A button's letter clicks it a moment later, as its press is shown.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return list()->findChild<QCheckBox*>("vainalue")->isChecked(); }));
    chooseBelow(Qt::Key_J, 0);
    typeKey(Qt::Key_Home); // "Ketjuittain"
    QCoreApplication::processEvents();
    EXPECT_EQ(records(), (std::vector<int>{4, 5}));
    EXPECT_EQ(list()->model()->rows()[1].depth, 1);

    chooseBelow(Qt::Key_N, 1); // "Lukemattomat"
    const IniFile ini = session.ini();
    EXPECT_EQ(ini.read("Testi-BBS", SettingsNames::ListFilter.name).trimmed(), "1");
    EXPECT_EQ(ini.read("Testi-BBS", SettingsNames::ListAreaOnly.name), "-1");

    // The next reading of the BBS starts with the same choices.
    backToReader();
    key(Qt::Key_X);
    open(conversation());
    openList();
    EXPECT_TRUE(list()->findChild<QCheckBox*>("vainalue")->isChecked());
    EXPECT_EQ(list()->findChild<QComboBox*>("nayta")->currentIndex(), 1);
    EXPECT_EQ(list()->findChild<QComboBox*>("jarjestys")->currentIndex(), 0);
    // The reader goes on at message 14, in area 2; the index is new.
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(records(), (std::vector<int>{5}));
}

TEST_F(ThreadListTest, MarksAnAreaReadInOneGoAskingFirstWhenThereAreMany) {
    OmenPacket p;
    p.area(1, "YLEINEN").area(2, "OHJELMAT");
    for (int i = 0; i < 102; ++i)
        p.message(100 + i, 1, "Matti", "Kaikki", "Subj: Aihe", "teksti");
    p.message(500, 2, "Pekka", "Kaikki", "Subj: Muu", "teksti");
    p.message(501, 2, "Liisa", "Pekka", "Subj: Re: Muu", "teksti");
    p.messages.last().reference = 500;
    open(p);
    // Message 1 is read; 101 of area 1 are not.
    desktop.expectMessage(QString::fromUtf8("Merkitäänkö 101 viestiä luetuiksi?"), MsgAnswer::No);
    choose(Qt::Key_V, Qt::Key_U); // "Merkitse al&ue luetuksi"
    EXPECT_EQ(session.statusOnDisk(50), 0);
    EXPECT_EQ(reader->model().index().status(50), 0);

    desktop.expectMessage(QString::fromUtf8("Merkitäänkö 101 viestiä luetuiksi?"), MsgAnswer::Yes);
    choose(Qt::Key_V, Qt::Key_U);
    for (const int r : {2, 50, 102})
        EXPECT_EQ(session.statusOnDisk(r), StatusRead) << r;
    EXPECT_EQ(session.statusOnDisk(103), 0); // the other area

    // A thread of few is marked without a question, from the list.
    key(Qt::Key_End); // 501, which answers 500
    openList();
    EXPECT_EQ(list()->selectedRecord(), 104);
    clickOn(list()->findChild<QPushButton*>("ketjuluetuksi"));
    EXPECT_EQ(session.statusOnDisk(103), StatusRead);
}

TEST_F(ThreadListTest, AnAnswerToTheUsersOwnMessageIsMarkedAndCountsAsTheirs) {
    // Message 12 answers the user's message sent earlier; the BBS's list
    // of sent ids has it.
    session.write(conversation());
    writeFile(path("HDRID01.PVX"),
              encodeMessageIdsLine(session.index.position(2), {"<12@bbs>", "<oma@palvex>", false}));
    writeFile(path("SENTID01.PVX"), "<aiempi@palvex>\r\n<oma@palvex>\r\n");
    showReader();
    openList();
    EXPECT_EQ(cell(1, ThreadListModel::Status), QStringLiteral("Uusi, Vastaus viestiisi"));
    chooseBelow(Qt::Key_N, 2); // "Sinulle"
    EXPECT_EQ(records(), (std::vector<int>{2, 3, 5}));
    typeKey(Qt::Key_H, Qt::AltModifier);
    typeKey(Qt::Key_Return); // the first row found
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(panel("Panel3D6").endsWith(QStringLiteral("Vastaus viestiisi")));
}

TEST_F(ThreadListTest, TheAreaPickerShowsNumbersAndCounts) {
    OmenPacket p = conversation();
    p.area(4001, "OHJELMAT");
    p.message(1, 4001, "Olli", "Kaikki", "Subj: Sama nimi", "eri alue");
    open(p);
    key(Qt::Key_J); // 11 -> 12: two of area 1 read
    QStringList entries;
    onNextModal(
        [&](QWidget* w) {
            auto* areas = child<QComboBox>(w, "areaList");
            for (int i = 0; i < areas->count(); ++i)
                entries << areas->itemText(i);
            typeKey(Qt::Key_Escape);
        },
        "selboard");
    key(Qt::Key_I);
    EXPECT_EQ(entries, (QStringList{"1 YLEINEN (2/4)", "2 OHJELMAT (2/2)", "4001 OHJELMAT (1/1)"}));
}

} // namespace
