// The store with 100,000 registered clients: opening, finding a client by code,
// registering one, and exporting all of them.
//   bench_store [CLIENTS] [--keep DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/recordset.h"
#include "data/store.h"
#ifdef ZEMTAL2_BENCH_EXPORT
#include "cli/client_export.h"
#include "scoring/inventory.h"
#endif

using namespace zemtal::data;

namespace {

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// Fills the main database with n clients in one transaction (the fixture, not the measure).
void populate(const Store& store, int n) {
    QSqlDatabase db = store.database(DbFile::Main);
    QSqlQuery q(db);
    q.exec("BEGIN");
    QSqlQuery ide(db), ans(db), b2(db);
    ide.prepare(
        "INSERT INTO IDE (Code, FName, LName, Geschlecht, Alt, Heiraten, Bildung, \"Group\", admition, Datum, "
        "\"Time\", Taf) VALUES (?, ?, ?, ?, '30', ?, ?, ?, ?, '1403/01/15', '10:00:00', '')");
    QStringList acols{"Code"}, bcols{"Code", "\"Group\""}, amarks{"?"}, bmarks{"?", "?"};
    for (int i = 1; i <= 100; ++i) acols << QString("\"%1\"").arg(i), amarks << "?";
    for (int i = 101; i <= 175; ++i) bcols << QString("\"%1\"").arg(i), bmarks << "?";
    ans.prepare(QString("INSERT INTO Answer (%1) VALUES (%2)").arg(acols.join(','), amarks.join(',')));
    b2.prepare(QString("INSERT INTO B2 (%1) VALUES (%2)").arg(bcols.join(','), bmarks.join(',')));
    const QString sexes[] = {QString::fromUtf8("\u0645\u0631\u062f"), QString::fromUtf8("\u0632\u0646")};
    auto* rng = QRandomGenerator::global();
    for (int c = 1; c <= n; ++c) {
        const QString code = QString::number(c);
        const QString group = QString(QChar('A' + c % 7));
        ide.bindValue(0, code);
        ide.bindValue(1, QString("First%1").arg(c));
        ide.bindValue(2, QString("Last%1").arg(c % 5000));
        ide.bindValue(3, sexes[c % 2]);
        ide.bindValue(4, QString("m"));
        ide.bindValue(5, QString("e"));
        ide.bindValue(6, group);
        ide.bindValue(7, QString::fromUtf8("\u063a\u064a\u0631 \u0628\u0633\u062a\u0631\u064a"));
        ide.exec();
        ans.bindValue(0, code);
        for (int i = 1; i <= 100; ++i) ans.bindValue(i, QString::number(1 + rng->bounded(2)));
        ans.exec();
        b2.bindValue(0, code);
        b2.bindValue(1, group);
        for (int i = 101; i <= 175; ++i) b2.bindValue(i - 99, QString::number(1 + rng->bounded(2)));
        b2.exec();
    }
    q.exec("COMMIT");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int n = 100000;
    QString keep;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--keep" && i + 1 < args.size())
            keep = args[++i];
        else
            n = args[i].toInt();
    }
    QTemporaryDir temp;
    const QString root = keep.isEmpty() ? temp.path() + "/data" : keep;
    DataFolder folder(root);
    const SeedReport seed = seedDataFolder(folder, QStringLiteral(ZEMTAL2_BENCH_DEMO_DIR));
    if (!seed.ok()) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(seed.problems.join("; ")));
        return 1;
    }
    QElapsedTimer t;
    {
        Store store(folder);
        if (Clients(store).proposeCode().isEmpty()) {
            t.start();
            populate(store, n);
            std::printf("populate %d clients: %.0f ms (fixture)\n", n, ms(t.nsecsElapsed()));
        }
        store.closeAll();
    }
    std::printf("main database: %.1f MB\n", QFileInfo(folder.path(kMainDatabaseFile)).size() / 1e6);

    // Start-up: check the files and open the windows' record sets on IDE, Answer and B2.
    t.start();
    Store store(folder);
    const QStringList problems = store.checkFiles();
    RecordSet ide(store, DbFile::Main, "IDE"), answer(store, DbFile::Main, "Answer"),
        b2(store, DbFile::Main, "B2");
    const double openMs = ms(t.nsecsElapsed());
    std::printf("open (check files + three record sets): %.2f ms%s\n", openMs,
                problems.isEmpty() ? "" : " PROBLEMS");

    Clients clients(store);
    auto* rng = QRandomGenerator::global();
    const int lookups = 2000;
    t.start();
    int found = 0;
    for (int i = 0; i < lookups; ++i) found += clients.find(QString::number(1 + rng->bounded(n))).has_value();
    std::printf("find client by code (Clients::find): %.3f ms each (%d/%d found)\n",
                ms(t.nsecsElapsed()) / lookups, found, lookups);
    t.start();
    for (int i = 0; i < lookups; ++i) {
        const QString code = QString::number(1 + rng->bounded(n));
        ide.filter("code", code);
        answer.filter("Code", code);
        b2.filter("Code", code);
        found += !ide.isEmpty();
    }
    std::printf("filter IDE, Answer and B2 by code (record sets): %.3f ms each\n",
                ms(t.nsecsElapsed()) / lookups);
    t.start();
    for (int i = 0; i < lookups; ++i) clients.answers(QString::number(1 + rng->bounded(n)));
    std::printf("read a client's 175 answers: %.3f ms each\n", ms(t.nsecsElapsed()) / lookups);

    const int registrations = 100;
    Client c;
    c.firstName = "New";
    c.lastName = "Client";
    c.sex = "x";
    c.age = "30";
    c.marital = "m";
    c.education = "e";
    c.group = "A";
    c.admition = "a";
    double worst = 0, proposing = 0;
    QList<double> each;
    for (int i = 0; i < registrations; ++i) {
        QElapsedTimer one;
        one.start();
        c.code = clients.proposeCode();
        proposing += ms(one.nsecsElapsed());
        if (!clients.create(c)) std::printf("registration failed\n");
        each << ms(one.nsecsElapsed());
        worst = qMax(worst, each.last());
    }
    std::sort(each.begin(), each.end());
    double sum = 0;
    for (double e : each) sum += e;
    std::printf("register a client (propose code + create, durable commit): mean %.3f ms, median %.3f ms, "
                "worst %.3f ms (proposing the code: %.3f ms)\n",
                sum / registrations, each[registrations / 2], worst, proposing / registrations);
#ifdef ZEMTAL2_BENCH_EXPORT
    {
        const QString out = QDir(temp.path()).filePath("export.csv");
        const zemtal::InventoryLoad load = zemtal::loadInventory(ZEMTAL2_BENCH_DEMO_DIR);
        if (!load.inventory) {
            std::fprintf(stderr, "inventory: %s\n", load.error.c_str());
            return 1;
        }
        QString error;
        t.start();
        const std::clock_t cpu = std::clock();
        const long rows = zemtal::cli::exportClientsToFile(store, *load.inventory, out, &error);
        std::printf("export %ld clients to CSV (scored): %.0f ms wall, %.0f ms CPU%s\n", rows,
                    ms(t.nsecsElapsed()), 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC,
                    rows < 0 ? qPrintable(" FAILED: " + error) : "");
    }
#endif
    store.closeAll();
    return 0;
}
