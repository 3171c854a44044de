/*
 * Shared helpers for the database layer, serving both local SQLite files (QSQLITE) and a
 * PostgreSQL server (QPSQL); isServer picks the dialect each helper uses. resolveTable,
 * tableColumns and matchColumn find tables and fields by exact name first, then
 * case-insensitively, and layoutProblem, selectList, copyTableRows and tableDifference build on
 * them. The error helpers classify a QSqlError by its SQLSTATE when the server gave one, else by
 * the SQLite result code. Server setup runs in one transaction under an advisory lock:
 * prepareServerSchema runs schemaStep, then may copy item texts from a file. withFileReadOnly and
 * probeReadOnly open a file on a uniquely named connection and remove that connection afterwards.
 */
#include "data/internal.h"

#include "data/serveraddress.h"
#include <QSqlDriver>

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <libpq-fe.h>

namespace zemtal::data::detail {

// Prepares, then binds and executes through bindAndExec; a failed prepare skips execution and
// writes the driver's text to error when error is non-null.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error) {
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return bindAndExec(q, binds, error);
}

// Binds by position, so binds must follow the order of the ? marks in the prepared statement;
// error is only written on failure and only when non-null.
bool bindAndExec(QSqlQuery& q, const QVariantList& binds, QString* error) {
    for (int i = 0; i < binds.size(); ++i) {
        // A null text would be stored as NULL: every field holds text, so it is bound as "".
        const QVariant& v = binds[i];
        // Only a null QString is replaced; an empty but non-null text and values of other types,
        // such as numbers, are bound unchanged.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QStringLiteral(""));
        else
            q.bindValue(i, v);
    }
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
}

// Returns the name the database itself gives the table. Matching ignores case, and the ORDER BY
// puts an exact-case match first, so with tables "ide" and "IDE", asking for "IDE" gives "IDE". An
// empty result with error cleared means no such table; an empty result with error set means the
// lookup failed, and callers tell the two apart that way.
QString resolveTable(QSqlDatabase& db, const QString& table, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The same name is bound twice: once to match and once to rank the exact spelling first; on a
    // server only the current schema is searched.
    const QString sql =
        isServer(db) ? QStringLiteral("SELECT table_name::text FROM information_schema.tables WHERE "
                                      "table_schema = current_schema() AND lower(table_name) = lower(?) "
                                      "ORDER BY table_name::text = ? DESC LIMIT 1")
                     : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name = ? COLLATE NOCASE ORDER BY name = ? DESC LIMIT 1");
    if (!run(q, sql, {table, table}, error)) return {};
    if (q.next()) return q.value(0).toString();
    if (error) error->clear();
    return {};
}

// Returns field names in table order. On a failed query it returns an empty list with error set;
// on success error is left untouched, so callers pass an empty error to tell the cases apart.
QStringList tableColumns(QSqlDatabase& db, const QString& table, QString* error) {
    QStringList cols;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The server query compares table_name exactly, so table must be spelled as resolveTable
    // returned it.
    if (isServer(db)) {
        // The hidden row number is not a field of the record sets.
        if (!run(q,
                 QStringLiteral("SELECT column_name::text FROM information_schema.columns WHERE "
                                "table_schema = current_schema() AND table_name = ? AND column_name <> ? "
                                "ORDER BY ordinal_position"),
                 {table, QString::fromLatin1(kRowNumberColumn)}, error))
            return cols;
        while (q.next()) cols << q.value(0).toString();
        return cols;
    }
    // PRAGMA table_info takes no parameters; the name is quoted as an identifier and
    // comes from sqlite_master, never from user input.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))) {
        if (error) *error = q.lastError().text();
        return cols;
    }
    while (q.next()) cols << q.value(1).toString();
    return cols;
}

// Two passes, so an exact match beats a case-insensitive one: with columns "code" and "Code", the
// field "Code" returns "Code", while "CODE" returns the first case-insensitive hit in column
// order, "code". Empty when nothing matches.
QString matchColumn(const QStringList& columns, const QString& field) {
    for (const QString& c : columns)
        if (c == field) return c;
    for (const QString& c : columns)
        if (c.compare(field, Qt::CaseInsensitive) == 0) return c;
    return {};
}

// Only the low byte is kept, so an extended code reduces to its primary code: 275 & 0xff = 19. A
// native code that is not a number, such as an SQLSTATE like "55P03", gives 0, which none of the
// codes tested below match.
int engineCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

