// zemtal2-cli date: the Persian date of Gregorian dates.
#include <QDate>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/persiancalendar.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli date [YYYY-MM-DD ...] [--form N]\n"
    "\n"
    "Prints the Persian date of each Gregorian date (today when none is given), one per\n"
    "line. Forms: 0 1399/05/07 (default), 1 day month-name year, 2 weekday 1399/5/7,\n"
    "3 weekday day month-name year, 4 1399.5.7. Dates before 1953-03-21 are refused.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage or a date that is not a valid date from 1953-03-21 on.\n";

} // namespace

int runDate(const Args& args) {
    const std::string command = "date";
    Options o;
    if (const auto done = parseCommand(args, {{"--form", "--data-dir"}, {}}, command, kHelp, o)) return *done;
    int form = 0;
    if (o.hasValue("--form")) {
        const std::string f = o.value("--form");
        // `--form` must be one character from '0' to '4'. Values such as "10", "-1" or an empty
        // value are refused with exit 1.
        if (f.size() != 1 || f[0] < '0' || f[0] > '4') {
            fail(command, QStringLiteral("--form takes 0, 1, 2, 3 or 4"));
            return kExitFailure;
        }
        form = f[0] - '0';
    }
    // Every date is checked before anything is printed, so one bad date in the list prints nothing
    // and exits 1.
    std::vector<QDate> dates;
    for (const std::string& given : o.positional) {
        const QDate d = QDate::fromString(u8(given), Qt::ISODate);
        // The length check refuses any text `Qt::ISODate` still accepts that is not exactly ten
        // characters, keeping the YYYY-MM-DD form.
        if (!d.isValid() || given.size() != 10) {
            fail(command, QStringLiteral("%1 is not a date of the form YYYY-MM-DD").arg(u8(given)));
            return kExitFailure;
        }
        // Dates before the calendar's epoch are refused; the help text gives that day as
        // 1953-03-21.
        if (d < data::PersianCalendar::epoch()) {
            fail(command,
                 QStringLiteral("%1 is before 1953-03-21, the first day of the calendar").arg(u8(given)));
            return kExitFailure;
        }
        dates.push_back(d);
    }
    // With no date given, today's date is converted.
    if (dates.empty()) dates.push_back(QDate::currentDate());
    for (const QDate& d : dates)
        std::printf("%s\n", data::PersianCalendar::persianDate(d, form).toUtf8().constData());
    return kExitOk;
}

} // namespace zemtal::cli
