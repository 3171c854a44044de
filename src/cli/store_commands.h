#pragma once
// zemtal2-cli commands on the store (the data folder's databases): client add / show,
// answers set / get, score --code, export, and date. Each takes the arguments after its
// name and returns the exit status.
#include <QString>
#include <cstdio>
#include <optional>

#include "cli/commands.h"
#include "cli/options.h"
#include "data/clients.h"
#include "data/store.h"
#include "scoring/inventory.h"
#include "scoring/scoresheet.h"

namespace zemtal::cli {

int runClient(const Args& args);  // client add [...] | client show CODE
int runAnswers(const Args& args); // answers set CODE ANSWERS | answers get CODE
int runExport(const Args& args);  // export [-o FILE.csv]
int runDate(const Args& args);    // date [YYYY-MM-DD ...] [--form N]
// score --code CODE: the stored client through quick scoring, printed as score prints.
int runScoreStored(const Args& args);
// score: with --code CODE runScoreStored, otherwise runScore (cmd_score_code.cpp).
int runScoreCommand(const Args& args);

// The data folder of --data-dir (created and seeded on first use, its files checked);
// problems are printed on standard error naming `command`.
std::optional<data::Store> openStoreFor(const Options& options, const char* command);
// A stored client's row and answers on a fresh score sheet.
void loadStoredSheet(const data::Client& client, const data::AnswerSheet& answers, ScoreSheet& sheet);

// Writes every client (identity fields, answers, final row and verdict) as CSV. Returns
// the number of clients written, or -1 with *error set.
long exportClients(const data::Store& store, const Inventory& inventory, std::FILE* out, QString* error);
// The same into a file, written under a temporary name and renamed when complete.
long exportClientsToFile(const data::Store& store, const Inventory& inventory, const QString& path,
                         QString* error);

} // namespace zemtal::cli
