#pragma once
// Answers that come from outside (answer files, spreadsheets): only "1", "2" or empty is
// ever stored; any other value is refused item by item and the item left unanswered.
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "data/clients.h"

namespace zemtal::reports {

// The 175 values as read from a file (numbers already made text), item n at [n - 1].
using RawValues = std::array<QString, data::kItemCount>;

struct RefusedAnswer {
    int item = 0;
    QString value; // as read (trimmed)
    bool operator==(const RefusedAnswer&) const = default;
};

struct LoadedAnswers {
    data::AnswerSheet items;      // "1", "2" or empty
    QList<RefusedAnswer> refused; // in item order; each stored as unanswered
};

// The answer a value stands for: surrounding blanks removed, then "1", "2" or empty;
// nullopt for anything else ("3", "yes", "#DIV/0!", "1 2").
std::optional<QString> answerFromValue(const QString& value);

LoadedAnswers answersFromValues(const RawValues& values);

// A number as the text a user would type: whole numbers without a fraction ("1" for 1 and
// 1.0, "-3"), others with up to 15 significant digits ("2.5").
QString numberText(double value);

// The refused items for a message: "3 (\"x\"), 17 (\"#DIV/0!\")"; long values shortened.
QString refusedList(const QList<RefusedAnswer>& refused);

} // namespace zemtal::reports
