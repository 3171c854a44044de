/*
 * Fills a main database with n synthetic clients for the benchmarks. populate opens one
 * transaction and prepares three inserts: an IDE row, an Answer row with items 1–100, and a B2 row
 * with the group and items 101–175. It runs them for each code from 1 to n and then commits.
 * Population selects random or empty answers and whether holes are left. A fixed generator seed
 * makes the same data on every run.
 */
#pragma once
// The benchmarks' store fixture: a main database filled with n registered clients in one
// transaction (the fixture, never the measure).
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

#include "data/store.h"

namespace zemtal::bench {

struct Population {
    bool answered = true; // random answers; otherwise the answer rows hold only the code
    bool gaps = false;    // some clients lack an answer row, some answers are empty
};

inline void populate(const data::Store& store, int n, Population how = {}) {
    QSqlDatabase db = store.database(data::DbFile::Main);
    QSqlQuery q(db);
    // One explicit transaction makes up to 3n inserts commit once.
    q.exec(QStringLiteral("BEGIN"));
    QSqlQuery ide(db), ans(db), b2(db);
    ide.prepare(QStringLiteral(
        "INSERT INTO IDE (Code, FName, LName, Geschlecht, Alt, Heiraten, Bildung, \"Group\", admition, Datum, "
        "\"Time\", Taf) VALUES (?, ?, ?, ?, '30', ?, ?, ?, ?, '1403/01/15', '10:00:00', '')"));
    // Answer gets 101 placeholders (the code plus 100 items) and B2 gets 77 (the code, the group
    // and 75 items).
    QStringList acols{"Code"}, bcols{"Code", "\"Group\""}, amarks{"?"}, bmarks{"?", "?"};
    for (int i = 1; i <= 100; ++i) acols << QStringLiteral("\"%1\"").arg(i), amarks << QStringLiteral("?");
    for (int i = 101; i <= 175; ++i) bcols << QStringLiteral("\"%1\"").arg(i), bmarks << QStringLiteral("?");
    ans.prepare(QStringLiteral("INSERT INTO Answer (%1) VALUES (%2)").arg(acols.join(','), amarks.join(',')));
    b2.prepare(QStringLiteral("INSERT INTO B2 (%1) VALUES (%2)").arg(bcols.join(','), bmarks.join(',')));
    const QString sexes[] = {QStringLiteral("\u0645\u0631\u062f"), QStringLiteral("\u0632\u0646")};
    const QString inpatient = QStringLiteral("\u063a\u064a\u0631 \u0628\u0633\u062a\u0631\u064a");
    QRandomGenerator rng(17);
    // The argument is the client code, not the item. With gaps, each answer of a client whose code
    // is divisible by 13 is empty with a one-in-ten chance; otherwise it is "1" or "2".
    const auto answer = [&](int c) {
        if (!how.answered) return QString();
        if (how.gaps && c % 13 == 0 && rng.bounded(10) == 0) return QString();
        return QString::number(1 + rng.bounded(2));
    };
    for (int c = 1; c <= n; ++c) {
        const QString code = QString::number(c);
        // For example, code 1 gets 'B' and code 7 gets 'A'.
        const QString group(QChar(u'A' + c % 7));
        ide.bindValue(0, code);
        ide.bindValue(1, QStringLiteral("First%1").arg(c % 700));
        ide.bindValue(2, QStringLiteral("Last%1").arg(c % 5000));
        ide.bindValue(3, sexes[c % 2]);
        ide.bindValue(4, QStringLiteral("m"));
        ide.bindValue(5, QStringLiteral("e"));
        ide.bindValue(6, group);
        // With gaps, every 101st client has an empty admition.
        ide.bindValue(7, how.gaps && c % 101 == 0 ? QStringLiteral("") : inpatient);
        ide.exec();
        // With gaps, codes divisible by 97 get no Answer row and codes divisible by 89 get no B2
        // row, so 8633 lacks both.
        if (!how.gaps || c % 97 != 0) {
            ans.bindValue(0, code);
            for (int i = 1; i <= 100; ++i) ans.bindValue(i, answer(c));
            ans.exec();
        }
        if (!how.gaps || c % 89 != 0) {
            b2.bindValue(0, code);
            b2.bindValue(1, group);
            // B2 item 101 binds at index 2, after the code and the group.
            for (int i = 101; i <= 175; ++i) b2.bindValue(i - 99, answer(c));
            b2.exec();
        }
    }
    q.exec(QStringLiteral("COMMIT"));
}

} // namespace zemtal::bench
