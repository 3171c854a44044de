// The Persian calendar: leap years by the system's 32-year rule, month boundaries, the five
// forms, and every day from 1953-03-21 to 2031-03-20 against Qt's Jalali calendar.
#include <QCalendar>
#include <QtTest>

#include "data/persiancalendar.h"
#include "data/storetexts.h"
#include "data/utf8.h"

using namespace zemtal::data;
using zemtal::u8;
namespace M7 = zemtal::data::PersianCalendar;

class TestPersianCalendar : public QObject {
    Q_OBJECT
private slots:
    void leapYearsOfTheRule();
    void dates_data();
    void dates();
    void forms_data();
    void forms();
    void dayCountBoundaries_data();
    void dayCountBoundaries();
    void beforeEpochAndBadForms();
    void everyDayAgainstJalali();
};

void TestPersianCalendar::leapYearsOfTheRule() {
    // Leap years from 1330 to 1410 are mostly four years apart, with five-year gaps at 1337 to
    // 1342, 1370 to 1375 and 1403 to 1408.
    const QList<int> expected{1333, 1337, 1342, 1346, 1350, 1354, 1358, 1362, 1366, 1370,
                              1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408};
    QList<int> leap;
    for (int y = 1330; y <= 1410; ++y)
        if (M7::isLeapYear(y)) leap << y;
    QCOMPARE(leap, expected);
    // 1399 is in the list and has 366 days; 1400 is not and has 365.
    QCOMPARE(M7::daysInYear(1399), 366);
    QCOMPARE(M7::daysInYear(1400), 365);
}

void TestPersianCalendar::dates_data() {
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("epoch") << QDate(1953, 3, 21) << 1332 << 1 << 1;
    QTest::newRow("1399 begins") << QDate(2020, 3, 20) << 1399 << 1 << 1;
    // The last day of Esfand is 30 in leap 1399 and 29 in common 1400, so 1400 begins the day
    // after 30 Esfand 1399.
    QTest::newRow("30 Esfand 1399") << QDate(2021, 3, 20) << 1399 << 12 << 30;
    QTest::newRow("1400 begins") << QDate(2021, 3, 21) << 1400 << 1 << 1;
    QTest::newRow("29 Esfand 1400") << QDate(2022, 3, 20) << 1400 << 12 << 29;
    QTest::newRow("7 Mordad 1399") << QDate(2020, 7, 28) << 1399 << 5 << 7;
    QTest::newRow("31 Shahrivar 1399") << QDate(2020, 9, 21) << 1399 << 6 << 31;
    QTest::newRow("1 Mehr 1399") << QDate(2020, 9, 22) << 1399 << 7 << 1;
    // Neighbouring years: 1332 is common and ends on the 29th, 1333 is leap and ends on the 30th.
    QTest::newRow("29 Esfand 1332 (common year)") << QDate(1954, 3, 20) << 1332 << 12 << 29;
    QTest::newRow("30 Esfand 1333") << QDate(1955, 3, 21) << 1333 << 12 << 30;
    QTest::newRow("30 Esfand 1403") << QDate(2025, 3, 20) << 1403 << 12 << 30;
    QTest::newRow("1404 begins") << QDate(2025, 3, 21) << 1404 << 1 << 1;
}

void TestPersianCalendar::dates() {
    QFETCH(QDate, gregorian);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // toPersian returns an optional-like value, checked before it is dereferenced.
    const auto p = M7::toPersian(gregorian);
    QVERIFY(p);
    QCOMPARE(*p, (M7::PersianDate{year, month, day}));
}

void TestPersianCalendar::forms_data() {
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("expected");
    // The name tables are indexed from zero: month 5, Mordad, is kMonthNames[4], and the weekdays
    // start at Sunday, so Tuesday is kWeekdayNames[2] and Saturday is [6].
    const QString mordad = u8(text::kMonthNames[4]);
    const QString tuesday = u8(text::kWeekdayNames[2]);
    // Form 0 pads month and day to two digits; forms 2 and 4 do not.
    QTest::newRow("form 0") << QDate(2020, 7, 28) << 0 << QString("1399/05/07");
    QTest::newRow("form 1") << QDate(2020, 7, 28) << 1 << "7 " + mordad + " 1399";
    QTest::newRow("form 2") << QDate(2020, 7, 28) << 2 << tuesday + " 1399/5/7";
    QTest::newRow("form 3") << QDate(2020, 7, 28) << 3 << tuesday + " 7 " + mordad + " 1399";
    QTest::newRow("form 4") << QDate(2020, 7, 28) << 4 << QString("1399.5.7");
    QTest::newRow("form 0 epoch") << QDate(1953, 3, 21) << 0 << QString("1332/01/01");
    QTest::newRow("form 0 two-digit month and day") << QDate(2021, 3, 20) << 0 << QString("1399/12/30");
    QTest::newRow("form 3 Sunday") << QDate(2020, 7, 26) << 3
                                   << u8(text::kWeekdayNames[0]) + " 5 " + mordad + " 1399";
    QTest::newRow("form 2 Saturday") << QDate(2020, 8, 1) << 2 << u8(text::kWeekdayNames[6]) + " 1399/5/11";
    QTest::newRow("form 1 Esfand") << QDate(2021, 3, 20) << 1 << "30 " + u8(text::kMonthNames[11]) + " 1399";
    // Forms outside 0..4 give an empty string.
    QTest::newRow("form 5") << QDate(2020, 7, 28) << 5 << QString();
    QTest::newRow("form -1") << QDate(2020, 7, 28) << -1 << QString();
}

