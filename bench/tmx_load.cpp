// Loading a 256 x 256 map of four layers, base64 with zlib as Tiled writes them: the reader alone
// (records and GID arrays), and the whole map node with its tile layers (one quad per tile). The
// layers hold a tile in every 4th, 8th, 16th and 32nd place, so each fits one atlas. Textures go to a
// backend that calls no GL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/platform/Image.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tern/tilemap/TMXXMLParser.h"
#include "tools/support/NullTextureBackend.h"
#include "tools/support/TmxWriter.h"

using namespace tern;

namespace {

constexpr int kSide = 256;

// The map file and its tileset picture in a temporary folder, written once.
struct MapFile {
    MapFile() {
        Director::getInstance();
        TextureBackend::set(&backend);
        folder = std::filesystem::temp_directory_path() / ("tern_bench_tmx_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<unsigned char> pixels(64 * 32 * 4, 255);
        auto* image = new Image();
        (void)image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 64, 32, 8);
        (void)image->saveToFile((folder / "tiles.png").string(), false);
        image->release();

        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
            "width=\"256\" height=\"256\" tilewidth=\"16\" tileheight=\"16\">\n"
            " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\">\n"
            "  <image source=\"tiles.png\" width=\"64\" height=\"32\"/>\n </tileset>\n";
        const std::pair<const char*, int> layers[] = {
            {"ground1", 4}, {"ground2", 8}, {"elements", 16}, {"upperlayer", 32}};
        for (const auto& [name, every] : layers) {
            std::vector<uint32_t> gids(kSide * kSide, 0);
            for (size_t i = 0; i < gids.size(); i += size_t(every)) gids[i] = uint32_t(1 + i % 8);
            text += std::string(" <layer name=\"") + name + "\" width=\"256\" height=\"256\">\n" +
                    tmxwriter::dataElement(gids, kSide, tmxwriter::Encoding::Base64Zlib, "  ") + " </layer>\n";
        }
        text += "</map>\n";
        path = (folder / "big.tmx").string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~MapFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    tern::tools::NullTextureBackend backend;
    std::filesystem::path folder;
    std::string path;
};

MapFile& mapFile() {
    static MapFile file;
    return file;
}

void BM_TmxRead256x256x4(benchmark::State& state) {
    const std::string& path = mapFile().path;
    for (auto _ : state) {
        TMXMapInfo* info = TMXMapInfo::create(path);
        benchmark::DoNotOptimize(info);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
BENCHMARK(BM_TmxRead256x256x4)->Unit(benchmark::kMillisecond);

void BM_TmxLoad256x256x4(benchmark::State& state) {
    const std::string& path = mapFile().path;
    int64_t quads = 0;
    for (auto _ : state) {
        TMXTiledMap* map = TMXTiledMap::create(path);
        quads = 0;
        for (Node* child : map->getChildren())
            quads += static_cast<TMXLayer*>(child)->getTextureAtlas()->getTotalQuads();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_TmxLoad256x256x4)->Unit(benchmark::kMillisecond);

}  // namespace
