/*
 * Reads and writes clients in the main database's three tables, all keyed by the Code column: IDE
 * holds the identity fields, Answer items 1 to 100 and B2 the items from kFirstB2Item to
 * kItemCount. Reads, updates and deletions of one client act on the lowest-rowid row of its code,
 * so later rows with the same code are left alone. Writes spanning tables, or reading before
 * writing, run inside one inTransaction call, and answers are checked to be 1, 2 or empty before
 * any statement runs. forEachStored walks one joined row per client a page at a time.
 */
#include "data/clients.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "data/internal.h"
#include "data/preparedqueries.h"
#include "data/storetexts.h"

namespace zemtal::data {

using detail::run;

namespace {

// Computed once, on the first call. clientValues, clientFrom and writeIdentity rely on these
// fields coming in the order of Client's twelve members, starting with Code.
const QStringList& ideFields() {
    static const QStringList f = tableLayout(DbFile::Main, QStringLiteral("IDE"))->fields;
    return f;
}

QStringList quoted(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << quoteIdentifier(n);
    return out;
}

QStringList itemFields(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << itemField(n);
    return out;
}

// Index 0 is the code, 1 to 9 the identity fields writeIdentity updates, 10 the time and 11 the
// interpretation; the list binds against ideFields() in this order.
QVariantList clientValues(const Client& c) {
    return {c.code,      c.firstName, c.lastName, c.sex,  c.age,  c.marital,
            c.education, c.group,     c.admition, c.date, c.time, c.interpretation};
}

// Reads twelve consecutive columns starting at offset, in the same order, each through
// detail::text.
Client clientFrom(const QSqlQuery& q, int offset) {
    auto v = [&](int i) { return detail::text(q.value(offset + i)); };
    return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11)};
}

// "rowid of the first row of table with this code" as a sub-select.
QString firstRow(const QString& table) {
    // The code is a bind parameter of the sub-select, so callers bind it after the values of any
    // placeholders that come earlier in their statement.
    return QStringLiteral("(SELECT rowid FROM %1 WHERE \"Code\" = ? ORDER BY rowid LIMIT 1)")
        .arg(quoteIdentifier(table));
}

// Empty means unanswered.
bool validAnswer(const QString& v) {
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("2");
}

// Exists a first row with the code in the table? -1 on error.
int hasRow(QSqlDatabase& db, const QString& table, const QString& code, QString* error) {
    // Returns 1 or 0 for found or not, and -1 with *error set when the query fails; callers treat
    // -1 apart from 0.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("SELECT 1 FROM %1 WHERE \"Code\" = ? LIMIT 1").arg(quoteIdentifier(table)),
             {code}, error))
        return -1;
    return q.next() ? 1 : 0;
}

// Inserts an answer row holding the code (and group for B2) and the given items.
bool insertAnswerRow(QSqlDatabase& db, const QString& table, const QString& code, const QString* group,
                     const QStringList& items, const QVariantList& values, QString* error) {
    // Columns and binds grow in the same order, Code first, then Group when given, then items with
    // their values, so items and values must be the same length. With both empty only the code is
    // written.
    QStringList cols{QStringLiteral("Code")};
    QVariantList binds{code};
    if (group) {
        cols << QStringLiteral("Group");
        binds << *group;
    }
    cols += items;
    binds += values;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    QSqlQuery q(db);
    return run(q,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(quoteIdentifier(table), quoted(cols).join(QStringLiteral(", ")),
                        marks.join(QStringLiteral(", "))),
               binds, error);
}

// Registration fills the items with empty strings rather than NULL.
QVariantList blanks(int n) {
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << QString();
    return v;
}

Result notOpen(QSqlDatabase& db) {
    return Result::failure(QStringLiteral("The main database %1 cannot be opened: %2")
                               .arg(detail::filePathOf(db), db.lastError().text()));
}

} // namespace

Clients::Clients(const Store& store) : store_(&store) {}

// Both a failed query and a missing row give nullopt; the error text is dropped.
std::optional<Client> Clients::find(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    QString e;
    PreparedRun q(PreparedQueries::run(
        db, QStringLiteral("clients.find"),
        [] {
            return QStringLiteral("SELECT %1 FROM \"IDE\" WHERE \"Code\" = ? ORDER BY rowid LIMIT 1")
                .arg(quoted(ideFields()).join(QStringLiteral(", ")));
        },
        {code}, &e));
    if (!q || !q->next()) return std::nullopt;
    return clientFrom(*q, 0);
}

// false also when the query fails.
bool Clients::exists(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    QString e;
    PreparedRun q(PreparedQueries::run(
        db, QStringLiteral("clients.exists"),
        [] { return QStringLiteral("SELECT 1 FROM \"IDE\" WHERE \"Code\" = ? LIMIT 1"); }, {code}, &e));
    return q && q->next();
}

