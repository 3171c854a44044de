/*
 * Checks, copies and replaces the program's SQLite database files, and loads a main file's tables
 * into a database server. checkDatabaseFile is the gate used before and after every copy: it
 * checks the header bytes, then runs quick_check, then checks the table layout. copyDatabaseFile
 * writes a snapshot, by VACUUM INTO for a file or by copying rows inside one server read
 * transaction through writeNewFile. replaceDatabaseFile either reloads the server through
 * loadFileIntoServer or copies pages into the live file under an exclusive lock, after keeping
 * NAME.previous. Each new file is created private under a temporary name beside its target, then
 * flushed, checked and renamed; on failure the temporary is removed.
 */
#include "data/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "data/internal.h"
#include "data/privatefile.h"

namespace zemtal::data {

namespace {

// Used only in messages, so that paths show the platform's separators.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Built from UTF-16 so that names with non-ASCII characters reach std::filesystem without a
// narrow-string conversion.
std::filesystem::path fsPath(const QString& p) {
    return std::filesystem::path(p.toStdU16String());
}

// Replaces an existing target. The error_code form reports a failure as text in error rather than
// throwing an exception.
bool renameOver(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

// Streams in 64 KiB blocks. A 100 KiB file takes a 64 KiB read, then a 36 KiB read, and a third
// read returning 0 ends the loop. On failure the partly written target stays on disk; each caller
// removes it.
bool copyBytes(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(native(from), in.errorString());
        return false;
    }
    // Database copies hold client records: created private (the target is a fresh name).
    QFile out;
    if (!createNewFile(out, to, FileAccess::Private, error)) return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A negative count is a read error; only 0 means the end of the file.
        if (n < 0) {
            *error = QStringLiteral("%1 cannot be read: %2").arg(native(from), in.errorString());
            return false;
        }
        if (n == 0) break;
        // A short write counts as a failure, just like an error.
        if (out.write(buffer, n) != n) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(native(to), out.errorString());
            return false;
        }
    }
    // Flushing before close makes a buffered write error appear here rather than being lost. The
    // sync that follows puts the bytes on disk before any rename depends on them.
    if (!out.flush()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(native(to), out.errorString());
        return false;
    }
    out.close();
    if (!syncToDisk(to)) {
        *error = QStringLiteral("%1 cannot be flushed to disk").arg(native(to));
        return false;
    }
    return true;
}

// The temporary sits in the same folder as the path, so the later rename stays on one file system.
QString tempBeside(const QString& path, const char* tag) {
    return temporaryPathBeside(path, tag);
}

// Completes the messages of checkDatabaseFile, for example "The file X is not a main database of
// this program: it is damaged (...)".
QString layoutName(DbFile layout) {
    switch (layout) {
    case DbFile::Main:
        return QStringLiteral("a main database of this program");
    case DbFile::Exchange:
        return QStringLiteral("an answer file of this program");
    case DbFile::Settings:
        return QStringLiteral("a settings database of this program");
    case DbFile::Auxiliary:
        return QStringLiteral("an auxiliary database of this program");
    case DbFile::Interpretation:
        return QStringLiteral("an interpretation database of this program");
    }
    // Reached only for a value outside the enumeration; the message then has an empty description.
    return {};
}

} // namespace

// Checks run cheapest first: existence, then file type, then the 16 header bytes, then the
// engine's quick_check, then the expected tables. The first failure decides the reason given.
Result checkDatabaseFile(const QString& path, DbFile layout) {
    const QFileInfo info(path);
    auto refuse = [&](const QString& why) {
        return Result::failure(
            QStringLiteral("The file %1 is not %2: %3.").arg(native(path), layoutName(layout), why));
    };
    if (!info.exists()) return refuse(QStringLiteral("it does not exist"));
    if (!info.isFile()) return refuse(QStringLiteral("it is not a file"));
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("it cannot be read (%1)").arg(f.errorString()));
        // A file shorter than 16 bytes, such as an empty file left by a cut-short write, is
        // refused here before the engine ever opens it.
        const QByteArray head = f.read(16);
        if (head.size() < 16 || head != QByteArray("SQLite format 3\0", 16))
            return refuse(QStringLiteral("it is not a database file"));
    }
    QString problem;
    QString openError;
    // Runs on the read-only connection opened by probeReadOnly. Only the first row of quick_check
    // is read, and any value other than "ok" is reported as damage with that row's text.
    const auto examine = [layout](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            return QStringLiteral("it cannot be read (%1)").arg(q.lastError().text());
        if (q.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("it is damaged (%1)").arg(q.value(0).toString());
        q.finish();
        const QString p = detail::layoutProblem(db, layout);
        return p.isEmpty() ? QString() : QStringLiteral("it %1").arg(p);
    };
    // When the file cannot be opened at all, the open error replaces whatever problem was
    // recorded.
    if (!detail::probeReadOnly(path, examine, &problem, &openError))
        problem = QStringLiteral("it cannot be opened (%1)").arg(openError);
    if (!problem.isEmpty()) return refuse(problem);
    return Result::success();
}

