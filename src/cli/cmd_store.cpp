// zemtal2-cli store: the main database between the data folder and a database server.
#include <QFileInfo>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/datafolder.h"
#include "data/fileops.h"
#include "data/serveraddress.h"

namespace zemtal::cli {
namespace {

const char* const kHelp =
    "Usage: zemtal2-cli store migrate --from DATA_DIR --to postgresql://USER@HOST:PORT/DATABASE\n"
    "       zemtal2-cli store check [--data-dir DIR] [--database URL]\n"
    "\n"
    "migrate  copies the main database of a single-computer data folder (clients, answers,\n"
    "         item texts, settings) into a PostgreSQL database in one transaction: the\n"
    "         tables are made when missing, the database must hold no client yet, and every\n"
    "         table is compared with the folder's file, row by row, before the commit. A\n"
    "         failure leaves the server as it was. Prints the rows copied per table.\n"
    "check    the start-up check of the store (the server's address, tables and fields),\n"
    "         as the application runs it.\n"
    "\n"
    "The password: in the URL (postgresql://USER:PASSWORD@...), else from PGPASSWORD or\n"
    "~/.pgpass as libpq reads them. It is never printed.\n"
    "\n"
    "Exit status: 0 done; 1 bad usage or a failure (nothing copied).\n";

int runMigrate(const Args& args) {
    const std::string command = "store migrate";
    Options o;
    if (const auto done = parseCommand(args, {{"--from", "--to"}, {}}, command, kHelp, o)) return *done;
    if (!o.positional.empty()) return usageError(command, "unexpected argument " + o.positional[0], kHelp);
    if (!o.hasValue("--from") || !o.hasValue("--to"))
        return usageError(command, "both --from DATA_DIR and --to URL are needed", kHelp);
    const QString from = u8(o.value("--from"));
    if (!QFileInfo(from).isDir()) {
        fail(command, QStringLiteral("the data folder %1 does not exist").arg(from));
        return kExitFailure;
    }
    const data::DataFolder folder(from);
    const QString url = u8(o.value("--to"));
    QString error;
    if (!data::ServerAddress::parse(url, &error)) {
        fail(command, error);
        return kExitFailure;
    }
    const data::Store server(folder, url);
    data::CopyCounts counts;
    const data::Result r =
        data::migrateToServer(folder.path(QString::fromLatin1(data::kMainDatabaseFile)), server, &counts);
    server.closeAll();
    if (!r) {
        fail(command, data::maskPassword(r.error));
        return kExitFailure;
    }
    for (const auto& [table, rows] : counts.rows)
        std::printf("%s\t%lld\n", table.toUtf8().constData(), static_cast<long long>(rows));
    std::fprintf(stderr, "zemtal2-cli store migrate: %lld rows copied into %s and compared with the folder\n",
                 static_cast<long long>(counts.total()),
                 server.describe(data::DbFile::Main).toUtf8().constData());
    return kExitOk;
}

int runCheck(const Args& args) {
    const std::string command = "store check";
    Options o;
    if (const auto done = parseCommand(args, {{"--data-dir"}, {}}, command, kHelp, o)) return *done;
    if (!o.positional.empty()) return usageError(command, "unexpected argument " + o.positional[0], kHelp);
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    std::printf("%s\n", store->describe(data::DbFile::Main).toUtf8().constData());
    store->closeAll();
    return kExitOk;
}

} // namespace

int runStore(const Args& args) {
    if (const auto done = subcommandHelp(args, kHelp)) return *done;
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "migrate") return runMigrate(rest);
    if (args[0] == "check") return runCheck(rest);
    return usageError("store", "unknown subcommand " + args[0], kHelp);
}

} // namespace zemtal::cli
