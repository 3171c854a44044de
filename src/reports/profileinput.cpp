/*
 * Fills a ProfileInput from a scored sheet and builds the client's summary and identity lines from
 * the fixed page texts. profileInputFrom copies every field first and only then calls
 * clientSummaryLine, which reads the finished struct rather than the sheet.
 */
#include "reports/profileinput.h"

#include "data/utf8.h"
#include "reports/pagetexts.h"

namespace zemtal::profile {

namespace {} // namespace

ProfileInput profileInputFrom(const ScoreSheet& sheet, bool demo) {
    ProfileInput in;
    // Row 0 comes from the disclosure fields TxtBRx and Txtx, not from the final row.
    in.values[0] = u8(sheet[Field::TxtBRx]);
    in.raw[0] = u8(sheet[Field::Txtx]);
    for (int row = 1; row < kChartRows; ++row) {
        // Chart rows 1..24 are worksheet positions 1..24 (Y, Z, 1 ... PP).
        in.values[row] = u8(sheet[finalField(row)]);
        in.raw[row] = u8(sheet[rawField(row)]);
    }
    // Final field 0 is the V count; the loop above starts at row 1 and never reads it.
    in.vCount = u8(sheet[finalField(0)]);
    const ClientFields& c = sheet.client;
    in.code = u8(c.code);
    in.firstName = u8(c.firstName);
    in.lastName = u8(c.lastName);
    in.sex = u8(c.sex);
    in.age = u8(c.age);
    in.marital = u8(c.marital);
    in.education = u8(c.education);
    in.group = u8(c.group);
    in.admition = u8(c.admition);
    in.date = u8(c.date);
    in.unanswered = u8(sheet.unanswered);
    in.demo = demo;
    // Must stay after the client fields are copied, or the line would be built from empty strings.
    in.summaryLine = clientSummaryLine(in);
    return in;
}

QString clientSummaryLine(const ProfileInput& in) {
    using namespace text;
    const QString sep = u8(kSumSep);
    // Seven labelled fields joined by kSumSep, with no inpatient status. An empty field still
    // keeps its label and separator, so the shape of the line never changes.
    return u8(kSumCode) + in.code + sep + u8(kSumFirst) + in.firstName + sep + u8(kSumLast) + in.lastName +
           sep + u8(kSumSex) + in.sex + sep + u8(kSumAge) + in.age + sep + u8(kSumMarital) + in.marital +
           sep + u8(kSumEducation) + in.education;
}

QString identityLine(const ProfileInput& in) {
    using namespace text;
    const QString sep = u8(kIdSep);
    // Eight fields in the summary's order plus the inpatient status last, using kIdSep and the
    // spaced kId labels. Every label appears even when its value is empty.
    return u8(kIdCode) + in.code + sep + u8(kIdFirst) + in.firstName + sep + u8(kIdLast) + in.lastName + sep +
           u8(kIdSex) + in.sex + sep + u8(kIdAge) + in.age + sep + u8(kIdMarital) + in.marital + sep +
           u8(kIdEducation) + in.education + sep + u8(kIdInpatient) + in.admition;
}

} // namespace zemtal::profile
