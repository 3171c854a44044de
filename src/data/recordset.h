#pragma once
// A record set: one table of one database file, seen as rows in storage order with a
// current row, the way every window reads and writes the tables.
//
// The record set reads rows on demand (opening reads at most the first row), so it is
// cheap on a table of 100,000 clients. Every value reaches SQL as a bound parameter; table
// and field names match without regard to letter case and are checked against the file's
// layout. Each window keeps its own record sets; commits are visible to every other record
// set of the program at its next move or refresh.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

#include "data/result.h"
#include "data/store.h"

namespace zemtal::data {

class RecordSet {
public:
    // open(file, table): all rows in storage order, the first row current. A table the
    // file does not have leaves the record set invalid (error() says why).
    RecordSet(const Store& store, DbFile file, const QString& table);

    bool isValid() const { return valid_; }
    const QString& error() const { return error_; } // the last failure, empty after success
    const QString& table() const { return table_; } // as the file spells it
    const QStringList& fields() const { return fields_; }
    DbFile file() const { return file_; }

    // Re-reads from the file: drops the filter and any uncommitted change or added row,
    // keeps the sort, makes the first row current.
    void refresh();

    // Rows in the record set after the filter.
    int count() const;
    // True when the record set has no current row (empty, filtered to nothing, or moved
    // past the last row).
    bool isEmpty() const { return !hasCurrent_ && !adding_; }
    bool hasCurrent() const { return !isEmpty(); }

    // Keeps the rows whose field equals value, compared as text ("12" is not "012"; an
    // empty value also matches a missing one); the first of them becomes current.
    // False for an unknown field.
    bool filter(const QString& field, const QString& value);
    void clearFilter();
    bool isFiltered() const { return !filterField_.isEmpty(); }

    // Orders the rows by one field (as text; ties keep storage order); first row current.
    bool sort(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();

    // Moves; false (and no current row) when there is no such row.
    bool first();
    bool next();
    bool previous();
    bool last();

    // Appends an empty row that becomes current; it reaches the file at commit().
    void add();
    bool isAdding() const { return adding_; }

    // Field of the current row (with this record set's uncommitted changes); empty when
    // there is no current row or the field is unknown (error() then says which).
    QString get(const QString& field) const;
    QString get(int column) const;
    // Changes a field of the current row; false with no current row or an unknown field.
    bool set(const QString& field, const QString& text);

    // Writes the current row's changes (or the added row) to the file. Fails, saying why,
    // when the row has meanwhile been deleted by someone else.
    Result commit();
    // Deletes the current row only; the next row (in this record set's order) becomes current.
    Result remove();

    // Every row of the record set (after filter and sort), fields in the given order
    // (all fields when empty), for lists. limit < 0: no limit.
    QList<QStringList> rows(const QStringList& fields = {}, int limit = -1) const;
    // Distinct non-empty values of a field in sort order (for pick lists).
    QStringList distinctValues(const QString& field) const;

    // The rowid of the current row (0 while adding or with none).
    qint64 rowId() const { return hasCurrent_ ? rowId_ : 0; }

private:
    QString canonicalField(const QString& field) const;
    QString whereClause(QVariantList& binds, const QString& extra = QString()) const;
    bool loadCurrent(const QString& where, const QVariantList& binds, bool reverse);
    void setError(const QString& e) const { error_ = e; }
    QSqlDatabase db() const;

    const Store* store_;
    DbFile file_;
    QString table_;
    QStringList fields_;
    bool valid_ = false;
    mutable QString error_;

    QString filterField_;
    QString filterValue_;
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    bool hasCurrent_ = false;
    qint64 rowId_ = 0;
    QString sortKey_;    // sort field's value of the current row
    QStringList values_; // current row, column order
    QHash<int, QString> changes_;
    bool adding_ = false;
};

} // namespace zemtal::data
