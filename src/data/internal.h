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
// Another connection holds the lock longer than the busy time-out allowed.
bool isBusy(const QSqlError& error);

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

} // namespace zemtal::data::detail
