#pragma once
// Helpers shared by the data layer's sources (not part of its interface).
#include <QSqlDatabase>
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

// Reads a value as text: NULL is the empty text.
inline QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The column name of `field` in columns (matched in any case); empty when absent.
QString matchColumn(const QStringList& columns, const QString& field);

// The database file's path, for messages.
QString filePathOf(const QSqlDatabase& db);

// Creates the file's tables (every field TEXT) and the look-up indexes, in db.
bool createSchema(QSqlDatabase& db, DbFile file, QString* error);

} // namespace zemtal::data::detail
