#pragma once
// The Persian calendar: Gregorian date -> Persian date in one of five forms.
// Epoch: 1 Farvardin 1332 = 21 March 1953 (day 0). Leap years follow a 32-year cycle
// (persiancalendar.cpp), written out here rather than taken from a calendar library:
// stored dates must match it, not an astronomical calendar.
#include <QDate>
#include <QString>
#include <optional>

namespace zemtal::data::PersianCalendar {

struct PersianDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const PersianDate&) const = default;
};

inline constexpr int kEpochYear = 1332;
// 21 March 1953.
QDate epoch();

// n = year - 1309; leap when ((n mod 32) - (n div 32)) is divisible by 4.
bool isLeapYear(int persianYear);
int daysInYear(int persianYear);

// Days from the epoch (0 on 21 March 1953; the time of day plays no part).
qint64 daysFromEpoch(const QDate& gregorian);

// The Persian date `days` after the epoch; nullopt before the epoch (days < 0).
std::optional<PersianDate> daysToPersian(qint64 days);
std::optional<PersianDate> toPersian(const QDate& gregorian);

// Forms:
//  0  1399/05/07               (month and day with two digits)
//  1  7 مرداد 1399
//  2  weekday 1399/5/7
//  3  weekday 7 مرداد 1399
//  4  1399.5.7
// Any other form, an invalid date or a date before the epoch: empty text.
QString persianDate(const QDate& gregorian, int form = 0);

QString monthName(int month);        // 1..12, else empty
QString weekdayName(const QDate& d); // from the Gregorian date, Sunday first

} // namespace zemtal::data::PersianCalendar
