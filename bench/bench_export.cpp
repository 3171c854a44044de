// zemtal2-cli export on a main database of 100,000 scored clients, against zemtal2-cli
// batch on the same answer sheets in the same run: wall and CPU time of each child process
// and the cost per client, and their ratio.
//   bench_export [CLIENTS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "benchstore.h"
#include "data/datafolder.h"
#include "scoring/csv.h"

using namespace zemtal;

namespace {

// Holds the wall and CPU seconds of one child run. ok is true only for a normal exit with status
// 0.
struct Timing {
    double wall = 0, cpu = 0;
    bool ok = false;
};

// Builds an argv array, forks, runs the CLI with execv, and waits with wait4 so the child's
// resource usage comes back with its status.
Timing runCli(const QStringList& args) {
    QList<QByteArray> bytes;
    // The byte arrays live in `bytes` for the whole call because argv holds pointers into their
    // data; temporaries would leave those pointers dangling.
    for (const QString& a : args) bytes << a.toLocal8Bit();
    // argv[0] is the executable's path, and the array is closed with a null pointer as execv
    // requires.
    std::vector<char*> argv{const_cast<char*>(ZEMTAL2_CLI)};
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the child's stderr goes to /dev/null, so its messages do not mix into the printed
        // table.
        std::freopen("/dev/null", "w", stderr);
        execv(ZEMTAL2_CLI, argv.data());
        // Reached only if execv fails; the parent then sees status 127 and treats the run as
        // failed. _exit skips flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // The rusage covers only this child. User plus system time gives the CPU seconds, for example
    // 1.2 s user plus 0.3 s system is 1.5 s.
    wait4(pid, &status, 0, &usage);
    Timing r;
    r.wall = double(t.nsecsElapsed()) / 1e9;
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The stored clients as batch input: code, sex, inpatient status and the 175 answers
// (every client has its rows here).
bool writeBatchInput(const data::Store& store, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    std::string line = "code,sex,inpatient";
    for (int n = 1; n <= 175; ++n) line += ',' + std::to_string(n);
    line += '\n';
    QStringList cols{"i.Code", "i.Geschlecht", "i.admition"};
    // Answers 1 to 100 come from alias a (Answer) and 101 to 175 from alias b (B2). For example, n
    // = 101 gives b."101"; the numeric column names are quoted.
    for (int n = 1; n <= 175; ++n) cols << QStringLiteral("%1.\"%2\"").arg(n <= 100 ? "a" : "b").arg(n);
    QSqlQuery q(store.database(data::DbFile::Main));
    q.setForwardOnly(true);
    // The inner joins keep only clients with a row in all three tables. Ordering by IDE rowid
    // keeps the input in stored order.
    if (!q.exec(QStringLiteral(
                    "SELECT %1 FROM IDE i JOIN Answer a ON a.Code = i.Code JOIN B2 b ON b.Code = i.Code "
                    "ORDER BY i.rowid")
                    .arg(cols.join(','))))
        return false;
    while (q.next()) {
        for (int c = 0; c < cols.size(); ++c) {
            if (c) line += ',';
            appendCsvField(line, q.value(c).toString().toStdString());
        }
        line += '\n';
        // Flushes the buffer to the file once it passes 1 MiB, so memory stays bounded whatever
        // the client count.
        if (line.size() > (1u << 20)) {
            f.write(line.data(), qint64(line.size()));
            line.clear();
        }
    }
    f.write(line.data(), qint64(line.size()));
    // The result reports only whether the final flush succeeded; the file is closed when f is
    // destroyed.
    return f.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString root = temp.path() + "/data";
    data::DataFolder folder(root);
    // If seeding fails, the program exits with 1 before any timing starts.
    if (!data::seedDataFolder(folder, QStringLiteral(ZEMTAL2_BENCH_DEMO_DIR)).ok()) return 1;
    const QString input = temp.path() + "/sheets.csv";
    {
        data::Store store(folder);
        bench::populate(store, n);
        if (!writeBatchInput(store, input)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 1;
        }
        store.closeAll();
    }
    const QString inventory = QStringLiteral(ZEMTAL2_BENCH_DEMO_DIR);
    std::printf("%d clients, demo inventory; best of three runs each\n", n);
    Timing exportBest, batchBest;
    // Starting at 1e30 makes the first round always win. The CPU figure kept belongs to the run
    // with the best wall time, not the least CPU.
    exportBest.wall = batchBest.wall = 1e30;
    for (int round = 0; round < 3; ++round) {
        const Timing e = runCli(
            {"export", "--data-dir", root, "--inventory", inventory, "-o", temp.path() + "/export.csv"});
        const Timing b = runCli(
            {"batch", "--jobs", "1", "--inventory", inventory, input, "-o", temp.path() + "/batch.csv"});
        if (!e.ok || !b.ok) {
            // When both runs fail, the message names export.
            std::fprintf(stderr, "zemtal2-cli %s failed\n", e.ok ? "batch" : "export");
            return 1;
        }
        if (e.wall < exportBest.wall) exportBest = e;
        if (b.wall < batchBest.wall) batchBest = b;
    }
    // Gives microseconds per client; for example, 2 s for 100,000 clients is 20 us.
    const double exportUs = exportBest.wall * 1e6 / n, batchUs = batchBest.wall * 1e6 / n;
    std::printf("export: %.2f s wall, %.2f s CPU, %.2f us per client\n", exportBest.wall, exportBest.cpu,
                exportUs);
    std::printf("batch on the same sheets: %.2f s wall, %.2f s CPU, %.2f us per row\n", batchBest.wall,
                batchBest.cpu, batchUs);
    std::printf("export per client / batch per row: %.2f (goal <= 2)\n", exportUs / batchUs);
    return 0;
}
