#include "data/clients.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/internal.h"
#include "data/texts.h"

namespace zemtal::data {

using detail::run;

namespace {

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

QVariantList clientValues(const Client& c) {
    return {c.code,      c.firstName, c.lastName, c.sex,  c.age,  c.marital,
            c.education, c.group,     c.admition, c.date, c.time, c.interpretation};
}

Client clientFrom(const QSqlQuery& q, int offset) {
    auto v = [&](int i) { return detail::text(q.value(offset + i)); };
    return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11)};
}

// "rowid of the first row of table with this code" as a sub-select.
QString firstRow(const QString& table) {
    return QStringLiteral("(SELECT rowid FROM %1 WHERE \"Code\" = ? ORDER BY rowid LIMIT 1)")
        .arg(quoteIdentifier(table));
}

bool validAnswer(const QString& v) {
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("2");
}

// Exists a first row with the code in the table? -1 on error.
int hasRow(QSqlDatabase& db, const QString& table, const QString& code, QString* error) {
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

std::optional<Client> Clients::find(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!run(q,
             QStringLiteral("SELECT %1 FROM \"IDE\" WHERE \"Code\" = ? ORDER BY rowid LIMIT 1")
                 .arg(quoted(ideFields()).join(QStringLiteral(", "))),
             {code}, &e))
        return std::nullopt;
    if (!q.next()) return std::nullopt;
    return clientFrom(q, 0);
}

bool Clients::exists(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    QString e;
    return hasRow(db, QStringLiteral("IDE"), code, &e) == 1;
}

namespace {
// The leading decimal digits of text plus one, as digits ("0" + 1 when none).
QString incremented(const QString& digits) {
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
    const QString last = detail::text(q.value(0));
    q.finish();
    int n = 0;
    while (n < last.size() && last[n] >= QLatin1Char('0') && last[n] <= QLatin1Char('9')) ++n;
    QString digits = last.left(n);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    if (digits.isEmpty()) digits = QStringLiteral("0");
    QString code = incremented(digits);
    while (hasRow(db, QStringLiteral("IDE"), code, &e) == 1) code = incremented(code);
    return code;
}

// The three rows of a registration, inside the caller's write transaction.
Result insertClientRows(QSqlDatabase& db, const Client& client, bool* codeTaken) {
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
    if (q.numRowsAffected() == 0)
        return Result::failure(
            QStringLiteral("The details of client %1 were not saved: no client has this code")
                .arg(client.code));
    return Result::success();
}
} // namespace

Result Clients::update(const Client& client) {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    return writeIdentity(db, client);
}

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

std::optional<ClientAnswers> Clients::answers(const QString& code) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    ClientAnswers out;
    QString e;
    for (int part = 0; part < 2; ++part) {
        const int from = part == 0 ? 1 : kFirstB2Item;
        const int to = part == 0 ? 100 : kItemCount;
        const QString table = itemTable(from);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!run(q,
                 QStringLiteral("SELECT %1 FROM %2 WHERE \"Code\" = ? ORDER BY rowid LIMIT 1")
                     .arg(quoted(itemFields(from, to)).join(QStringLiteral(", ")), quoteIdentifier(table)),
                 {code}, &e))
            return std::nullopt;
        if (!q.next()) continue;
        (part == 0 ? out.hasAnswerRow : out.hasB2Row) = true;
        for (int n = from; n <= to; ++n) out.items[n - 1] = detail::text(q.value(n - from));
    }
    if (!out.hasAnswerRow && !out.hasB2Row) return std::nullopt;
    return out;
}

namespace {
// Writes the given items of one table (all in Answer or all in B2) into the code's first
// row of that table, adding the row when missing.
Result writeSomeItems(QSqlDatabase& db, const QString& code, const QString& table,
                      const QList<std::pair<int, QString>>& items) {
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
    QList<std::pair<int, QString>> range;
    for (int n = from; n <= to; ++n) range.append({n, items[n - 1]});
    return writeSomeItems(db, code, itemTable(from), range);
}
} // namespace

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
        const AnswerSheet now = stored ? stored->items : AnswerSheet{};
        QStringList changedElsewhere;
        for (const auto& [n, value] : changes)
            if (now[n - 1] != readAs[n - 1]) changedElsewhere << QString::number(n);
        if (!changedElsewhere.isEmpty()) {
            *conflict = true;
            if (current) *current = now;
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

QString Clients::proposeCode() const {
    QSqlDatabase db = store_->database(DbFile::Main);
    return nextCode(db);
}

Result Clients::readPage(qint64 afterRowId, int limit, QList<Row>& out, qint64& lastRowId) const {
    QSqlDatabase db = store_->database(DbFile::Main);
    if (!db.isOpen()) return notOpen(db);
    QStringList cols;
    for (const QString& f : ideFields()) cols << QStringLiteral("i.") + quoteIdentifier(f);
    for (int n = 1; n <= kItemCount; ++n)
        cols << (n <= 100 ? QStringLiteral("a.") : QStringLiteral("b.")) + quoteIdentifier(itemField(n));
    // One row per client: the first IDE row of each code, with its first Answer and B2 rows.
    const QString sql =
        QStringLiteral(
            "SELECT i.rowid, a.rowid IS NOT NULL, b.rowid IS NOT NULL, %1 FROM \"IDE\" i "
            "LEFT JOIN \"Answer\" a ON a.rowid = (SELECT rowid FROM \"Answer\" WHERE \"Code\" = i.\"Code\" ORDER BY rowid LIMIT 1) "
            "LEFT JOIN \"B2\" b ON b.rowid = (SELECT rowid FROM \"B2\" WHERE \"Code\" = i.\"Code\" ORDER BY rowid LIMIT 1) "
            "WHERE i.rowid > ? AND i.rowid = (SELECT rowid FROM \"IDE\" WHERE \"Code\" = i.\"Code\" ORDER BY rowid LIMIT 1) "
            "ORDER BY i.rowid LIMIT ?")
            .arg(cols.join(QStringLiteral(", ")));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!run(q, sql, {afterRowId, limit}, &e))
        return Result::failure(QStringLiteral("The clients cannot be read: %1").arg(e));
    const int base = 3 + ideFields().size();
    out.reserve(out.size() + limit);
    while (q.next()) {
        Row& row = out.emplace_back();
        lastRowId = q.value(0).toLongLong();
        row.answers.hasAnswerRow = q.value(1).toBool();
        row.answers.hasB2Row = q.value(2).toBool();
        row.client = clientFrom(q, 3);
        for (int n = 1; n <= kItemCount; ++n) row.answers.items[n - 1] = detail::text(q.value(base + n - 1));
    }
    return Result::success();
}

} // namespace zemtal::data