namespace {
// The leading decimal digits of text plus one, as digits ("0" + 1 when none).
QString incremented(const QString& digits) {
    // Adds one to a digit string by carrying from the right: "199" becomes "200", and "99" runs
    // every digit to 0 and then gets a leading 1, giving "100". An empty string also just gets the
    // 1.
    QString s = digits;
    int i = s.size() - 1;
    while (i >= 0) {
        if (s[i] == QLatin1Char('9')) {
            s[i] = QLatin1Char('0');
            --i;
        } else {
            s[i] = QChar(s[i].unicode() + 1);
            break;
        }
    }
    if (i < 0) s.prepend(QLatin1Char('1'));
    return s;
}

// The next free code: the leading number of the last IDE row's Code plus 1, increased while
// taken; empty when IDE is empty or cannot be read.
QString nextCode(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!run(q, QStringLiteral("SELECT \"Code\" FROM \"IDE\" ORDER BY rowid DESC LIMIT 1"), {}, &e) ||
        !q.next())
        return {};
    // The last row by rowid is the most recently inserted, not the largest code. finish() releases
    // the statement before hasRow runs its own queries on the connection.
    const QString last = detail::text(q.value(0));
    q.finish();
    int n = 0;
    while (n < last.size() && last[n] >= QLatin1Char('0') && last[n] <= QLatin1Char('9')) ++n;
    // Example: a last code of "007B" gives digits "007", trimmed to "7" below and incremented to
    // "8"; a code with no leading digit gives "0", then "1".
    QString digits = last.left(n);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    if (digits.isEmpty()) digits = QStringLiteral("0");
    // Each taken candidate is incremented again, so with 8 and 9 taken the result is "10"; a
    // failing hasRow (-1) ends the loop with the current candidate.
    QString code = incremented(digits);
    while (hasRow(db, QStringLiteral("IDE"), code, &e) == 1) code = incremented(code);
    return code;
}

// The three rows of a registration, inside the caller's write transaction.
Result insertClientRows(QSqlDatabase& db, const Client& client, bool* codeTaken) {
    // The check comes first, so a taken code fails with *codeTaken set before any row is written.
    // Then one IDE row with every field, an Answer row with items 1 to 100 empty and a B2 row with
    // the client's group and items 101 to 175 empty are inserted, each failure naming its table.
    const QString what = QStringLiteral("The client %1").arg(client.code);
    QString e;
    const int taken = hasRow(db, QStringLiteral("IDE"), client.code, &e);
    if (taken < 0) return Result::failure(QStringLiteral("%1 was not registered: %2").arg(what, e));
    if (taken == 1) {
        if (codeTaken) *codeTaken = true;
        return Result::failure(
            QStringLiteral("%1 was not registered: %2")
                .arg(what, QString::fromUtf8(text::kCodeTaken.data(), qsizetype(text::kCodeTaken.size()))));
    }
    QSqlQuery q(db);
    QStringList marks;
    // One placeholder per IDE field; clientValues supplies twelve values for them.
    for (int i = 0; i < ideFields().size(); ++i) marks << QStringLiteral("?");
    if (!run(q,
             QStringLiteral("INSERT INTO \"IDE\" (%1) VALUES (%2)")
                 .arg(quoted(ideFields()).join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             clientValues(client), &e)) {
        // The unique index speaks when a file's rows changed under a check (never expected).
        if (detail::isUniqueViolation(q.lastError()) && codeTaken) *codeTaken = true;
        return Result::failure(QStringLiteral("%1 was not registered (IDE): %2").arg(what, e));
    }
    if (!insertAnswerRow(db, QStringLiteral("Answer"), client.code, nullptr, itemFields(1, 100), blanks(100),
                         &e))
        return Result::failure(QStringLiteral("%1 was not registered (Answer): %2").arg(what, e));
    if (!insertAnswerRow(db, QStringLiteral("B2"), client.code, &client.group, itemFields(101, 175),
                         blanks(75), &e))
        return Result::failure(QStringLiteral("%1 was not registered (B2): %2").arg(what, e));
    return Result::success();
}
} // namespace

// *codeTaken is cleared first, so it is false after every other outcome.
Result Clients::create(const Client& client, bool* codeTaken) {
    if (codeTaken) *codeTaken = false;
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    const QString what = QStringLiteral("The client %1").arg(client.code);
    return inTransaction(db, what, [&]() -> Result { return insertClientRows(db, client, codeTaken); });
}

