// Inflating a zlib stream of 1 MiB of text-like data: once with an exact size hint (one pass, as
// the map reader inflates tile data) and once from the default 256 KiB hint (three doublings).
#include "tern/platform/ZipUtils.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr int64_t kSize = 1 << 20;

const std::vector<unsigned char>& packedMiB() {
    static const std::vector<unsigned char> packed = [] {
        std::vector<unsigned char> data(kSize);
        uint32_t x = 1;
        for (auto& c : data) {
            x = x * 1664525 + 1013904223;
            c = static_cast<unsigned char>("etaoin shrdlu"[(x >> 24) % 13]);
        }
        uLongf length = compressBound(kSize);
        std::vector<unsigned char> out(length);
        compress2(out.data(), &length, data.data(), kSize, Z_DEFAULT_COMPRESSION);
        out.resize(length);
        return out;
    }();
    return packed;
}

void inflateWithHint(benchmark::State& state, int64_t hint) {
    const auto& packed = packedMiB();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        const int64_t n = tern::ZipUtils::inflateMemoryWithHint(packed.data(), int64_t(packed.size()), &out, hint);
        if (n != kSize) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["packed_bytes"] = double(packed.size());
}

void BM_InflateMiBExactHint(benchmark::State& state) { inflateWithHint(state, kSize); }
void BM_InflateMiBDefaultHint(benchmark::State& state) { inflateWithHint(state, 256 * 1024); }
}  // namespace

BENCHMARK(BM_InflateMiBExactHint);
BENCHMARK(BM_InflateMiBDefaultHint);
