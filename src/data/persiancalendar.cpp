/*
 * Turns a Gregorian QDate into a Persian date by counting days from the fixed epoch, stepping
 * through whole years with the 32-year leap rule, and splitting the rest into months of 31 then 30
 * days. persianDate formats the result in one of five forms, taking month and weekday names from
 * the shared text tables through u8.
 */
#include "data/persiancalendar.h"

#include "data/storetexts.h"
#include "data/utf8.h"

namespace zemtal::data::PersianCalendar {

namespace {
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QDate epoch() {
    return QDate(1953, 3, 21);
}

bool isLeapYear(int persianYear) {
    const int n = persianYear - 1309;
    // Floor division and its remainder, so the rule stays defined for years before 1309.
    int div = n / 32;
    // C++ division truncates toward zero. For year 1308, n = -1 gives div 0 and mod -1, which
    // becomes mod 31 and div -1; (31 + 1) % 4 == 0, so 1308 is leap. The final test only asks for
    // zero, so a negative remainder from mod - div still counts as not leap.
    int mod = n % 32;
    if (mod < 0) {
        mod += 32;
        --div;
    }
    return (mod - div) % 4 == 0;
}

int daysInYear(int persianYear) {
    return isLeapYear(persianYear) ? 366 : 365;
}

qint64 daysFromEpoch(const QDate& gregorian) {
    return epoch().daysTo(gregorian);
}

std::optional<PersianDate> daysToPersian(qint64 days) {
    if (days < 0) return std::nullopt;
    int year = kEpochYear;
    // Walks one year at a time from the epoch, so the cost grows with the number of years since
    // 1332.
    for (;;) {
        const int length = daysInYear(year);
        if (days < length) break;
        days -= length;
        ++year;
    }
    const int d = int(days);
    // Days 0..185 fill months 1-6 of 31 days. For example, d = 185 gives month 6 day 31, and d =
    // 186 gives month 7 day 1. The last day of a leap year, d = 365, gives month 12 day 30.
    if (d <= 185) return PersianDate{year, d / 31 + 1, d % 31 + 1};
    const int rest = d - 186;
    return PersianDate{year, rest / 30 + 7, rest % 30 + 1};
}

std::optional<PersianDate> toPersian(const QDate& gregorian) {
    if (!gregorian.isValid()) return std::nullopt;
    return daysToPersian(daysFromEpoch(gregorian));
}

QString monthName(int month) {
    if (month < 1 || month > 12) return {};
    return u8(text::kMonthNames[month - 1]);
}

QString weekdayName(const QDate& d) {
    if (!d.isValid()) return {};
    // Qt: Monday = 1 ... Sunday = 7; the list starts with Sunday.
    return u8(text::kWeekdayNames[d.dayOfWeek() % 7]);
}

QString persianDate(const QDate& gregorian, int form) {
    const std::optional<PersianDate> p = toPersian(gregorian);
    if (!p) return {};
    const QString y = QString::number(p->year);
    const QString m = QString::number(p->month);
    const QString d = QString::number(p->day);
    const QString blank = QStringLiteral(" ");
    switch (form) {
    case 0:
        return y + QLatin1Char('/') + twoDigits(p->month) + QLatin1Char('/') + twoDigits(p->day);
    case 1:
        return d + blank + monthName(p->month) + blank + y;
    case 2:
        return weekdayName(gregorian) + blank + y + QLatin1Char('/') + m + QLatin1Char('/') + d;
    case 3:
        return weekdayName(gregorian) + blank + d + blank + monthName(p->month) + blank + y;
    case 4:
        return y + QLatin1Char('.') + m + QLatin1Char('.') + d;
    default:
        return {};
    }
}

} // namespace zemtal::data::PersianCalendar
