// Per-frame cost of the scheduler and of the autorelease pool.
#include <benchmark/benchmark.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Ref.h"
#include "tern/runtime/Scheduler.h"

using namespace tern;

namespace {

struct Plain : Ref {};

// One update with 1,000 per-frame entries spread over the three priority lists.
void BM_UpdatePerFrameEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto* scheduler = new Scheduler();
    std::vector<int> targets(static_cast<size_t>(count));
    int calls = 0;
    for (int i = 0; i < count; ++i)
        scheduler->schedulePerFrame([&calls](float) { ++calls; }, &targets[static_cast<size_t>(i)], (i % 3) - 1, false);
    for (auto _ : state) scheduler->update(1.0f / 60);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * count);
    scheduler->release();
}
BENCHMARK(BM_UpdatePerFrameEntries)->Arg(1000);

// One update with 200 targets holding two timers each: one every update, one every 0.1 s.
void BM_UpdateTimers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto* scheduler = new Scheduler();
    std::vector<int> targets(static_cast<size_t>(count));
    int calls = 0;
    for (int& target : targets) {
        scheduler->schedule([&calls](float) { ++calls; }, &target, 0, false, "every frame");
        scheduler->schedule([&calls](float) { ++calls; }, &target, 0.1f, false, "interval");
    }
    for (auto _ : state) scheduler->update(1.0f / 60);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * count * 2);
    scheduler->release();
}
BENCHMARK(BM_UpdateTimers)->Arg(200);

// Autoreleasing 10,000 new objects and clearing the pool, as a busy frame would.
void BM_AutoreleaseAndClear(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) (new Plain())->autorelease();
        pool->clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AutoreleaseAndClear)->Arg(10000);

}  // namespace
