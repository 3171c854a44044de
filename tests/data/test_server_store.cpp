// The main database on a PostgreSQL server (a server the test starts itself): the database
// address, the start-up check's messages (unreachable, wrong password, no such database,
// tables of another kind or version; never the password), the password from the
// environment, several writers at once, the server stopped in the middle of a save, a
// backup from the server restored into the files and back, and the migration of a data
// folder by zemtal2-cli.
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "common/fixtures.h"
#include "common/pgserver.h"
#include "data/clients.h"
#include "data/fileops.h"
#include "data/internal.h"
#include "data/recordset.h"
#include "data/serveraddress.h"

using namespace zemtal::data;
using namespace zemtal::testing;

namespace {

// Every row of every main table, in storage order (the hidden row number left out).
QList<QStringList> contents(const Store& store) {
    QList<QStringList> out;
    for (const TableLayout& t : layoutOf(DbFile::Main)) {
        RecordSet rs(store, DbFile::Main, t.name);
        out << QStringList{QStringLiteral("== ") + t.name};
        for (const QStringList& row : rs.rows(t.fields)) out << row;
    }
    return out;
}

// Some clients with answers and an interpretation, in the store.
void fillClients(const Store& store, int n) {
    Clients clients(store);
    for (int i = 1; i <= n; ++i) {
        const QString code = QString::number(i);
        QVERIFY(clients.create(sampleClient(code, i % 2 ? "A" : "B", QStringLiteral("Last'%1").arg(i))).ok);
        QVERIFY(clients.setAnswers(code, answersFor(i % 3 ? Pattern::Mixed : Pattern::MixedOther)).ok);
        QVERIFY(clients.saveInterpretation(code, QStringLiteral("متن %1\r\nline").arg(i)).ok);
    }
}

} // namespace

class TestServerStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addresses_data();
    void addresses();
    void passwordMasked_data();
    void passwordMasked();
    void startupCheckNamesTheServer_data();
    void startupCheckNamesTheServer();
    void foreignOrNewerTablesRefused_data();
    void foreignOrNewerTablesRefused();
    void passwordFromTheEnvironment();
    void addressInTheFoldersIni();
    void severalWritersAtOnce();
    void serverStoppedInTheMiddleOfASave();
    void backupFromServerIntoFilesAndBack();
    void restoreRefusesAForeignFile();
    void twoProgramsRegisterAtOnce();
    void migrateADataFolder();
    void migrateRefusesAServerWithClients();

    void cleanupTestCase();

private:
    std::unique_ptr<PgServer> serverOwner_;
    PgServer* server_ = nullptr;
    QString newDatabaseUrl(bool withPassword = true) {
        return server_->url(server_->createDatabase(), withPassword);
    }
};

void TestServerStore::initTestCase() {
    serverOwner_ = std::make_unique<PgServer>();
    server_ = serverOwner_.get();
    REQUIRE_PG_SERVER(*server_);
}

void TestServerStore::cleanupTestCase() {
    serverOwner_.reset();
}

void TestServerStore::addresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("display");
    QTest::newRow("full") << "postgresql://clinic:pw@db.local:5433/zemtal" << true << "db.local" << 5433
                          << "zemtal"
                          << "clinic"
                          << "pw"
                          << "postgresql://clinic@db.local:5433/zemtal";
    QTest::newRow("default port, no password")
        << "postgres://clinic@10.0.0.5/zemtal" << true << "10.0.0.5" << 5432 << "zemtal"
        << "clinic"
        << ""
        << "postgresql://clinic@10.0.0.5:5432/zemtal";
    QTest::newRow("socket folder encoded") << "postgresql://clinic@%2Fvar%2Frun%2Fpostgresql/zemtal" << true
                                           << "/var/run/postgresql" << 5432 << "zemtal"
                                           << "clinic"
                                           << ""
                                           << "postgresql://clinic@/var/run/postgresql:5432/zemtal";
    QTest::newRow("socket folder as option")
        << "postgresql://clinic@/zemtal?host=/run/pg&port=6000" << true << "/run/pg" << 6000 << "zemtal"
        << "clinic"
        << ""
        << "postgresql://clinic@/run/pg:6000/zemtal";
    QTest::newRow("encoded password with @ and :")
        << "postgresql://clinic:p%40ss%3Aw@h/db" << true << "h" << 5432 << "db"
        << "clinic"
        << "p@ss:w"
        << "postgresql://clinic@h:5432/db";
    QTest::newRow("IPv6") << "postgresql://u@[::1]:5434/db" << true << "::1" << 5434 << "db"
                          << "u"
                          << ""
                          << "postgresql://u@[::1]:5434/db";
    QTest::newRow("not postgresql") << "mysql://u@h/db" << false << "" << 0 << ""
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("no database") << "postgresql://u:pw@h:5432/" << false << "" << 0 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("no host") << "postgresql://u@:5432/db" << false << "" << 0 << ""
                             << ""
                             << ""
                             << "";
    QTest::newRow("bad port") << "postgresql://u:pw@h:99999/db" << false << "" << 0 << ""
                              << ""
                              << ""
                              << "";
    QTest::newRow("unknown option") << "postgresql://u:pw@h/db?sslmode=x" << false << "" << 0 << ""
                                    << ""
                                    << ""
                                    << "";
}

