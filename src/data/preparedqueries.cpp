#include "data/preparedqueries.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>

#include "data/internal.h"

namespace zemtal::data {

namespace {

// Connection name -> key -> statement. Connections belong to one thread each, so each
// thread keeps its own statements and no lock is needed.
using Statements = QHash<QString, std::shared_ptr<QSqlQuery>>;
QHash<QString, Statements>& kept() {
    thread_local QHash<QString, Statements> statements;
    return statements;
}

bool bindAndRun(QSqlQuery& q, const QVariantList& binds) {
    return detail::bindAndExec(q, binds, nullptr);
}

} // namespace

QSqlQuery* PreparedQueries::run(QSqlDatabase& db, const QString& key, const std::function<QString()>& makeSql,
                                const QVariantList& binds, QString* error) {
    if (!db.isOpen()) {
        if (error) *error = db.lastError().text();
        return nullptr;
    }
    Statements& mine = kept()[db.connectionName()];
    std::shared_ptr<QSqlQuery>& slot = mine[key];
    // A statement made on an earlier connection of the same name is not reused.
    QSqlError failed;
    if (slot && slot->driver() == db.driver()) {
        if (bindAndRun(*slot, binds)) return slot.get();
        failed = slot->lastError();
        slot->finish();
        // Another program's lock is reported as it is; any other failure may come from a
        // statement the connection has let go, so it is prepared once more.
        if (detail::isBusy(failed)) {
            if (error) *error = failed.text();
            return nullptr;
        }
    }
    slot.reset();
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(makeSql()) || !bindAndRun(*q, binds)) {
        // The kept statement's own failure says more than the retry's (on a server the
        // retry only meets the transaction that failure aborted).
        if (error) *error = failed.isValid() ? failed.text() : q->lastError().text();
        q->finish();
        return nullptr;
    }
    slot = q;
    return slot.get();
}

void PreparedQueries::done(QSqlQuery* query) {
    if (query) query->finish();
}

void PreparedQueries::forget(const QString& connectionName) {
    kept().remove(connectionName);
}

} // namespace zemtal::data
