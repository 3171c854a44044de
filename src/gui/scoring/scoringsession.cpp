/*
 * Implements the scoring window's logic without any widgets. It finds a client by code through
 * data::Clients, copies the client's fields and answers into the score sheet, and keeps one
 * enabled flag per command, which each action switches on or off. selectClient and quickScore
 * share lookUp and load. runStep runs one engine step and enables only the step after it, so the
 * steps go in kStepCommands order; the last step enables the two profile commands instead.
 * saveChanges writes the sheet's identity fields back under the code that load remembered. Every
 * message goes to the sink given to the constructor.
 */
#include "gui/scoring/scoringsession.h"

#include "data/clients.h"
#include "data/store.h"
#include "data/utf8.h"
#include "gui/scoring/scoringtexts.h"

namespace zemtal::scoringwin {

namespace {

// Fills the sheet's std::string fields: toStdString encodes the QString as UTF-8.
std::string s(const QString& q) {
    return q.toStdString();
}

// The object name and caption of one command. The table below is indexed by the Command's integer
// value.
struct CommandInfo {
    const char* name;
    const char* caption;
};
// Rows must stay in the Command enum's declaration order, because both lookups below index this
// array by static_cast<int>(cmd). A reordered row would give a button another command's name and
// caption.
constexpr std::array<CommandInfo, kCommandCount> kCommands = {{
    {"Command1", text::kCapCommand1},
    {"Command3", text::kCapCommand3},
    {"Command11", text::kCapCommand11},
    {"CmdBR", text::kCapCmdBR},
    {"CmdX", text::kCapCmdX},
    {"CmdAFx", text::kCapCmdAFx},
    {"After12X", text::kCapAfter12X},
    {"CmdDa", text::kCapCmdDa},
    {"CmdDD", text::kCapCmdDD},
    {"CmdDc", text::kCapCmdDc},
    {"CmdAIA", text::kCapCmdAIA},
    {"CmdProfeil", text::kCapCmdProfeil},
    {"CmdProfeil2", text::kCapCmdProfeil2},
    {"Command4", text::kCapCommand4},
    {"Command2", text::kCapCommand2},
    {"cmdexit", text::kCapcmdexit},
}};

} // namespace

// There is no range check: cmd must be one of the enum's values below kCommandCount.
const char* commandObjectName(Command cmd) {
    return kCommands[static_cast<int>(cmd)].name;
}
const char* commandCaption(Command cmd) {
    return kCommands[static_cast<int>(cmd)].caption;
}

// clients_ is built over the same store that saveChanges later writes through.
ScoringSession::ScoringSession(const data::Store& store, const Inventory& inventory, MessageSink& sink)
    : store_(store), clients_(store), inventory_(inventory), sink_(sink) {
    // On opening only selecting, quick scoring, saving, "R" and closing are offered.
    for (Command c : {Command::SelectClient, Command::QuickScore, Command::SaveClient, Command::DisplayCells,
                      Command::Exit})
        set(c, true);
}

void ScoringSession::setProfiles(bool on) {
    set(Command::ProfileWorksheet, on);
    set(Command::ProfileChart, on);
}

// The shared front of selectClient and quickScore. An empty code, which is what the cancelled
// input box returns, only shows the need-code notice. An unknown code also disables every step and
// both profiles and hides the invalid notice, so a sheet left from an earlier client cannot be
// scored further. A found client may have no answer row.
std::optional<ScoringSession::Found> ScoringSession::lookUp(const QString& code) {
    if (code.isEmpty()) {
        sink_.show({MessageKind::AutoNotice, kMessageTitle, text::kNeedCode});
        return std::nullopt;
    }
    std::optional<data::Client> client = clients_.find(code);
    if (!client) {
        sink_.show({MessageKind::AutoNotice, kMessageTitle, text::kNoClient});
        for (Command c : kStepCommands) set(c, false);
        setProfiles(false);
        sheet_.invalidNoticeVisible = false;
        return std::nullopt;
    }
    return Found{*client, clients_.answers(code)};
}

// Overwrites clientCode_, the identity fields and all kItems answers; the scores are left alone.
// Answers are numbered from 1 and items from 0, so items[0] becomes answer(1).
void ScoringSession::load(const Found& found) {
    const data::Client& c = found.client;
    clientCode_ = c.code;
    sheet_.client = ClientFields{s(c.code),    s(c.firstName), s(c.lastName), s(c.sex),  s(c.age),
                                 s(c.marital), s(c.education), s(c.group),    s(c.date), s(c.admition)};
    // A client without answer rows has every item unanswered.
    for (int n = 1; n <= kItems; ++n)
        sheet_.answer(n) = found.answers ? s(found.answers->items[n - 1]) : std::string();
}

// The sheet is cleared and the profiles are disabled before load, so nothing scored for an earlier
// client survives. Keying is enabled so the chain can start again from its first step.
bool ScoringSession::selectClient(const QString& code) {
    const std::optional<Found> found = lookUp(code);
    if (!found) return false;
    sheet_.clear();
    setProfiles(false);
    set(Command::SelectClient, true);
    set(Command::RawScores, true);
    load(*found);
    // Fills the sheet's unanswered list and count; any message goes through the sink.
    ReportUnanswered(sheet_, sink_);
    return true;
}

// Returns false when the lookup fails or the engine refuses. In either case the profiles stay
// disabled, because they were switched off before scoring.
bool ScoringSession::quickScore(const QString& code) {
    const std::optional<Found> found = lookUp(code);
    if (!found) return false;
    load(*found);
    // The sheet now belongs to this client: a profile of the previous scoring must not be
    // opened under this client's name.
    setProfiles(false);
    const QuickScoreResult result = zemtal::quickScore(sheet_, inventory_, sink_);
    if (result.refused) return false;
    set(Command::SelectClient, true);
    // After a full chain, every step button is on, so any single step can be run again.
    for (Command c : kStepCommands) set(c, true);
    setProfiles(true);
    return true;
}

// A disabled step returns at once, so a step called out of order does nothing. Keying stops before
// any scoring when the inpatient status check fails, and ConvertBR then stays as it was.
void ScoringSession::runStep(Command step) {
    if (!enabled(step)) return;
    switch (step) {
    case Command::RawScores:
        if (!RequireInpatientStatus(sheet_, sink_)) return;
        ScoreRaw(sheet_, inventory_);
        set(Command::ConvertBR, true);
        break;
    case Command::ConvertBR:
        ConvertBR(sheet_, inventory_, sink_);
        set(Command::Disclosure, true);
        break;
    case Command::Disclosure:
        ComputeDisclosure(sheet_, inventory_);
        set(Command::FullCorrection, true);
        break;
    case Command::FullCorrection:
        ApplyDisclosureAdjustment(sheet_, sink_);
        set(Command::HalfCorrection, true);
        break;
    case Command::HalfCorrection:
        ApplyHalfDisclosureAdjustment(sheet_, sink_);
        set(Command::AnxietyDysthymia, true);
        break;
    case Command::AnxietyDysthymia:
        ApplyAnxietyDysthymiaAdjustment(sheet_);
        set(Command::DesirabilityDebasement, true);
        break;
    case Command::DesirabilityDebasement:
        ApplyDesirabilityDebasementAdjustment(sheet_);
        set(Command::DenialComplaint, true);
        break;
    case Command::DenialComplaint:
        ApplyDenialComplaintAdjustment(sheet_);
        set(Command::Inpatient, true);
        break;
    case Command::Inpatient:
        ApplyInpatientAdjustment(sheet_);
        // The last step opens the profiles instead of enabling another step.
        setProfiles(true);
        break;
    // Commands that are not steps are ignored here.
    default:
        break;
    }
}

// The code written comes from clientCode_, not from the sheet's code field. On failure, the
// store's error text, when there is one, follows the failure message after a blank line. Success
// is shown with the Warning kind as well.
bool ScoringSession::saveChanges() {
    if (clientCode_.isEmpty()) {
        // No client has been found yet: there is no row to write.
        sink_.show({MessageKind::AutoNotice, kMessageTitle, text::kNeedCode});
        return false;
    }
    // Only the identity fields the window shows are written; the code is the key and the
    // interpretation text (Taf) and registration time stay as the database holds them.
    const ClientFields& c = sheet_.client;
    data::Client client;
    client.code = clientCode_;
    client.firstName = u8(c.firstName);
    client.lastName = u8(c.lastName);
    client.sex = u8(c.sex);
    client.age = u8(c.age);
    client.marital = u8(c.marital);
    client.education = u8(c.education);
    client.group = u8(c.group);
    client.admition = u8(c.admition);
    client.date = u8(c.date);
    const data::Result result = data::Clients(store_).update(client);
    if (!result) {
        std::string message = text::kSaveFailed;
        if (!result.error.isEmpty()) message += "\n\n" + result.error.toStdString();
        sink_.show({MessageKind::Warning, kMessageTitle, message});
        return false;
    }
    sink_.show({MessageKind::Warning, kMessageTitle, text::kChangesSaved});
    return true;
}

} // namespace zemtal::scoringwin
