#include "data/recordset.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/internal.h"

namespace zemtal::data {

using detail::run;

RecordSet::RecordSet(const Store& store, DbFile file, const QString& table)
    : store_(&store), file_(file), table_(table) {
    QSqlDatabase d = db();
    if (!d.isOpen()) {
        setError(
            QStringLiteral("The database %1 cannot be opened: %2").arg(fileName(file), d.lastError().text()));
        return;
    }
    QString e;
    const QString name = detail::resolveTable(d, table, &e);
    if (name.isEmpty()) {
        setError(e.isEmpty() ? QStringLiteral("The database %1 has no table %2").arg(fileName(file), table)
                             : QStringLiteral("The database %1 cannot be read: %2").arg(fileName(file), e));
        return;
    }
    table_ = name;
    fields_ = detail::tableColumns(d, name, &e);
    if (fields_.isEmpty()) {
        setError(QStringLiteral("The table %1 of %2 cannot be read: %3").arg(table, fileName(file), e));
        return;
    }
    valid_ = true;
    first();
}

QSqlDatabase RecordSet::db() const {
    return store_->database(file_);
}

QString RecordSet::canonicalField(const QString& field) const {
    const QString c = detail::matchColumn(fields_, field);
    if (c.isEmpty()) setError(QStringLiteral("The table %1 has no field %2").arg(table_, field));
    return c;
}

namespace {
QString sortExpr(const QString& field) {
    return QStringLiteral("COALESCE(%1, '')").arg(quoteIdentifier(field));
}
} // namespace

QString RecordSet::whereClause(QVariantList& binds, const QString& extra) const {
    QStringList parts;
    if (!filterField_.isEmpty()) {
        if (filterValue_.isEmpty()) {
            parts << QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(quoteIdentifier(filterField_));
        } else {
            parts << QStringLiteral("%1 = ?").arg(quoteIdentifier(filterField_));
            binds << filterValue_;
        }
    }
    if (!extra.isEmpty()) parts << extra;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Loads the first row of the record set's order after `where` (reverse: the last one).
bool RecordSet::loadCurrent(const QString& extra, const QVariantList& extraBinds, bool reverse) {
    changes_.clear();
    adding_ = false;
    hasCurrent_ = false;
    values_.clear();
    if (!valid_) return false;
    QSqlDatabase d = db();
    QVariantList binds;
    QString where = whereClause(binds, extra);
    binds += extraBinds;
    QStringList cols;
    for (const QString& f : fields_) cols << quoteIdentifier(f);
    QString order;
    const bool asc = (sortOrder_ == Qt::AscendingOrder) != reverse;
    const QString rowDir = reverse ? QStringLiteral("DESC") : QStringLiteral("ASC");
    if (!sortField_.isEmpty())
        order = QStringLiteral("%1 %2, rowid %3")
                    .arg(sortExpr(sortField_), asc ? QStringLiteral("ASC") : QStringLiteral("DESC"), rowDir);
    else
        order = QStringLiteral("rowid ") + rowDir;
    const QString sql =
        QStringLiteral("SELECT rowid, %1%2 FROM %3%4 ORDER BY %5 LIMIT 1")
            .arg(cols.join(QStringLiteral(", ")),
                 sortField_.isEmpty() ? QString() : QStringLiteral(", ") + sortExpr(sortField_),
                 quoteIdentifier(table_), where, order);
    QSqlQuery q(d);
    q.setForwardOnly(true);
    QString e;
    if (!run(q, sql, binds, &e)) {
        setError(QStringLiteral("The table %1 of %2 cannot be read: %3").arg(table_, fileName(file_), e));
        return false;
    }
    setError(QString());
    if (!q.next()) return false;
    rowId_ = q.value(0).toLongLong();
    for (int i = 0; i < fields_.size(); ++i) values_ << detail::text(q.value(i + 1));
    sortKey_ = sortField_.isEmpty() ? QString() : detail::text(q.value(fields_.size() + 1));
    hasCurrent_ = true;
    return true;
}

void RecordSet::refresh() {
    filterField_.clear();
    filterValue_.clear();
    first();
}

int RecordSet::count() const {
    if (!valid_) return 0;
    QVariantList binds;
    const QString where = whereClause(binds);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QString e;
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(quoteIdentifier(table_), where), binds, &e)) {
        setError(QStringLiteral("The table %1 of %2 cannot be read: %3").arg(table_, fileName(file_), e));
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

bool RecordSet::filter(const QString& field, const QString& value) {
    const QString f = canonicalField(field);
    if (f.isEmpty()) return false;
    filterField_ = f;
    filterValue_ = value;
    first();
    return true;
}

void RecordSet::clearFilter() {
    filterField_.clear();
    filterValue_.clear();
    first();
}

bool RecordSet::sort(const QString& field, Qt::SortOrder order) {
    const QString f = canonicalField(field);
    if (f.isEmpty()) return false;
    sortField_ = f;
    sortOrder_ = order;
    first();
    return true;
}

void RecordSet::clearSort() {
    sortField_.clear();
    first();
}

bool RecordSet::first() {
    return loadCurrent(QString(), {}, false);
}
bool RecordSet::last() {
    return loadCurrent(QString(), {}, true);
}

bool RecordSet::next() {
    if (!hasCurrent_) {
        adding_ = false;
        changes_.clear();
        return false;
    }
    if (sortField_.isEmpty()) return loadCurrent(QStringLiteral("rowid > ?"), {rowId_}, false);
    const QString k = sortExpr(sortField_);
    const QString cmp = sortOrder_ == Qt::AscendingOrder ? QStringLiteral(">") : QStringLiteral("<");
    return loadCurrent(QStringLiteral("(%1 %2 ? OR (%1 = ? AND rowid > ?))").arg(k, cmp),
                       {sortKey_, sortKey_, rowId_}, false);
}

bool RecordSet::previous() {
    if (!hasCurrent_) {
        adding_ = false;
        changes_.clear();
        return false;
    }
    if (sortField_.isEmpty()) return loadCurrent(QStringLiteral("rowid < ?"), {rowId_}, true);
    const QString k = sortExpr(sortField_);
    const QString cmp = sortOrder_ == Qt::AscendingOrder ? QStringLiteral("<") : QStringLiteral(">");
    return loadCurrent(QStringLiteral("(%1 %2 ? OR (%1 = ? AND rowid < ?))").arg(k, cmp),
                       {sortKey_, sortKey_, rowId_}, true);
}

void RecordSet::add() {
    if (!valid_) return;
    changes_.clear();
    values_.clear();
    for (int i = 0; i < fields_.size(); ++i) values_ << QString();
    hasCurrent_ = false;
    adding_ = true;
}

QString RecordSet::get(const QString& field) const {
    if (isEmpty()) return {};
    const QString f = canonicalField(field);
    if (f.isEmpty()) return {};
    return get(fields_.indexOf(f));
}

QString RecordSet::get(int column) const {
    if (isEmpty() || column < 0 || column >= values_.size()) return {};
    auto it = changes_.constFind(column);
    return it != changes_.constEnd() ? *it : values_[column];
}

bool RecordSet::set(const QString& field, const QString& text) {
    if (isEmpty()) {
        setError(QStringLiteral("The table %1 has no current row to change").arg(table_));
        return false;
    }
    const QString f = canonicalField(field);
    if (f.isEmpty()) return false;
    changes_[fields_.indexOf(f)] = text;
    return true;
}

Result RecordSet::commit() {
    if (!valid_) return Result::failure(error_);
    QSqlDatabase d = db();
    QSqlQuery q(d);
    QString e;
    if (adding_) {
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < fields_.size(); ++i) {
            cols << quoteIdentifier(fields_[i]);
            marks << QStringLiteral("?");
            binds << changes_.value(i, QString(""));
        }
        // The server tells the new row's number through RETURNING (it has no last insert id).
        const bool server = detail::isServer(d);
        if (!run(q,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                     .arg(quoteIdentifier(table_), cols.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", ")),
                          server ? QStringLiteral(" RETURNING rowid") : QString()),
                 binds, &e)) {
            const QString msg =
                QStringLiteral("The new row of %1 (%2) was not saved: %3").arg(table_, fileName(file_), e);
            setError(msg);
            return Result::failure(msg);
        }
        const qint64 id = server ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
        q.finish();
        loadCurrent(QStringLiteral("rowid = ?"), {id}, false);
        if (!hasCurrent_) { // saved, but outside the filter: keep showing it
            rowId_ = id;
            values_.clear();
            for (const QVariant& v : binds) values_ << v.toString();
            hasCurrent_ = true;
        }
        return Result::success();
    }
    if (!hasCurrent_)
        return Result::failure(QStringLiteral("The table %1 has no current row to save").arg(table_));
    if (changes_.isEmpty()) return Result::success();
    QStringList sets;
    QVariantList binds;
    for (auto it = changes_.constBegin(); it != changes_.constEnd(); ++it) {
        sets << quoteIdentifier(fields_[it.key()]) + QStringLiteral(" = ?");
        binds << it.value();
    }
    binds << rowId_;
    if (!run(q,
             QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                 .arg(quoteIdentifier(table_), sets.join(QStringLiteral(", "))),
             binds, &e)) {
        const QString msg =
            QStringLiteral("The changes to %1 (%2) were not saved: %3").arg(table_, fileName(file_), e);
        setError(msg);
        return Result::failure(msg);
    }
    if (q.numRowsAffected() == 0) {
        const QString msg =
            QStringLiteral("The changes to %1 (%2) were not saved: the row has been deleted meanwhile")
                .arg(table_, fileName(file_));
        setError(msg);
        return Result::failure(msg);
    }
    for (auto it = changes_.constBegin(); it != changes_.constEnd(); ++it) {
        values_[it.key()] = it.value();
        if (fields_[it.key()] == sortField_) sortKey_ = it.value();
    }
    changes_.clear();
    setError(QString());
    return Result::success();
}