void TestPersianCalendar::forms() {
    QFETCH(QDate, gregorian);
    QFETCH(int, form);
    QFETCH(QString, expected);
    QCOMPARE(M7::persianDate(gregorian, form), expected);
}

void TestPersianCalendar::dayCountBoundaries_data() {
    QTest::addColumn<int>("dayOfYear");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // The day of the year counts from zero: months 1 to 6 have 31 days (days 0..185), months 7 to
    // 11 have 30 (186..335), and month 12 follows. For example 216 = 186 + 30 gives 8/1, and 336 =
    // 186 + 150 gives 12/1.
    QTest::newRow("0") << 0 << 1 << 1;
    QTest::newRow("30") << 30 << 1 << 31;
    QTest::newRow("31") << 31 << 2 << 1;
    QTest::newRow("185") << 185 << 6 << 31;
    QTest::newRow("186") << 186 << 7 << 1;
    QTest::newRow("215") << 215 << 7 << 30;
    QTest::newRow("216") << 216 << 8 << 1;
    QTest::newRow("335") << 335 << 11 << 30;
    QTest::newRow("336") << 336 << 12 << 1;
    QTest::newRow("364") << 364 << 12 << 29;
}

void TestPersianCalendar::dayCountBoundaries() {
    QFETCH(int, dayOfYear);
    QFETCH(int, month);
    QFETCH(int, day);
    // 1332 is a common year: its days are days 0..364 from the epoch.
    QCOMPARE(*M7::daysToPersian(dayOfYear), (M7::PersianDate{1332, month, day}));
    // 1399 (leap) begins on 2020-03-20.
    const qint64 start = M7::daysFromEpoch(QDate(2020, 3, 20));
    // The same offsets from the start of 1399 must give the same month and day, since leap years
    // differ only in Esfand's last day.
    QCOMPARE(*M7::daysToPersian(start + dayOfYear), (M7::PersianDate{1399, month, day}));
    // Day 365 exists only because 1399 is leap; in 1332 the same offset would be 1 Farvardin 1333.
    QCOMPARE(*M7::daysToPersian(start + 365), (M7::PersianDate{1399, 12, 30}));
}

void TestPersianCalendar::beforeEpochAndBadForms() {
    // A negative day count, one day before the epoch, gives no date.
    QVERIFY(!M7::daysToPersian(-1));
    // The day before the epoch and an invalid QDate both give an empty string, and the epoch
    // itself is day 0.
    QCOMPARE(M7::persianDate(QDate(1953, 3, 20), 0), QString());
    QCOMPARE(M7::persianDate(QDate(), 0), QString());
    QCOMPARE(M7::daysFromEpoch(QDate(1953, 3, 21)), qint64(0));
}

void TestPersianCalendar::everyDayAgainstJalali() {
    const QCalendar jalali(QCalendar::System::Jalali);
    QVERIFY(jalali.isValid());
    // Qt's arithmetic Jalali calendar is an independent reference. Over 1332..1409 it agrees
    // with the system's rule on every day and every leap year; a year that ever disagrees
    // is listed by name in the failure (the rule is the one that holds).
    QSet<int> disagreeing;
    QSet<int> leapDisagreeing;
    for (QDate d(1953, 3, 21); d <= QDate(2031, 3, 20); d = d.addDays(1)) {
        const auto p = M7::toPersian(d);
        QVERIFY(p);
        const QCalendar::YearMonthDay q = jalali.partsFromDate(d);
        // Only the Persian year of a differing day is collected, so a failure lists years instead
        // of thousands of dates.
        if (p->year != q.year || p->month != q.month || p->day != q.day) disagreeing << p->year;
    }
    for (int y = 1332; y <= 1409; ++y)
        if (M7::isLeapYear(y) != jalali.isLeapYear(y)) leapDisagreeing << y;
    // Printed before the compares, so the differing years reach the log even when a compare then
    // fails.
    qInfo() << "years with days that differ from Qt's Jalali calendar:"
            << QList<int>(disagreeing.begin(), disagreeing.end())
            << "leap years that differ:" << QList<int>(leapDisagreeing.begin(), leapDisagreeing.end());
    QCOMPARE(disagreeing, (QSet<int>{}));
    QCOMPARE(leapDisagreeing, (QSet<int>{}));
}

QTEST_GUILESS_MAIN(TestPersianCalendar)
#include "test_persiancalendar.moc"
