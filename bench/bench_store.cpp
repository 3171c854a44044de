// The store with 100,000 registered clients: opening, finding a client by code and
// reading the client's answers (each against the same query prepared once, in the same
// run), registering one, and exporting all of them.
//   bench_store [CLIENTS] [--keep DIR] [--gaps]
// --keep fills DIR (or reuses what it holds); --gaps leaves some answer rows and answers out.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "benchstore.h"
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

// Converts a QElapsedTimer nanosecond count to milliseconds.
double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The reference a look-up is measured against: the same SELECT on the same connection,
// prepared once and run again for each code, its fields read as text.
struct RawLookup {
    QSqlQuery q;
    int columns;
    // The query is forward-only and prepared once here; each call only rebinds placeholder 0.
    RawLookup(QSqlDatabase db, const QString& sql, int columns) : q(db), columns(columns) {
        q.setForwardOnly(true);
        q.prepare(sql);
    }
    // Returns false when the query fails or finds no row. Every column is read as text so the work
    // matches a real read. finish() releases the result before the next exec of the same prepared
    // query.
    bool operator()(const QString& code) {
        q.bindValue(0, code);
        if (!q.exec() || !q.next()) return false;
        QString sink;
        for (int i = 0; i < columns; ++i) sink = q.value(i).toString();
        q.finish();
        return !sink.isNull();
    }
};

// Builds quoted numeric column names; for example, (1, 3) gives "1","2","3", each in double
// quotes.
QString columnsOf(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QStringLiteral("\"%1\"").arg(n);
    return out.join(',');
}

// The best of three rounds of fn over the codes, per call in microseconds.
template <typename Fn>
double perCall(const QStringList& codes, Fn&& fn) {
    // Keeps the fastest of three passes to damp noise. The per-call time is ns / 1e3 / codes: 2000
    // codes in 4 ms give 4e6 / 1e3 / 2000 = 2 us.
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        for (const QString& c : codes) fn(c);
        best = qMin(best, double(t.nsecsElapsed()) / 1e3 / double(codes.size()));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int n = 100000;
    QString keep;
    bool gaps = false;
    // Any argument other than --keep DIR or --gaps is read as the client count; a non-number gives
    // 0.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--keep" && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == "--gaps")
            gaps = true;
        else
            n = args[i].toInt();
    }
    QTemporaryDir temp;
    // With --keep the folder lives outside the temporary directory, so it outlasts the run and can
    // be reused.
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
        // The fixture is built only when proposeCode returns an empty string; otherwise the rows
        // already in the folder are measured as they are.
        if (Clients(store).proposeCode().isEmpty()) {
            t.start();
            zemtal::bench::populate(store, n, {.answered = true, .gaps = gaps});
            std::printf("populate %d clients: %.0f ms (fixture)\n", n, ms(t.nsecsElapsed()));
        }
        // Closed inside this scope, so the file size below is read after the commit and the timed
        // open starts from closed connections.
        store.closeAll();
    }
    std::printf("main database: %.1f MB\n", QFileInfo(folder.path(kMainDatabaseFile)).size() / 1e6);

    // Start-up: check the files and open the windows' record sets on IDE, Answer and B2.
    t.start();
    Store store(folder);
    const QStringList problems = store.checkFiles();
    RecordSet ide(store, DbFile::Main, "IDE"), answer(store, DbFile::Main, "Answer"),
        b2(store, DbFile::Main, "B2");
    // The open time covers building the Store, checkFiles and opening the three record sets.
    const double openMs = ms(t.nsecsElapsed());
    std::printf("open (check files + three record sets): %.2f ms%s\n", openMs,
                problems.isEmpty() ? "" : " PROBLEMS");

    Clients clients(store);
    auto* rng = QRandomGenerator::global();
    const int lookups = 2000;
    QStringList codes;
    // bounded(n) yields 0..n-1, so codes fall in 1..n, the range that populate writes. A kept
    // folder with other codes can make some look-ups miss, which found reports.
    for (int i = 0; i < lookups; ++i) codes << QString::number(1 + rng->bounded(n));
    int found = 0;
    // This untimed pass counts the hits and warms the caches before the timed comparison.
    for (const QString& c : codes) found += clients.find(c).has_value();
    {
        QSqlDatabase db = store.database(DbFile::Main);
        RawLookup rawFind(
            db,
            "SELECT Code, FName, LName, Geschlecht, Alt, Heiraten, Bildung, \"Group\", admition, "
            "Datum, \"Time\", Taf FROM IDE WHERE Code = ? ORDER BY rowid LIMIT 1",
            12);
        const double findRaw = perCall(codes, rawFind);
        const double findUs = perCall(codes, [&](const QString& c) { return clients.find(c).has_value(); });
        std::printf(
            "find client by code (Clients::find): %.2f us each (%d/%d found); prepared query %.2f us: "
            "ratio %.2f (goal <= 1.5)\n",
            findUs, found, lookups, findRaw, findUs / findRaw);
        // Answer holds items 1..100 and B2 items 101..175, so reading all 175 answers takes two
        // queries.
        RawLookup rawAnswer(db,
                            QStringLiteral("SELECT %1 FROM Answer WHERE Code = ? ORDER BY rowid LIMIT 1")
                                .arg(columnsOf(1, 100)),
                            100);
        RawLookup rawB2(db,
                        QStringLiteral("SELECT %1 FROM B2 WHERE Code = ? ORDER BY rowid LIMIT 1")
                            .arg(columnsOf(101, 175)),
                        75);
        // The && stops before B2 when the Answer row is missing.
        const double answersRaw = perCall(codes, [&](const QString& c) { return rawAnswer(c) && rawB2(c); });
        const double answersUs =
            perCall(codes, [&](const QString& c) { return clients.answers(c).has_value(); });
        std::printf("read a client's 175 answers (Clients::answers): %.2f us each; prepared queries %.2f us: "
                    "ratio %.2f\n",
                    answersUs, answersRaw, answersUs / answersRaw);
        const double existsUs = perCall(codes, [&](const QString& c) { return clients.exists(c); });
        std::printf("is a code taken (Clients::exists): %.2f us each\n", existsUs);
    }
    t.start();
    // Times the three record-set filters per code together, then divides by the number of
    // look-ups.
    for (const QString& code : codes) {
        ide.filter("code", code);
        answer.filter("Code", code);
        b2.filter("Code", code);
        found += !ide.isEmpty();
    }
    std::printf("filter IDE, Answer and B2 by code (record sets): %.3f ms each\n",
                ms(t.nsecsElapsed()) / lookups);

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
    // Each timing covers proposing a code and creating the client; proposing also sums the
    // proposal part alone.
    for (int i = 0; i < registrations; ++i) {
        QElapsedTimer one;
        one.start();
        c.code = clients.proposeCode();
        proposing += ms(one.nsecsElapsed());
        if (!clients.create(c)) std::printf("registration failed\n");
        each << ms(one.nsecsElapsed());
        worst = qMax(worst, each.last());
    }
    // Sorted so that each[50], the upper middle of 100 values, is the median.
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
        // std::clock measures this process's CPU time, shown beside the wall time. A negative row
        // count marks a failed export and appends its error.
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