Result RecordSet::remove() {
    if (adding_) {
        adding_ = false;
        changes_.clear();
        values_.clear();
        return Result::success();
    }
    if (!hasCurrent_)
        return Result::failure(QStringLiteral("The table %1 has no current row to delete").arg(table_));
    QSqlQuery q(db());
    QString e;
    if (!run(q, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table_)), {rowId_},
             &e)) {
        const QString msg =
            QStringLiteral("The row of %1 (%2) was not deleted: %3").arg(table_, fileName(file_), e);
        setError(msg);
        return Result::failure(msg);
    }
    q.finish();
    changes_.clear();
    next();
    return Result::success();
}

QList<QStringList> RecordSet::rows(const QStringList& fields, int limit) const {
    QList<QStringList> out;
    if (!valid_) return out;
    QStringList cols;
    for (const QString& f : fields.isEmpty() ? fields_ : fields) {
        const QString c = canonicalField(f);
        if (c.isEmpty()) return out;
        cols << quoteIdentifier(c);
    }
    QVariantList binds;
    const QString where = whereClause(binds);
    QString order = QStringLiteral("rowid");
    if (!sortField_.isEmpty())
        order = QStringLiteral("%1 %2, rowid")
                    .arg(sortExpr(sortField_),
                         sortOrder_ == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(cols.join(QStringLiteral(", ")), quoteIdentifier(table_), where, order);
    if (limit >= 0) {
        sql += QStringLiteral(" LIMIT ?");
        binds << limit;
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QString e;
    if (!run(q, sql, binds, &e)) {
        setError(QStringLiteral("The table %1 of %2 cannot be read: %3").arg(table_, fileName(file_), e));
        return out;
    }
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < cols.size(); ++i) row << detail::text(q.value(i));
        out << row;
    }
    return out;
}

QStringList RecordSet::distinctValues(const QString& field) const {
    QStringList out;
    const QString f = canonicalField(field);
    if (f.isEmpty()) return out;
    QVariantList binds;
    const QString where =
        whereClause(binds, QStringLiteral("COALESCE(%1, '') <> ''").arg(quoteIdentifier(f)));
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QString e;
    if (!run(q,
             QStringLiteral("SELECT DISTINCT %1 FROM %2%3 ORDER BY %1")
                 .arg(quoteIdentifier(f), quoteIdentifier(table_), where),
             binds, &e)) {
        setError(QStringLiteral("The table %1 of %2 cannot be read: %3").arg(table_, fileName(file_), e));
        return out;
    }
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace zemtal::data