void TestServerStore::addresses() {
    QFETCH(QString, url);
    QFETCH(bool, ok);
    QString error;
    const auto a = ServerAddress::parse(url, &error);
    QCOMPARE(a.has_value(), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains(":pw@"), qPrintable(error));
        return;
    }
    QTEST(a->host, "host");
    QTEST(a->port, "port");
    QTEST(a->database, "database");
    QTEST(a->user, "user");
    QTEST(a->password, "password");
    QTEST(a->display(), "display");
}

void TestServerStore::passwordMasked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("in a sentence") << "cannot reach postgresql://u:secret@h:5432/db now"
                                   << "cannot reach postgresql://u:***@h:5432/db now";
    QTest::newRow("no password") << "postgresql://u@h/db"
                                 << "postgresql://u@h/db";
    QTest::newRow("two URLs") << "postgres://a:x@h/d and postgresql://b:y@k/e"
                              << "postgres://a:***@h/d and postgresql://b:***@k/e";
    QTest::newRow("an @ in the password") << "postgresql://bob:p@ss@db.local:x/z"
                                          << "postgresql://bob:***@db.local:x/z";
    QTest::newRow("password as an option") << "postgresql://bob@h/x?password=hunter2&sslmode=a"
                                           << "postgresql://bob@h/x?password=***&sslmode=a";
}

void TestServerStore::passwordMasked() {
    QFETCH(QString, text);
    QTEST(maskPassword(text), "masked");
}

// The start-up check names the server (without the password) and what is wrong.
void TestServerStore::startupCheckNamesTheServer_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unreachable") << "unreachable"
                                 << "cannot be reached";
    QTest::newRow("wrong password") << "password"
                                    << "refused the user name or password";
    QTest::newRow("unknown user") << "user"
                                  << "refused the user name or password";
    QTest::newRow("no such database") << "database"
                                      << "has no database of that name";
}

void TestServerStore::startupCheckNamesTheServer() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    SeededDataFolder data;
    const QString database = server_->createDatabase();
    const QString folder = QString::fromLatin1(QUrl::toPercentEncoding(server_->socketFolder()));
    QString url;
    if (kind == "unreachable")
        url = QStringLiteral("postgresql://zemtal:%1@%2/%3")
                  .arg(PgServer::kPassword, QString::fromLatin1(QUrl::toPercentEncoding(data.temp.path())),
                       database);
    else if (kind == "password")
        url = QStringLiteral("postgresql://zemtal:wrong-pw@%1/%2").arg(folder, database);
    else if (kind == "user")
        url = QStringLiteral("postgresql://nobody:wrong-pw@%1/%2").arg(folder, database);
    else
        url = QStringLiteral("postgresql://zemtal:%1@%2/no_such_db").arg(PgServer::kPassword, folder);
    Store store(DataFolder(data.root), url);
    const QStringList problems = store.checkFiles();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(expected), qPrintable(problems[0]));
    QVERIFY2(problems[0].contains(store.server()->display()), qPrintable(problems[0]));
    QVERIFY2(!problems[0].contains(PgServer::kPassword) && !problems[0].contains("wrong-pw"),
             qPrintable(problems[0]));
    // No client operation reaches the folder's file instead.
    QVERIFY(!Clients(store).create(sampleClient("1")).ok);
    store.closeAll();
    QVERIFY(!Clients(Store(DataFolder(data.root), QString())).exists("1"));
}

