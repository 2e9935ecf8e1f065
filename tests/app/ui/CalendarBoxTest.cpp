#include "app/ui/CalendarBox.h"
#include "app/CalendarMonth.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

struct CalendarBoxTest : ::testing::Test {
    ScriptedDesktop desktop;
    std::unique_ptr<CalendarBox> box;

    void open(const QDate& start) {
        box = std::make_unique<CalendarBox>(desktop, start);
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    }
    QWidget* grid() { return child<QWidget>(box.get(), "Picture2"); }
    // The middle of a cell, 1-42 row by row from the top left.
    QPoint cellCentre(int cell) {
        const int index = cell - 1;
        const double w = grid()->width() / 7.0, h = grid()->height() / 6.0;
        return QPoint(int((index % 7 + 0.5) * w), int((index / 7 + 0.5) * h));
    }
    void clickCell(int cell) { clickOn(grid(), cellCentre(cell)); }
    void doubleClickCell(int cell) {
        QTest::mouseDClick(grid(), Qt::LeftButton, Qt::NoModifier, cellCentre(cell));
    }
    QDate shown() { return QDate(box->shownYear(), box->shownMonth(), box->selectedDay()); }
};

} // namespace

TEST_F(CalendarBoxTest, OpensAtTheStartingDateAndItsBars) {
    open(QDate(2026, 5, 4));
    EXPECT_EQ(box->windowTitle(), "KP-Palvex kalenteri");
    EXPECT_EQ(shown(), QDate(2026, 5, 4));
    EXPECT_EQ(child<QScrollBar>(box.get(), "MonthBar")->value(), 5);
    EXPECT_EQ(child<QScrollBar>(box.get(), "YearBar")->value(), 2026);
    // Without a date: today, either side of a midnight that passes meanwhile.
    const QDate before = QDate::currentDate();
    CalendarBox today(desktop);
    const QDate after = QDate::currentDate();
    const QDate opened(today.shownYear(), today.shownMonth(), today.selectedDay());
    EXPECT_TRUE(opened == before || opened == after) << opened.toString().toStdString();
}

// A click selects the day under the pointer; an empty cell selects nothing.
TEST_F(CalendarBoxTest, AClickSelectsTheDayUnderThePointer) {
    const struct {
        QDate start;
        int cell;
        int selected; // the selected day after the click
    } cases[] = {
        {QDate(2026, 8, 10), 7, 1},   // begins on a Saturday: day 1 in cell 7
        {QDate(2026, 8, 10), 6, 10},  // the cell before it is empty
        {QDate(2026, 8, 10), 37, 31}, // the 31st in the sixth row
        {QDate(2026, 8, 10), 38, 10}, // after the last day: empty
        {QDate(2026, 5, 4), 36, 31},  // begins on a Friday: the sixth row too
        {QDate(2024, 2, 1), 33, 29},  // leap year
        {QDate(2023, 2, 1), 32, 1},   // no 29th
        {QDate(2026, 5, 4), 22, 17},
    };
    for (const auto& c : cases) {
        open(c.start);
        clickCell(c.cell);
        EXPECT_EQ(box->selectedDay(), c.selected)
            << c.start.toString().toStdString() << " cell " << c.cell;
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->chosen());
    }
}

// A double click returns the day double-clicked, also after a bar moved.
TEST_F(CalendarBoxTest, ADoubleClickReturnsTheDayUnderThePointer) {
    open(QDate(2026, 5, 4));
    QScrollBar* month = child<QScrollBar>(box.get(), "MonthBar");
    month->setFocus();
    typeKey(Qt::Key_Right);
    EXPECT_EQ(shown(), QDate(2026, 6, 1)); // a bar move selects day 1
    const int cell17 = CalendarMonth(2026, 6).cellOfDay(17);
    doubleClickCell(cell17);
    EXPECT_TRUE(box->chosen());
    EXPECT_EQ(box->resultDate(), QDate(2026, 6, 17));
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());

    // 29 February after a year move.
    open(QDate(2023, 2, 10));
    QScrollBar* year = child<QScrollBar>(box.get(), "YearBar");
    year->setFocus();
    typeKey(Qt::Key_Right);
    EXPECT_EQ(shown(), QDate(2024, 2, 1));
    doubleClickCell(CalendarMonth(2024, 2).cellOfDay(29));
    EXPECT_EQ(box->resultDate(), QDate(2024, 2, 29));

    // An empty cell chooses nothing.
    open(QDate(2026, 8, 10));
    doubleClickCell(1);
    EXPECT_FALSE(box->chosen());
    EXPECT_TRUE(box->isVisible());
}

TEST_F(CalendarBoxTest, KeyboardTodayAndUlos) {
    open(QDate(2026, 5, 4));
    grid()->setFocus();
    typeKey(Qt::Key_Down);  // 11th
    typeKey(Qt::Key_Right); // 12th
    typeKey(Qt::Key_Up);
    typeKey(Qt::Key_Up); // no day before the 1st: stays
    EXPECT_EQ(box->selectedDay(), 5);
    child<QScrollBar>(box.get(), "YearBar")->setFocus();
    typeKey(Qt::Key_Left);
    EXPECT_EQ(shown(), QDate(2025, 5, 1));
    typeKey(Qt::Key_T, Qt::AltModifier); // "&Tänään": back to the start
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QDate(2026, 5, 4); }));
    EXPECT_EQ(child<QScrollBar>(box.get(), "YearBar")->value(), 2026);
    grid()->setFocus();
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Return);
    EXPECT_TRUE(box->chosen());
    EXPECT_EQ(box->resultDate(), QDate(2026, 5, 5));

    // "&Ulos": the starting date, nothing chosen.
    open(QDate(2026, 5, 4));
    clickCell(22);
    clickOn(child<QPushButton>(box.get(), "buttonExit"));
    EXPECT_FALSE(box->chosen());
    EXPECT_EQ(box->resultDate(), QDate(2026, 5, 4));
    EXPECT_FALSE(box->isVisible());
}
