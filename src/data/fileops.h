#pragma once
// Whole-file operations for backup, restore and answer-file import: checking that a file
// is a database of the expected layout, replacing a live database file atomically, and
// copying an open database consistently.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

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
// On a server: after the same check, every table's rows are replaced by the file's in one
// write transaction, compared with the file before the commit; a failure changes nothing.
Result replaceDatabaseFile(const Store& store, DbFile file, const QString& source);

// Writes a consistent copy of the open database `file` to `target` (replacing it): a
// snapshot through the database engine into a temporary file beside target, checked,
// then renamed to target. A failure leaves target as it was.
// On a server: the same kind of file (an SQLite database with every table of the layout),
// filled from one snapshot of the server's tables in storage order.
Result copyDatabaseFile(const Store& store, DbFile file, const QString& target);

// What a copy between a folder's main database file and a server moved: rows per table.
struct CopyCounts {
    QList<std::pair<QString, qint64>> rows; // table, rows copied (layout order)
    qint64 total() const {
        qint64 n = 0;
        for (const auto& r : rows) n += r.second;
        return n;
    }
};

// Copies the main database file of the data folder `from` into the server of `server`
// (a store on a server) in one write transaction: the server's tables are made when
// missing; the server must hold no client yet (its item texts, settings and sort rows are
// replaced by the folder's); every table is then compared with the file, row by row, before
// the commit. A failure or difference changes nothing on the server.
Result migrateToServer(const QString& mainFile, const Store& server, CopyCounts* counts = nullptr);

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
