// File utilities: resolving a name that is already in the full-path cache (the common case once a
// scene has loaded), against a miss that searches every search path.
#include "tern/platform/FileUtils.h"
#include "tern/platform/linux/FileUtilsLinux.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Resources {
    Resources() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern + "/" : "";
        std::filesystem::create_directories(root + "common/sprites");
        std::ofstream(root + "common/sprites/hero.png") << "png";
        files.init();
        files.setResourceRoot(root);
        files.setSearchPaths({"ipadhd", "common"});
        files.setPopupNotify(false);
    }
    ~Resources() {
        files.setPopupNotify(true);
        std::filesystem::remove_all(root);
    }
    std::string root;
    tern::FileUtilsLinux files;
};

void BM_FullPathCacheHit(benchmark::State& state) {
    Resources r;
    const std::string name = "sprites/hero.png";
    if (r.files.fullPathForFilename(name).empty()) state.SkipWithError("resource not found");
    for (auto _ : state) benchmark::DoNotOptimize(r.files.fullPathForFilename(name));
}
BENCHMARK(BM_FullPathCacheHit);

void BM_FullPathMissSearchesEverything(benchmark::State& state) {
    Resources r;
    for (auto _ : state) benchmark::DoNotOptimize(r.files.fullPathForFilename("sprites/missing.png"));
}
BENCHMARK(BM_FullPathMissSearchesEverything);

}  // namespace
