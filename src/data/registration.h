#pragma once
// The registration checks that need no window, in the order the save applies them; the
// first failure is the one reported.
#include <QString>
#include <optional>

#include "data/clients.h"

namespace zemtal::data {

// The check that refused a registration, in the order the save applies them.
enum class RegistrationCheck {
    CodeEmpty,
    CodeNotVisible,
    FirstNameEmpty,
    LastNameEmpty,
    SexEmpty,
    AgeEmpty,
    MaritalEmpty,
    InpatientEmpty,
    GroupEmpty,
    EducationEmpty,
    EducationTooLow,
    CodeTaken,
    AgeNotNumber,
    AgeTooLow,
    AgeOutOfRange,
};

struct RegistrationRefusal {
    RegistrationCheck check;
    QString title; // "پيام" unless the check has its own
    QString text;
};

// The largest age registration accepts.
inline constexpr int kMaxAge = 120;

// The code as registration stores it: without surrounding blanks.
QString registrationCode(const QString& entered);

// Every field filled, education not the first entry of its list, code not taken, age a
// whole number from 18 to 120 (a text that is not a whole number is refused too). The
// code is looked at trimmed (see registrationCode): it must hold a visible character and
// no control character (line break, tab, line separator ...).
std::optional<RegistrationRefusal> checkRegistration(const Client& client, const Clients& clients);

// Today's date (form 0) and time of day as registration stores them.
QString registrationDate();
QString registrationTime();

} // namespace zemtal::data