void TestServerStore::foreignOrNewerTablesRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a table of another program") << "CREATE TABLE \"IDE\" (\"Code\" text, \"Name\" text)"
                                                << "did not make";
    QTest::newRow("a newer version") << "CREATE TABLE zemtal2_schema (version integer NOT NULL);"
                                        "INSERT INTO zemtal2_schema VALUES (99)"
                                     << "newer version";
}

void TestServerStore::foreignOrNewerTablesRefused() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    SeededDataFolder data;
    const QString database = server_->createDatabase();
    for (const QString& statement : sql.split(';')) QVERIFY(server_->adminExec(statement, database));
    Store store(DataFolder(data.root), server_->url(database));
    const QStringList problems = store.checkFiles();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(expected) && problems[0].contains(store.server()->display()),
             qPrintable(problems[0]));
    // Nothing was made on the server: the refused check's transaction left no table.
    QSqlQuery q(store.database(DbFile::Main));
    QVERIFY(q.exec("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.finish();
    store.closeAll();
}

// A URL without the password: libpq takes it from PGPASSWORD as it always does.
void TestServerStore::passwordFromTheEnvironment() {
    SeededDataFolder data;
    const QString url = newDatabaseUrl(false);
    {
        Store store(DataFolder(data.root), url);
        QVERIFY(!store.checkFiles().isEmpty());
        store.closeAll();
    }
    qputenv("PGPASSWORD", PgServer::kPassword);
    Store store(DataFolder(data.root), url);
    const QStringList problems = store.checkFiles();
    qunsetenv("PGPASSWORD");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(Clients(store).create(sampleClient("1")).ok);
    store.closeAll();
}

// zemtal2.ini in the data folder chooses the server for every store made on the folder.
void TestServerStore::addressInTheFoldersIni() {
    SeededDataFolder data;
    const QString url = newDatabaseUrl();
    {
        QFile ini(data.root + "/zemtal2.ini");
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\n[database]\nurl=" + url.toUtf8() + "\n");
    }
    Store store{DataFolder(data.root)};
    QVERIFY(store.onServer(DbFile::Main));
    QVERIFY(!store.onServer(DbFile::Settings));
    QVERIFY2(store.checkFiles().isEmpty(), qPrintable(store.checkFiles().join('\n')));
    QVERIFY(Clients(store).create(sampleClient("on-server")).ok);
    store.closeAll();
    const Store files(DataFolder(data.root), QString());
    QVERIFY(!Clients(files).exists("on-server"));
    Store again{DataFolder(data.root)};
    QVERIFY(Clients(again).exists("on-server"));
    // The item texts of the folder's file came along when the tables were made.
    QCOMPARE(RecordSet(again, DbFile::Main, "QUS").count(), RecordSet(files, DbFile::Main, "QUS").count());
    QVERIFY(RecordSet(again, DbFile::Main, "QUS").count() > 0);
    again.closeAll();
    files.closeAll();
}

// Four workstations (four connections on threads) at once on one server: each registers
// clients under proposed codes and saves answers into the shared clients, each writer its
// own items. Nothing may be lost and no code may be shared.
void TestServerStore::severalWritersAtOnce() {
    SeededDataFolder data;
    const QString url = newDatabaseUrl();
    Store setup(DataFolder(data.root), url);
    QVERIFY(setup.checkFiles().isEmpty());
    constexpr int kShared = 5, kWriters = 4, kRounds = 40;
    for (int s = 1; s <= kShared; ++s)
        QVERIFY(Clients(setup).create(sampleClient(QStringLiteral("s%1").arg(s))).ok);
    std::atomic<int> registered = 0, saved = 0, failures = 0;
    QStringList failureTexts;
    QMutex failureLock;
    auto writer = [&](int w) {
        Store store(DataFolder(data.root), url);
        Clients clients(store);
        for (int round = 0; round < kRounds; ++round) {
            Client c = sampleClient(QString());
            Result r = clients.createWithNextCode(c);
            if (r) ++registered;
            // Items w, w + kWriters, ... of one shared client: the writer's own items.
            AnswerChanges changes;
            const int item = 1 + w + kWriters * (round % (kItemCount / kWriters));
            changes[item] = round % 2 ? QStringLiteral("1") : QStringLiteral("2");
            const Result s = clients.saveChanges(QStringLiteral("s%1").arg(1 + round % kShared), changes);
            if (s) ++saved;
            for (const Result& x : {r, s})
                if (!x) {
                    ++failures;
                    QMutexLocker lock(&failureLock);
                    failureTexts << x.error;
                }
        }
        store.closeAll();
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) threads.emplace_back(writer, w);
    for (auto& t : threads) t.join();
    QVERIFY2(failures == 0, qPrintable(failureTexts.join('\n')));
    QCOMPARE(registered.load(), kWriters * kRounds);
    QCOMPARE(saved.load(), kWriters * kRounds);
    QSqlQuery q(setup.database(DbFile::Main));
    QVERIFY(q.exec("SELECT COUNT(*), COUNT(DISTINCT \"Code\") FROM \"IDE\""));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), kShared + kWriters * kRounds);
    QCOMPARE(q.value(1).toInt(), q.value(0).toInt());
    q.finish();
    // Every writer's last value of each of its items is stored: no save overwrote another's.
    Clients clients(setup);
    for (int w = 0; w < kWriters; ++w)
        for (int round = 0; round < kRounds; ++round) {
            const int item = 1 + w + kWriters * (round % (kItemCount / kWriters));
            const QString code = QStringLiteral("s%1").arg(1 + round % kShared);
            // The last round that wrote this item of this client decides.
            int last = round;
            for (int later = round + 1; later < kRounds; ++later)
                if (1 + later % kShared == 1 + round % kShared &&
                    later % (kItemCount / kWriters) == round % (kItemCount / kWriters))
                    last = later;
            QCOMPARE(*clients.item(code, item), last % 2 ? QString("1") : QString("2"));
        }
    QCOMPARE(RecordSet(setup, DbFile::Main, "Answer").count(), kShared + kWriters * kRounds);
    qInfo("writers %d, registrations %d, answer saves %d, failures %d, clients stored %d", kWriters,
          registered.load(), saved.load(), failures.load(), kShared + kWriters * kRounds);
    setup.closeAll();
}

