#pragma once
// What the commands on the store share: the data folder opened and checked, failures in
// the store's own words, and a stored client on a score sheet.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "data/clients.h"
#include "data/store.h"
#include "data/utf8.h"
#include "scoring/scoresheet.h"

namespace zemtal::cli {

inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// "zemtal2-cli COMMAND: MESSAGE" on standard error.
void fail(const std::string& command, const QString& message);

// The data folder of --data-dir (else the default), created and seeded on first use,
// its files checked. The main database is on the server of --database URL, else of the
// environment ZEMTAL2_DATABASE, else of the folder's zemtal2.ini; without any, the file in
// the folder. A problem is printed and gives nullopt.
std::optional<data::Store> openStore(const Options& options, const std::string& command);

// The client with this code; when there is none, says so and gives nullopt.
std::optional<data::Client> findClient(const data::Clients& clients, const QString& code,
                                       const std::string& command);
// Whether a client has this code; when none has, says so.
bool clientExists(const data::Clients& clients, const QString& code, const std::string& command);
// The database URL of --database or ZEMTAL2_DATABASE; empty when neither is given.
QString databaseUrlOption(const Options& options);

// The client and answers of the store on a fresh score sheet.
void loadSheet(const data::Client& client, const data::AnswerSheet& items, ScoreSheet& sheet);
// The same for a client read with every other (export): every client field and answer
// scoring reads is set, so one sheet serves all clients.
void loadSheet(const data::StoredClient& row, ScoreSheet& sheet);

} // namespace zemtal::cli