namespace {

// The engine's handle behind an open Qt connection (the same library this file links).
sqlite3* handleOf(QSqlDatabase& db) {
    // The QSQLITE driver hands out its handle as a variant of type "sqlite3*". Any other type
    // gives nullptr, which replaceDatabaseFile reports as the engine not being reachable.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Copies every page of the database file `source` into the open database `into` (one
// write transaction through the engine: readers and writers of `into` see the new
// content at once, and a cut-short copy is rolled back like any write).
bool copyPagesInto(sqlite3* into, const QString& source, QString* error) {
    sqlite3* from = nullptr;
    const QByteArray name = QFile::encodeName(source);
    // sqlite3_open_v2 can return a handle even when opening fails, so the message is taken from
    // that handle and the handle is closed. A null handle means memory could not be allocated.
    if (sqlite3_open_v2(name.constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(from ? sqlite3_errmsg(from) : "out of memory");
        sqlite3_close(from);
        return false;
    }
    bool ok = false;
    if (sqlite3_backup* copy = sqlite3_backup_init(into, "main", from, "main")) {
        // A step of -1 copies every page at once. finish is always called to release the backup
        // object, and its code counts as well; the step's error is reported first.
        const int stepped = sqlite3_backup_step(copy, -1);
        const int finished = sqlite3_backup_finish(copy);
        ok = stepped == SQLITE_DONE && finished == SQLITE_OK;
        if (!ok) *error = QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
    } else {
        *error = QString::fromUtf8(sqlite3_errmsg(into));
    }
    sqlite3_close(from);
    return ok;
}

} // namespace

namespace {

// Replaces (or, with mustBeEmpty, fills) the main tables of the server from the file, in
// one write transaction, comparing each table with the file before the commit.
Result loadFileIntoServer(const Store& store, const QString& source, bool mustBeEmpty, const QString& what,
                          CopyCounts* counts) {
    // Failures before the transaction, such as an unreachable server, are reported with the
    // server's description and with the password masked.
    QSqlDatabase db = store.database(DbFile::Main);
    const QString where = store.describe(DbFile::Main);
    if (!db.isOpen())
        return Result::failure(QStringLiteral("%1 was not made: the server %2 cannot be reached (%3)")
                                   .arg(what, where, maskPassword(db.lastError().text())));
    CopyCounts done;
    QString e;
    // The lambda's return value becomes `opened`, and e receives either the transaction's error or
    // the error from opening the file.
    const bool opened = detail::withFileReadOnly(
        source,
        [&](QSqlDatabase& file) {
            const Result r = inTransaction(db, what, [&]() -> Result {
                auto fail = [&](const QString& why) {
                    return Result::failure(QStringLiteral("%1 was not made (nothing changed on %2): %3")
                                               .arg(what, where, maskPassword(why)));
                };
                QSqlQuery q(db);
                if (mustBeEmpty) {
                    // Example: one row in Answer makes the load fail before anything is deleted,
                    // so a server that already holds clients is never overwritten.
                    for (const char* table : {"IDE", "Answer", "B2"}) {
                        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1")
                                        .arg(quoteIdentifier(QString::fromLatin1(table)))) ||
                            !q.next())
                            return fail(q.lastError().text());
                        if (q.value(0).toLongLong() > 0)
                            return fail(
                                QStringLiteral("the server already holds rows in the table %1; only a "
                                               "database without clients is filled")
                                    .arg(QString::fromLatin1(table)));
                    }
                }
                // Three passes inside the one transaction: first empty every table, then copy
                // every table, then compare every table. Each failure returns before the commit.
                for (const TableLayout& t : layoutOf(DbFile::Main))
                    if (!q.exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.name))))
                        return fail(q.lastError().text());
                for (const TableLayout& t : layoutOf(DbFile::Main)) {
                    qint64 copied = 0;
                    QString why;
                    if (!detail::copyTableRows(file, db, t, &copied, &why)) return fail(why);
                    done.rows.append({t.name, copied});
                }
                for (const TableLayout& t : layoutOf(DbFile::Main))
                    if (const QString d = detail::tableDifference(file, db, t); !d.isEmpty())
                        return fail(QStringLiteral("the copy does not match the file: %1").arg(d));
                return Result::success();
            });
            if (!r) e = r.error;
            return bool(r);
        },
        &e);
    // An error that starts with `what` came from fail inside the transaction and is passed on
    // unchanged. Any other error is about reading the file and is wrapped with its path.
    if (!opened) {
        if (e.isEmpty()) e = QStringLiteral("%1 was not made").arg(what);
        return Result::failure(
            e.startsWith(what)
                ? e
                : QStringLiteral("%1 was not made: %2 cannot be read (%3)").arg(what, native(source), e));
    }
    // Counts reach the caller only after a successful load.
    if (counts) *counts = done;
    return Result::success();
}