Result Clients::createWithNextCode(Client& client) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    // The code is chosen inside the same write transaction as the insert, and only a successful
    // registration copies it back into client. An IDE that is empty, or whose last code cannot be
    // read, starts at "1".
    Client proposed = client;
    Result r = inTransaction(db, QStringLiteral("The client"), [&]() -> Result {
        proposed.code = nextCode(db);
        if (proposed.code.isEmpty()) proposed.code = QStringLiteral("1");
        return insertClientRows(db, proposed, nullptr);
    });
    if (r) client.code = proposed.code;
    return r;
}

namespace {
// Fields 1 .. 9 of the first IDE row with client.code: everything from FName to Datum.
Result writeIdentity(QSqlDatabase& db, const Client& client) {
    // Indices 1 to 9 pick matching entries from ideFields() and clientValues(), so code, time and
    // interpretation are not written here. The code is bound last, for the sub-select in the WHERE
    // clause.
    constexpr int kFirstIdentity = 1, kLastIdentity = 9;
    const QVariantList values = clientValues(client);
    QStringList sets;
    QVariantList binds;
    for (int i = kFirstIdentity; i <= kLastIdentity; ++i) {
        sets << quoteIdentifier(ideFields()[i]) + QStringLiteral(" = ?");
        binds << values[i];
    }
    binds << client.code;
    QSqlQuery q(db);
    QString e;
    if (!run(q,
             QStringLiteral("UPDATE \"IDE\" SET %1 WHERE rowid = %2")
                 .arg(sets.join(QStringLiteral(", ")), firstRow(QStringLiteral("IDE"))),
             binds, &e))
        return Result::failure(
            QStringLiteral("The details of client %1 were not saved: %2").arg(client.code, e));
    // Zero rows means the code has no IDE row, which is reported as a failure.
    if (q.numRowsAffected() == 0)
        return Result::failure(
            QStringLiteral("The details of client %1 were not saved: no client has this code")
                .arg(client.code));
    return Result::success();
}
} // namespace

// A single statement, so no transaction is opened.
Result Clients::update(const Client& client) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    return writeIdentity(db, client);
}

// The text is bound before the code because the SET placeholder precedes the sub-select's.
Result Clients::saveInterpretation(const QString& code, const QString& text) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    QSqlQuery q(db);
    QString e;
    if (!run(q,
             QStringLiteral("UPDATE \"IDE\" SET \"Taf\" = ? WHERE rowid = %1")
                 .arg(firstRow(QStringLiteral("IDE"))),
             {text, code}, &e))
        return Result::failure(
            QStringLiteral("The interpretation of client %1 was not saved: %2").arg(code, e));
    if (q.numRowsAffected() == 0)
        return Result::failure(
            QStringLiteral("The interpretation of client %1 was not saved: no client has this code")
                .arg(code));
    return Result::success();
}

// Deletes the first row of the code in IDE, Answer and B2, at most one row each, and records in
// RowsTouched which of them existed. A client missing some of its rows is still removed without
// error; it fails only when none of the three had a row. On failure the flags are reported all
// false.
Result Clients::remove(const QString& code, RowsTouched* removed) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    RowsTouched done;
    const QString what = QStringLiteral("The deletion of client %1").arg(code);
    Result r = inTransaction(db, what, [&]() -> Result {
        bool* flags[] = {&done.ide, &done.answer, &done.b2};
        const QString tables[] = {QStringLiteral("IDE"), QStringLiteral("Answer"), QStringLiteral("B2")};
        for (int i = 0; i < 3; ++i) {
            QSqlQuery q(db);
            QString e;
            if (!run(q,
                     QStringLiteral("DELETE FROM %1 WHERE rowid = %2")
                         .arg(quoteIdentifier(tables[i]), firstRow(tables[i])),
                     {code}, &e))
                return Result::failure(
                    QStringLiteral("Client %1 was not deleted (%2): %3").arg(code, tables[i], e));
            *flags[i] = q.numRowsAffected() > 0;
        }
        if (!done.ide && !done.answer && !done.b2)
            return Result::failure(
                QStringLiteral("Client %1 was not deleted: no client has this code").arg(code));
        return Result::success();
    });
    if (!r) done = {};
    if (removed) *removed = done;
    return r;
}

