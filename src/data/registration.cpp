#include "data/registration.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>

#include "data/persiancalendar.h"
#include "data/storetexts.h"
#include "data/utf8.h"

namespace zemtal::data {

namespace {

RegistrationRefusal plain(RegistrationCheck check, std::string_view text) {
    return {check, u8(text::kMessageTitle), u8(text)};
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
bool isControl(QChar ch) {
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// At least one character that shows (the zero-width joiners of Persian words do not).
bool hasVisible(const QString& s) {
    for (QChar ch : s)
        if (ch.isPrint() && !ch.isSpace()) return true;
    return false;
}
} // namespace

QString registrationCode(const QString& entered) {
    return entered.trimmed();
}

std::optional<RegistrationRefusal> checkRegistration(const Client& c, const Clients& clients) {
    using C = RegistrationCheck;
    const QString code = registrationCode(c.code);
    if (code.isEmpty()) return plain(C::CodeEmpty, text::kCodeEmpty);
    if (!hasVisible(code) || std::any_of(code.begin(), code.end(), isControl))
        return plain(C::CodeNotVisible, text::kCodeNotVisible);
    if (c.firstName.isEmpty()) return plain(C::FirstNameEmpty, text::kFirstNameEmpty);
    if (c.lastName.isEmpty()) return plain(C::LastNameEmpty, text::kLastNameEmpty);
    if (c.sex.isEmpty()) return plain(C::SexEmpty, text::kSexEmpty);
    if (c.age.isEmpty()) return plain(C::AgeEmpty, text::kAgeEmpty);
    if (c.marital.isEmpty()) return plain(C::MaritalEmpty, text::kMaritalEmpty);
    if (c.admition.isEmpty()) return plain(C::InpatientEmpty, text::kInpatientEmpty);
    if (c.group.isEmpty()) return plain(C::GroupEmpty, text::kGroupEmpty);
    if (c.education.isEmpty()) return plain(C::EducationEmpty, text::kEducationEmpty);
    if (c.education == u8(text::kEducations[0]))
        return RegistrationRefusal{C::EducationTooLow, u8(text::kEducationTooLowTitle),
                                   u8(text::kEducationTooLow)};
    if (clients.exists(code)) return plain(C::CodeTaken, text::kCodeTaken);
    // Pasted text can bypass the key filter: a value that is not a whole number is refused
    // like a missing age.
    if (!allDigits(c.age)) return plain(C::AgeNotNumber, text::kDigitsOnly);
    // Compared as a number without overflow: more than two significant digits is >= 100.
    QString digits = c.age;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    if (digits.size() <= 2 && digits.toInt() < 18)
        return RegistrationRefusal{C::AgeTooLow, u8(text::kAgeTooLowTitle), u8(text::kAgeTooLow)};
    if (digits.size() > 3 || digits.toInt() > kMaxAge)
        return RegistrationRefusal{C::AgeOutOfRange, u8(text::kAgeTooLowTitle), u8(text::kAgeOutOfRange)};
    return std::nullopt;
}

QString registrationDate() {
    return PersianCalendar::persianDate(QDate::currentDate(), 0);
}

QString registrationTime() {
    // The system's long time format without the time zone.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

} // namespace zemtal::data