// A new SQLite file at target (private, written under a temporary name and renamed when
// checked) filled by fill(db) inside one transaction of the file.
Result writeNewFile(const QString& target, DbFile layout, const std::function<QString(QSqlDatabase&)>& fill);

} // namespace

// Order: a server must be named, the file must pass checkDatabaseFile, the server's own files must
// check out, and then the load runs with mustBeEmpty set.
Result migrateToServer(const QString& mainFile, const Store& server, CopyCounts* counts) {
    const QString what = QStringLiteral("The copy of %1 into the server").arg(native(mainFile));
    if (!server.onServer(DbFile::Main))
        return Result::failure(QStringLiteral("%1 was not made: no database server is named").arg(what));
    if (Result r = checkDatabaseFile(mainFile, DbFile::Main); !r) return r;
    if (const QStringList problems = server.checkFiles(); !problems.isEmpty())
        return Result::failure(problems.join(QLatin1Char('\n')));
    return loadFileIntoServer(server, mainFile, true, what, counts);
}

Result replaceDatabaseFile(const Store& store, DbFile file, const QString& source) {
    const QString live = store.filePath(file);
    if (Result r = checkDatabaseFile(source, file); !r) return r;
    if (store.onServer(file))
        return loadFileIntoServer(store, source, false,
                                  QStringLiteral("The restore of %1 into the server").arg(native(source)),
                                  nullptr);
    auto fail = [&](const QString& why) {
        return Result::failure(
            QStringLiteral("The database %1 was not replaced (it is unchanged): %2").arg(native(live), why));
    };
    // Canonical paths resolve links, so a link to the live file is refused too. If the live file
    // is missing, its canonical path is empty and the next check refuses it.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return fail(QStringLiteral("the file to copy is the database itself"));
    if (!QFileInfo(live).isFile()) return fail(QStringLiteral("it does not exist"));

    // A private copy of the source beside the live file: what is checked is what is copied.
    const QString incoming = tempBeside(live, "incoming");
    QString e;
    if (!copyBytes(source, incoming, &e)) {
        QFile::remove(incoming);
        return fail(e);
    }
    // From here on, incoming is removed on every path out of this function.
    if (Result r = checkDatabaseFile(incoming, file); !r) {
        QFile::remove(incoming);
        return fail(QStringLiteral("the copy did not read back as a database"));
    }

    // The live file is replaced in place under the engine's own lock, never renamed away:
    // a program that has it open (the command-line tool beside the application) keeps
    // writing into the one live file, and no write can fall between keeping the old
    // content and putting in the new. The lock is held from the copy kept as
    // NAME.previous until the new pages are in.
    store.close(file);
    // A unique connection name keeps this connection apart from the store's connections; it is
    // removed once the block below has ended.
    const QString name = QStringLiteral("zemtal2-replace:") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(detail::readWriteUri(live));
        // The store's busy timeout lets BEGIN EXCLUSIVE wait for another writer before reporting
        // busy.
        db.setConnectOptions(detail::connectOptions(store.busyTimeout()));
        QSqlQuery q(db);
        if (!db.open()) {
            problem = QStringLiteral("it cannot be opened (%1)").arg(db.lastError().text());
        } else if (!q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) ||
                   !q.exec(QStringLiteral("BEGIN EXCLUSIVE")) || !q.exec(QStringLiteral("COMMIT"))) {
            // The commit of a transaction that changed nothing: in exclusive locking mode
            // the connection keeps the lock it took until told otherwise.
            problem = detail::isBusy(q.lastError())
                          ? QStringLiteral("another program is writing to it; try again in a moment")
                          : q.lastError().text();
        } else {
            // The previous copy is written under a temporary name and renamed over, so an older
            // NAME.previous is replaced only by a complete copy. It is taken while the lock is
            // held, so it matches the content that is replaced.
            const QString previous = live + QLatin1String(kPreviousSuffix);
            const QString previousTemp = tempBeside(previous, "partial");
            sqlite3* handle = handleOf(db);
            if (!copyBytes(live, previousTemp, &e) || !renameOver(previousTemp, previous, &e)) {
                QFile::remove(previousTemp);
                problem =
                    QStringLiteral("the current file could not be kept as %1 (%2)").arg(native(previous), e);
            } else if (!handle) {
                problem = QStringLiteral("the database engine cannot be reached");
            } else if (!copyPagesInto(handle, incoming, &e)) {
                problem = e;
            } else {
                // Syncs the folder so that the rename to NAME.previous is kept on disk.
                syncFolderOf(previous);
            }
        }
        // These statements run after a failure as well. The NORMAL mode takes effect at the next
        // access, which is why a read follows.
        q.exec(QStringLiteral("PRAGMA locking_mode=NORMAL"));
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")); // lets the lock go
        q.finish();
        db.close();
    }
    // Called after the block has ended, so no QSqlDatabase or QSqlQuery still refers to the
    // connection.
    QSqlDatabase::removeDatabase(name);
    QFile::remove(incoming);
    if (!problem.isEmpty()) return fail(problem);
    // The live file is read back through the full check. On failure the message names the kept
    // copy, because the new pages are already in place.
    if (Result r = checkDatabaseFile(live, file); !r)
        return Result::failure(
            QStringLiteral("The database %1 did not read back after the restore; the file it replaced is "
                           "kept as %2: %3")
                .arg(native(live), native(live + QLatin1String(kPreviousSuffix)), r.error));
    return Result::success();
}

