/*
 * Gives data-layer tests a temporary data folder seeded from the demo content, with a store opened
 * on it. SeededFolder builds temp, folder and store in declaration order, seeds the folder, and
 * stops the process with the seed problems when seeding fails. Its destructor closes the store's
 * connections before the members, and so the temporary directory, are destroyed.
 */
#pragma once
// A fresh, seeded data folder in a temporary directory, for the data-layer tests.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "data/texts.h"

namespace zemtal::data::testing {

inline QString demoDir() {
    return QStringLiteral(ZEMTAL2_TEST_DEMO_DIR);
}

struct SeededFolder {
    QTemporaryDir temp;
    DataFolder folder;
    Store store;
    // The order matters: folder needs temp's path and store needs folder, which the member
    // declaration order guarantees.
    SeededFolder() : folder(temp.path() + QStringLiteral("/data")), store(folder) {
        const SeedReport r = seedDataFolder(folder, demoDir());
        if (!r.ok()) qFatal("seeding failed: %s", qPrintable(r.problems.join('\n')));
    }
    ~SeededFolder() { store.closeAll(); }

    // Runs SQL directly on the store's connection (fixtures only: triggers, raw rows).
    void exec(DbFile file, const QString& sql) {
        QSqlQuery q(store.database(file));
        if (!q.exec(sql)) qFatal("fixture SQL failed: %s", qPrintable(sql));
    }
    int rowCount(DbFile file, const QString& table) {
        QSqlQuery q(store.database(file));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        // The result of exec is not checked: a missing table or a failed query yields no row,
        // hence -1.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

inline QString sv(std::string_view s) {
    // The explicit length means the view need not end with a null byte.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

inline Client sampleClient(const QString& code, const QString& group = QStringLiteral("B")) {
    Client c;
    c.code = code;
    c.firstName = QStringLiteral("Sara");
    c.lastName = QStringLiteral("Ahmadi");
    c.sex = sv(text::kSexes[1]);
    c.age = QStringLiteral("30");
    c.marital = sv(text::kMaritalStatuses[0]);
    c.education = sv(text::kEducations[3]);
    c.group = group;
    c.admition = sv(text::kInpatientStatuses[0]);
    c.date = QStringLiteral("1399/05/07");
    c.time = QStringLiteral("10:00:00");
    return c;
}

} // namespace zemtal::data::testing
