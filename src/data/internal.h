#pragma once
// Helpers shared by the data layer's sources (not part of its interface).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/store.h"

namespace zemtal::data::detail {

// The table's name as the file spells it (matched in any case); empty when absent.
QString resolveTable(QSqlDatabase& db, const QString& table, QString* error = nullptr);
// The table's columns in order.
QStringList tableColumns(QSqlDatabase& db, const QString& table, QString* error = nullptr);
// Empty when the open database holds every table and field of the layout (any case);
// otherwise what is wrong, as a phrase ("is not a database (...)", "lacks table B2" ...).
QString layoutProblem(QSqlDatabase& db, DbFile layout);

// Opens the database file read-only on a connection of its own (the store's connections
// are not touched), lets `examine` look at it and closes it again. Returns what examine
// returns; when the file cannot be opened, false with the driver's reason in *openError.
bool probeReadOnly(const QString& path, const std::function<QString(QSqlDatabase&)>& examine,
                   QString* problem, QString* openError);

// Prepares and runs sql with the binds; false with the driver's error in *error.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error);
// Binds and runs an already prepared query again.
bool bindAndExec(QSqlQuery& q, const QVariantList& binds, QString* error);

// Reads a value as text: NULL is the empty text.
inline QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The column name of `field` in columns (matched in any case); empty when absent.
QString matchColumn(const QStringList& columns, const QString& field);

// The database file's path, for messages.
QString filePathOf(const QSqlDatabase& db);

// The database engine's primary result code behind an error (5 busy, 6 locked, 8 read-only,
// 26 not a database ...); 0 when there is none.
int engineCode(const QSqlError& error);
// The server's five-character SQLSTATE behind an error ("23505" ...); empty for a file.
QString sqlState(const QSqlError& error);
// Another connection holds the lock longer than the busy time-out allowed.
bool isBusy(const QSqlError& error);
// A unique index refused the row (two clients under one code).
bool isUniqueViolation(const QSqlError& error);

// --- The main database on a PostgreSQL server ---------------------------------------------
// The connection talks to a server (not a file).
bool isServer(const QSqlDatabase& db);
// The server dropped the connection (it was stopped, restarted or cut off).
bool connectionLost(QSqlDatabase& db);
// Settings of each new server session: how long a writer waits for the write lock.
void prepareServerSession(QSqlDatabase& db, int busyTimeoutMs);
// Takes the database's write lock inside the transaction q's connection has begun: one
// writer at a time, as on a file. Released by commit or rollback.
bool takeWriteLock(QSqlQuery& q);
// The hidden column that keeps insertion order on the server.
inline constexpr char kRowNumberColumn[] = "rowid";

enum class ConnectFailure { Unreachable, Credentials, NoDatabase };
// Why a connection to the server could not be opened.
ConnectFailure connectFailure(const QSqlError& error);

// Creates the main database's tables on the server when missing and adds missing fields
// and indexes, in one transaction under the write lock. False with *problem (a phrase
// after "The database on the server X ...") when the tables are of another kind or
// another version of the program; codes several clients share go to *shared.
// When the tables are made new and seedFile names a main database file, its item texts,
// settings and sort rows (QUS, Theme, sorrrt) are copied in, within the same transaction.
bool prepareServerSchema(QSqlDatabase& db, QStringList* shared, QString* problem,
                         const QString& seedFile = QString());
// Creates the layout's tables (with the hidden row number) on the server; false with *error.
bool createServerTables(QSqlDatabase& db, DbFile file, QString* error);

// Connection name and open options of a connection to path that opens an existing file for
// writing (read-only when the file is write-protected) and never creates one.
QString readWriteUri(const QString& path);
QString connectOptions(int busyTimeoutMs, bool readOnly = false);

// The unique index on IDE.Code (two clients never share a code).
inline constexpr char kUniqueCodeIndex[] = "idx_IDE_Code_unique";
// Adds the unique code index to the main database when it is missing. When clients already
// share a code the index cannot be built: those codes go to *shared (in storage order) and
// the result is still true. False with *error when the database cannot be read or written.
bool ensureUniqueCodes(QSqlDatabase& db, QStringList* shared, QString* error);

// Creates the file's tables (every field TEXT) and the look-up indexes, in db.
bool createSchema(QSqlDatabase& db, DbFile file, QString* error);

// Appends every row of the table (fields of the layout, in storage order) of `from` to the
// same table of `to`, inside whatever transaction the caller holds on `to`. A field the
// source lacks is written empty. *copied: the rows written. False with *error.
bool copyTableRows(QSqlDatabase& from, QSqlDatabase& to, const TableLayout& table, qint64* copied,
                   QString* error);
// Empty when the table holds the same rows (layout's fields, storage order, NULL as empty
// text) in both databases; otherwise the first difference, as a phrase.
QString tableDifference(QSqlDatabase& a, QSqlDatabase& b, const TableLayout& table);

// Opens a database file read-only on a connection of its own for fn, then closes it.
// False with *error when it cannot be opened.
bool withFileReadOnly(const QString& path, const std::function<bool(QSqlDatabase&)>& fn, QString* error);

} // namespace zemtal::data::detail
