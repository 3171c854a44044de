#include "data/internal.h"

#include <QDir>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

namespace zemtal::data::detail {

bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error) {
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return bindAndExec(q, binds, error);
}

bool bindAndExec(QSqlQuery& q, const QVariantList& binds, QString* error) {
    for (int i = 0; i < binds.size(); ++i) {
        // A null text would be stored as NULL: every field holds text, so it is bound as "".
        const QVariant& v = binds[i];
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

QString resolveTable(QSqlDatabase& db, const QString& table, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                            "name = ? COLLATE NOCASE ORDER BY name = ? DESC LIMIT 1"),
             {table, table}, error))
        return {};
    if (q.next()) return q.value(0).toString();
    if (error) error->clear();
    return {};
}

QStringList tableColumns(QSqlDatabase& db, const QString& table, QString* error) {
    QStringList cols;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // PRAGMA table_info takes no parameters; the name is quoted as an identifier and
    // comes from sqlite_master, never from user input.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))) {
        if (error) *error = q.lastError().text();
        return cols;
    }
    while (q.next()) cols << q.value(1).toString();
    return cols;
}

QString matchColumn(const QStringList& columns, const QString& field) {
    for (const QString& c : columns)
        if (c == field) return c;
    for (const QString& c : columns)
        if (c.compare(field, Qt::CaseInsensitive) == 0) return c;
    return {};
}

int engineCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

bool isBusy(const QSqlError& error) {
    const int code = engineCode(error);
    return code == 5 || code == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

QString readWriteUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

QString connectOptions(int busyTimeoutMs, bool readOnly) {
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return options;
}

QString layoutProblem(QSqlDatabase& db, DbFile layout) {
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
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
    probe.finish();
    for (const TableLayout& t : layoutOf(layout)) {
        QString error;
        const QString name = resolveTable(db, t.name, &error);
        if (!error.isEmpty()) return QStringLiteral("cannot be read (%1)").arg(error);
        if (name.isEmpty()) return QStringLiteral("lacks the table %1").arg(t.name);
        const QStringList cols = tableColumns(db, name, &error);
        if (!error.isEmpty()) return QStringLiteral("cannot be read (%1)").arg(error);
        QStringList missing;
        for (const QString& f : t.fields)
            if (matchColumn(cols, f).isEmpty()) missing << f;
        if (!missing.isEmpty())
            return QStringLiteral("lacks the field%1 %2 in the table %3")
                .arg(missing.size() > 1 ? QStringLiteral("s") : QString(), missing.join(QStringLiteral(", ")),
                     t.name);
        QSqlQuery rowid(db);
        if (!rowid.exec(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoteIdentifier(name))))
            return QStringLiteral("has a table %1 without row numbers").arg(t.name);
    }
    return {};
}

QString filePathOf(const QSqlDatabase& db) {
    const QString name = db.databaseName();
    if (!name.startsWith(QLatin1String("file:"))) return QDir::toNativeSeparators(name);
    QUrl url(name);
    url.setQuery(QString());
    return QDir::toNativeSeparators(url.toLocalFile());
}

bool ensureUniqueCodes(QSqlDatabase& db, QStringList* shared, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
             {QString::fromLatin1(kUniqueCodeIndex)}, error))
        return false;
    if (q.next()) return true;
    q.finish();
    const QString table = resolveTable(db, QStringLiteral("IDE"), error);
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
    q.finish();
    if (!run(q,
             QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY MIN(rowid)")
                 .arg(quoteIdentifier(code), quoteIdentifier(table)),
             {}, error))
        return false;
    while (q.next()) shared->append(text(q.value(0)));
    return true;
}

namespace {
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
