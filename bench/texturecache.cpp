// Texture cache: asking for a texture that is already cached (what every sprite made from a file
// does once a scene has loaded) by the name the caller wrote and by the cache's key. The cache holds
// a few hundred textures; uploads go to a backend that only hands out names, so no GL is needed.
#include "tern/renderer/TextureCache.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/platform/linux/FileUtilsLinux.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureBackend.h"
#include "tools/support/NullTextureBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTextures = 300;

std::string spriteName(int i) { return "sprites/sprite" + std::to_string(i) + ".png"; }

struct LoadedCache {
    LoadedCache() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern + "/" : "";
        std::filesystem::create_directories(root + "common/sprites");
        tern::TextureBackend::set(&backend);
        tern::FileUtils::destroyInstance();
        auto* files = static_cast<tern::FileUtilsLinux*>(tern::FileUtils::getInstance());
        files->setResourceRoot(root);
        files->setSearchPaths({"ipadhd", "common"});

        std::vector<unsigned char> pixels(8 * 8 * 4, 255);
        tern::Image image;
        if (!image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 8, 8, 8)) return;
        cache = new tern::TextureCache();
        for (int i = 0; i < kTextures; ++i) {
            if (!image.saveToFile(root + "common/" + spriteName(i), false)) return;
            if (!cache->addImage(spriteName(i))) return;
        }
        ready = true;
    }
    ~LoadedCache() {
        if (cache) cache->release();
        tern::FileUtils::destroyInstance();
        tern::TextureBackend::set(nullptr);
        std::filesystem::remove_all(root);
    }
    std::string root;
    tern::tools::NullTextureBackend backend;
    tern::TextureCache* cache = nullptr;
    bool ready = false;
};

void BM_TextureCacheHitByName(benchmark::State& state) {
    LoadedCache loaded;
    if (!loaded.ready) state.SkipWithError("cache could not be filled");
    const std::string name = spriteName(kTextures / 2);
    for (auto _ : state) benchmark::DoNotOptimize(loaded.cache->addImage(name));
}
BENCHMARK(BM_TextureCacheHitByName);

void BM_TextureCacheHitByKey(benchmark::State& state) {
    LoadedCache loaded;
    if (!loaded.ready) state.SkipWithError("cache could not be filled");
    const std::string key = loaded.root + "common/" + spriteName(kTextures / 2);
    for (auto _ : state) benchmark::DoNotOptimize(loaded.cache->getTextureForKey(key));
}
BENCHMARK(BM_TextureCacheHitByKey);

}  // namespace