// Answer (items 1 to 100) and B2 (kFirstB2Item to kItemCount) are read with one query each; a
// table without a row for the code leaves its items as ClientAnswers starts them and its has-row
// flag false. A failing query, or no row in either table, gives nullopt.
std::optional<ClientAnswers> Clients::answers(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    ClientAnswers out;
    QString e;
    for (int part = 0; part < 2; ++part) {
        const int from = part == 0 ? 1 : kFirstB2Item;
        const int to = part == 0 ? 100 : kItemCount;
        PreparedRun q(PreparedQueries::run(
            db, part == 0 ? QStringLiteral("clients.answers.Answer") : QStringLiteral("clients.answers.B2"),
            [from, to] {
                return QStringLiteral("SELECT %1 FROM %2 WHERE \"Code\" = ? ORDER BY rowid LIMIT 1")
                    .arg(quoted(itemFields(from, to)).join(QStringLiteral(", ")),
                         quoteIdentifier(itemTable(from)));
            },
            {code}, &e));
        if (!q) return std::nullopt;
        if (!q->next()) continue;
        (part == 0 ? out.hasAnswerRow : out.hasB2Row) = true;
        // Item n lands at items[n - 1] and comes from query column n - from.
        for (int n = from; n <= to; ++n) out.items[n - 1] = detail::text(q->value(n - from));
    }
    if (!out.hasAnswerRow && !out.hasB2Row) return std::nullopt;
    return out;
}

namespace {
// Writes the given items of one table (all in Answer or all in B2) into the code's first
// row of that table, adding the row when missing.
Result writeSomeItems(QSqlDatabase& db, const QString& code, const QString& table,
                      const QList<std::pair<int, QString>>& items) {
    // Tries an update of the first row; only when no row changed does it insert a row holding just
    // the code and these items. finish() frees the update before the insert.
    if (items.isEmpty()) return Result::success();
    QStringList fields, sets;
    QVariantList values;
    for (const auto& [n, value] : items) {
        fields << itemField(n);
        sets << quoteIdentifier(itemField(n)) + QStringLiteral(" = ?");
        values << value;
    }
    QSqlQuery q(db);
    QString e;
    QVariantList binds = values;
    binds << code;
    if (!run(q,
             QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3")
                 .arg(quoteIdentifier(table), sets.join(QStringLiteral(", ")), firstRow(table)),
             binds, &e))
        return Result::failure(
            QStringLiteral("The answers of client %1 were not saved (%2): %3").arg(code, table, e));
    if (q.numRowsAffected() > 0) return Result::success();
    q.finish();
    if (!insertAnswerRow(db, table, code, nullptr, fields, values, &e))
        return Result::failure(
            QStringLiteral("The answers of client %1 were not saved (%2): %3").arg(code, table, e));
    return Result::success();
}

// Writes items [from, to] of the code's first row of their table, adding the row when missing.
Result writeItems(QSqlDatabase& db, const QString& code, int from, int to, const AnswerSheet& items) {
    // The whole range is written, empty answers included.
    QList<std::pair<int, QString>> range;
    for (int n = from; n <= to; ++n) range.append({n, items[n - 1]});
    return writeSomeItems(db, code, itemTable(from), range);
}
} // namespace

// Every change is checked before the database is touched, so a bad item number or value writes
// nothing. Items below kFirstB2Item go to Answer and the rest to B2, and missing answer rows are
// added rather than refused; setAnswers instead needs an IDE row. details, when given, must name
// the same code and is written in the same transaction after the answers.
Result Clients::saveChanges(const QString& code, const AnswerChanges& changes, const Client* details) {
    QList<std::pair<int, QString>> answerItems, b2Items;
    for (const auto& [n, value] : changes) {
        if (n < 1 || n > kItemCount)
            return Result::failure(QStringLiteral("The answers of client %1 were not saved: item %2 does "
                                                  "not exist; items are 1 to 175")
                                       .arg(code)
                                       .arg(n));
        if (!validAnswer(value))
            return Result::failure(
                QStringLiteral("The answers of client %1 were not saved: item %2 holds \"%3\"; "
                               "an answer is 1, 2 or empty")
                    .arg(code)
                    .arg(n)
                    .arg(value));
        (n < kFirstB2Item ? answerItems : b2Items) << std::pair{n, value};
    }
    if (details && details->code != code)
        return Result::failure(QStringLiteral("The details of client %1 were not saved: they name client %2")
                                   .arg(code, details->code));
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    const QString what = QStringLiteral("The answers of client %1").arg(code);
    return inTransaction(db, what, [&]() -> Result {
        if (Result r = writeSomeItems(db, code, QStringLiteral("Answer"), answerItems); !r) return r;
        if (Result r = writeSomeItems(db, code, QStringLiteral("B2"), b2Items); !r) return r;
        return details ? writeIdentity(db, *details) : Result::success();
    });
}

