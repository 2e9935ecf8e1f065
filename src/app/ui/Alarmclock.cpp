/*
 * Shows a running clock and lets the user pick an hour and a minute with two scroll bars. The bars
 * start from the current time, and each writes its value into the panel beside it. A timer redraws
 * the clock every second, while the two buttons pass the choice to the shared alarm object or
 * clear it. The current time comes through the function given to the constructor, never straight
 * from the system.
 */
#include "Alarmclock.h"

#include "app/AlarmClock.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace palvex {

namespace {

QLabel* valuePanel(QWidget* parent, const QString& name) {
    auto panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(40);
    return panel;
}

// The bar holds the value and the panel only mirrors it, so confirm() reads the bars. The panel
// must exist before its bar, which connects to it here.
QScrollBar* valueBar(QWidget* parent, const QString& name, int maximum, QLabel* panel) {
    auto bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, maximum);
    // The minute bar (maximum 59) pages by 10, the hour bar (maximum 23) by 4.
    bar->setPageStep(maximum > 30 ? 10 : 4);
    bar->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar turns its arrow keys round; Right goes up here.
    bar->setInvertedControls(false);
    bar->setMinimumWidth(180);
    QObject::connect(bar, &QScrollBar::valueChanged, panel,
                     [panel](int value) { panel->setText(QString::number(value)); });
    return bar;
}

} // namespace

// The dialog keeps a reference to the alarm, which must outlive it; the desktop is used only for
// placing the window.
Alarmclock::Alarmclock(AlarmClock& alarm, Desktop& desktop, std::function<QDateTime()> clock,
                       QWidget* parent)
    : QDialog(parent), m_alarm(alarm), m_clock(std::move(clock)) {
    setObjectName(QStringLiteral("Alarmclock"));
    setWindowTitle(QStringLiteral("Hälytyskello"));

    m_time = valuePanel(this, QStringLiteral("Clock"));
    QFont big = m_time->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_time->setFont(big);

    auto hourPanel = valuePanel(this, QStringLiteral("HourPanel"));
    auto minutePanel = valuePanel(this, QStringLiteral("MinutePanel"));
    m_hours = valueBar(this, QStringLiteral("HourBar"), 23, hourPanel);
    m_minutes = valueBar(this, QStringLiteral("MinuteBar"), 59, minutePanel);

    // One option on its own: a second click turns it off again.
    m_on = new QRadioButton(QStringLiteral("&Hälytys päälle"), this);
    m_on->setObjectName(QStringLiteral("AlarmOn"));
    m_on->setAutoExclusive(false);

    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ok->setDefault(true);
    auto exit = new QPushButton(QStringLiteral("&Ulos"), this);
    exit->setObjectName(QStringLiteral("buttonExit"));
    connect(ok, &QPushButton::clicked, this, &Alarmclock::confirm);
    connect(exit, &QPushButton::clicked, this, &Alarmclock::clearAlarm);

    auto grid = new QGridLayout(this);
    grid->addWidget(m_time, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tunnit"), this), 1, 0);
    grid->addWidget(m_hours, 1, 1);
    grid->addWidget(hourPanel, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minuutit"), this), 2, 0);
    grid->addWidget(m_minutes, 2, 1);
    grid->addWidget(minutePanel, 2, 2);
    grid->addWidget(m_on, 3, 0, 1, 3);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 4, 0, 1, 3);

    const QTime now = m_clock().time();
    m_hours->setValue(now.hour());
    m_minutes->setValue(now.minute());
    // The panels are filled by hand because valueChanged comes only on a change: at 00:15 the hour
    // bar is at 0 already, and its panel would stay empty.
    hourPanel->setText(QString::number(m_hours->value()));
    minutePanel->setText(QString::number(m_minutes->value()));
    // The first timeout comes a second after the start, so the clock is drawn once before it.
    showTime();
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Alarmclock::showTime);
    m_timer.start();
    adjustSize();
    centerForm(this, desktop);
}

void Alarmclock::showTime() {
    m_time->setText(m_clock().toString(QStringLiteral("hh:mm:ss")));
}

void Alarmclock::confirm() {
    // Without the option the alarm stays as it was, pending or not.
    if (m_on->isChecked())
        m_alarm.set(m_clock().date(), m_hours->value(), m_minutes->value());
    accept();
}

// Clears the alarm even when it was set in an earlier visit. Escape goes straight to reject() and
// leaves the alarm as it is.
void Alarmclock::clearAlarm() {
    m_alarm.clear();
    reject();
}

} // namespace palvex