// Returns the server's SQLSTATE, or empty for a file's error. "2067" fails the length test,
// "55P03" is not all digits and is returned, and "23505" is all digits but not below 10000, so it
// is returned too.
QString sqlState(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code.size() != 5) return {};
    bool digits = false;
    code.toInt(&digits);
    // A file's result codes are numbers below 10000; an SQLSTATE has five characters.
    return digits && code.toInt() < 10000 ? QString() : code;
}

// The server ends a lock wait that outlasts lock_timeout (set in prepareServerSession) with 55P03,
// so a lock wait that ran out counts as busy on either side.
bool isBusy(const QSqlError& error) {
    if (const QString state = sqlState(error); !state.isEmpty())
        return state == QLatin1String("55P03"); // lock_not_available
    const int code = engineCode(error);
    return code == 5 || code == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

// Same dispatch as isBusy; on a file, 19 is the primary code shared by every kind of constraint
// failure, not only duplicate keys.
bool isUniqueViolation(const QSqlError& error) {
    if (const QString state = sqlState(error); !state.isEmpty()) return state == QLatin1String("23505");
    return engineCode(error) == 19; // SQLITE_CONSTRAINT
}

// Every file/server branch in this code goes by this driver name test.
bool isServer(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// Looks at libpq's connection under the Qt driver. When the handle is not a PostgreSQL connection,
// as for a file, the answer is false; either spelling of the handle's type name is accepted.
bool connectionLost(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(v.data());
    if (!conn) return false;
    // Reads what the server sent since the last statement without waiting: a server that
    // stopped has closed the connection, which marks it bad.
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_BAD;
}

// Statement results are not checked. lock_timeout is in milliseconds and is at least 1, because 0
// turns the timeout off in PostgreSQL, so a busyTimeoutMs of 0 becomes 1 ms. client_min_messages =
// warning keeps notices, such as those from CREATE ... IF NOT EXISTS, from reaching the client.
void prepareServerSession(QSqlDatabase& db, int busyTimeoutMs) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, busyTimeoutMs)));
    q.exec(QStringLiteral("SET client_min_messages = warning"));
}

namespace {
// The number of the database's write lock (any number only this program uses).
constexpr qint64 kWriteLockKey = 0x5A454D54414C32; // "ZEMTAL2"
} // namespace

// A transaction-scoped advisory lock: it is held until COMMIT or ROLLBACK, so q's connection must
// already be inside a transaction, as prepareServerSchema arranges with BEGIN. Another session
// asking for the same key waits, within its lock_timeout.
bool takeWriteLock(QSqlQuery& q) {
    return q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey));
}

// The SQLSTATE is tested first, then the message text for errors that carry no state. Credentials
// are tested before a missing database, and anything not recognised counts as Unreachable.
ConnectFailure connectFailure(const QSqlError& error) {
    const QString t = error.text();
    const QString state = sqlState(error);
    if (state == QLatin1String("28P01") || state == QLatin1String("28000") ||
        t.contains(QLatin1String("password authentication failed")) ||
        t.contains(QLatin1String("no password supplied")) ||
        t.contains(QLatin1String("authentication failed")) || t.contains(QLatin1String("role \"")))
        return ConnectFailure::Credentials;
    if (state == QLatin1String("3D000") ||
        (t.contains(QLatin1String("database \"")) && t.contains(QLatin1String("does not exist"))))
        return ConnectFailure::NoDatabase;
    return ConnectFailure::Unreachable;
}

QString readWriteUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

// E.g. (5000, true) gives "QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY".
QString connectOptions(int busyTimeoutMs, bool readOnly) {
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return options;
}

