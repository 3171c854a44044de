#pragma once
// zemtal2-cli run as a process on a data folder of the test's own: the demo inventory from
// the source tree, and never the user's default folder (the environment's one is a path
// that does not exist).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zemtal::testing {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs zemtal2-cli with `args`, then --data-dir dataDir when one is given; a run that does
// not start, does not end within a minute or crashes stops the test.
inline CliRun runCli(const QStringList& args, const QString& dataDir) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ZEMTAL2_DEMO_DIR", ZEMTAL2_TEST_DEMO_DIR);
    e.insert("ZEMTAL2_DATA_DIR", "/nonexistent/zemtal2-test-data");
    p.setProcessEnvironment(e);
    QStringList all = args;
    if (!dataDir.isEmpty()) all << "--data-dir" << dataDir;
    p.start(ZEMTAL2_CLI, all);
    if (!p.waitForStarted() || !p.waitForFinished(60000)) qFatal("zemtal2-cli did not run");
    if (p.exitStatus() != QProcess::NormalExit) qFatal("zemtal2-cli crashed");
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace zemtal::testing