// The server stops while a save holds its transaction open (the first table written, the
// second waiting): the save is reported as not saved and, once the server is back, none of
// it is stored; the store works again without being told.
void TestServerStore::serverStoppedInTheMiddleOfASave() {
    SeededDataFolder data;
    const QString url = newDatabaseUrl();
    Store store(DataFolder(data.root), url);
    QVERIFY(store.checkFiles().isEmpty());
    Clients clients(store);
    QVERIFY(clients.create(sampleClient("1")).ok);
    // The update of B2 waits for a lock the test holds: the save stops between its tables.
    const QString database = store.server()->database;
    QVERIFY(server_->adminExec("CREATE FUNCTION wait_for_test() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$BEGIN PERFORM pg_advisory_lock(4242); PERFORM pg_advisory_unlock(4242); "
                               "RETURN NEW; END$$",
                               database));
    QVERIFY(server_->adminExec("CREATE TRIGGER wait BEFORE UPDATE ON \"B2\" FOR EACH ROW EXECUTE FUNCTION "
                               "wait_for_test()",
                               database));
    Store holderStore(DataFolder(data.root), url);
    QSqlDatabase holder = holderStore.database(DbFile::Main);
    QSqlQuery hold(holder);
    QVERIFY(hold.exec("SELECT pg_advisory_lock(4242)"));
    hold.finish();

    Result saved = Result::success();
    std::thread saver([&] {
        Store own(DataFolder(data.root), url);
        AnswerChanges changes{{1, "1"}, {2, "2"}, {150, "1"}};
        saved = Clients(own).saveChanges("1", changes);
        own.closeAll();
    });
    // Wait until the save is blocked inside its transaction.
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
        QSqlQuery probe(holder);
        probe.exec("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                   "wait_event = 'advisory'");
        waiting = probe.next() && probe.value(0).toInt() > 0;
        if (!waiting) QThread::msleep(50);
    }
    QVERIFY(waiting);
    QVERIFY2(server_->kill(), qPrintable(server_->failure()));
    saver.join();
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("were not saved"), qPrintable(saved.error));
    QVERIFY2(!saved.error.contains(PgServer::kPassword), qPrintable(saved.error));
    // While the server is away every operation reports it.
    QVERIFY(!clients.setItem("1", 3, "1").ok);
    QVERIFY2(server_->restart(), qPrintable(server_->failure()));
    // Back: nothing of the save is stored, and the store's connection was made afresh.
    const auto after = clients.answers("1");
    QVERIFY2(after, qPrintable(store.database(DbFile::Main).lastError().text()));
    for (const QString& item : after->items) QVERIFY(item.isEmpty());
    QVERIFY(server_->adminExec("DROP TRIGGER wait ON \"B2\"", database));
    QVERIFY(clients.saveChanges("1", {{1, "1"}, {150, "2"}}).ok);
    QCOMPARE(*clients.item("1", 150), QString("2"));
    hold.finish();
    holder = QSqlDatabase();
    holderStore.closeAll();
    store.closeAll();
}

