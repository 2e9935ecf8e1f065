/*
 * Exercises the alarm clock dialog alone and then the whole way through the reader: menu, dialog,
 * pending alarm, clock tick and alarm window. Both fixtures hand out a clock function that reads
 * their member "now", so a test moves time by assigning to it. In the reader tests clockTick() is
 * called directly after such a change. Callbacks for modal windows are registered before the step
 * that opens the window, because that step may not return until the window is closed.
 */
#include "app/AlarmClock.h"
#include "app/ui/Alarmclock.h"
#include "app/ui/DeskAccessories.h"
#include "reader/ReaderSession.h"
#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/ModalDriver.h"
#include "support/ui/UserInput.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace palvex;
using namespace palvex::test;

namespace {

// A fixed day keeps the expected dates independent of the day of the run.
const QDate Today(2026, 5, 4);

struct AlarmclockTest : ::testing::Test {
    ScriptedDesktop desktop;
    AlarmClock alarm;
    QDateTime now = QDateTime(Today, QTime(12, 30, 10));
    std::unique_ptr<Alarmclock> dialog;

    void open() {
        // The dialog works on the fixture's alarm, which is how the tests see what OK and "Ulos"
        // did. The lambda reads "now" at each call, so later changes reach an open dialog.
        dialog = std::make_unique<Alarmclock>(alarm, desktop, [this] { return now; });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QScrollBar* bar(const char* name) { return child<QScrollBar>(dialog.get(), name); }
    QString panel(const char* name) { return child<QLabel>(dialog.get(), name)->text(); }
    // A bar moved to a value with the keyboard, as the user does.
    void moveTo(const char* name, int value) {
        // Home goes to the minimum, 0, and each Right adds one, so the result does not depend on
        // the old value: for 7 the bar goes from 12 to 0 and then up seven steps.
        QScrollBar* b = bar(name);
        b->setFocus();
        typeKey(Qt::Key_Home);
        for (int i = 0; i < value; ++i)
            typeKey(Qt::Key_Right);
    }
    void clickAlarmOn() {
        QRadioButton* on = child<QRadioButton>(dialog.get(), "AlarmOn");
        // Four pixels from the left edge, at half height, the click lands on the round indicator.
        clickOn(on, QPoint(4, on->height() / 2));
    }
};

} // namespace

TEST_F(AlarmclockTest, OpensAtTheTimeOfDay) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Hälytyskello"));
    EXPECT_EQ(bar("HourBar")->value(), 12);
    EXPECT_EQ(bar("MinuteBar")->value(), 30);
    EXPECT_EQ(panel("HourPanel"), "12");
    EXPECT_EQ(panel("MinutePanel"), "30");
    EXPECT_EQ(panel("Clock"), "12:30:10");
    EXPECT_EQ(bar("HourBar")->maximum(), 23);
    EXPECT_EQ(bar("MinuteBar")->maximum(), 59);
    // The clock runs while the dialog is open.
    now = now.addSecs(1);
    // No tick is sent here: the dialog has to refresh its panel by itself within the three
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("Clock") == "12:30:11"; }, 3000));
}

TEST_F(AlarmclockTest, OkWithTheAlarmOnSetsItForTodayToTheMinute) {
    open();
    moveTo("HourBar", 7);
    moveTo("MinuteBar", 5);
    EXPECT_EQ(panel("HourPanel"), "7");
    EXPECT_EQ(panel("MinutePanel"), "5");
    clickAlarmOn();
    clickOn(child<QPushButton>(dialog.get(), "buttonOk"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(alarm.pending());
    // 7:05 lies before the current 12:30:10, yet the alarm is pending and dated today. The seconds
    // are zero and not the 10 of the clock.
    EXPECT_EQ(alarm.time(), QDateTime(Today, QTime(7, 5, 0)));
}

TEST_F(AlarmclockTest, WithoutTheOptionOkLeavesTheAlarmAsItWas) {
    // Both starting states are needed: one shows that OK does not clear an alarm, the other that
    // it does not set one.
    const struct { bool pending; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        // Both rounds share the fixture's alarm, so the second must not inherit the 18:45 of the
        // first.
        alarm = AlarmClock();
        if (c.pending) {
            alarm.set(Today, 18, 45);
        }
        open();
        moveTo("HourBar", 7);
        // The option clicked twice is off again.
        clickAlarmOn();
        clickAlarmOn();
        clickOn(child<QPushButton>(dialog.get(), "buttonOk"));
        EXPECT_EQ(alarm.pending(), c.pending);
        if (c.pending) {
            EXPECT_EQ(alarm.time(), QDateTime(Today, QTime(18, 45, 0)));
        }
    }
}

TEST_F(AlarmclockTest, UlosClearsTheAlarm) {
    alarm.set(Today, 18, 45);
    open();
    typeKey(Qt::Key_U, Qt::AltModifier);
    // An access key makes a button click itself with a short delay, so the closing is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_FALSE(alarm.pending());
}

namespace {

// The reader with its desk accessories, on a clock of the test's.
struct ReaderAlarmTest : ::testing::Test {
    ReaderSession session;
    ScriptedDesktop desktop;
    QObject owner;
    std::unique_ptr<Readmsg> reader;
    QDateTime now = QDateTime(Today, QTime(12, 0, 0));

    // The clock is replaced and the accessories are attached before the reader opens, so it runs
    // on "now" from the start. The body pane gets the focus because the menu keys are typed from
    // there and the calendar test expects the focus to return to it.
    void SetUp() override {
        session.write(sixMessages());
        reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
        reader->setClock([this] { return now; });
        attachDeskAccessories(*reader, desktop, &owner);
        ASSERT_TRUE(reader->open());
        reader->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader.get()));
        reader->bodyPane()->setFocus();
    }
    // The reader goes while the session, the desktop and the owner it was set up with still exist.
    void TearDown() override { reader.reset(); }
    // The alarm belongs to the DeskAccessories object, which attachDeskAccessories made a child of
    // the owner.
    AlarmClock& alarm() { return owner.findChild<DeskAccessories*>()->alarm(); }
    // "&Lisätoiminnot" and a command of it by their access letters.
    void chooseMore(Qt::Key letter) {
        typeKey(Qt::Key_L, Qt::AltModifier);
        typeKey(letter);
    }
};

} // namespace