// Returns empty when the database fits the layout, else a phrase meant to follow the file's name,
// such as "lacks the table X"; the first problem found ends the check. A trivial query runs first,
// so a file that is not a database, is locked or holds a cut-short write fails before any table
// lookup. Then, for each table: it exists in any case spelling, every field exists, and rowid can
// be selected.
QString layoutProblem(QSqlDatabase& db, DbFile layout) {
    QSqlQuery probe(db);
    if (!probe.exec(isServer(db) ? QStringLiteral("SELECT 1")
                                 : QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError e = probe.lastError();
        if (isBusy(e))
            return QStringLiteral("is busy: another program is writing to it; try again in a moment (%1)")
                .arg(e.text());
        if (engineCode(e) == 8) // SQLITE_READONLY: a hot journal that cannot be rolled back
            return QStringLiteral("holds a write that was cut short and cannot be rolled back because the "
                                  "file or its folder is write-protected (%1)")
                .arg(e.text());
        return QStringLiteral("is not a database of this program (%1)").arg(e.text());
    }
    // Releases the probe's read before the lookups below run on the same connection.
    probe.finish();
    for (const TableLayout& t : layoutOf(layout)) {
        QString error;
        const QString name = resolveTable(db, t.name, &error);
        // resolveTable clears error when the table is merely absent, so a non-empty error means
        // the lookup itself failed.
        if (!error.isEmpty()) return QStringLiteral("cannot be read (%1)").arg(error);
        if (name.isEmpty()) return QStringLiteral("lacks the table %1").arg(t.name);
        const QStringList cols = tableColumns(db, name, &error);
        if (!error.isEmpty()) return QStringLiteral("cannot be read (%1)").arg(error);
        QStringList missing;
        for (const QString& f : t.fields)
            if (matchColumn(cols, f).isEmpty()) missing << f;
        // One missing field "A" gives "lacks the field A in the table T"; two give "lacks the
        // fields A, B in the table T".
        if (!missing.isEmpty())
            return QStringLiteral("lacks the field%1 %2 in the table %3")
                .arg(missing.size() > 1 ? QStringLiteral("s") : QString(), missing.join(QStringLiteral(", ")),
                     t.name);
        // The copy and comparison queries below order by rowid, so a table that cannot select it
        // is refused; LIMIT 0 reads no row.
        QSqlQuery rowid(db);
        if (!rowid.exec(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoteIdentifier(name))))
            return QStringLiteral("has a table %1 without row numbers").arg(t.name);
    }
    return {};
}

QString filePathOf(const QSqlDatabase& db) {
    if (isServer(db)) {
        ServerAddress a;
        a.host = db.hostName();
        a.port = db.port() > 0 ? db.port() : 5432;
        a.database = db.databaseName();
        a.user = db.userName();
        return a.display();
    }
    const QString name = db.databaseName();
    if (!name.startsWith(QLatin1String("file:"))) return QDir::toNativeSeparators(name);
    QUrl url(name);
    url.setQuery(QString());
    return QDir::toNativeSeparators(url.toLocalFile());
}

// Works on a file only, since it queries sqlite_master; error and shared are dereferenced and must
// be non-null. Returns true when the unique code index exists or is made, when IDE or its Code
// field is absent, or when the file is write-protected. When codes are already shared, the index
// is not made; each shared code is appended once to shared, and the result is still true.
bool ensureUniqueCodes(QSqlDatabase& db, QStringList* shared, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
             {QString::fromLatin1(kUniqueCodeIndex)}, error))
        return false;
    if (q.next()) return true;
    q.finish();
    const QString table = resolveTable(db, QStringLiteral("IDE"), error);
    // A missing table leaves error empty, which makes this true; a failed lookup makes it false.
    if (table.isEmpty()) return error->isEmpty();
    const QString code = matchColumn(tableColumns(db, table, error), QStringLiteral("Code"));
    if (code.isEmpty()) return error->isEmpty();
    if (q.exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                   .arg(quoteIdentifier(QString::fromLatin1(kUniqueCodeIndex)), quoteIdentifier(table),
                        quoteIdentifier(code))))
        return true;
    const QSqlError failed = q.lastError();
    // A write-protected file is used as it is (registration cannot write to it either).
    if (engineCode(failed) == 8) return true; // SQLITE_READONLY
    if (engineCode(failed) != 19) {           // SQLITE_CONSTRAINT: codes already shared
        *error = failed.text();
        return false;
    }
    // The failed statement's state is cleared before q is reused for the duplicate search.
    q.finish();
    // Each shared code is listed once, by its first row: codes A, B, A, C, B in rowid order give
    // A, then B.
    if (!run(q,
             QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY MIN(rowid)")
                 .arg(quoteIdentifier(code), quoteIdentifier(table)),
             {}, error))
        return false;
    while (q.next()) shared->append(text(q.value(0)));
    return true;
}