// conflict must point to a flag. Input that saveChanges would refuse is handed to it, so the error
// text is the same. Otherwise the stored items are read inside the transaction and each changed
// item is compared with readAs, the value the caller saw; any difference refuses the whole save,
// sets *conflict and gives the stored sheet in *current. Example: changing item 5 after reading
// "2", while the store now holds "1", names item 5 and writes nothing.
Result Clients::saveChangesIfUnchanged(const QString& code, const AnswerChanges& changes,
                                       const AnswerSheet& readAs, bool* conflict, AnswerSheet* current,
                                       const Client* details) {
    *conflict = false;
    QList<std::pair<int, QString>> answerItems, b2Items;
    // Refused input: saveChanges refuses it the same way, before writing anything, and says why.
    if (details && details->code != code) return saveChanges(code, changes, details);
    for (const auto& [n, value] : changes) {
        if (n < 1 || n > kItemCount || !validAnswer(value)) return saveChanges(code, changes, details);
        (n < kFirstB2Item ? answerItems : b2Items) << std::pair{n, value};
    }
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    const QString what = QStringLiteral("The answers of client %1").arg(code);
    return inTransaction(db, what, [&]() -> Result {
        // Read under the write lock: nobody can change the items between this look and the write.
        const std::optional<ClientAnswers> stored = answers(code);
        // A client with no stored answer rows compares against a default sheet.
        const AnswerSheet now = stored ? stored->items : AnswerSheet{};
        QStringList changedElsewhere;
        for (const auto& [n, value] : changes)
            if (now[n - 1] != readAs[n - 1]) changedElsewhere << QString::number(n);
        if (!changedElsewhere.isEmpty()) {
            *conflict = true;
            if (current) *current = now;
            // The message adds an s when more than one item differs.
            return Result::failure(QStringLiteral("%1 were not saved: another program changed the item%2 %3 "
                                                  "since they were read")
                                       .arg(what,
                                            changedElsewhere.size() > 1 ? QStringLiteral("s") : QString(),
                                            changedElsewhere.join(QStringLiteral(", "))));
        }
        if (Result r = writeSomeItems(db, code, QStringLiteral("Answer"), answerItems); !r) return r;
        if (Result r = writeSomeItems(db, code, QStringLiteral("B2"), b2Items); !r) return r;
        return details ? writeIdentity(db, *details) : Result::success();
    });
}

// All items are validated first, then the client must have an IDE row; both full ranges are
// written, with any missing Answer or B2 row added.
Result Clients::setAnswers(const QString& code, const AnswerSheet& items) {
    for (int n = 1; n <= kItemCount; ++n)
        if (!validAnswer(items[n - 1]))
            return Result::failure(
                QStringLiteral("The answers of client %1 were not saved: item %2 holds \"%3\"; "
                               "an answer is 1, 2 or empty")
                    .arg(code)
                    .arg(n)
                    .arg(items[n - 1]));
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    const QString what = QStringLiteral("The answers of client %1").arg(code);
    return inTransaction(db, what, [&]() -> Result {
        QString e;
        const int has = hasRow(db, QStringLiteral("IDE"), code, &e);
        if (has < 0) return Result::failure(QStringLiteral("%1 were not saved: %2").arg(what, e));
        if (has == 0)
            return Result::failure(QStringLiteral("%1 were not saved: no client has this code").arg(what));
        if (Result r = writeItems(db, code, 1, 100, items); !r) return r;
        return writeItems(db, code, kFirstB2Item, kItemCount, items);
    });
}

// Gives nullopt for an item outside 1 to kItemCount, a failing query or a code without a row in
// the item's table.
std::optional<QString> Clients::item(const QString& code, int n) const {
    if (n < 1 || n > kItemCount) return std::nullopt;
    QSqlDatabase db = store_->database(DbFile::Main);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!run(q,
             QStringLiteral("SELECT %1 FROM %2 WHERE \"Code\" = ? ORDER BY rowid LIMIT 1")
                 .arg(quoteIdentifier(itemField(n)), quoteIdentifier(itemTable(n))),
             {code}, &e))
        return std::nullopt;
    if (!q.next()) return std::nullopt;
    return detail::text(q.value(0));
}

// Only updates: a client without a row in the item's table is refused, naming the table, where
// saveChanges would add the row.
Result Clients::setItem(const QString& code, int n, const QString& value) {
    if (n < 1 || n > kItemCount)
        return Result::failure(QStringLiteral("Item %1 does not exist; items are 1 to 175").arg(n));
    if (!validAnswer(value))
        return Result::failure(
            QStringLiteral("The answer to item %1 of client %2 was not saved: \"%3\" is not 1, 2 or empty")
                .arg(n)
                .arg(code, value));
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    QSqlQuery q(db);
    QString e;
    const QString table = itemTable(n);
    if (!run(q,
             QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = %3")
                 .arg(quoteIdentifier(table), quoteIdentifier(itemField(n)), firstRow(table)),
             {value, code}, &e))
        return Result::failure(
            QStringLiteral("The answer to item %1 of client %2 was not saved: %3").arg(n).arg(code, e));
    if (q.numRowsAffected() == 0)
        return Result::failure(
            QStringLiteral("The answer to item %1 of client %2 was not saved: the client has no %3 row")
                .arg(n)
                .arg(code, table));
    return Result::success();
}

