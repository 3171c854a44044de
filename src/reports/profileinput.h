#pragma once
// What the scoring window hands to the profile worksheet and the profile chart when the
// user opens a profile: every value as the score sheet holds it (text, unchanged), the
// client's fields, and the clinic details the profile chart prints.
#include <QImage>
#include <QString>
#include <array>

#include "scoring/catalogue.h"
#include "scoring/scoresheet.h"

namespace zemtal::profile {

struct ProfileInput {
    // Chart values by chart row: 0 the disclosure BR (TxtBRx), 1..24 the final row
    // BRNN(1) ... BRNN(24) (Y, Z, 1 ... PP).
    std::array<QString, kChartRows> values;
    // The V count: BRNN(0), the raw score of V. Plotted on neither chart.
    QString vCount;
    // Raw scores by chart row (the profile chart's raw column): 0 the disclosure raw
    // score (Txtx), 1..24 MY, MZ, M1 ... MPP. Entry 0 is also the X the interpretation
    // judges the profile's validity by.
    std::array<QString, kChartRows> raw;

    // Client fields.
    QString code;
    QString firstName;
    QString lastName;
    QString sex;
    QString age;
    QString marital;
    QString education;
    QString group;
    QString admition;   // inpatient status
    QString date;       // registration date
    QString unanswered; // Lblbi

    // For the printed report: the client summary line (Txtid) and the capture the
    // scoring window took of itself before the profile opened.
    QString summaryLine;
    QImage scoringWindowImage;

    // The scores come from the invented demo inventory.
    bool demo = false;

    // The worksheet's positions 0..25: 0..24 the chart values, 25 the V count.
    QString worksheetPosition(int pos) const { return pos == kChartRows ? vCount : values[pos]; }
    const QString& disclosureRaw() const { return raw[0]; }
};

// Fills the hand-over from a scored sheet. The captured image is set by the caller.
ProfileInput profileInputFrom(const ScoreSheet& sheet, bool demo);

// The scoring window's client summary line (Txtid) kept for the printed report.
QString clientSummaryLine(const ProfileInput& in);

// The worksheet's identity line, reused by the Word export.
QString identityLine(const ProfileInput& in);

// Clinic details the profile chart shows: the name and address of the main database's
// Theme row (top and bottom line of the page) and, as the main window keeps them, the
// contact lines and the clinic address of the settings (small print).
struct ClinicDetails {
    QString name;
    QString address;
    QString contactLines; // each non-empty line followed by CR LF
    QString keptAddress;
};

} // namespace zemtal::profile
