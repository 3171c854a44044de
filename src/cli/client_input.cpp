/*
 * Turns client values given on the command line into the texts the score sheet holds, and checks
 * them. sexText and inpatientText expand the short forms M, F and 0..4 and keep any other text.
 * inputWarnings describes whatever still looks off, and inputLooksClean gives the same verdict
 * with the same three tests but builds no text. readClientJson validates a whole JSON client
 * object before it touches the sheet, so any refusal leaves the sheet as it was.
 */
#include "cli/client_input.h"

#include "scoring/catalogue.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>

namespace zemtal::cli {

std::string sexText(std::string_view given) {
    if (given == "M") return std::string(kSexMale);
    if (given == "F") return std::string(kSexFemale);
    return std::string(given);
}

std::string inpatientText(std::string_view given) {
    // Only a single digit from 0 to 4 is taken as an index: "2" gives kInpatientStatuses[2], while
    // "5" or "02" are kept as given.
    if (given.size() == 1 && given[0] >= '0' && given[0] <= '4')
        return std::string(kInpatientStatuses[static_cast<std::size_t>(given[0] - '0')]);
    return std::string(given);
}

namespace {
bool listedSex(const std::string& sex) {
    return sex == kSexMale || sex == kSexFemale;
}
// An empty status is refused by scoring, not warned about.
bool listedStatus(const std::string& status) {
    bool listed = status.empty();
    // The result is true when the status equals any entry of the list; the loop keeps comparing
    // after a match.
    for (std::string_view s : kInpatientStatuses) listed = listed || status == s;
    return listed;
}
bool plainAnswer(const std::string& a) {
    // An empty answer counts as plain, so unanswered items raise no warning.
    return a.empty() || (a.size() == 1 && (a[0] == '1' || a[0] == '2'));
}
} // namespace

std::vector<std::string> inputWarnings(const ScoreSheet& sheet) {
    std::vector<std::string> out;
    const std::string& sex = sheet.client.sex;
    if (!listedSex(sex)) out.push_back("sex \"" + sex + "\" is neither of the two sex texts (nor M or F)");
    const std::string& status = sheet.client.admition;
    if (!listedStatus(status))
        out.push_back("inpatient status \"" + status + "\" is not one of the list (or 0..4)");
    constexpr int kNamed = 5; // items named in full; more are counted
    std::string items;
    int odd = 0;
    for (int n = 1; n <= kItems; ++n) {
        const std::string& a = sheet.answer(n);
        if (plainAnswer(a)) continue;
        // Only the first five odd items are named. With eight odd answers, the phrase names five
        // and ends "and 3 more".
        if (++odd <= kNamed) items += (odd > 1 ? ", " : "") + std::to_string(n) + " (\"" + a + "\")";
    }
    if (odd > kNamed) items += " and " + std::to_string(odd - kNamed) + " more";
    // All odd answers share one phrase, worded in the singular when there is just one.
    if (odd)
        out.push_back("answer" + std::string(odd > 1 ? "s" : "") +
                      " other than \"1\", \"2\" or \"\" at item" + (odd > 1 ? "s " : " ") + items +
                      "; scored as the engine scores stored data");
    return out;
}

bool inputLooksClean(const ScoreSheet& sheet) {
    // The same tests as inputWarnings, but it returns at the first failure and builds no strings,
    // which matters for large batch inputs.
    if (!listedSex(sheet.client.sex) || !listedStatus(sheet.client.admition)) return false;
    for (int n = 1; n <= kItems; ++n)
        if (!plainAnswer(sheet.answer(n))) return false;
    return true;
}

std::optional<std::string> readClientJson(std::string_view json, ScoreSheet& sheet) {
    QJsonParseError parseError{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return "not JSON: " + parseError.errorString().toStdString() + " at offset " +
               std::to_string(parseError.offset);
    if (!doc.isObject()) return std::string("not a client object: expected a JSON object");
    const QJsonObject obj = doc.object();
    // All three keys are checked for presence before any type is checked, so a missing "answers"
    // is reported ahead of a "sex" that is not a string.
    for (const char* key : {"sex", "inpatient", "answers"})
        if (!obj.contains(QLatin1String(key))) return "missing key \"" + std::string(key) + "\"";
    if (!obj.value(QLatin1String("sex")).isString()) return std::string("\"sex\" is not a string");
    if (!obj.value(QLatin1String("inpatient")).isString())
        return std::string("\"inpatient\" is not a string");
    const QJsonValue answersValue = obj.value(QLatin1String("answers"));
    if (!answersValue.isArray()) return std::string("\"answers\" is not an array");
    const QJsonArray answers = answersValue.toArray();
    if (answers.size() != kItems)
        return "\"answers\" holds " + std::to_string(answers.size()) + " values, expected " +
               std::to_string(kItems);
    // The answers are gathered in a local array first, so a non-string at, say, item 100 returns
    // before the sex, the status or any answer on the sheet has changed.
    std::array<std::string, kItems> texts;
    for (int i = 0; i < kItems; ++i) {
        const QJsonValue v = answers.at(i);
        if (!v.isString())
            return "answer " + std::to_string(i + 1) + " is not a string (\"1\", \"2\" or \"\")";
        texts[static_cast<std::size_t>(i)] = v.toString().toStdString();
    }
    sheet.client.sex = sexText(obj.value(QLatin1String("sex")).toString().toStdString());
    sheet.client.admition = inpatientText(obj.value(QLatin1String("inpatient")).toString().toStdString());
    for (int n = 1; n <= kItems; ++n) sheet.answer(n) = std::move(texts[static_cast<std::size_t>(n - 1)]);
    return std::nullopt;
}

} // namespace zemtal::cli
