#pragma once
// The client the report tests print: a Persian identity on a profile, as the pages show it.
#include "data/utf8.h"
#include "reports/profileinput.h"

namespace zemtal::testing {

inline void setSampleIdentity(profile::ProfileInput& in) {
    in.firstName = u8("مريم");
    in.lastName = u8("کاظمي");
    in.sex = u8("زن");
    in.age = QStringLiteral("34");
    in.marital = u8("متاهل");
    in.education = u8("ليسانس");
    in.admition = u8("سرپايي");
}

} // namespace zemtal::testing
