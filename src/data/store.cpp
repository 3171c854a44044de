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

QStringList numbered(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QString::number(n);
    return out;
}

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
    return {};
}

const QList<TableLayout>& layoutOf(DbFile file) {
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
    return main;
}

const TableLayout* tableLayout(DbFile file, const QString& table) {
    for (const TableLayout& t : layoutOf(file))
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString itemTable(int n) {
    return n <= 100 ? QStringLiteral("Answer") : QStringLiteral("B2");
}
QString itemField(int n) {
    return QString::number(n);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Store::Store(const DataFolder& folder) : folder_(folder) {}

QString Store::filePath(DbFile file) const {
    return folder_.path(fileName(file));
}

namespace {
QString connectionName(const QString& path) {
    return QStringLiteral("zemtal2:%1:%2")
        .arg(path)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}
} // namespace

QSqlDatabase Store::database(DbFile file) const {
    const QString path = filePath(file);
    const QString name = connectionName(path);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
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
    const QString name = connectionName(filePath(file));
    PreparedQueries::forget(name); // the statements kept for the connection go first
    if (!QSqlDatabase::contains(name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void Store::closeAll() const {
    for (DbFile f : kAllDbFiles) close(f);
}

QStringList Store::checkFiles(QStringList* notices) const {
    QStringList problems;
    for (DbFile f : kAllDbFiles) {
        const QString path = filePath(f);
        QFileInfo info(path);
        if (!info.exists()) continue;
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
                if (problem.isEmpty() && f == DbFile::Main && !detail::ensureUniqueCodes(db, &shared, &error))
                    problem = QStringLiteral("cannot be prepared (%1)").arg(error);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (!shared.isEmpty() && notices)
            *notices << QStringLiteral("In the database file \"%1\" several clients share the code%2 %3: "
                                       "only the first client of each code is found. Give the others codes "
                                       "of their own.")
                            .arg(QDir::toNativeSeparators(path),
                                 shared.size() > 1 ? QStringLiteral("s") : QString(),
                                 shared.join(QStringLiteral(", ")));
        if (problem.isEmpty()) continue;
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
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QSqlError e = q.lastError();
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
    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError e = q.lastError();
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
        const QString e = q.lastError().text();
        rollbackTransaction(db);
        return Result::failure(QStringLiteral("%1 was not saved: %2").arg(what, e));
    }
    return Result::success();
}

void rollbackTransaction(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace zemtal::data