namespace {
// Look-up fields by file and table; field names are spelled as in the layout, and other files and
// tables get none.
QStringList indexedFields(DbFile file, const QString& table) {
    if (file == DbFile::Main) {
        if (table == QLatin1String("IDE")) return {"Code", "Group", "FName", "LName"};
        if (table == QLatin1String("Answer") || table == QLatin1String("B2")) return {"Code"};
        if (table == QLatin1String("QUS")) return {"ID"};
    }
    if (file == DbFile::Interpretation && table == QLatin1String("Taff")) return {"code"};
    return {};
}
} // namespace

// Makes every table of the layout with each field as TEXT, plus the look-up indexes. IF NOT EXISTS
// lets it run on a file that already has some of them, but a table that exists with fewer fields
// is not given the others. It stops at the first failure; statements already run are not undone
// here.
bool createSchema(QSqlDatabase& db, DbFile file, QString* error) {
    QSqlQuery q(db);
    for (const TableLayout& t : layoutOf(file)) {
        QStringList cols;
        for (const QString& f : t.fields) cols << quoteIdentifier(f) + QStringLiteral(" TEXT");
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                        .arg(quoteIdentifier(t.name), cols.join(QStringLiteral(", "))))) {
            if (error) *error = q.lastError().text();
            return false;
        }
        for (const QString& f : indexedFields(file, t.name)) {
            // A client code is unique; the other look-up fields are not.
            const bool unique =
                file == DbFile::Main && t.name == QLatin1String("IDE") && f == QLatin1String("Code");
            // Look-up indexes are named like idx_IDE_Group; the unique one takes kUniqueCodeIndex,
            // the name ensureUniqueCodes looks for. The multi-argument arg fills %1 to %4 in
            // order, wherever they stand in the text.
            const QString index =
                unique ? QString::fromLatin1(kUniqueCodeIndex) : QStringLiteral("idx_%1_%2").arg(t.name, f);
            if (!q.exec(QStringLiteral("CREATE %4INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(quoteIdentifier(index), quoteIdentifier(t.name), quoteIdentifier(f),
                                 unique ? QStringLiteral("UNIQUE ") : QString()))) {
                if (error) *error = q.lastError().text();
                return false;
            }
        }
    }
    return true;
}

// Makes only the layout tables that resolveTable does not find; existing tables are left as they
// are, and schemaStep adds any fields they lack. Each new table starts with the hidden row number
// as a bigserial primary key, which tableColumns leaves out.
bool createServerTables(QSqlDatabase& db, DbFile file, QString* error) {
    QSqlQuery q(db);
    for (const TableLayout& t : layoutOf(file)) {
        QString e;
        const QString existing = resolveTable(db, t.name, &e);
        if (!e.isEmpty()) {
            if (error) *error = e;
            return false;
        }
        if (existing.isEmpty()) {
            // Text compared and sorted by code point ("C"), as the files compare it.
            QStringList cols{QString::fromLatin1(kRowNumberColumn) +
                             QStringLiteral(" bigserial PRIMARY KEY")};
            for (const QString& f : t.fields)
                cols << quoteIdentifier(f) + QStringLiteral(" TEXT COLLATE \"C\"");
            if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(quoteIdentifier(t.name), cols.join(QStringLiteral(", "))))) {
                if (error) *error = q.lastError().text();
                return false;
            }
            continue;
        }
    }
    return true;
}

namespace {
// The version of the server's tables this program writes and reads.
constexpr int kServerSchemaVersion = 1;

// Runs sql inside a savepoint: a failure leaves the transaction usable. The error on failure.
bool tryStatement(QSqlDatabase& db, const QString& sql, QSqlError* failed) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SAVEPOINT try_statement"));
    if (q.exec(sql)) {
        q.exec(QStringLiteral("RELEASE SAVEPOINT try_statement"));
        return true;
    }
    *failed = q.lastError();
    // In PostgreSQL a failed statement aborts the whole transaction; rolling back to the savepoint
    // undoes only that statement, so the caller's transaction can go on.
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT try_statement"));
    return false;
}

