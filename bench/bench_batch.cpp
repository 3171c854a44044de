// zemtal2-cli batch on generated answer sheets: wall time, CPU time and peak memory of the
// child process for each size, to show the time and that memory does not grow with the
// input; and the batch's CPU time against a floor measured in the same run on the same
// file: reading it (fread), finding the lines (memchr) and splitting them at the commas.
// Usage: bench_batch [ROWS...]   (default: 100000 1000000)
// The CSV files are written to $TMPDIR (or /tmp) and removed afterwards.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The least any CSV batch must do: read the file, find each line and split it into its
// fields. Returns the CPU seconds; `check` keeps the work from being optimised away.
double readAndSplit(const std::string& path, std::size_t& check) {
    const double cpu0 = cpuSeconds();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0.0;
    std::vector<char> buffer(1u << 20);
    std::size_t kept = 0; // bytes of an unfinished line at the start of the buffer
    std::vector<std::string_view> fields;
    fields.reserve(200);
    for (;;) {
        const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, f);
        const std::size_t size = kept + got;
        const char* p = buffer.data();
        const char* end = p + size;
        while (p < end) {
            const char* eol =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!eol) {
                if (got == 0)
                    eol = end; // the last line has no line end
                else
                    break;
            }
            // Fields are mostly one byte long: a plain loop beats a library call per comma.
            fields.clear();
            const char* field = p;
            for (const char* c = p; c < eol; ++c) {
                if (*c != ',') continue;
                fields.emplace_back(field, static_cast<std::size_t>(c - field));
                field = c + 1;
            }
            fields.emplace_back(field, static_cast<std::size_t>(eol - field));
            check += fields.size() + fields.back().size();
            p = eol + 1;
        }
        if (got == 0) break;
        kept = static_cast<std::size_t>(std::max<std::ptrdiff_t>(end - p, 0));
        std::memmove(buffer.data(), p, kept);
    }
    std::fclose(f);
    return cpuSeconds() - cpu0;
}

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
    std::printf("%10s %10s %10s %10s %12s %12s %10s %10s\n", "rows", "input MB", "wall s", "cpu s",
                "peak RSS MB", "us per row", "floor s", "cpu/floor");
    double lastRatio = 0.0;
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

        // The floor, at its best of three (the file is in the page cache from the first).
        std::size_t check = 0;
        double floor = readAndSplit(in, check);
        for (int i = 0; i < 2; ++i) floor = std::min(floor, readAndSplit(in, check));

        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            // one job: the floor is one core's pass over the file
            execl(ZEMTAL2_CLI, ZEMTAL2_CLI, "batch", "--jobs", "1", "--inventory", ZEMTAL2_BENCH_DEMO_DIR,
                  in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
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
        lastRatio = floor > 0 ? cpu / floor : 0.0;
        std::printf("%10ld %10.1f %10.2f %10.2f %12.1f %12.2f %10.3f %9.1fx\n", rows, mb, wall, cpu,
                    static_cast<double>(usage.ru_maxrss) / 1024.0, wall * 1e6 / static_cast<double>(rows),
                    floor, lastRatio);
        if (check == 0) std::printf("(empty input)\n");
    }
    std::printf(
        "goal: batch CPU at most 3x the read-and-split floor (last size: %.1fx); peak memory the same "
        "at every size\n",
        lastRatio);
    return 0;
}