// While reading: an alarm a minute ahead, set through the reader's menu,
// comes with the tick of its minute, once.
TEST_F(ReaderAlarmTest, AnAlarmSetWhileReadingComesOnItsMinute) {
    // Without this check, finding the palette hidden later would prove nothing about the dialog.
    ASSERT_TRUE(reader->palette()->isVisible());
    bool paletteHidden = false;
    onNextModal(
        [&](QWidget* clock) {
            paletteHidden = !reader->palette()->isVisible();
            // A click on the arrow at the right end: one minute on.
            QScrollBar* minutes = child<QScrollBar>(clock, "MinuteBar");
            // The arrow is taken to be as wide as the bar is high, so its middle lies half a
            // height from the right end: in a bar of 200 by 16 pixels the click goes to (192, 8).
            clickOn(minutes,
                    QPoint(minutes->width() - minutes->height() / 2, minutes->height() / 2));
            QRadioButton* on = child<QRadioButton>(clock, "AlarmOn");
            clickOn(on, QPoint(4, on->height() / 2));
            clickOn(child<QPushButton>(clock, "buttonOk"));
        },
        "Alarmclock");
    chooseMore(Qt::Key_H); // "&Hälytys"
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarm().pending(); }));
    EXPECT_TRUE(paletteHidden);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->palette()->isVisible(); }));
    // Anything else would bring the alarm window before the test awaits it.
    ASSERT_EQ(alarm().time(), QDateTime(Today, QTime(12, 1, 0)));

    // A second early: nothing.
    now = QDateTime(Today, QTime(12, 0, 59));
    reader->clockTick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QString shownTime;
    int windows = 0;
    // Registered before the tick below, which does not return until this callback has closed the
    // window.
    onNextModal(
        [&](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8("HÄLYTYS!"));
            shownTime = child<QLabel>(window, "Label1")->text();
            paletteHidden = !reader->palette()->isVisible();
            // The ticks go on while it is open; they raise no second window.
            now = now.addSecs(1);
            reader->clockTick();
            // Counted after the nested tick, so a second window raised by it would make this 2.
            windows = int(reader->findChildren<QDialog*>("show_alarm").size());
            clickOn(child<QPushButton>(window, "Command1"));
        },
        "show_alarm");
    now = QDateTime(Today, QTime(12, 1, 0));
    reader->clockTick(); // shows the window until it is closed
    // Read before the callback moved the clock on to 12:01:01.
    EXPECT_EQ(shownTime, "12:01:00");
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(paletteHidden);
    EXPECT_FALSE(alarm().pending());
    EXPECT_TRUE(reader->palette()->isVisible());
    // 12:01:06 is still the minute of the alarm, so this shows that an alarm already given does
    // not come back.
    now = now.addSecs(5);
    reader->clockTick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// "&Ulos" of the alarm clock takes a pending alarm away.
TEST_F(ReaderAlarmTest, UlosOfTheAlarmClockCancelsThePendingAlarm) {
    alarm().set(Today, 12, 1);
    onNextModal([](QWidget* clock) { clickOn(child<QPushButton>(clock, "buttonExit")); },
                "Alarmclock");
    chooseMore(Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alarm().pending(); }));
    // Four minutes past the cancelled time, the tick must open nothing.
    now = QDateTime(Today, QTime(12, 5, 0));
    reader->clockTick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReaderAlarmTest, TheCalendarOpensAtTheReadersDate) {
    // A leap day in another year than Today: month 2 and year 2024 can come from the reader's
    // clock alone, read when the calendar opens.
    now = QDateTime(QDate(2024, 2, 29), QTime(9, 0, 0));
    bool seen = false;
    onNextModal(
        [&](QWidget* calendar) {
            seen = true;
            EXPECT_EQ(calendar->windowTitle(), "KP-Palvex kalenteri");
            EXPECT_FALSE(reader->palette()->isVisible());
            EXPECT_EQ(child<QScrollBar>(calendar, "MonthBar")->value(), 2);
            EXPECT_EQ(child<QScrollBar>(calendar, "YearBar")->value(), 2024);
            clickOn(child<QPushButton>(calendar, "buttonExit"));
        },
        "CalendarBox");
    chooseMore(Qt::Key_I); // "Kalenter&i"
    // "seen" is set at the start of the callback, so the wait also needs the calendar to be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(reader->palette()->isVisible());
    EXPECT_EQ(reader->focusWidget(), reader->bodyPane());
}