// Runs inside the caller's transaction and leaves the rollback to it. In order, it makes the
// version table, refuses a newer version, refuses tables of the same names that lack the row
// number column, makes missing tables, adds missing fields and look-up indexes, then the unique
// code index, and records the version on first setup. Each failure sets problem to a phrase meant
// to follow the server's name.
bool schemaStep(QSqlDatabase& db, QStringList* shared, QString* problem) {
    QSqlQuery q(db);
    auto failed = [&](const QString& what, const QSqlError& e) {
        *problem = QStringLiteral("cannot be prepared: %1 (%2)").arg(what, e.text());
        return false;
    };
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS zemtal2_schema (version integer NOT NULL)")))
        return failed(QStringLiteral("the version table"), q.lastError());
    if (!q.exec(QStringLiteral("SELECT max(version) FROM zemtal2_schema")) || !q.next())
        return failed(QStringLiteral("the version table"), q.lastError());
    const QVariant version = q.value(0);
    q.finish();
    // A null maximum means an empty version table, that is, never set up. A stored version of 2 is
    // refused; 1 or none goes on.
    if (!version.isNull() && version.toInt() > kServerSchemaVersion) {
        *problem = QStringLiteral("was set up by a newer version of this program (tables of version %1; this "
                                  "program knows version %2)")
                       .arg(version.toInt())
                       .arg(kServerSchemaVersion);
        return false;
    }
    QString e;
    // Tables of another program under our names: the hidden row number shows whose they are.
    for (const TableLayout& t : layoutOf(DbFile::Main)) {
        const QString name = resolveTable(db, t.name, &e);
        // Tables not yet present are skipped; createServerTables makes them next.
        if (name.isEmpty()) continue;
        QSqlQuery c(db);
        if (!run(c,
                 QStringLiteral(
                     "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                     "AND table_name = ? AND column_name = ?"),
                 {name, QString::fromLatin1(kRowNumberColumn)}, &e))
            return failed(t.name, c.lastError());
        if (!c.next()) {
            *problem =
                QStringLiteral("holds a table %1 that this program did not make (it has no column %2); "
                               "it is not the database of this program")
                    .arg(name, QString::fromLatin1(kRowNumberColumn));
            return false;
        }
    }
    if (!createServerTables(db, DbFile::Main, &e)) {
        *problem = QStringLiteral("cannot be prepared (%1)").arg(e);
        return false;
    }
    // Fields an older version lacks are added.
    for (const TableLayout& t : layoutOf(DbFile::Main)) {
        // After createServerTables, every layout table exists, so each name resolves here.
        const QString name = resolveTable(db, t.name, &e);
        const QStringList cols = tableColumns(db, name, &e);
        for (const QString& f : t.fields) {
            if (!matchColumn(cols, f).isEmpty()) continue;
            if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT COLLATE \"C\"")
                            .arg(quoteIdentifier(name), quoteIdentifier(f))))
                return failed(QStringLiteral("the field %1 of %2").arg(f, name), q.lastError());
        }
        // The same look-up indexes indexedFields gives for the main file, except IDE's Code, which
        // gets the unique index below.
        const QStringList lookups =
            t.name == QLatin1String("IDE")
                ? QStringList{"Group", "FName", "LName"}
                : (t.name == QLatin1String("QUS")                                       ? QStringList{"ID"}
                   : t.name == QLatin1String("Answer") || t.name == QLatin1String("B2") ? QStringList{"Code"}
                                                                                        : QStringList{});
        for (const QString& f : lookups)
            if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(quoteIdentifier(QStringLiteral("idx_%1_%2").arg(t.name, f)),
                                 quoteIdentifier(name), quoteIdentifier(f))))
                return failed(QStringLiteral("an index of %1").arg(name), q.lastError());
    }
    // Two clients never share a code; codes already shared are reported instead.
    QSqlError refused;
    // A refusal caused by codes that are already shared leaves the transaction usable, and those
    // codes are listed instead; any other refusal fails the setup.
    if (!tryStatement(db,
                      QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON \"IDE\" (\"Code\")")
                          .arg(quoteIdentifier(QString::fromLatin1(kUniqueCodeIndex))),
                      &refused)) {
        if (!isUniqueViolation(refused)) return failed(QStringLiteral("the unique code index"), refused);
        QSqlQuery d(db);
        if (!run(d,
                 QStringLiteral("SELECT \"Code\" FROM \"IDE\" GROUP BY \"Code\" HAVING COUNT(*) > 1 "
                                "ORDER BY MIN(rowid)"),
                 {}, &e))
            return failed(QStringLiteral("the shared codes"), d.lastError());
        while (d.next()) shared->append(text(d.value(0)));
    }
    // The version row is written only when none existed, so later runs add no second row.
    if (version.isNull() &&
        !q.exec(QStringLiteral("INSERT INTO zemtal2_schema (version) VALUES (%1)").arg(kServerSchemaVersion)))
        return failed(QStringLiteral("the version table"), q.lastError());
    return true;
}
} // namespace

