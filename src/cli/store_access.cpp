/*
 * Opens and checks the data folder and its database for commands on the store, and copies stored
 * clients onto score sheets. openStore seeds the folder, tightens its access, picks the database
 * from --database or the environment, then checks the store's files, printing notes and problems
 * through fail. findClient and clientExists report an unknown code in the same words. The two
 * loadSheet overloads fill a sheet from a client record or from a row read for export.
 */
#include "cli/store_access.h"

#include <QStringList>
#include <cstdio>

#include "data/datafolder.h"

namespace zemtal::cli {

void fail(const std::string& command, const QString& message) {
    fail(command, message.toStdString());
}

std::optional<data::Store> openStore(const Options& options, const std::string& command) {
    const data::DataFolder folder(data::resolveDataFolder(u8(options.value("--data-dir"))));
    const data::SeedReport seed = data::seedDataFolder(folder);
    // Seeding warnings are printed as notes even when seeding succeeds; only problems stop the
    // command.
    for (const QString& w : seed.warnings) fail(command, QStringLiteral("note: ") + w);
    if (!seed.ok()) {
        for (const QString& p : seed.problems) fail(command, p);
        return std::nullopt;
    }
    // A non-empty access report never stops the command; it is only printed as a note.
    if (const data::AccessReport access = data::tightenDataFolder(folder); !access.isEmpty())
        fail(command, QStringLiteral("note: ") + access.notice());
    const QString url = databaseUrlOption(options);
    // An empty URL keeps the database in the folder's own file; any other value selects the server
    // it names.
    data::Store store = url.isEmpty() ? data::Store(folder) : data::Store(folder, url);
    QStringList notices;
    const QStringList problems = store.checkFiles(&notices);
    for (const QString& n : notices) fail(command, QStringLiteral("note: ") + n);
    if (!problems.isEmpty()) {
        for (const QString& p : problems) fail(command, p);
        return std::nullopt;
    }
    return store;
}

QString databaseUrlOption(const Options& options) {
    if (options.hasValue("--database")) return u8(options.value("--database"));
    // The environment variable is read only when --database was not given. When both are absent
    // the result is empty, which selects the folder's file.
    return qEnvironmentVariable(data::kDatabaseUrlEnvironment);
}

void loadSheet(const data::Client& c, const data::AnswerSheet& items, ScoreSheet& sheet) {
    sheet.client.code = toStd(c.code);
    sheet.client.firstName = toStd(c.firstName);
    sheet.client.lastName = toStd(c.lastName);
    sheet.client.sex = toStd(c.sex);
    sheet.client.age = toStd(c.age);
    sheet.client.marital = toStd(c.marital);
    sheet.client.education = toStd(c.education);
    sheet.client.group = toStd(c.group);
    sheet.client.date = toStd(c.date);
    sheet.client.admition = toStd(c.admition);
    for (int n = 1; n <= data::kItemCount; ++n) sheet.answer(n) = toStd(items[n - 1]);
}

void loadSheet(const data::StoredClient& row, ScoreSheet& sheet) {
    const auto& f = row.fields;
    // The row's fields come in a fixed order in which admition (index 8) comes before date (index
    // 9).
    sheet.client.code.assign(f[0]);
    sheet.client.firstName.assign(f[1]);
    sheet.client.lastName.assign(f[2]);
    sheet.client.sex.assign(f[3]);
    sheet.client.age.assign(f[4]);
    sheet.client.marital.assign(f[5]);
    sheet.client.education.assign(f[6]);
    sheet.client.group.assign(f[7]);
    sheet.client.admition.assign(f[8]);
    sheet.client.date.assign(f[9]);
    // Each answer is set through setAnswer from the row's items, with item n taken from index n-1.
    for (int n = 1; n <= data::kItemCount; ++n) sheet.setAnswer(n, row.items[std::size_t(n - 1)]);
}

namespace {

void failUnknownClient(const QString& code, const std::string& command) {
    fail(command, QStringLiteral("no client has the code %1").arg(code));
}

} // namespace

std::optional<data::Client> findClient(const data::Clients& clients, const QString& code,
                                       const std::string& command) {
    auto client = clients.find(code);
    if (!client) failUnknownClient(code, command);
    return client;
}

bool clientExists(const data::Clients& clients, const QString& code, const std::string& command) {
    const bool exists = clients.exists(code);
    if (!exists) failUnknownClient(code, command);
    return exists;
}

} // namespace zemtal::cli
