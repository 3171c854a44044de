#include "data/registration.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>

#include "data/persiancalendar.h"
#include "data/texts.h"

namespace zemtal::data {

namespace {
QString sv(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

RegistrationRefusal plain(std::string_view text, RegistrationInput focus) {
    return {sv(text::kMessageTitle), sv(text), 1000, focus};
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
    using I = RegistrationInput;
    const QString code = registrationCode(c.code);
    if (code.isEmpty()) return plain(text::kCodeEmpty, I::Code);
    if (!hasVisible(code) || std::any_of(code.begin(), code.end(), isControl))
        return plain(text::kCodeNotVisible, I::Code);
    if (c.firstName.isEmpty()) return plain(text::kFirstNameEmpty, I::FirstName);
    if (c.lastName.isEmpty()) return plain(text::kLastNameEmpty, I::LastName);
    if (c.sex.isEmpty()) return plain(text::kSexEmpty, I::Sex);
    if (c.age.isEmpty()) return plain(text::kAgeEmpty, I::Age);
    if (c.marital.isEmpty()) return plain(text::kMaritalEmpty, I::Marital);
    if (c.admition.isEmpty()) return plain(text::kInpatientEmpty, I::Inpatient);
    if (c.group.isEmpty()) return plain(text::kGroupEmpty, I::Group);
    if (c.education.isEmpty()) return plain(text::kEducationEmpty, I::Education);
    if (c.education == sv(text::kEducations[0]))
        return RegistrationRefusal{sv(text::kEducationTooLowTitle), sv(text::kEducationTooLow), 2000,
                                   I::None};
    if (clients.exists(code)) return plain(text::kCodeTaken, I::None);
    // Pasted text can bypass the key filter: a value that is not a whole number is refused
    // like a missing age.
    if (!allDigits(c.age)) return plain(text::kDigitsOnly, I::Age);
    // Compared as a number without overflow: more than two significant digits is >= 100.
    QString digits = c.age;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    if (digits.size() <= 2 && digits.toInt() < 18)
        return RegistrationRefusal{sv(text::kAgeTooLowTitle), sv(text::kAgeTooLow), 2000, I::None};
    if (digits.size() > 3 || digits.toInt() > kMaxAge)
        return RegistrationRefusal{sv(text::kAgeTooLowTitle), sv(text::kAgeOutOfRange), 2000, I::Age};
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
