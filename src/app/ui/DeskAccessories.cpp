#include "DeskAccessories.h"

#include "Alarmclock.h"
#include "CalendarBox.h"
#include "ShowAlarm.h"

#include "reader/ui/Readmsg.h"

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
    if (m_showing || !m_alarm.due(now))
        return;
    m_showing = true;
    QPointer<Readmsg> r(&reader);
    r->aroundModal([this, r] {
        ShowAlarm window([r] { return r ? r->now() : QDateTime::currentDateTime(); }, r);
        window.exec();
    });
    m_alarm.clear();
    m_showing = false;
}

void attachDeskAccessories(Readmsg& reader, Desktop& desktop, QObject* owner) {
    auto* accessories = owner->findChild<DeskAccessories*>(QString(), Qt::FindDirectChildrenOnly);
    if (!accessories)
        accessories = new DeskAccessories(desktop, owner);
    accessories->attach(reader);
}

} // namespace palvex
