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
};

struct RegistrationRefusal {
    RegistrationCheck check;
    QString title; // "پيام" unless the check has its own
    QString text;
};

// Every field filled, education not the first entry of its list, code not taken, age a
// number of at least 18 (a text that is not a whole number is refused too).
std::optional<RegistrationRefusal> checkRegistration(const Client& client, const Clients& clients);

// Today's date (form 0) and time of day as registration stores them.
QString registrationDate();
QString registrationTime();

} // namespace zemtal::data