// Inserts a row holding only the code into Answer or B2 where the code has none, and reports which
// were added; existing rows are left as they are. On failure the flags come back all false.
Result Clients::addMissingAnswerRows(const QString& code, RowsTouched* added) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    RowsTouched done;
    const QString what = QStringLiteral("The answer rows of client %1").arg(code);
    Result r = inTransaction(db, what, [&]() -> Result {
        QString e;
        for (int part = 0; part < 2; ++part) {
            const QString table = part == 0 ? QStringLiteral("Answer") : QStringLiteral("B2");
            const int has = hasRow(db, table, code, &e);
            if (has < 0) return Result::failure(QStringLiteral("%1 were not added: %2").arg(what, e));
            if (has == 1) continue;
            if (!insertAnswerRow(db, table, code, nullptr, {}, {}, &e))
                return Result::failure(QStringLiteral("%1 were not added (%2): %3").arg(what, table, e));
            (part == 0 ? done.answer : done.b2) = true;
        }
        return Result::success();
    });
    if (!r) done = {};
    if (added) *added = done;
    return r;
}

// Runs outside any transaction, so the proposed code can be taken before it is used; create then
// reports it through codeTaken. Empty when IDE is empty or unreadable.
QString Clients::proposeCode() const {
    QSqlDatabase db = store_->database(DbFile::Main);
    return nextCode(db);
}

namespace {
// The condition of the client list's narrowing ("" when there is none); false for a field
// IDE does not have.
bool listCondition(const QString& field, const QString& value, QString& condition, QVariantList& binds,
                   QString* error) {
    // No field means no narrowing and success. The field is matched to an IDE column by
    // detail::matchColumn; an empty value matches both '' and NULL without a bind, otherwise the
    // value is bound.
    if (field.isEmpty()) return true;
    const QString column = detail::matchColumn(ideFields(), field);
    if (column.isEmpty()) {
        *error = QStringLiteral("The clients cannot be listed by %1: IDE has no such field").arg(field);
        return false;
    }
    if (value.isEmpty()) {
        condition = QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(quoteIdentifier(column));
    } else {
        condition = QStringLiteral("%1 = ?").arg(quoteIdentifier(column));
        binds << value;
    }
    return true;
}
} // namespace

// Pages by rowid: afterRowId is the last rowId of the previous page, 0 for the first, and up to
// limit rows come back in rowid order, appended to out without clearing it. The cache key includes
// the condition text, which depends on the field and on whether the value is empty, not on the
// value itself.
Result Clients::listPage(const QString& field, const QString& value, qint64 afterRowId, int limit,
                         QList<ListedClient>& out) const {
    QString condition, e;
    QVariantList binds;
    if (!listCondition(field, value, condition, binds, &e)) return Result::failure(e);
    // These binds follow the condition's value, matching the order of their placeholders.
    binds << afterRowId << limit;
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    PreparedRun q(PreparedQueries::run(
        db, QStringLiteral("clients.list:") + condition,
        [&condition] {
            return QStringLiteral("SELECT rowid, \"Code\", \"FName\", \"LName\", \"Group\" FROM \"IDE\" "
                                  "WHERE %1rowid > ? ORDER BY rowid LIMIT ?")
                .arg(condition.isEmpty() ? QString() : condition + QStringLiteral(" AND "));
        },
        binds, &e));
    if (!q) return Result::failure(QStringLiteral("The clients cannot be read: %1").arg(e));
    while (q->next()) {
        ListedClient& c = out.emplace_back();
        c.rowId = q->value(0).toLongLong();
        c.code = detail::text(q->value(1));
        c.firstName = detail::text(q->value(2));
        c.lastName = detail::text(q->value(3));
        c.group = detail::text(q->value(4));
    }
    return Result::success();
}

// count is zeroed first, so it is 0 after any failure. Every IDE row meeting the condition is
// counted, the same rows listPage visits.
Result Clients::listCount(const QString& field, const QString& value, int& count) const {
    count = 0;
    QString condition, e;
    QVariantList binds;
    if (!listCondition(field, value, condition, binds, &e)) return Result::failure(e);
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT COUNT(*) FROM \"IDE\"%1")
                 .arg(condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition),
             binds, &e) ||
        !q.next())
        return Result::failure(QStringLiteral("The clients cannot be counted: %1").arg(e));
    count = q.value(0).toInt();
    return Result::success();
}

