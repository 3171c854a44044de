/*
 * Describes the fixed table layout of each database file and opens the connections the rest of the
 * data layer uses. Store decides per DbFile whether the database lives on a PostgreSQL server
 * named by the database URL or in an SQLite file of the data folder, and keeps one named Qt
 * connection per target and thread, reusing it while it is open and reopening it otherwise.
 * checkFiles and checkServer check layouts through their own connections before use. The
 * transaction helpers begin, commit and roll back on a connection handed out by database() and
 * turn driver errors into Result messages.
 */
#include "data/store.h"

#include "data/internal.h"
#include "data/preparedqueries.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

namespace zemtal::data {

namespace {

// Example: numbered(1, 3) gives "1", "2", "3"; from greater than to gives an empty list.
QStringList numbered(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QString::number(n);
    return out;
}

// Answer holds Code and then the columns "1".."100", B2 holds Code, Group and then "101".."175":
// the item numbers themselves name the columns, which itemTable and itemField rely on.
QList<TableLayout> makeMain() {
    return {
        {"IDE",
         {"Code", "FName", "LName", "Geschlecht", "Alt", "Heiraten", "Bildung", "Group", "admition", "Datum",
          "Time", "Taf"}},
        {"Answer", QStringList{"Code"} + numbered(1, 100)},
        {"B2", QStringList{"Code", "Group"} + numbered(101, 175)},
        {"QUS", {"ID", "MATN"}},
        {"Theme", {"Name", "Adress"}},
        {"sorrrt", {"id", "Name"}},
    };
}

// The exchange database carries only the two answer tables, with the same columns as in the main
// database.
QList<TableLayout> makeExchange() {
    return {
        {"Answer", QStringList{"Code"} + numbered(1, 100)},
        {"B2", QStringList{"Code", "Group"} + numbered(101, 175)},
    };
}

} // namespace

QString fileName(DbFile file) {
    switch (file) {
    case DbFile::Main:
        return QString::fromLatin1(kMainDatabaseFile);
    case DbFile::Settings:
        return QString::fromLatin1(kSettingsDatabaseFile);
    case DbFile::Auxiliary:
        return QString::fromLatin1(kAuxiliaryDatabaseFile);
    case DbFile::Interpretation:
        return QString::fromLatin1(kInterpretationDatabaseFile);
    case DbFile::Exchange:
        return QString::fromLatin1(kExchangeDatabaseFile);
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

const QList<TableLayout>& layoutOf(DbFile file) {
    // Each static local is built once, on the first call, and then shared, so callers may keep the
    // references this returns.
    static const QList<TableLayout> main = makeMain();
    static const QList<TableLayout> settings = {
        {"Theme", {"Name", "Adress", "T1", "T2", "T3", "T4", "T5", "T6", "T7"}}};
    static const QList<TableLayout> auxiliary = {{"Test", {"Ch2"}}};
    static const QList<TableLayout> interpretation = {{"Taff", {"code", "Topp"}}};
    static const QList<TableLayout> exchange = makeExchange();
    switch (file) {
    case DbFile::Main:
        return main;
    case DbFile::Settings:
        return settings;
    case DbFile::Auxiliary:
        return auxiliary;
    case DbFile::Interpretation:
        return interpretation;
    case DbFile::Exchange:
        return exchange;
    }
    // A value outside the enum gets the main layout.
    return main;
}

const TableLayout* tableLayout(DbFile file, const QString& table) {
    // Names match without regard to case, so "theme" finds Theme; the first match in layout order
    // wins, and nullptr means the table is not part of the file.
    for (const TableLayout& t : layoutOf(file))
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString itemTable(int n) {
    // Items up to 100 live in Answer and higher ones in B2; 0 and negative numbers also map to
    // Answer.
    return n <= 100 ? QStringLiteral("Answer") : QStringLiteral("B2");
}
QString itemField(int n) {
    // The column is the bare number: item 120 is column "120" of B2.
    return QString::number(n);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    // Embedded double quotes are doubled: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Takes the database URL from configuredDatabaseUrl for the folder.
Store::Store(const DataFolder& folder) : Store(folder, configuredDatabaseUrl(folder)) {}

Store::Store(const DataFolder& folder, const QString& databaseUrl) : folder_(folder) {
    // A blank URL leaves server_ empty and addressProblem_ empty, so every database comes from the
    // data folder.
    if (databaseUrl.trimmed().isEmpty()) return;
    server_ = ServerAddress::parse(databaseUrl, &addressProblem_);
    // ServerAddress::parse may fail without filling in a reason; the generic text keeps
    // addressProblem_ non-empty whenever a URL was given but is unusable, which database() and
    // checkFiles test.
    if (!server_ && addressProblem_.isEmpty())
        addressProblem_ = QStringLiteral("The database address is not usable");
}

QString Store::describe(DbFile file) const {
    // Server-held databases are shown by the server's display text, the others by their native
    // file path.
    if (onServer(file)) return server_->display();
    return QDir::toNativeSeparators(filePath(file));
}

QString Store::filePath(DbFile file) const {
    return folder_.path(fileName(file));
}

namespace {
QString connectionName(const QString& path) {
    // The thread id is part of the name, so each thread opens its own connection to the same
    // target; a Qt SQL connection is meant to be used only by the thread that created it.
    return QStringLiteral("zemtal2:%1:%2")
        .arg(path)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}
} // namespace

QSqlDatabase Store::serverDatabase() const {
    const QString name = connectionName(server_->display());
    // The name already exists, so this thread connected before; the connection is reused or
    // reopened rather than added again.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A connection the server dropped (restarted, network gone) is opened afresh.
        if (db.isOpen() && !detail::connectionLost(db)) return db;
        // Statements prepared on the lost connection are dropped before the reopen.
        PreparedQueries::forget(name); // made on the connection that is gone
        db.close();
        // The session is prepared again on each successful reopen; a failed open still returns the
        // connection, whose lastError the caller can read.
        if (db.open()) detail::prepareServerSession(db, busyTimeoutMs_);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server_->host);
    db.setPort(server_->port);
    db.setDatabaseName(server_->database);
    // User and password are set only when the URL gives them.
    if (!server_->user.isEmpty()) db.setUserName(server_->user);
    // Without a password here, libpq takes it from PGPASSWORD or ~/.pgpass.
    if (!server_->password.isEmpty()) db.setPassword(server_->password);
    // connect_timeout=10 bounds the wait for an unreachable server to ten seconds.
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=zemtal2"));
    if (db.open()) detail::prepareServerSession(db, busyTimeoutMs_);
    return db;
}

QSqlDatabase Store::database(DbFile file) const {
    if (onServer(file)) return serverDatabase();
    // A database URL that cannot be read never falls back to the file in the folder.
    if (file == DbFile::Main && !addressProblem_.isEmpty()) return QSqlDatabase();
    const QString path = filePath(file);
    const QString name = connectionName(path);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A cached SQLite connection is returned as is when open and otherwise reopened; a failed
        // open shows as isOpen() being false for the caller.
        if (db.isOpen()) return db;
        db.open();
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw: a missing file is an error, never silently created empty (seeding creates
    // the files, complete, under their names).
    db.setDatabaseName(detail::readWriteUri(path));
    // Another process (the CLI beside the running application) waits instead of failing.
    db.setConnectOptions(detail::connectOptions(busyTimeoutMs_));
    if (db.open()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    }
    return db;
}

void Store::close(DbFile file) const {
    // The name is built as in database() and serverDatabase(), so the same cached connection is
    // found.
    const QString name = connectionName(onServer(file) ? server_->display() : filePath(file));
    PreparedQueries::forget(name); // the statements kept for the connection go first
    if (!QSqlDatabase::contains(name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void Store::closeAll() const {
    // Closes each database file in kAllDbFiles in turn.
    for (DbFile f : kAllDbFiles) close(f);
}

// Returns an empty string when the server can be reached, its schema is prepared and the main
// layout matches; otherwise one sentence naming the server. It dereferences server_, so it may
// only run when a server address was parsed.
QString Store::checkServer(QStringList* shared) const {
    const QString where = server_->display();
    QSqlDatabase db = serverDatabase();
    if (!db.isOpen()) {
        // The driver's message goes through maskPassword before it is shown.
        const QString why = maskPassword(db.lastError().text().trimmed());
        QString kind;
        switch (detail::connectFailure(db.lastError())) {
        case detail::ConnectFailure::Credentials:
            kind = QStringLiteral("refused the user name or password");
            break;
        case detail::ConnectFailure::NoDatabase:
            kind = QStringLiteral("has no database of that name");
            break;
        case detail::ConnectFailure::Unreachable:
            kind = QStringLiteral("cannot be reached");
            break;
        }
        return QStringLiteral("The database server %1 %2 (%3).").arg(where, kind, why);
    }
    QString problem;
    // prepareServerSchema may list in shared the codes held by more than one client, which
    // checkFiles turns into a notice rather than a problem.
    if (!detail::prepareServerSchema(db, shared, &problem, filePath(DbFile::Main)))
        return QStringLiteral("The database on the server %1 %2. Nothing was changed on the server; ask "
                              "whoever looks after the server, or name another database.")
            .arg(where, maskPassword(problem));
    problem = detail::layoutProblem(db, DbFile::Main);
    if (!problem.isEmpty())
        return QStringLiteral("The database on the server %1 %2.").arg(where, maskPassword(problem));
    return {};
}

QStringList Store::checkFiles(QStringList* notices) const {
    QStringList problems;
    if (server_) {
        QStringList shared;
        if (const QString p = checkServer(&shared); !p.isEmpty()) problems << p;
        if (!shared.isEmpty() && notices)
            *notices << QStringLiteral(
                            "In the database on the server %1 several clients share the code%2 %3: "
                            "only the first client of each code is found. Give the others codes "
                            "of their own.")
                            .arg(server_->display(), shared.size() > 1 ? QStringLiteral("s") : QString(),
                                 shared.join(QStringLiteral(", ")));
    } else if (!addressProblem_.isEmpty()) {
        // An unusable URL is reported once here, since the local main file is skipped below.
        problems << addressProblem_ + QLatin1Char('.');
    }
    for (DbFile f : kAllDbFiles) {
        // Server databases are checked by checkServer, and a broken URL never leads to checking
        // the local main file.
        if (onServer(f) || (f == DbFile::Main && !addressProblem_.isEmpty())) continue;
        const QString path = filePath(f);
        QFileInfo info(path);
        // A missing file is not a problem here.
        if (!info.exists()) continue;
        // A name of its own keeps this check from reusing or disturbing the connection cached by
        // database(); it is removed right after the block.
        const QString name = QStringLiteral("zemtal2-check:%1").arg(path);
        QString problem;
        QStringList shared;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // Opened for writing (read-only only when the file is write-protected): a journal
            // left by a writer that was killed is rolled back on the first read.
            db.setDatabaseName(detail::readWriteUri(path));
            db.setConnectOptions(detail::connectOptions(busyTimeoutMs_));
            if (!info.isFile()) {
                problem = QStringLiteral("is not a file");
            } else if (!db.open()) {
                problem = QStringLiteral("cannot be opened: %1").arg(db.lastError().text());
            } else {
                problem = detail::layoutProblem(db, f);
                QString error;
                // Duplicate codes are looked for only in the main database and only when its
                // layout already matches.
                if (problem.isEmpty() && f == DbFile::Main && !detail::ensureUniqueCodes(db, &shared, &error))
                    problem = QStringLiteral("cannot be prepared (%1)").arg(error);
                db.close();
            }
        }
        // Runs after the block, once the handle inside it has been destroyed.
        QSqlDatabase::removeDatabase(name);
        if (!shared.isEmpty() && notices)
            *notices << QStringLiteral("In the database file \"%1\" several clients share the code%2 %3: "
                                       "only the first client of each code is found. Give the others codes "
                                       "of their own.")
                            .arg(QDir::toNativeSeparators(path),
                                 shared.size() > 1 ? QStringLiteral("s") : QString(),
                                 shared.join(QStringLiteral(", ")));
        if (problem.isEmpty()) continue;
        // A busy file gets the short message without the advice to restore it or move it away.
        if (problem.startsWith(QLatin1String("is busy")))
            problems << QStringLiteral("The database file \"%1\" %2.")
                            .arg(QDir::toNativeSeparators(path), problem);
        else
            problems << QStringLiteral("The database file \"%1\" %2. The file was left as it is; "
                                       "restore it from a backup or move it away to start afresh.")
                            .arg(QDir::toNativeSeparators(path), problem);
    }
    return problems;
}

Result beginTransaction(QSqlDatabase& db, const QString& what) {
    if (!db.isOpen())
        return Result::failure(QStringLiteral("%1 was not saved: the database %2 is not open (%3).")
                                   .arg(what, detail::filePathOf(db), db.lastError().text()));
    QSqlQuery q(db);
    const bool server = detail::isServer(db);
    // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here
    // rather than at the first write; on the server, BEGIN is followed by takeWriteLock.
    const bool begun = server ? q.exec(QStringLiteral("BEGIN")) && detail::takeWriteLock(q)
                              : q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!begun) {
        const QSqlError e = q.lastError();
        // On the server, BEGIN may have succeeded before takeWriteLock failed, so the open
        // transaction is rolled back; on SQLite a failed BEGIN IMMEDIATE opens none.
        if (server) rollbackTransaction(db);
        if (detail::isBusy(e))
            return Result::failure(
                QStringLiteral("%1 was not saved: another program is writing to the database "
                               "%2; try again in a moment (%3)")
                    .arg(what, detail::filePathOf(db), e.text()));
        return Result::failure(QStringLiteral("%1 was not saved: %2").arg(what, e.text()));
    }
    return Result::success();
}

Result beginReadTransaction(QSqlDatabase& db, const QString& what) {
    if (!db.isOpen())
        return Result::failure(QStringLiteral("%1 was not made: the database %2 is not open (%3).")
                                   .arg(what, detail::filePathOf(db), db.lastError().text()));
    QSqlQuery q(db);
    // The statement after BEGIN starts the snapshot at once: SQLite defers its read transaction
    // until the first read, and PostgreSQL's REPEATABLE READ takes its snapshot at the first
    // statement, so every later read sees one state.
    const bool begun =
        detail::isServer(db)
            ? q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) &&
                  q.exec(QStringLiteral("SELECT 1"))
            : q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!begun) {
        const QSqlError e = q.lastError();
        // Rolls back whichever part succeeded, on either kind of database.
        rollbackTransaction(db);
        if (detail::isBusy(e))
            return Result::failure(
                QStringLiteral("%1 was not made: another program is writing to the database "
                               "%2; try again in a moment (%3)")
                    .arg(what, detail::filePathOf(db), e.text()));
        return Result::failure(QStringLiteral("%1 was not made: %2").arg(what, e.text()));
    }
    return Result::success();
}

Result commitTransaction(QSqlDatabase& db, const QString& what) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        // The COMMIT error is kept before the rollback, so the message names why the commit
        // failed.
        const QString e = q.lastError().text();
        // A failed COMMIT is rolled back so the connection is not left inside an open transaction.
        rollbackTransaction(db);
        return Result::failure(QStringLiteral("%1 was not saved: %2").arg(what, e));
    }
    return Result::success();
}

void rollbackTransaction(QSqlDatabase& db) {
    QSqlQuery q(db);
    // A failing ROLLBACK, e.g. when no transaction is open, is ignored.
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace zemtal::data