// The whole setup runs in one transaction under the write lock, so two programs preparing the same
// server take turns, and any failure rolls everything back. shared is written only on success.
// Item texts are copied from seedFile only when IDE did not exist before, and only when a seedFile
// is given and exists.
bool prepareServerSchema(QSqlDatabase& db, QStringList* shared, QString* problem, const QString& seedFile) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN")) || !takeWriteLock(q)) {
        *problem = QStringLiteral("cannot be prepared (%1)").arg(q.lastError().text());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    QStringList found;
    QString e;
    // Measured before schemaStep, which makes IDE; fresh is true only when the lookup succeeded
    // and found no table, so a failed lookup counts as not fresh.
    const bool fresh = resolveTable(db, QStringLiteral("IDE"), &e).isEmpty() && e.isEmpty();
    if (!schemaStep(db, &found, problem)) {
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (fresh && !seedFile.isEmpty() && QFileInfo::exists(seedFile)) {
        const bool seeded = withFileReadOnly(
            seedFile,
            [&](QSqlDatabase& file) {
                // tableLayout's result is dereferenced, so each of these names must be a table of
                // the main layout; the rows are appended to the empty tables schemaStep just made.
                for (const char* table : {"QUS", "Theme", "sorrrt"}) {
                    qint64 copied = 0;
                    if (!copyTableRows(file, db, *tableLayout(DbFile::Main, QString::fromLatin1(table)),
                                       &copied, &e))
                        return false;
                }
                return true;
            },
            &e);
        if (!seeded) {
            *problem = QStringLiteral("cannot be given the item texts of %1 (%2)")
                           .arg(QDir::toNativeSeparators(seedFile), e);
            q.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        *problem = QStringLiteral("cannot be prepared (%1)").arg(q.lastError().text());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (shared) *shared = found;
    return true;
}

// A new UUID gives each call its own connection name, so calls can overlap or nest. The inner
// block destroys the QSqlDatabase handle before removeDatabase, which needs the connection unused.
// Returns fn's result, or false with error set when the file cannot be opened; the path is a plain
// file name, not a URI.
bool withFileReadOnly(const QString& path, const std::function<bool(QSqlDatabase&)>& fn, QString* error) {
    const QString name = QStringLiteral("zemtal2-read:") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            ok = fn(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

namespace {
// The select list of the layout's fields as `db`'s table spells them ('' for a missing one),
// and the table's name there; false with *error when the table is missing.
bool selectList(QSqlDatabase& db, const TableLayout& table, QString* name, QStringList* cols,
                QString* error) {
    *name = resolveTable(db, table.name, error);
    // resolveTable leaves error empty for a missing table, so the message is made here; a failed
    // lookup keeps its own text.
    if (name->isEmpty()) {
        if (error->isEmpty()) *error = QStringLiteral("there is no table %1").arg(table.name);
        return false;
    }
    const QStringList have = tableColumns(db, *name, error);
    // A table whose fields cannot be listed fails here, with error set when the lookup failed.
    if (have.isEmpty()) return false;
    for (const QString& f : table.fields) {
        const QString c = matchColumn(have, f);
        // E.g. layout fields (Code, Note) against a table that has only "code" give
        // COALESCE(<quoted code>, '') and '', so each row yields one non-NULL text per layout
        // field.
        cols->append(c.isEmpty() ? QStringLiteral("''")
                                 : QStringLiteral("COALESCE(%1, '')").arg(quoteIdentifier(c)));
    }
    return true;
}
} // namespace

// Reads every row of table from `from` in rowid order and appends its layout fields to the
// existing table in `to`; rows already there are kept. *copied is added to, not reset. It stops at
// the first error, and batches already written stay unless the caller's transaction is rolled
// back.
bool copyTableRows(QSqlDatabase& from, QSqlDatabase& to, const TableLayout& table, qint64* copied,
                   QString* error) {
    QString source;
    QStringList cols;
    if (!selectList(from, table, &source, &cols, error)) return false;
    QString target = resolveTable(to, table.name, error);
    if (target.isEmpty()) {
        if (error->isEmpty()) *error = QStringLiteral("there is no table %1 to copy into").arg(table.name);
        return false;
    }
    QSqlQuery read(from);
    read.setForwardOnly(true);
    if (!run(read,
             QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                 .arg(cols.join(QStringLiteral(", ")), quoteIdentifier(source)),
             {}, error))
        return false;
    QStringList names;
    for (const QString& f : table.fields) names << quoteIdentifier(f);
    const int width = int(table.fields.size());
    // Several rows a statement: fewer round trips to a server. Storage order is kept.
    constexpr int kRowsPerStatement = 50;
    QVariantList batch;
    int rowsInBatch = 0;
    QSqlQuery write(to);
    // Builds one "(?, ?)" group per buffered row, width marks each, then sends the buffered values
    // in that order. After the loop it writes what is left: 120 rows go as 50, 50 and 20.
    const auto flush = [&]() {
        if (rowsInBatch == 0) return true;
        QStringList marks(width, QStringLiteral("?"));
        const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList rows(rowsInBatch, row);
        if (!run(write,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(quoteIdentifier(target), names.join(QStringLiteral(", ")),
                          rows.join(QStringLiteral(", "))),
                 batch, error))
            return false;
        *copied += rowsInBatch;
        batch.clear();
        rowsInBatch = 0;
        return true;
    };
    while (read.next()) {
        for (int i = 0; i < width; ++i) batch << text(read.value(i));
        if (++rowsInBatch == kRowsPerStatement && !flush()) return false;
    }
    // next() also returns false on a read error, so the end of the rows is told from a failure
    // here.
    if (read.lastError().isValid()) {
        *error = read.lastError().text();
        return false;
    }
    return flush();
}

// Compares the two databases' copies of table row by row in rowid order, over the layout's fields
// only, with absent fields and NULLs read as ''. It returns empty when they are equal, else a
// sentence naming the first difference.
QString tableDifference(QSqlDatabase& a, QSqlDatabase& b, const TableLayout& table) {
    QString nameA, nameB, e;
    QStringList colsA, colsB;
    if (!selectList(a, table, &nameA, &colsA, &e) || !selectList(b, table, &nameB, &colsB, &e))
        return QStringLiteral("the table %1 cannot be read (%2)").arg(table.name, e);
    QSqlQuery qa(a), qb(b);
    qa.setForwardOnly(true);
    qb.setForwardOnly(true);
    if (!run(qa,
             QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                 .arg(colsA.join(QStringLiteral(", ")), quoteIdentifier(nameA)),
             {}, &e) ||
        !run(qb,
             QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                 .arg(colsB.join(QStringLiteral(", ")), quoteIdentifier(nameB)),
             {}, &e))
        return QStringLiteral("the table %1 cannot be read (%2)").arg(table.name, e);
    qint64 row = 0;
    for (;;) {
        const bool moreA = qa.next(), moreB = qb.next();
        if (!moreA && !moreB) return {};
        ++row;
        // Row counts are finished when one side runs out. With 3 rows in a and 5 in b, at row 4
        // moreA is false, so countA = 3 and countB = 4, and b's remaining row brings countB to 5.
        if (moreA != moreB) {
            qint64 countA = row - (moreA ? 0 : 1), countB = row - (moreB ? 0 : 1);
            while (qa.next()) ++countA;
            while (qb.next()) ++countB;
            return QStringLiteral("the table %1 holds %2 rows in one and %3 in the other")
                .arg(table.name)
                .arg(countA)
                .arg(countB);
        }
        // Fields are compared in layout order and the first unequal one is named; rows are counted
        // from 1.
        for (int i = 0; i < table.fields.size(); ++i)
            if (text(qa.value(i)) != text(qb.value(i)))
                return QStringLiteral("row %1 of the table %2 differs in the field %3")
                    .arg(row)
                    .arg(table.name, table.fields[i]);
    }
}

// Opens like withFileReadOnly, but examine's returned text is stored in problem, even when empty.
// The return value says only whether the file opened; when it did not, openError holds the reason
// and problem is not touched.
bool probeReadOnly(const QString& path, const std::function<QString(QSqlDatabase&)>& examine,
                   QString* problem, QString* openError) {
    const QString name = QStringLiteral("zemtal2-probe:") + QUuid::createUuid().toString(QUuid::Id128);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *openError = db.lastError().text();
        } else {
            opened = true;
            *problem = examine(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace zemtal::data::detail
