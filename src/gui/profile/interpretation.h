#pragma once
// The interpretation draft: fixed verdict sentences and the stored paragraph of every
// elevated scale, in five steps (validity indices, severe personality pathology, clinical
// personality patterns, severe clinical syndromes, clinical syndromes). Lines end in CR LF.
#include <QString>
#include <array>
#include <optional>

#include "data/result.h"
#include "scoring/catalogue.h"

namespace zemtal::profile {

// Where the stored paragraphs (Taff: code -> Topp) come from.
class ParagraphSource {
public:
    virtual ~ParagraphSource() = default;
    // The paragraph stored under the key (the first row whose code equals it); nullopt
    // when the table has no such row.
    virtual std::optional<QString> paragraph(const QString& key) = 0;
};

// Paragraphs plus the client's saved interpretation (the Taf field of the IDE row).
class InterpretationStore : public ParagraphSource {
public:
    // The saved text of the client with this code, re-read from the database.
    virtual data::Result loadSaved(const QString& code, QString& text) = 0;
    // Replaces the client's saved text as a whole; the failure says what was not saved.
    virtual data::Result save(const QString& code, const QString& text) = 0;
};

// What a draft is built from.
struct DraftInput {
    std::array<QString, kChartRows> values; // chart values by chart row, as shown
    QString vCount;                         // V count of the worksheet
    QString disclosureRaw;                  // X, the disclosure raw score (Txtx)
};

// One scale step of the draft: its heading and its scales.
struct DraftStep {
    const char* heading;
    std::array<int, 10> rows; // chart rows in the step's order
    int count;
    bool patternEntries; // the entry form of the clinical personality patterns
};
// Steps two to five, in draft order.
const std::array<DraftStep, 4>& draftSteps();

// The Taff key of a chart row: the scale code, with 6A, 6B, 8A, 8B in lower case.
QString paragraphKey(int chartRow);

class DraftBuilder {
public:
    explicit DraftBuilder(ParagraphSource& paragraphs) : paragraphs_(paragraphs) {}

    QString build(const DraftInput& in) const;

    // The verdict sentences (empty when the draft has none for the value).
    static QString vSentence(double v);
    static QString xSentence(double x);
    static QString ySentence(double y);
    static QString zSentence(double z, double y);
    // The entry of one scale that is not elevated in a step's summary list.
    static QString listEntry(int chartRow, const QString& shownValue, bool patternEntries);
    // A scale step: heading, summary sentence of the scales not elevated, paragraphs of the
    // elevated ones.
    QString step(const DraftStep& step, const std::array<QString, kChartRows>& values) const;

    // A value counts as elevated from 75 up (read by the leading-number rule; empty is 0).
    static bool elevated(const QString& value);

private:
    ParagraphSource& paragraphs_;
};

// The editor shows LF line ends; the saved text and the draft use CR LF.
QString toEditorText(const QString& text);
QString fromEditorText(const QString& text);

} // namespace zemtal::profile
