/*
 * Ties a reader window's clock tick and menu requests to modal windows that work on one shared
 * alarm. After attach, each tick handed to the reader's alarm check ends up in checkAlarm, and the
 * two request signals open the alarm clock or the calendar with the reader as parent. Readers
 * attached to the same object share m_alarm and m_showing.
 */
#include "DeskAccessories.h"

#include "Alarmclock.h"
#include "CalendarBox.h"
#include "ShowAlarm.h"

#include "reader/ui/Pakki.h"
#include "reader/ui/Readmsg.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace palvex {

DeskAccessories::DeskAccessories(Desktop& desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("DeskAccessories"));
}

void DeskAccessories::attach(Readmsg& reader) {
    Readmsg* r = &reader;
    reader.setAlarmCheck([this, r](const QDateTime& now) { checkAlarm(*r, now); });
    connect(r, &Readmsg::alarmClockRequested, this, [this, r] { openAlarmClock(*r); });
    connect(r, &Readmsg::calendarRequested, this, [this, r] { openCalendar(*r); });
}

void DeskAccessories::openAlarmClock(Readmsg& reader) {
    Readmsg* r = &reader;
    Alarmclock clock(
        m_alarm, m_desktop, [r] { return r->now(); }, r);
    clock.exec();
}

void DeskAccessories::openCalendar(Readmsg& reader) {
    CalendarBox calendar(m_desktop, reader.now().date(), &reader);
    calendar.exec();
}

void DeskAccessories::checkAlarm(Readmsg& reader, const QDateTime& now) {
    // exec() below runs its own event loop, so ticks come back in here while the window is open
    // and the alarm is not yet cleared. Without m_showing each of them could open another window.
    if (m_showing || !m_alarm.due(now))
        return;
    m_showing = true;
    // The reader may close while the alarm is shown (the program ends):
    // neither it nor the window is used after that.
    QPointer<Readmsg> r(&reader);
    reader.palette()->hideForModal();
    QPointer<ShowAlarm> window =
        new ShowAlarm([r] { return r ? r->now() : QDateTime::currentDateTime(); }, &reader);
    window->exec();
    // The reader is the window's parent and deletes it when it goes; the pointer is then null and
    // this does nothing.
    delete window.data();
    m_alarm.clear();
    m_showing = false;
    if (r) {
        r->palette()->showAfterModal();
        r->bodyPane()->setFocus();
    }
}

void attachDeskAccessories(Readmsg& reader, Desktop& desktop, QObject* owner) {
    // Looks among direct children by type alone, so later calls with the same owner find the
    // object made first.
    auto* accessories = owner->findChild<DeskAccessories*>(QString(), Qt::FindDirectChildrenOnly);
    if (!accessories)
        accessories = new DeskAccessories(desktop, owner);
    accessories->attach(reader);
}

} // namespace palvex
