/*
 * Reads and writes the clinic's settings: the first Theme row of the settings database, the
 * show-logo flag in the auxiliary database's Test table and the main database's Theme row, plus
 * the logo file and the per-item texts in the main database's QUS table. Each loader takes the row
 * with the lowest rowid and returns empty values when the query fails or finds no row. Each saver
 * runs inside inTransaction: it updates that first row and, when no row was updated, inserts one,
 * so a table without a row gets one.
 */
#include "data/settings.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include "data/datafolder.h"
#include "data/internal.h"
#include "data/recordset.h"

namespace zemtal::data {

namespace {
const QStringList& settingsFields() {
    // The settings database has one table in its layout, so this list (Name, Adress, T1..T7, nine
    // names) sets both the column order of the SELECT and the placeholder order of the UPDATE and
    // INSERT.
    return layoutOf(DbFile::Settings).first().fields;
}
} // namespace

ClinicSettings loadClinicSettings(const Store& store) {
    ClinicSettings s;
    QSqlDatabase db = store.database(DbFile::Settings);
    QStringList cols;
    for (const QString& f : settingsFields()) cols << quoteIdentifier(f);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    // A failed query and an empty table both return the default, all-empty settings, so a caller
    // cannot tell them apart.
    if (!detail::run(q,
                     QStringLiteral("SELECT %1 FROM \"Theme\" ORDER BY rowid LIMIT 1")
                         .arg(cols.join(QStringLiteral(", "))),
                     {}, &e) ||
        !q.next())
        return s;
    // Column positions follow settingsFields(): 0 Name, 1 Adress, 2..7 T1..T6, 8 T7; contact[i]
    // reads column 2 + i, so contact[5] comes from T6.
    s.name = detail::text(q.value(0));
    s.address = detail::text(q.value(1));
    for (int i = 0; i < 6; ++i) s.contact[i] = detail::text(q.value(2 + i));
    s.codeLabel = detail::text(q.value(8));
    return s;
}

Result saveClinicSettings(const Store& store, const ClinicSettings& s) {
    QSqlDatabase db = store.database(DbFile::Settings);
    // The values are bound in the order of settingsFields(): name, address, the six contacts, then
    // codeLabel, nine in all, matching the nine placeholders of either statement.
    QVariantList values{s.name, s.address};
    for (const QString& c : s.contact) values << c;
    values << s.codeLabel;
    return inTransaction(db, QStringLiteral("The clinic settings"), [&]() -> Result {
        QSqlQuery q(db);
        QString e;
        QStringList sets, cols, marks;
        for (const QString& f : settingsFields()) {
            sets << quoteIdentifier(f) + QStringLiteral(" = ?");
            cols << quoteIdentifier(f);
            marks << QStringLiteral("?");
        }
        if (!detail::run(
                q,
                QStringLiteral("UPDATE \"Theme\" SET %1 WHERE rowid = (SELECT MIN(rowid) FROM \"Theme\")")
                    .arg(sets.join(QStringLiteral(", "))),
                values, &e))
            return Result::failure(QStringLiteral("The clinic settings were not saved: %1").arg(e));
        // An empty Theme table leaves zero rows affected, which falls through to the INSERT below.
        if (q.numRowsAffected() > 0) return Result::success();
        // Releases the UPDATE before the same query object runs the INSERT.
        q.finish();
        if (!detail::run(q,
                         QStringLiteral("INSERT INTO \"Theme\" (%1) VALUES (%2)")
                             .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         values, &e))
            return Result::failure(QStringLiteral("The clinic settings were not saved: %1").arg(e));
        return Result::success();
    });
}

// Example: contacts "a", "", "b" and three empty ones give "a\r\nb\r\n"; six empty contacts give
// an empty string.
QString contactLines(const ClinicSettings& settings) {
    QString out;
    for (const QString& c : settings.contact)
        if (!c.isEmpty()) out += c + QStringLiteral("\r\n");
    return out;
}

bool showLogo(const Store& store) {
    QSqlDatabase db = store.database(DbFile::Auxiliary);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!detail::run(q, QStringLiteral("SELECT \"Ch2\" FROM \"Test\" ORDER BY rowid LIMIT 1"), {}, &e) ||
        !q.next())
        return false;
    // Surrounding blanks are ignored, so " 1 " counts as shown; any other text, a missing row or a
    // failed query means the logo is hidden.
    return detail::text(q.value(0)).trimmed() == QLatin1String("1");
}

Result setShowLogo(const Store& store, bool show) {
    QSqlDatabase db = store.database(DbFile::Auxiliary);
    // Stored as the text "1" or "0", the form showLogo compares against.
    const QString v = show ? QStringLiteral("1") : QStringLiteral("0");
    return inTransaction(db, QStringLiteral("The show-logo setting"), [&]() -> Result {
        QSqlQuery q(db);
        QString e;
        if (!detail::run(
                q,
                QStringLiteral(
                    "UPDATE \"Test\" SET \"Ch2\" = ? WHERE rowid = (SELECT MIN(rowid) FROM \"Test\")"),
                {v}, &e))
            return Result::failure(QStringLiteral("The show-logo setting was not saved: %1").arg(e));
        // Same upsert as the clinic settings: zero updated rows means the Test table has no row
        // yet, so one is inserted.
        if (q.numRowsAffected() > 0) return Result::success();
        q.finish();
        if (!detail::run(q, QStringLiteral("INSERT INTO \"Test\" (\"Ch2\") VALUES (?)"), {v}, &e))
            return Result::failure(QStringLiteral("The show-logo setting was not saved: %1").arg(e));
        return Result::success();
    });
}

MainTheme loadMainTheme(const Store& store) {
    MainTheme t;
    QSqlDatabase db = store.database(DbFile::Main);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!detail::run(q, QStringLiteral("SELECT \"Name\", \"Adress\" FROM \"Theme\" ORDER BY rowid LIMIT 1"),
                     {}, &e) ||
        !q.next())
        return t;
    t.name = detail::text(q.value(0));
    t.address = detail::text(q.value(1));
    return t;
}

Result saveLogo(const Store& store, const QByteArray& jpeg) {
    const QString path = store.folder().path(QString::fromLatin1(kLogoFile));
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and commit() moves it over the logo; when opening fails
    // or fewer bytes than jpeg.size() are written, commit() is skipped and the uncommitted file is
    // discarded.
    if (out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size() && out.commit())
        return Result::success();
    return Result::failure(
        QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), out.errorString()));
}

QString itemText(const Store& store, int item) {
    RecordSet qus(store, DbFile::Main, QStringLiteral("QUS"));
    // The ID is matched as the item's decimal text, e.g. item 12 as "12".
    if (qus.filter(QStringLiteral("ID"), QString::number(item)) && qus.hasCurrent())
        return qus.get(QStringLiteral("MATN"));
    return {};
}

Result saveItemText(const Store& store, int item, const QString& text) {
    RecordSet qus(store, DbFile::Main, QStringLiteral("QUS"));
    // When no row matches, the filter is cleared and a new row with the item's ID is added before
    // MATN is set; otherwise MATN is set on the row that matched.
    if (!qus.filter(QStringLiteral("ID"), QString::number(item)) || !qus.hasCurrent()) {
        qus.clearFilter();
        qus.add();
        qus.set(QStringLiteral("ID"), QString::number(item));
    }
    qus.set(QStringLiteral("MATN"), text);
    return qus.commit();
}

} // namespace zemtal::data
