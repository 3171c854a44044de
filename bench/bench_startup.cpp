// Start-up time of zemtal2 against a bare Qt Widgets window, under X.
//
// Each round starts, one after the other: (i) bench_bare_window, (ii) zemtal2 on a data
// folder that is already seeded, (iii) zemtal2 on a fresh (absent) data folder, which it
// creates and seeds. zemtal2 runs with ZEMTAL2_EXIT_WHEN_SHOWN=1, so each time is from the
// process start to the main window's first paint, plus leaving. The medians and the
// ratios (ii)/(i) and (iii)/(ii) are printed.
//
// Usage: bench_startup [--rounds N] [--display :N] [--app PATH]
//   Without --display the bench starts its own Xvfb on a free display number (and stops it
//   afterwards); with --display it uses that X server. --app times another build of zemtal2
//   (an older one, to compare). The data folders are made under
//   $TMPDIR (or /tmp) and removed afterwards.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Timing {
    double ms = -1;   // wall time; < 0: the program failed
    double cpuMs = 0; // user + system time of the program (steadier than wall time on a busy machine)
    QString output;
};

double childrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

QProcessEnvironment childEnvironment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZEMTAL2_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.remove(QStringLiteral("ZEMTAL2_DATA_DIR"));
    return env;
}

Timing timeRun(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const double cpuBefore = childrenCpuMs();
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    Timing t;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        t.output = QStringLiteral("did not start or did not finish within 60 s");
        return t;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    t.cpuMs = childrenCpuMs() - cpuBefore;
    t.output = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        t.ms = ms;
    else
        t.output += QStringLiteral("\nexit code %1").arg(p.exitCode());
    return t;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts Xvfb on the first free display number from :90; empty on failure.
QString startXvfb(QProcess& xvfb) {
    for (int n = 90; n < 120; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        const QString display = QStringLiteral(":%1").arg(n);
        xvfb.start(QStringLiteral("Xvfb"),
                   {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(5000)) return {};
        for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) {
            if (xvfb.state() != QProcess::Running) break;
            QThread::msleep(50);
        }
        if (QFileInfo::exists(socket)) return display;
        xvfb.kill();
        xvfb.waitForFinished(2000);
    }
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int rounds = 10;
    QString display;
    QString app2 = QStringLiteral(ZEMTAL2_BENCH_APP);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--display") && i + 1 < args.size())
            display = args[++i];
        else if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            app2 = args[++i];
        else {
            std::fprintf(stderr, "usage: bench_startup [--rounds N] [--display :N] [--app PATH]\n");
            return 2;
        }
    }

    QProcess xvfb;
    if (display.isEmpty()) {
        display = startXvfb(xvfb);
        if (display.isEmpty()) {
            std::fprintf(stderr, "cannot start Xvfb\n");
            return 1;
        }
    }
    const QProcessEnvironment env = childEnvironment(display);
    const QString bare = QStringLiteral(ZEMTAL2_BENCH_BARE);

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zemtal2-startup-XXXXXX"));
    const QString seeded = work.filePath(QStringLiteral("seeded"));
    int status = 0;
    // The seeded folder: one start fills it; a second one makes sure nothing is left to do.
    for (int i = 0; i < 2 && status == 0; ++i) {
        const Timing t = timeRun(app2, {QStringLiteral("--data-dir"), seeded}, env);
        if (t.ms < 0) {
            std::fprintf(stderr, "zemtal2 failed to start:\n%s\n", qPrintable(t.output));
            status = 1;
        }
    }

    std::vector<double> bareMs, seededMs, freshMs, bareCpu, seededCpu, freshCpu;
    for (int r = 0; r < rounds && status == 0; ++r) {
        const QString fresh = work.filePath(QStringLiteral("fresh-%1").arg(r));
        const Timing tb = timeRun(bare, {}, env);
        const Timing ts = timeRun(app2, {QStringLiteral("--data-dir"), seeded}, env);
        const Timing tf = timeRun(app2, {QStringLiteral("--data-dir"), fresh}, env);
        QDir(fresh).removeRecursively();
        for (const Timing* t : {&tb, &ts, &tf}) {
            if (t->ms < 0) {
                std::fprintf(stderr, "a start failed:\n%s\n", qPrintable(t->output));
                status = 1;
            }
        }
        if (status) break;
        bareMs.push_back(tb.ms);
        seededMs.push_back(ts.ms);
        freshMs.push_back(tf.ms);
        bareCpu.push_back(tb.cpuMs);
        seededCpu.push_back(ts.cpuMs);
        freshCpu.push_back(tf.cpuMs);
        std::printf(
            "round %2d: bare %7.1f ms (cpu %6.1f)  seeded %7.1f ms (cpu %6.1f)  fresh %7.1f ms (cpu %6.1f)\n",
            r + 1, tb.ms, tb.cpuMs, ts.ms, ts.cpuMs, tf.ms, tf.cpuMs);
        std::fflush(stdout);
    }

    if (status == 0) {
        const double b = median(bareMs), s = median(seededMs), f = median(freshMs);
        const double bc = median(bareCpu), sc = median(seededCpu), fc = median(freshCpu);
        std::printf("\nmedians of %d rounds (start to first paint of the window, and exit)\n", rounds);
        std::printf("                                    wall ms     cpu ms\n");
        std::printf("  (i)   bare Qt Widgets window   %9.1f  %9.1f\n", b, bc);
        std::printf("  (ii)  zemtal2, seeded folder   %9.1f  %9.1f\n", s, sc);
        std::printf("  (iii) zemtal2, fresh folder    %9.1f  %9.1f\n", f, fc);
        std::printf("  (ii)/(i)                       %9.2f  %9.2f\n", s / b, sc / bc);
        std::printf("  (iii)/(ii)                     %9.2f  %9.2f\n", f / s, fc / sc);
    }

    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        if (!xvfb.waitForFinished(3000)) xvfb.kill();
        xvfb.waitForFinished(2000);
    }
    return status;
}
