// zemtal2-cli batch on generated answer sheets: wall time, CPU time and peak memory of the
// child process for each size, to show the time and that memory does not grow with the
// input. Usage: bench_batch [ROWS...]   (default: 100000 1000000)
// The CSV files are written to $TMPDIR (or /tmp) and removed afterwards.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

bool writeInput(const std::string& path, long rows) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string line = "code,sex,inpatient";
    for (int n = 1; n <= 175; ++n) line += "," + std::to_string(n);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
    std::mt19937 rng(7);
    for (long r = 0; r < rows; ++r) {
        line.clear();
        line += std::to_string(100000 + r);
        line += (r % 2) ? ",F," : ",M,";
        line += static_cast<char>('0' + r % 5);
        const unsigned pTrue = 20 + rng() % 50;
        for (int n = 1; n <= 175; ++n) {
            const unsigned x = rng() % 100;
            line += ',';
            if (x >= 1) line += x < pTrue ? '1' : '2';
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";

    std::printf("zemtal2-cli batch, demo inventory\n");
    std::printf("%10s %10s %10s %10s %12s %14s\n", "rows", "input MB", "wall s", "cpu s", "peak RSS MB",
                "us per row");
    for (const long rows : sizes) {
        const std::string in = dir + "/zemtal2-bench-" + std::to_string(getpid()) + ".csv";
        const std::string out = in + ".out";
        if (!writeInput(in, rows)) {
            std::fprintf(stderr, "cannot write %s\n", in.c_str());
            return 1;
        }
        std::FILE* f = std::fopen(in.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const double mb = static_cast<double>(std::ftell(f)) / (1024.0 * 1024.0);
        std::fclose(f);

        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            execl(ZEMTAL2_CLI, ZEMTAL2_CLI, "batch", "--inventory", ZEMTAL2_BENCH_DEMO_DIR, in.c_str(), "-o",
                  out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::remove(in.c_str());
        std::remove(out.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "zemtal2-cli batch failed (status %d)\n", status);
            return 1;
        }
        std::printf("%10ld %10.1f %10.2f %10.2f %12.1f %14.2f\n", rows, mb, wall, cpu,
                    static_cast<double>(usage.ru_maxrss) / 1024.0, wall * 1e6 / static_cast<double>(rows));
    }
    std::printf("goal: 1,000,000 rows under 5 s on one core; peak memory the same at every size\n");
    return 0;
}