namespace {

// Rows per page of the forEachStored walk.
constexpr int kExportPage = 2000;
constexpr int kFlagColumns = 3; // rowid, has an Answer row, has a B2 row
constexpr int kIdeColumns = 12;
// Column layout of storedClientsSql: the three flags, then the IDE fields, then every item.
// kIdeColumns must equal the number of ideFields(), which the query selects.
constexpr int kStoredColumns = kFlagColumns + kIdeColumns + kItemCount;

// One row per client: the first IDE row of each code after a rowid, with the code's first
// Answer and B2 rows, a page at a time.
QString storedClientsSql() {
    // The correlated sub-select in WHERE keeps only the first IDE row of each code, and the LEFT
    // JOINs attach that code's first Answer and B2 rows, or NULLs when one is missing, which the
    // two IS NOT NULL flags report. Items up to 100 come from Answer and the rest from B2.
    QStringList cols;
    for (const QString& f : ideFields()) cols << QStringLiteral("i.") + quoteIdentifier(f);
    for (int n = 1; n <= kItemCount; ++n)
        cols << (n <= 100 ? QStringLiteral("a.") : QStringLiteral("b.")) + quoteIdentifier(itemField(n));
    return QStringLiteral(
               "SELECT i.rowid, a.rowid IS NOT NULL, b.rowid IS NOT NULL, %1 FROM \"IDE\" i "
               "LEFT JOIN \"Answer\" a ON a.rowid = (SELECT rowid FROM \"Answer\" WHERE \"Code\" = i.\"Code\" "
               "ORDER BY rowid LIMIT 1) "
               "LEFT JOIN \"B2\" b ON b.rowid = (SELECT rowid FROM \"B2\" WHERE \"Code\" = i.\"Code\" ORDER BY "
               "rowid LIMIT 1) "
               "WHERE i.rowid > ? AND i.rowid = (SELECT rowid FROM \"IDE\" WHERE \"Code\" = i.\"Code\" ORDER "
               "BY rowid LIMIT 1) "
               "ORDER BY i.rowid LIMIT ?")
        .arg(cols.join(QStringLiteral(", ")));
}

template <typename Column>
void fillStored(StoredClient& row, Column&& column) {
    // Column kFlagColumns + i is IDE field i and column kFlagColumns + kIdeColumns + n is item n +
    // 1, matching the query's column order.
    for (int i = 0; i < kIdeColumns; ++i) row.fields[std::size_t(i)] = column(kFlagColumns + i);
    for (int n = 0; n < kItemCount; ++n) row.items[std::size_t(n)] = column(kFlagColumns + kIdeColumns + n);
}

// The engine's handle behind a connection of the SQLite driver; nullptr for any other.
sqlite3* engineHandle(QSqlDatabase& db) {
    // Qt's SQLite driver hands out its connection as a QVariant of type sqlite3*; the type-name
    // check keeps another driver's handle from being cast.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool wellFormedUtf8(const unsigned char* p, int n) {
    // A leading run of ASCII is skipped cheaply. A lead byte C2..DF takes one continuation byte,
    // E0..EF two and F0..F4 three; C0, C1, F5 and above, and a stray continuation byte, are
    // refused. The first continuation's range is narrowed for E0 (overlong), ED (surrogates), F0
    // (overlong) and F4 (above U+10FFFF).
    int i = 0;
    while (i < n && p[i] < 0x80) ++i; // the usual case: all ASCII
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end: for the two bytes E2 82, i is 0, more is 2 and 2
        // >= 2.
        if (i + more >= n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

// Column i of the current row as the text the driver would give, as UTF-8. Well-formed
// text is used in place; anything else (a number with a fraction, a blob, malformed text)
// takes the driver's own conversion into scratch. The column's value is read through one
// call to the engine: the connection belongs to this thread, so the value needs none of
// the engine's locking.
std::string_view engineText(sqlite3_stmt* st, int i, std::string& scratch) {
    // NULL gives an empty view. A float goes through QVariant's text; a blob is used in place when
    // well-formed, else converted by QString::fromUtf8. Integers and text take the default branch,
    // where SQLite renders the value as UTF-8, and malformed text is read again as UTF-16 and
    // converted. A returned view stays valid only until the next step or reset, or until scratch
    // is reused.
    sqlite3_value* v = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_FLOAT:
        scratch = QVariant(sqlite3_value_double(v)).toString().toStdString();
        return scratch;
    case SQLITE_BLOB: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        if (wellFormedUtf8(p, n)) return {reinterpret_cast<const char*>(p), std::size_t(n)};
        scratch = QString::fromUtf8(reinterpret_cast<const char*>(p), n).toStdString();
        return scratch;
    }
    default: {
        const unsigned char* p = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        // A single byte below 0x80 skips the check.
        if ((n == 1 && p[0] < 0x80) || wellFormedUtf8(p, n))
            return {reinterpret_cast<const char*>(p), std::size_t(n)};
        const auto* w = static_cast<const QChar*>(sqlite3_column_text16(st, i));
        scratch = QString(w, sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar))).toStdString();
        return scratch;
    }
    }
}

