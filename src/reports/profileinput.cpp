#include "reports/profileinput.h"

#include "reports/pagetexts.h"

namespace zemtal::profile {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

ProfileInput profileInputFrom(const ScoreSheet& sheet, bool demo) {
    ProfileInput in;
    in.values[0] = q(sheet[Field::TxtBRx]);
    in.raw[0] = q(sheet[Field::Txtx]);
    for (int row = 1; row < kChartRows; ++row) {
        // Chart rows 1..24 are worksheet positions 1..24 (Y, Z, 1 ... PP).
        in.values[row] = q(sheet[finalField(row)]);
        in.raw[row] = q(sheet[rawField(row)]);
    }
    in.vCount = q(sheet[finalField(0)]);
    const ClientFields& c = sheet.client;
    in.code = q(c.code);
    in.firstName = q(c.firstName);
    in.lastName = q(c.lastName);
    in.sex = q(c.sex);
    in.age = q(c.age);
    in.marital = q(c.marital);
    in.education = q(c.education);
    in.group = q(c.group);
    in.admition = q(c.admition);
    in.date = q(c.date);
    in.unanswered = q(sheet.unanswered);
    in.demo = demo;
    in.summaryLine = clientSummaryLine(in);
    return in;
}

QString clientSummaryLine(const ProfileInput& in) {
    using namespace text;
    const QString sep = t(kSumSep);
    return t(kSumCode) + in.code + sep + t(kSumFirst) + in.firstName + sep + t(kSumLast) + in.lastName + sep +
           t(kSumSex) + in.sex + sep + t(kSumAge) + in.age + sep + t(kSumMarital) + in.marital + sep +
           t(kSumEducation) + in.education;
}

QString identityLine(const ProfileInput& in) {
    using namespace text;
    const QString sep = t(kIdSep);
    return t(kIdCode) + in.code + sep + t(kIdFirst) + in.firstName + sep + t(kIdLast) + in.lastName + sep +
           t(kIdSex) + in.sex + sep + t(kIdAge) + in.age + sep + t(kIdMarital) + in.marital + sep +
           t(kIdEducation) + in.education + sep + t(kIdInpatient) + in.admition;
}

} // namespace zemtal::profile
