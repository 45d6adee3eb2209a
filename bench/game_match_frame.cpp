// One frame of a hosted 4 against 4 match of computer players with the referee, on the generated
// map, headless: the whole frame (bridge, network play, rules, computer players, physics, command
// queue, fixed update when due) and the host's fixed update alone. Also reports the resident memory
// of the running match.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "game/match/MatchSimulation.h"

namespace {

using game::test::MatchSimulation;

// The match, warmed up for 10 s so that every player is on the pitch.
MatchSimulation& runningMatch() {
    static MatchSimulation* sim = [] {
        auto* s = new MatchSimulation();
        s->seed = 11;
        s->start("nnnn", "nnnn", 3600 * 1000);
        s->frames(600);
        return s;
    }();
    return *sim;
}

double residentMegabytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof(line), status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    }
    std::fclose(status);
    return kb / 1024.0;
}

void BM_HostFrame4v4(benchmark::State& state) {
    MatchSimulation& sim = runningMatch();
    for (auto _ : state) {
        sim.frame(16);
        // Keep the kept batches from growing without end.
        if (sim.broadcasts.size() > 1000) sim.broadcasts.clear();
    }
    state.counters["elements"] = double(sim.layer->getMap()->getTotalElements());
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_HostFrame4v4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_HostFixedUpdate4v4(benchmark::State& state) {
    MatchSimulation& sim = runningMatch();
    for (auto _ : state) {
        sim.layer->fixedUpdate(1.0f / 30.0f);
    }
    sim.frame(16);
    sim.broadcasts.clear();
}
BENCHMARK(BM_HostFixedUpdate4v4)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
