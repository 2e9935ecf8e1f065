/*
 * Places a month on the calendar grid and gives its Finnish names. The constructor works out the
 * cell of the first day, and the conversions between days and cells are offsets from it.
 */
#include "CalendarMonth.h"

namespace palvex {

// 1 May 2026 is a Friday, 5, so its cell is 5 % 7 + 1 = 6; a Sunday, 7, gives 1.
CalendarMonth::CalendarMonth(int year, int month) : m_first(year, month, 1) {
    // QDate counts Monday 1 ... Sunday 7; the grid starts on Sunday.
    m_firstCell = m_first.dayOfWeek() % 7 + 1;
}

int CalendarMonth::dayInCell(int cell) const {
    // With the first in cell 6, cell 36 is day 31, while cells 5 and 37 give 0 and 32, both
    // outside May.
    const int day = cell - m_firstCell + 1;
    return day >= 1 && day <= days() ? day : 0;
}

QString CalendarMonth::title() const {
    return monthName(month()) + QStringLiteral(", ") + QString::number(year());
}

QString CalendarMonth::monthName(int month) {
    static const char* const names[] = {"Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu",
                                        "Toukokuu", "Kesäkuu",  "Heinäkuu",  "Elokuu",
                                        "Syyskuu",  "Lokakuu",  "Marraskuu", "Joulukuu"};
    // Keeps the index below within the table.
    if (month < 1 || month > 12)
        return QStringLiteral("???");
    return QString::fromUtf8(names[month - 1]);
}

QStringList CalendarMonth::weekdayNames() {
    return {QStringLiteral("Sun"), QStringLiteral("Maa"), QStringLiteral("Tii"),
            QStringLiteral("Kes"), QStringLiteral("Tor"), QStringLiteral("Per"),
            QStringLiteral("Lau")};
}

} // namespace palvex