Result copyDatabaseFile(const Store& store, DbFile file, const QString& target) {
    auto fail = [&](const QString& why) {
        return Result::failure(QStringLiteral("The copy %1 was not made: %2").arg(native(target), why));
    };
    if (store.onServer(file)) {
        QSqlDatabase server = store.database(file);
        if (!server.isOpen())
            return fail(QStringLiteral("the server %1 cannot be reached (%2)")
                            .arg(store.describe(file), maskPassword(server.lastError().text())));
        // One snapshot of the server: every table as it was at one moment.
        if (Result r = beginReadTransaction(server, QStringLiteral("The copy")); !r) return fail(r.error);
        const Result r = writeNewFile(target, file, [&](QSqlDatabase& db) {
            QString e;
            for (const TableLayout& t : layoutOf(file)) {
                qint64 copied = 0;
                // Server messages pass through maskPassword like every other server error in this
                // file.
                if (!detail::copyTableRows(server, db, t, &copied, &e)) return maskPassword(e);
            }
            return QString();
        });
        rollbackTransaction(server);
        return r;
    }
    // Compares absolute paths, so a target naming the live file is refused before anything is
    // created.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(store.filePath(file)).absoluteFilePath())
        return fail(QStringLiteral("it would replace the database itself"));
    QSqlDatabase db = store.database(file);
    if (!db.isOpen())
        return fail(QStringLiteral("the database cannot be opened (%1)").arg(db.lastError().text()));
    const QString partial = tempBeside(target, "partial");
    {
        // Created empty and private first; the engine fills an empty file.
        QFile created;
        QString e;
        if (!createNewFile(created, partial, FileAccess::Private, &e)) return fail(e);
    }
    {
        QSqlQuery q(db);
        QString e;
        // The engine writes a consistent snapshot, even while other record sets are open.
        if (!detail::run(q, QStringLiteral("VACUUM INTO ?"), {partial}, &e)) {
            QFile::remove(partial);
            return fail(e);
        }
    }
    // Same ending as writeNewFile: sync, check, rename over the target, then sync the folder. The
    // target is touched only by the final rename.
    if (!syncToDisk(partial)) {
        QFile::remove(partial);
        return fail(QStringLiteral("it could not be flushed to disk"));
    }
    if (Result r = checkDatabaseFile(partial, file); !r) {
        QFile::remove(partial);
        return fail(QStringLiteral("the copy did not read back as a database"));
    }
    QString e;
    if (!renameOver(partial, target, &e)) {
        QFile::remove(partial);
        return fail(e);
    }
    syncFolderOf(target);
    return Result::success();
}

