#pragma once
// Prepared statements kept for the hot look-ups of the store.
//
// Preparing a statement costs about as much as running a look-up by code, so the frequent
// reads prepare theirs once per connection and run them again with new values. The
// statements belong to the connection: closing it through the store (before a database
// file is replaced) drops them with it, and the next look-up prepares them afresh on the
// new connection. A statement is reset as soon as its rows have been read, so a kept
// statement never holds the database's lock between look-ups.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

namespace zemtal::data {

class PreparedQueries {
public:
    // The statement known by key on db, prepared with makeSql() the first time (and again
    // when the connection has changed since), then bound to binds and run. nullptr with
    // the driver's reason in *error when it cannot be prepared or run. The caller reads
    // the rows and then lets it go with done().
    static QSqlQuery* run(QSqlDatabase& db, const QString& key, const std::function<QString()>& makeSql,
                          const QVariantList& binds, QString* error);
    // Ends the reading of a statement's rows: the database's lock goes with it.
    static void done(QSqlQuery* query);

    // Drops every statement kept for the named connection (this thread's), before the
    // connection itself is closed.
    static void forget(const QString& connectionName);
};

// Lets a kept statement go when the reading is over, however the reader leaves.
class PreparedRun {
public:
    explicit PreparedRun(QSqlQuery* query) : query_(query) {}
    ~PreparedRun() { PreparedQueries::done(query_); }
    PreparedRun(const PreparedRun&) = delete;
    PreparedRun& operator=(const PreparedRun&) = delete;
    QSqlQuery* operator->() const { return query_; }
    QSqlQuery& operator*() const { return *query_; }
    explicit operator bool() const { return query_ != nullptr; }

private:
    QSqlQuery* query_;
};

} // namespace zemtal::data