// A backup made from the server is the same kind of file as one made from the files: it
// restores into a single-computer folder and back into a server with identical contents.
void TestServerStore::backupFromServerIntoFilesAndBack() {
    SeededDataFolder data;
    Store server(DataFolder(data.root), newDatabaseUrl());
    QVERIFY(server.checkFiles().isEmpty());
    fillClients(server, 30);
    QVERIFY(Clients(server).remove("7").ok); // a gap in the row numbers
    const QList<QStringList> original = contents(server);

    const QString backup = data.temp.path() + "/backup.ZEMTAL-II";
    QVERIFY2(copyDatabaseFile(server, DbFile::Main, backup).ok, "backup from the server");
    QVERIFY(checkDatabaseFile(backup, DbFile::Main).ok);

    SeededDataFolder single;
    const Store files(DataFolder(single.root), QString());
    const Result intoFiles = replaceDatabaseFile(files, DbFile::Main, backup);
    QVERIFY2(intoFiles.ok, qPrintable(intoFiles.error));
    QCOMPARE(contents(files), original);

    const QString again = data.temp.path() + "/again.ZEMTAL-II";
    QVERIFY(copyDatabaseFile(files, DbFile::Main, again).ok);
    Store otherServer(DataFolder(single.root), newDatabaseUrl());
    QVERIFY(otherServer.checkFiles().isEmpty());
    fillClients(otherServer, 3); // replaced whole by the restore
    const Result intoServer = replaceDatabaseFile(otherServer, DbFile::Main, again);
    QVERIFY2(intoServer.ok, qPrintable(intoServer.error));
    QCOMPARE(contents(otherServer), original);
    // Registration continues after the restored rows.
    Client next = sampleClient(QString());
    QVERIFY(Clients(otherServer).createWithNextCode(next).ok);
    QCOMPARE(next.code, QString("31"));
    files.closeAll();
    server.closeAll();
    otherServer.closeAll();
}

void TestServerStore::restoreRefusesAForeignFile() {
    SeededDataFolder data;
    Store server(DataFolder(data.root), newDatabaseUrl());
    QVERIFY(server.checkFiles().isEmpty());
    fillClients(server, 3);
    const QList<QStringList> before = contents(server);
    // An answer file is a database, but not a main database.
    const QString answerFile = data.temp.path() + "/answers.ZEMTAL-2";
    QVERIFY(writeDatabaseFile(answerFile, DbFile::Exchange, {}).ok);
    const Result r = replaceDatabaseFile(server, DbFile::Main, answerFile);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("IDE"), qPrintable(r.error));
    QCOMPARE(contents(server), before);
    server.closeAll();
}

