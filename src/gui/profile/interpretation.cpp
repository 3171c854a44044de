/*
 * Builds the interpretation draft text: a disclaimer, step one with the V, X, Y and Z verdict
 * sentences, then one block per draft step. In each block the scales that are not elevated are
 * listed in one summary sentence, and each elevated scale adds its stored paragraph from the
 * ParagraphSource. Values are read by their leading number and every piece ends in CR LF. Two
 * helpers convert between this and the editor's LF line ends.
 */
#include "gui/profile/interpretation.h"

#include "data/utf8.h"
#include "gui/profile/profiletexts.h"
#include "reports/chartlabels.h"
#include "scoring/scoresheet.h"

namespace zemtal::profile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

double number(const QString& text) {
    return leadingNumber(text.toStdString());
}

} // namespace

// Only the first count entries of each rows array are read; the rest stay zero.
const std::array<DraftStep, 4>& draftSteps() {
    // Chart rows: S 13, C 14, P 15; 1 ... 8B 3..12; SS 22, CC 23, PP 24; A ... T 16..21.
    static const std::array<DraftStep, 4> steps = {{
        {text::kStep2Heading, {13, 14, 15}, 3, false},
        {text::kStep3Heading, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10, true},
        {text::kStep4Heading, {22, 23, 24}, 3, false},
        {text::kStep5Heading, {16, 17, 18, 19, 20, 21}, 6, false},
    }};
    return steps;
}

QString paragraphKey(int chartRow) {
    const QString code = chartRowCode(chartRow);
    const Scale& s = scaleAtChartRow(chartRow);
    // The pattern scales with a letter are stored under lower-case keys ("6a", "8b").
    return s.group == ScaleGroup::ClinicalPersonalityPatterns ? code.toLower() : code;
}

bool DraftBuilder::elevated(const QString& value) {
    // Strictly above 74: "80" is elevated, "74" is not.
    return number(value) > 74;
}

QString DraftBuilder::vSentence(double v) {
    if (v == 0) return u8(text::kVZero);
    if (v == 1) return u8(text::kVOne);
    if (v > 1) return u8(text::kVAbove);
    // Values below 0 or between 0 and 1, such as 0.5, get no sentence.
    return {};
}

QString DraftBuilder::xSentence(double x) {
    // The bounds themselves count as valid: 145 and 590 both give the valid sentence.
    if (x < 145) return u8(text::kXLow);
    if (x > 590) return u8(text::kXHigh);
    return u8(text::kXValid);
}

QString DraftBuilder::ySentence(double y) {
    return y > 74 ? u8(text::kYElevated) : u8(text::kYNotElevated);
}

QString DraftBuilder::zSentence(double z, double y) {
    if (z <= 74) return u8(text::kZNotElevated);
    if (y <= 74) return u8(text::kZExaggeration);
    // When Z and Y are both above 74 there is no Z sentence.
    return {};
}

QString DraftBuilder::listEntry(int chartRow, const QString& shownValue, bool patternEntries) {
    using namespace text;
    if (patternEntries)
        return u8(kEntryScalePatterns) + shownValue + u8(kEntryEqualsPatterns) + chartRowCode(chartRow) +
               u8(kEntryAfterCodePatterns) + u8(kEntryEnd);
    return u8(kEntryScale) + chartRowCode(chartRow) + u8(kEntryEquals) + shownValue + u8(kEntryEnd);
}

QString DraftBuilder::step(const DraftStep& step, const std::array<QString, kChartRows>& values) const {
    QString out = kCrLf + u8(step.heading) + kCrLf;
    QString list;
    for (int i = 0; i < step.count; ++i) {
        const int row = step.rows[i];
        // First pass: the scales that are not elevated form the summary list, in step order.
        if (!elevated(values[row])) list += listEntry(row, values[row], step.patternEntries);
    }
    // The summary sentence is left out when every scale of the step is elevated.
    if (!list.isEmpty()) out += u8(text::kSummaryHead) + list + u8(text::kSummaryTail) + kCrLf;
    for (int i = 0; i < step.count; ++i) {
        const int row = step.rows[i];
        if (!elevated(values[row])) continue;
        // A key the table does not hold adds nothing.
        if (const auto paragraph = paragraphs_.paragraph(paragraphKey(row))) out += *paragraph + kCrLf;
    }
    return out;
}

QString DraftBuilder::build(const DraftInput& in) const {
    using namespace text;
    auto piece = [](const QString& s) { return s + kCrLf; };
    QString out = piece(u8(kDraftDisclaimer));
    out += kCrLf + piece(u8(kStep1Heading));

    out += piece(u8(kVCaption));
    if (const QString s = vSentence(number(in.vCount)); !s.isEmpty()) out += piece(s);

    out += piece(u8(kXCaption));
    out += piece(xSentence(number(in.disclosureRaw)));

    // Chart rows 1 and 2 hold Y and Z, and Z's sentence depends on Y as well.
    const double y = number(in.values[1]);
    const double z = number(in.values[2]);
    out += piece(u8(kYCaption));
    out += piece(ySentence(y));
    out += piece(u8(kZCaption));
    if (const QString s = zSentence(z, y); !s.isEmpty()) out += piece(s);

    for (const DraftStep& s : draftSteps()) out += step(s, in.values);
    return out;
}

QString toEditorText(const QString& text) {
    QString s = text;
    s.replace(kCrLf, QStringLiteral("\n"));
    return s;
}

QString fromEditorText(const QString& text) {
    // Turning CR LF into LF first keeps existing pairs from becoming CR CR LF: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    QString s = toEditorText(text);
    s.replace(QLatin1Char('\n'), kCrLf);
    return s;
}

} // namespace zemtal::profile