namespace {
// The file's own schema and fill run in one transaction. Only when fill returns an empty string is
// the transaction committed and the file renamed into place.
Result writeNewFile(const QString& target, DbFile layout, const std::function<QString(QSqlDatabase&)>& fill) {
    auto fail = [&](const QString& why) {
        return Result::failure(QStringLiteral("The file %1 was not written: %2").arg(native(target), why));
    };
    // Checked before any work is done, since renaming a file over a folder would fail only at the
    // end.
    if (QFileInfo(target).isDir()) return fail(QStringLiteral("it is a folder"));
    const QString partial = tempBeside(target, "partial");
    {
        // Created private before the database engine fills it: the file holds client records.
        QFile created;
        QString error;
        if (!createNewFile(created, partial, FileAccess::Private, &error)) return fail(error);
    }
    const QString name = QStringLiteral("zemtal2-filewrite:") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(partial);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            QString e;
            // The schema is created inside the transaction, so a failed fill leaves no half-built
            // file to rename.
            bool ok = q.exec(QStringLiteral("BEGIN")) && detail::createSchema(db, layout, &e);
            if (ok) {
                e = fill(db);
                ok = e.isEmpty();
            }
            if (ok && !q.exec(QStringLiteral("COMMIT"))) {
                ok = false;
                e = q.lastError().text();
            }
            // fill's or the commit's own text is preferred. When BEGIN fails, e is empty and the
            // statement's last error is used instead. Closing without a commit discards the
            // transaction.
            if (!ok) problem = e.isEmpty() ? q.lastError().text() : e;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Each later step runs only while problem is still empty, so the first failure is the one
    // reported.
    if (problem.isEmpty() && !syncToDisk(partial))
        problem = QStringLiteral("it could not be flushed to disk");
    if (problem.isEmpty()) {
        if (Result r = checkDatabaseFile(partial, layout); !r) problem = r.error;
    }
    QString e;
    if (problem.isEmpty() && !renameOver(partial, target, &e)) problem = e;
    if (!problem.isEmpty()) {
        QFile::remove(partial);
        return fail(problem);
    }
    syncFolderOf(target);
    return Result::success();
}
} // namespace

// One insert per row, with columns taken from row.fields. Missing values are bound as empty
// strings and extra values are ignored. Example: fields A, B, C with values 1, 2 insert 1, 2 and
// "". The first failing insert ends fill, and no file is written.
Result writeDatabaseFile(const QString& target, DbFile layout, const QList<TableRow>& rows) {
    return writeNewFile(target, layout, [&rows](QSqlDatabase& db) {
        QSqlQuery q(db);
        QString e;
        for (const TableRow& row : rows) {
            QStringList cols;
            QStringList marks;
            QVariantList binds;
            for (int i = 0; i < row.fields.size(); ++i) {
                cols << quoteIdentifier(row.fields[i]);
                marks << QStringLiteral("?");
                binds << (i < row.values.size() ? row.values[i] : QString());
            }
            if (!detail::run(q,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoteIdentifier(row.table), cols.join(QStringLiteral(", ")),
                                      marks.join(QStringLiteral(", "))),
                             binds, &e))
                return e;
        }
        return QString();
    });
}

} // namespace zemtal::data