namespace {
struct CliRun {
    int exitCode = -1;
    QString out, err;
};
CliRun cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ZEMTAL2_DEMO_DIR", ZEMTAL2_TEST_DEMO_DIR);
    e.insert("ZEMTAL2_DATA_DIR", "/nonexistent/zemtal2-test-data");
    e.remove("ZEMTAL2_DATABASE");
    p.setProcessEnvironment(e);
    p.start(ZEMTAL2_CLI, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) qFatal("zemtal2-cli did not run");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

// Two zemtal2-cli processes (two workstations with their own data folders) registering
// under proposed codes on one server at once: every registration succeeds, no code twice.
void TestServerStore::twoProgramsRegisterAtOnce() {
    const QString url = newDatabaseUrl();
    SeededDataFolder first, second;
    constexpr int kEach = 12;
    std::atomic<int> ok = 0;
    QStringList failures;
    QMutex failureLock;
    auto workstation = [&](const QString& folder) {
        for (int i = 0; i < kEach; ++i) {
            const CliRun r =
                cli({"client",      "add", "--first",    "Ali",  "--last",      "Rahimi", "--sex",   "M",
                     "--age",       "30",  "--marital",  "1",    "--inpatient", "0",      "--group", "C",
                     "--education", "3",   "--data-dir", folder, "--database",  url});
            if (r.exitCode == 0) {
                ++ok;
            } else {
                QMutexLocker lock(&failureLock);
                failures << r.err;
            }
        }
    };
    std::thread a(workstation, first.root), b(workstation, second.root);
    a.join();
    b.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(ok.load(), 2 * kEach);
    Store server(DataFolder(first.root), url);
    QSqlQuery q(server.database(DbFile::Main));
    QVERIFY(q.exec("SELECT COUNT(*), COUNT(DISTINCT \"Code\") FROM \"IDE\""));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2 * kEach);
    QCOMPARE(q.value(1).toInt(), 2 * kEach);
    q.finish();
    QCOMPARE(RecordSet(server, DbFile::Main, "B2").count(), 2 * kEach);
    qInfo("2 processes, %d registrations, %d codes, 0 failures", ok.load(), 2 * kEach);
    server.closeAll();
}

// A single-computer data folder with clients, copied into a server by zemtal2-cli: the
// server then holds the same rows in the same order, and the CLI works on it.
void TestServerStore::migrateADataFolder() {
    SeededDataFolder data;
    const Store files(DataFolder(data.root), QString());
    fillClients(files, 120);
    QVERIFY(Clients(files).remove("50").ok);
    const QList<QStringList> original = contents(files);
    files.closeAll();

    const QString url = newDatabaseUrl();
    const CliRun run = cli({"store", "migrate", "--from", data.root, "--to", url});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("IDE\t119\n") && run.out.contains("Answer\t119\n") &&
                 run.out.contains("B2\t119\n"),
             qPrintable(run.out));
    QVERIFY2(!run.err.contains(PgServer::kPassword), qPrintable(run.err));

    SeededDataFolder elsewhere;
    Store server(DataFolder(elsewhere.root), url);
    QVERIFY(server.checkFiles().isEmpty());
    QCOMPARE(contents(server), original);
    server.closeAll();

    // The CLI's own commands on the server, through --database.
    const CliRun show = cli({"client", "show", "12", "--data-dir", elsewhere.root, "--database", url});
    QVERIFY2(show.exitCode == 0 && show.out.contains("Last'12"), qPrintable(show.err + show.out));
}

void TestServerStore::migrateRefusesAServerWithClients() {
    SeededDataFolder data;
    const Store files(DataFolder(data.root), QString());
    fillClients(files, 4);
    files.closeAll();
    const QString url = newDatabaseUrl();
    SeededDataFolder other;
    Store server(DataFolder(other.root), url);
    QVERIFY(server.checkFiles().isEmpty());
    QVERIFY(Clients(server).create(sampleClient("already")).ok);
    const QList<QStringList> before = contents(server);
    server.closeAll();
    const CliRun run = cli({"store", "migrate", "--from", data.root, "--to", url});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("already holds rows"), qPrintable(run.err));
    QVERIFY2(!run.err.contains(PgServer::kPassword), qPrintable(run.err));
    QCOMPARE(contents(server), before);
    server.closeAll();
}

QTEST_GUILESS_MAIN(TestServerStore)
#include "test_server_store.moc"
