#pragma once
// The five database files (SQLite, every field TEXT) and the connections to them.
//
// The main database may instead live on a PostgreSQL server that the workstations of a
// clinic share (see serveraddress.h): same tables and fields (every field TEXT, compared
// and sorted by code point as in the files), the same statements, the same transactions.
// Each of its tables carries a hidden column "rowid" (bigserial) that keeps insertion
// order as the files' row numbers do; record sets never show it. A write transaction takes
// the database's one write lock (an advisory lock), so writers queue exactly as they do on
// a file. The other four files stay in the data folder of each workstation.
//
// Each thread holds one shared connection per file; every record set and every client
// operation of that thread goes through it, so windows never lock each other out and each
// sees the others' commits at once. Connections wait up to five seconds for another
// process (the CLI beside the running application) instead of failing.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/datafolder.h"
#include "data/result.h"
#include "data/serveraddress.h"
#include <optional>

namespace zemtal::data {

enum class DbFile {
    Main,           // DBZEMTAL2.mdb: IDE, Answer, B2, QUS, Theme, sorrrt
    Settings,       // zemdd.adz: Theme
    Auxiliary,      // dasm.skn: Test
    Interpretation, // Them.skn: Taff
    Exchange,       // Logo.skn: Answer, B2
};
inline constexpr DbFile kAllDbFiles[] = {DbFile::Main, DbFile::Settings, DbFile::Auxiliary,
                                         DbFile::Interpretation, DbFile::Exchange};

// The file's name in the data folder ("DBZEMTAL2.mdb" ...).
QString fileName(DbFile file);

struct TableLayout {
    QString name;       // exact spelling: "IDE", "Answer", "B2", "QUS", "Theme", ...
    QStringList fields; // in column order
};

// Every table and field of a file.
const QList<TableLayout>& layoutOf(DbFile file);
// The layout of one table of a file, or nullptr (the table name matches in any case).
const TableLayout* tableLayout(DbFile file, const QString& table);

// Item n (1..175): table "Answer" (n <= 100) or "B2", field named by the digits of n.
QString itemTable(int n);
QString itemField(int n);
inline constexpr int kItemCount = 175;
inline constexpr int kFirstB2Item = 101;

// The store must outlive the record sets and client objects made on it.
class Store {
public:
    // The store the data folder's zemtal2.ini names: the server of its database URL, or
    // (no URL) the files in the folder.
    explicit Store(const DataFolder& folder);
    // The store of databaseUrl (empty: the files in the folder), whatever zemtal2.ini says.
    Store(const DataFolder& folder, const QString& databaseUrl);

    const DataFolder& folder() const { return folder_; }
    QString filePath(DbFile file) const;

    // The server that holds the main database; nullopt when it is a file in the folder.
    const std::optional<ServerAddress>& server() const { return server_; }
    bool onServer(DbFile file) const { return server_.has_value() && file == DbFile::Main; }
    // The database's place for messages: the file's path, or the server's address
    // without the password.
    QString describe(DbFile file) const;

    // This thread's shared connection to the file, opened on first use. A missing file
    // is not created (seedDataFolder creates the files): the connection is then not open.
    // Check isOpen() on the result; lastError() tells why when it is not.
    QSqlDatabase database(DbFile file) const;

    // Closes this thread's connection to the file (before the file is replaced).
    // Record sets reopen it on their next operation.
    void close(DbFile file) const;
    void closeAll() const;

    // Start-up check of the files that exist: for each that cannot be opened, is not a
    // database, or lacks a table or field, one message naming the file and the reason.
    // A file is opened for writing when it can be, so that the database engine rolls back
    // a write that was cut short (a killed process leaves its journal beside the file);
    // the journal is never removed by hand. A file another program keeps locked for longer
    // than the busy time-out is reported as busy, not as a foreign file. On the main
    // database the index that keeps client codes unique is added when missing; clients
    // that already share a code are listed in *notices (the file is still usable).
    // Nothing else is written, created or repaired.
    //
    // On a server: connects, creates the tables on first use and adds missing fields, all
    // in one transaction, and checks the layout; a server that cannot be reached, refuses
    // the user or password, or holds tables of another kind is reported naming the server
    // (never the password).
    QStringList checkFiles(QStringList* notices = nullptr) const;

    // How long a connection waits for another program's lock before giving up (ms).
    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }
    int busyTimeout() const { return busyTimeoutMs_; }

private:
    QSqlDatabase serverDatabase() const;
    QString checkServer(QStringList* shared) const;

    DataFolder folder_;
    int busyTimeoutMs_ = 5000;
    std::optional<ServerAddress> server_;
    QString addressProblem_; // a database URL that could not be read
};

// Runs fn inside one write transaction on db (on a file BEGIN IMMEDIATE ... COMMIT; on a
// server BEGIN, the write lock ... COMMIT). fn returns a Result;
// on failure (or a failed commit) everything is rolled back and the failure returned.
template <typename Fn>
Result inTransaction(QSqlDatabase db, const QString& what, Fn&& fn);

// Low-level helpers used by the data layer (exposed for the application's own queries).
Result beginTransaction(QSqlDatabase& db, const QString& what);
// A read transaction that holds the database's shared lock: until it ends (rollback), no
// connection can commit a write, so the file's bytes stay as they are (a byte copy). On a
// server: a read-only snapshot that sees no commit made after it began.
Result beginReadTransaction(QSqlDatabase& db, const QString& what);
Result commitTransaction(QSqlDatabase& db, const QString& what);
void rollbackTransaction(QSqlDatabase& db);

// Quotes an identifier for SQL ("Group" -> "\"Group\""). Identifiers come from the
// layouts above, never from user input.
QString quoteIdentifier(const QString& name);

template <typename Fn>
Result inTransaction(QSqlDatabase db, const QString& what, Fn&& fn) {
    if (Result begun = beginTransaction(db, what); !begun) return begun;
    Result r = fn();
    if (!r) {
        rollbackTransaction(db);
        return r;
    }
    return commitTransaction(db, what);
}

} // namespace zemtal::data
