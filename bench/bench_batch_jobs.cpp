// zemtal2-cli batch --jobs: wall time, CPU time and peak memory of the child process for
// each number of jobs on the same generated input, the speed-up over the first, and
// whether every run wrote the same bytes. The load average at the start is printed: on a
// shared machine the figures mean little when it is high.
// Usage: bench_batch_jobs [ROWS [JOBS...]]   (default: 1000000 rows, jobs 1 and 2)
// The CSV files are written to $TMPDIR (or /tmp) and removed afterwards.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Rows of answer sheets with a spread of answer patterns, sexes and statuses; every 1000th
// row is given an answer the engine warns about, so the message path is timed as well.
bool writeRows(const std::string& path, long rows) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string text = "code,sex,inpatient";
    for (int n = 1; n <= 175; ++n) text += "," + std::to_string(n);
    text += '\n';
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    for (long r = 0; r < rows; ++r) {
        text += 'C';
        text += std::to_string(r);
        text += r % 3 ? ",M," : ",F,";
        text += static_cast<char>('0' + (r / 7) % 5);
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned bias = 15 + static_cast<unsigned>(state >> 58); // 15 ... 78 % true
        for (int n = 1; n <= 175; ++n) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const unsigned x = static_cast<unsigned>(state >> 33) % 100;
            text += ',';
            if (r % 1000 == 999 && n == 50)
                text += '3';
            else if (x != 0)
                text += x < bias ? '1' : '2';
        }
        text += '\n';
        if (text.size() > (1u << 20)) {
            if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return false;
            text.clear();
        }
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    std::vector<char> ba(1u << 16), bb(1u << 16);
    while (same) {
        const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
        if (na == 0) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

struct Figures {
    double wall = 0, cpu = 0, peakMb = 0;
    bool ok = false;
};

Figures runBatch(const std::string& in, const std::string& out, int jobs) {
    Figures r;
    const std::string jobsText = std::to_string(jobs);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        execl(ZEMTAL2_CLI, ZEMTAL2_CLI, "batch", "--inventory", ZEMTAL2_BENCH_DEMO_DIR, "--jobs",
              jobsText.c_str(), in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A warned answer still scores its row: every run ends with status 0.
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::vector<int> jobs;
    for (int i = 2; i < argc; ++i) jobs.push_back(std::atoi(argv[i]));
    if (jobs.empty()) jobs = {1, 2};
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    const std::string in = dir + "/zemtal2-bench-jobs-" + std::to_string(getpid()) + ".csv";
    if (rows <= 0 || !writeRows(in, rows)) {
        std::fprintf(stderr, "cannot write %s\n", in.c_str());
        return 1;
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("zemtal2-cli batch --jobs, demo inventory, %ld rows, %ld cores, load %.2f %.2f %.2f\n", rows,
                sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);
    std::printf("%6s %10s %10s %12s %10s %10s\n", "jobs", "wall s", "cpu s", "peak RSS MB", "speed-up",
                "same bytes");
    int failures = 0;
    double firstWall = 0;
    std::string firstOut;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const std::string out = in + "." + std::to_string(jobs[i]) + ".out";
        const Figures f = runBatch(in, out, jobs[i]);
        if (!f.ok) {
            std::fprintf(stderr, "zemtal2-cli batch --jobs %d failed\n", jobs[i]);
            ++failures;
            std::remove(out.c_str());
            continue;
        }
        bool same = true;
        if (firstOut.empty()) {
            firstOut = out;
            firstWall = f.wall;
        } else {
            same = sameBytes(firstOut, out);
            if (!same) ++failures;
            std::remove(out.c_str());
        }
        std::printf("%6d %10.2f %10.2f %12.1f %9.2fx %10s\n", jobs[i], f.wall, f.cpu, f.peakMb,
                    firstWall / f.wall, same ? "yes" : "NO");
    }
    if (!firstOut.empty()) std::remove(firstOut.c_str());
    std::remove(in.c_str());
    std::printf("goal: --jobs 2 at least 1.8x as fast as --jobs 1 on 2 idle cores, the same bytes, and "
                "peak memory that does not grow with the rows\n");
    return failures ? 1 : 0;
}
