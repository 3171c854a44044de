#pragma once
// Runs a store test class twice: on the database files of a seeded data folder, then with
// the main database on the test's own PostgreSQL server (one fresh database per fixture).
// The same test functions, the same fixture (SeededFolder): only the backend differs.
//
// ZEMTAL_STORE_TEST_MAIN(TestClass) replaces QTEST_GUILESS_MAIN. When the server cannot be
// started, the second run fails under CI=true and is skipped, saying why, elsewhere.
#include <QCoreApplication>
#include <QTest>
#include <cstdio>

#include "common/fixtures.h"
#include "common/pgserver.h"

namespace zemtal::testing {

inline PgServer*& currentPgServer() {
    static PgServer* server = nullptr;
    return server;
}

template <typename TestClass>
int runOnBothStores(int argc, char** argv) {
    storeBackend() = Backend::Files;
    int failed = 0;
    {
        TestClass files;
        failed |= QTest::qExec(&files, argc, argv);
    }
    std::fprintf(stdout, "=== the same tests with the main database on a PostgreSQL server ===\n");
    std::fflush(stdout);
    PgServer server;
    if (!server.isRunning()) {
        const QByteArray why = server.failure().toLocal8Bit();
        if (onCi()) {
            std::fprintf(stdout, "FAIL!  : the PostgreSQL server did not start: %s\n", why.constData());
            return 1;
        }
        std::fprintf(stdout, "SKIP   : the PostgreSQL server did not start: %s\n", why.constData());
        return failed;
    }
    currentPgServer() = &server;
    newServerDatabase() = [&server] { return server.url(server.createDatabase()); };
    storeBackend() = Backend::Server;
    {
        TestClass onServer;
        failed |= QTest::qExec(&onServer, argc, argv);
    }
    storeBackend() = Backend::Files;
    newServerDatabase() = {};
    currentPgServer() = nullptr;
    return failed;
}

} // namespace zemtal::testing

#define ZEMTAL_STORE_TEST_MAIN(TestClass)                                                                    \
    int main(int argc, char** argv) {                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return zemtal::testing::runOnBothStores<TestClass>(argc, argv);                                      \
    }
