#pragma once
// Whole-file operations for backup, restore and answer-file import: checking that a file
// is a database of the expected layout, replacing a live database file atomically, and
// copying an open database consistently.
#include <QList>
#include <QString>
#include <QStringList>

#include "data/result.h"
#include "data/store.h"

namespace zemtal::data {

// Suffix of the copy kept of a replaced file: NAME.previous.
inline constexpr char kPreviousSuffix[] = ".previous";

// The file is an SQLite database (opened read-only, integrity checked) that holds every
// table and field of the layout of `layout` (DbFile::Exchange: the answer-file layout;
// DbFile::Main: the main database). On failure, error says why, in a sentence naming
// the file. Never writes to the file.
Result checkDatabaseFile(const QString& path, DbFile layout);

// Replaces the live database file `file` of the store with a copy of `source`:
// 1. source must pass checkDatabaseFile for `file`'s layout, else nothing changes;
// 2. it is copied to a temporary file beside the live one, flushed and checked again;
// 3. the store's connection to the file is closed; the live file is copied to
//    NAME.previous (replacing the older one) and the temporary file renamed over it.
// At no moment is the live file missing or half-written.
Result replaceDatabaseFile(const Store& store, DbFile file, const QString& source);

// Writes a consistent copy of the open database `file` to `target` (replacing it): a
// snapshot through the database engine into a temporary file beside target, checked,
// then renamed to target. A failure leaves target as it was.
Result copyDatabaseFile(const Store& store, DbFile file, const QString& target);

// One row to write into a new database file: the values of the named fields (the other
// fields of the table stay empty).
struct TableRow {
    QString table;
    QStringList fields;
    QStringList values;
};

// Writes a new database file with every table and field of `layout` and the given rows, to
// `target` (replacing it): written into a temporary file beside target, flushed, checked with
// checkDatabaseFile and only then renamed. A failure leaves target as it was.
Result writeDatabaseFile(const QString& target, DbFile layout, const QList<TableRow>& rows);

} // namespace zemtal::data
