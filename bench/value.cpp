// Cost of handing a Value that holds a 1,000-entry map around: a copy duplicates every key and
// entry, a move hands over one pointer.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "tern/base/Value.h"

namespace {

tern::Value makeMapValue(int entries) {
    tern::ValueMap map;
    for (int i = 0; i < entries; ++i) {
        std::string key = "entry_" + std::to_string(i);
        // A mix of inline scalars and heap strings, as in a property list.
        if (i % 2) {
            map.emplace(std::move(key), tern::Value(i));
        } else {
            map.emplace(std::move(key), tern::Value("text value " + std::to_string(i)));
        }
    }
    return tern::Value(std::move(map));
}

void BM_CopyMapValue(benchmark::State& state) {
    const tern::Value source = makeMapValue(int(state.range(0)));
    for (auto _ : state) {
        tern::Value copy(source);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyMapValue)->Arg(1000);

void BM_MoveMapValue(benchmark::State& state) {
    tern::Value a = makeMapValue(int(state.range(0)));
    tern::Value b;
    for (auto _ : state) {
        b = std::move(a);
        a = std::move(b);
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MoveMapValue)->Arg(1000);

}  // namespace
