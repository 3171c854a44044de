#pragma once
// What the scoring window does, without the window: finding the client, the enabling of
// the commands, quick scoring and the ten steps on the engine's score sheet, saving the
// client's fields. Every message goes to the sink the window supplies.
#include <QString>
#include <array>
#include <optional>

#include "data/clients.h"
#include "scoring/engine.h"

namespace zemtal::data {
class Store;
}

namespace zemtal::scoringwin {

// The window's commands, by objectName.
enum class Command {
    SelectClient,           // Command1
    QuickScore,             // Command3
    RawScores,              // Command11: keying
    ConvertBR,              // CmdBR
    Disclosure,             // CmdX
    FullCorrection,         // CmdAFx
    HalfCorrection,         // After12X
    AnxietyDysthymia,       // CmdDa
    DesirabilityDebasement, // CmdDD
    DenialComplaint,        // CmdDc
    Inpatient,              // CmdAIA
    ProfileWorksheet,       // CmdProfeil
    ProfileChart,           // CmdProfeil2
    SaveClient,             // Command4: save changes
    DisplayCells,           // Command2: "R", the display cells
    Exit,                   // cmdexit
};
inline constexpr int kCommandCount = 16;
// The step buttons in chain order (nine of them: keying and the eight steps after it).
inline constexpr std::array<Command, 9> kStepCommands = {Command::RawScores,
                                                         Command::ConvertBR,
                                                         Command::Disclosure,
                                                         Command::FullCorrection,
                                                         Command::HalfCorrection,
                                                         Command::AnxietyDysthymia,
                                                         Command::DesirabilityDebasement,
                                                         Command::DenialComplaint,
                                                         Command::Inpatient};
const char* commandObjectName(Command cmd);
const char* commandCaption(Command cmd);

class ScoringSession {
public:
    ScoringSession(const data::Store& store, const Inventory& inventory, MessageSink& sink);

    ScoreSheet& sheet() { return sheet_; }
    const ScoreSheet& sheet() const { return sheet_; }
    const Inventory& inventory() const { return inventory_; }
    bool enabled(Command cmd) const { return enabled_[static_cast<int>(cmd)]; }

    // The client whose fields the sheet shows (the row "save changes" writes); empty
    // before the first client is found.
    const QString& clientCode() const { return clientCode_; }

    // Select client with the code the user answered (empty when cancelled): the client's
    // fields and answers, the unanswered list and count; nothing is scored.
    bool selectClient(const QString& code);
    // Quick scoring: the client as above, then the whole chain. False when refused.
    bool quickScore(const QString& code);
    // One of the step buttons (ignored while it is disabled).
    void runStep(Command step);
    // Saves the client fields shown on the sheet into the client's IDE row; true when saved.
    bool saveChanges();
    // The "R" cells from the raw scores.
    void recomputeDisplayCells() { display_ = computeDisplayCells(sheet_); }
    const DisplayCells& displayCells() const { return display_; }

private:
    struct Found {
        data::Client client;
        std::optional<data::ClientAnswers> answers;
    };
    std::optional<Found> lookUp(const QString& code);
    void load(const Found& found);
    void set(Command cmd, bool on) { enabled_[static_cast<int>(cmd)] = on; }
    void setProfiles(bool on);

    const data::Store& store_;
    data::Clients clients_;
    const Inventory& inventory_;
    MessageSink& sink_;
    ScoreSheet sheet_;
    DisplayCells display_;
    QString clientCode_;
    std::array<bool, kCommandCount> enabled_{};
};

} // namespace zemtal::scoringwin
