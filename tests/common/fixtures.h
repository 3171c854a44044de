#pragma once
// The shared test fixtures: a data folder seeded from the demo content in a temporary
// directory, clients and answer sheets to register, and direct SQL for what only a
// fixture may do (raw rows, failing triggers). appfixture.h and windowfixture.h build
// the window tests' fixtures on these.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "data/storetexts.h"
#include "data/utf8.h"

namespace zemtal::testing {

using zemtal::u8;

inline QString demoDir() {
    return QStringLiteral(ZEMTAL2_TEST_DEMO_DIR);
}

// A temporary directory with the data folder `root` in it, seeded from the demo content.
struct SeededDataFolder {
    QTemporaryDir temp;
    QString root;
    SeededDataFolder() : root(temp.path() + QStringLiteral("/data")) {
        const data::SeedReport r = data::seedDataFolder(data::DataFolder(root), demoDir());
        if (!r.ok()) qFatal("seeding failed: %s", qPrintable(r.problems.join('\n')));
    }
};

// A file's bytes, "<missing>" when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Writes the file whole.
// The file's bytes without the header counters the database engine moves on at every
// write (change counter, schema cookie, version-valid-for): a file replaced in place holds
// the source's pages under newer counters, so open connections notice the change.
inline QByteArray pageBytes(const QString& path) {
    QByteArray b = fileBytes(path);
    for (int offset : {24, 40, 92})
        if (b.size() >= offset + 4) b.replace(offset, 4, QByteArray(4, '\0'));
    return b;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs SQL on a connection of the store: fixtures only.
inline void execSql(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) qFatal("fixture SQL failed: %s", qPrintable(sql));
}
// The number of rows of the table, or -1 when it cannot be read.
inline int countRows(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

// A client that passes every registration check.
inline data::Client sampleClient(const QString& code, const QString& group = QStringLiteral("B"),
                                 const QString& last = QStringLiteral("Ahmadi"),
                                 const QString& first = QStringLiteral("Sara")) {
    data::Client c;
    c.code = code;
    c.firstName = first;
    c.lastName = last;
    c.sex = u8(data::text::kSexes[1]);
    c.age = QStringLiteral("30");
    c.marital = u8(data::text::kMaritalStatuses[0]);
    c.education = u8(data::text::kEducations[3]);
    c.group = group;
    c.admition = u8(data::text::kInpatientStatuses[0]);
    c.date = QStringLiteral("1399/05/07");
    c.time = QStringLiteral("10:00:00");
    return c;
}

// Answer patterns of the fixtures.
enum class Pattern { Sample, AllTrue, AllFalse, Mixed, MixedOther, None };

inline data::AnswerSheet answersFor(Pattern p) {
    data::AnswerSheet a;
    switch (p) {
    case Pattern::Sample: {
        QFile f(demoDir() + QStringLiteral("/sample-client.json"));
        if (!f.open(QIODevice::ReadOnly)) qFatal("sample-client.json not readable");
        const QJsonArray items = QJsonDocument::fromJson(f.readAll()).object().value("answers").toArray();
        for (int i = 0; i < data::kItemCount; ++i) a[i] = items.at(i).toString();
        break;
    }
    case Pattern::AllTrue:
        a.fill(QStringLiteral("1"));
        break;
    case Pattern::AllFalse:
        a.fill(QStringLiteral("2"));
        break;
    case Pattern::Mixed:
    case Pattern::MixedOther: {
        // A fixed pseudo-random sheet with some items unanswered.
        quint32 x = p == Pattern::Mixed ? 12345u : 987u;
        for (int i = 0; i < data::kItemCount; ++i) {
            x = x * 1103515245u + 12345u;
            const int r = (x >> 16) % 9;
            a[i] = r == 0 ? QString() : (r % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        break;
    }
    case Pattern::None:
        break;
    }
    return a;
}

// Where the store tests keep the main database: the file in the data folder, or a fresh
// database on the test's own PostgreSQL server (see storebackends.h).
enum class Backend { Files, Server };
inline Backend& storeBackend() {
    static Backend backend = Backend::Files;
    return backend;
}
inline bool onServerBackend() {
    return storeBackend() == Backend::Server;
}
// The URL of a new empty database for the next fixture (set by storebackends.h); empty
// with the files.
inline std::function<QString()>& newServerDatabase() {
    static std::function<QString()> make;
    return make;
}

// A seeded data folder with a store on it, for the data-layer tests. With the server
// backend the main database is a new database on the test server, prepared by the store's
// start-up check.
struct SeededFolder : SeededDataFolder {
    data::DataFolder folder;
    QString databaseUrl; // with the password; empty with the files
    data::Store store;
    SeededFolder()
        : folder(root), databaseUrl(onServerBackend() ? newServerDatabase()() : QString()),
          store(folder, databaseUrl) {
        if (databaseUrl.isEmpty()) return;
        if (!store.server()) qFatal("server fixture: the URL %s is not usable", qPrintable(databaseUrl));
        const QStringList problems = store.checkFiles();
        if (!problems.isEmpty()) qFatal("server fixture: %s", qPrintable(problems.join('\n')));
    }
    ~SeededFolder() { store.closeAll(); }

    void exec(data::DbFile file, const QString& sql) { execSql(store.database(file), sql); }
    int rowCount(data::DbFile file, const QString& table) { return countRows(store.database(file), table); }

    // Makes every `event` ("INSERT", "UPDATE", "DELETE") on the main database's table fail
    // with "injected", in the dialect of the store, until passFailed().
    void failOn(const QString& event, const QString& table) {
        if (store.server()) {
            exec(data::DbFile::Main,
                 "CREATE OR REPLACE FUNCTION zemtal_fail() RETURNS trigger LANGUAGE plpgsql "
                 "AS $$BEGIN RAISE EXCEPTION 'injected'; END$$");
            exec(data::DbFile::Main, QStringLiteral("CREATE TRIGGER fail BEFORE %1 ON \"%2\" FOR EACH ROW "
                                                    "EXECUTE FUNCTION zemtal_fail()")
                                         .arg(event, table));
        } else {
            exec(data::DbFile::Main,
                 QStringLiteral(
                     "CREATE TRIGGER fail BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'injected'); END")
                     .arg(event, table));
        }
        failingTable_ = table;
    }
    void passFailed() {
        exec(data::DbFile::Main, store.server()
                                     ? QStringLiteral("DROP TRIGGER fail ON \"%1\"").arg(failingTable_)
                                     : QStringLiteral("DROP TRIGGER fail"));
    }

private:
    QString failingTable_;
};

} // namespace zemtal::testing
