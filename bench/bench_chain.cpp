// One client through the whole quick-scoring chain on the demo inventory: microseconds per
// client (wall and CPU time), on one reused score sheet as batch scoring uses it (the
// fields of an output row read back), and on a fresh sheet per client with the messages
// kept, as score --jsonl does.
// Usage: bench_chain [INVENTORY_DIR] [ITERATIONS]
#include <time.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "scoring/engine.h"

using namespace zemtal;

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Client {
    ClientFields client;
    std::array<std::string, kItems> answers;
};

void load(ScoreSheet& s, const Client& c) {
    s.client.sex = c.client.sex;
    s.client.admition = c.client.admition;
    for (int n = 1; n <= kItems; ++n) s.answer(n) = c.answers[static_cast<std::size_t>(n - 1)];
}

struct Timing {
    double wallNs, cpuNs;
};

template <typename Body>
Timing measure(long iterations, Body body) {
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i) body(i);
    const double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = (cpuSeconds() - cpu0) * 1e9;
    return {wall / static_cast<double>(iterations), cpu / static_cast<double>(iterations)};
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ZEMTAL2_BENCH_DEMO_DIR;
    const long iterations = argc > 2 ? std::atol(argv[2]) : 1000000;
    InventoryLoad loaded = loadInventory(dir);
    if (!loaded.inventory) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 1;
    }
    const Inventory& inv = *loaded.inventory;

    // 1000 different invented clients, both sexes, every inpatient status, a few gaps.
    constexpr int kClients = 1000;
    const std::string kTrue = "1", kFalse = "2", kEmpty;
    std::mt19937 rng(42);
    std::vector<Client> clients(kClients);
    for (int c = 0; c < kClients; ++c) {
        Client& cl = clients[static_cast<std::size_t>(c)];
        cl.client.sex = std::string(c % 2 ? kSexFemale : kSexMale);
        cl.client.admition = std::string(kInpatientStatuses[static_cast<std::size_t>(c % 5)]);
        const int pTrue = 20 + static_cast<int>(rng() % 50);
        for (auto& a : cl.answers) {
            const int r = static_cast<int>(rng() % 100);
            a = r < 1 ? kEmpty : (r < pTrue ? kTrue : kFalse);
        }
    }

    long checksum = 0;
    NullSink sink;
    ScoreSheet sheet;
    auto reused = [&](long i) {
        load(sheet, clients[static_cast<std::size_t>(i % kClients)]);
        quickScore(sheet, inv, sink);
        // What a batch output row reads: X, its BR, Lblbi and the final row.
        checksum += static_cast<long>(sheet[Field::Txtx].size() + sheet[Field::TxtBRx].size() +
                                      sheet.unanswered.size());
        for (int k = 0; k < kWorksheetScales; ++k) checksum += static_cast<long>(sheet[finalField(k)].size());
    };
    auto fresh = [&](long i) {
        ScoreSheet s;
        load(s, clients[static_cast<std::size_t>(i % kClients)]);
        MessageList messages;
        quickScore(s, inv, messages);
        checksum += static_cast<long>(s[Field::BRNN24].size() + messages.messages.size());
    };
    measure(kClients * 2, reused); // warm-up
    const Timing a = measure(iterations, reused);
    const Timing b = measure(iterations / 2, fresh);

    std::printf("quick scoring, whole chain, demo inventory (%s)\n", dir.c_str());
    std::printf("  %-52s %9s %9s\n", "", "wall us", "cpu us");
    std::printf("  %-52s %9.3f %9.3f\n", "one sheet reused, answers loaded, no messages kept", a.wallNs / 1e3,
                a.cpuNs / 1e3);
    std::printf("  %-52s %9.3f %9.3f\n", "fresh sheet per client, messages kept", b.wallNs / 1e3,
                b.cpuNs / 1e3);
    constexpr double kGoalUs = 1.5;
    std::printf("  goal: at most %.1f us per client on the reused sheet: %.3f us, %.2fx the goal\n", kGoalUs,
                a.cpuNs / 1e3, a.cpuNs / 1e3 / kGoalUs);
    std::printf("  [%ld clients; checksum %ld]\n", iterations, checksum);
    return 0;
}