// The engine's own statement: the texts are read in place, without a conversion each.
Result readStoredDirect(sqlite3* handle, const std::function<bool(const StoredClient&)>& fn) {
    // Prepared once and rebound per page: each page starts after the last rowid seen and takes up
    // to kExportPage rows, and fn returning false ends the walk early with success. Example: 4500
    // clients read as 2000, 2000 and 500, and the short page ends it; with exactly 4000, a third,
    // empty page does.
    const QByteArray sql = storedClientsSql().toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(handle));
        // Finalizing a statement that was never created is a no-op in SQLite.
        sqlite3_finalize(st);
        return Result::failure(QStringLiteral("The clients cannot be read: %1").arg(e));
    }
    StoredClient row;
    // One scratch string per column, so a converted value of one column is not overwritten by the
    // next column of the same row.
    std::vector<std::string> scratch(kStoredColumns);
    sqlite3_int64 after = 0;
    for (;;) {
        sqlite3_bind_int64(st, 1, after);
        sqlite3_bind_int(st, 2, kExportPage);
        int read = 0, rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++read;
            after = sqlite3_column_int64(st, 0);
            row.hasAnswerRow = sqlite3_column_int(st, 1) != 0;
            row.hasB2Row = sqlite3_column_int(st, 2) != 0;
            fillStored(row, [&](int i) { return engineText(st, i, scratch[std::size_t(i)]); });
            if (!fn(row)) {
                sqlite3_finalize(st);
                return Result::success();
            }
        }
        if (rc != SQLITE_DONE) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_finalize(st);
            return Result::failure(QStringLiteral("The clients cannot be read: %1").arg(e));
        }
        sqlite3_reset(st); // the lock goes between pages
        if (read < kExportPage) break;
    }
    sqlite3_finalize(st);
    return Result::success();
}

// Any other driver: the same statement through the driver's values.
Result readStoredPortable(QSqlDatabase& db, const std::function<bool(const StoredClient&)>& fn) {
    // Pages by rowid like readStoredDirect, but copies every text of a page into std::string
    // before calling fn; the QSqlQuery is destroyed at the end of its block, before any callback
    // runs.
    const QString sql = storedClientsSql();
    struct PageRow {
        std::vector<std::string> texts;
        bool hasAnswerRow = false;
        bool hasB2Row = false;
    };
    std::vector<PageRow> page;
    StoredClient row;
    qint64 after = 0;
    for (;;) {
        // A page is read whole before the caller sees its first row: the caller may look
        // things up on the same connection, which a server driver's open result would not allow.
        page.clear();
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QString e;
            if (!run(q, sql, {after, kExportPage}, &e))
                return Result::failure(QStringLiteral("The clients cannot be read: %1").arg(e));
            while (q.next()) {
                after = q.value(0).toLongLong();
                PageRow& r = page.emplace_back();
                r.hasAnswerRow = q.value(1).toBool();
                r.hasB2Row = q.value(2).toBool();
                // The flag columns' texts stay empty; fillStored reads only from kFlagColumns on.
                r.texts.resize(kStoredColumns);
                for (int i = kFlagColumns; i < kStoredColumns; ++i)
                    r.texts[std::size_t(i)] = detail::text(q.value(i)).toStdString();
            }
            // An error during next() ends the loop like the last row would, so it is checked
            // afterwards.
            if (q.lastError().isValid())
                return Result::failure(
                    QStringLiteral("The clients cannot be read: %1").arg(q.lastError().text()));
        }
        for (const PageRow& r : page) {
            row.hasAnswerRow = r.hasAnswerRow;
            row.hasB2Row = r.hasB2Row;
            fillStored(row, [&](int i) -> std::string_view { return r.texts[std::size_t(i)]; });
            if (!fn(row)) return Result::success();
        }
        // A page shorter than kExportPage is the last; a full one asks for another, which may come
        // back empty.
        if (page.size() < std::size_t(kExportPage)) return Result::success();
    }
}

} // namespace

// Both paths visit the same rows in the same order and stop when fn returns false; the direct one
// is taken whenever the connection is SQLite's.
Result Clients::forEachStored(const std::function<bool(const StoredClient&)>& fn) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    if (sqlite3* handle = engineHandle(db)) return readStoredDirect(handle, fn);
    return readStoredPortable(db, fn);
}

} // namespace zemtal::data
