// The frame cost of one large tile layer: a map of one W x H layer of 16 x 16-pixel tiles, every tile
// set (base64 with zlib, as the editor writes it), drawn by the director in a 1600 x 900 window for F
// frames with vsync off. A layer of more than 16,384 tiles draws through 32-bit indices, still in one
// batch. Prints one line on standard output:
//   tiles=N frames=F ms_per_frame=X
// X runs from the start of the first measured frame to a glFinish after the last one.
//
// Usage: bench_tmx_layer [W] [H] [F]   (defaults 400, 250 and 300: 100,000 tiles)
#include "bench/support/WindowBench.h"  // epoxy before GLFW

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tern/tilemap/TMXXMLParser.h"
#include "tools/support/TmxWriter.h"

using namespace tern;
using namespace tern::bench;

namespace {

constexpr long kMaxFrames = 1000000;
constexpr float kWidth = 1600;
constexpr float kHeight = 900;

// The map and its 64 x 32 tileset picture (eight 16 x 16 tiles of different greys) in the folder;
// the map's path, or "" when a file cannot be written.
std::string writeMap(const std::filesystem::path& folder, long width, long height) {
    std::vector<unsigned char> pixels(64 * 32 * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const size_t x = (i / 4) % 64, y = (i / 4) / 64;
        const auto grey = static_cast<unsigned char>(40 + 25 * ((y / 16) * 4 + x / 16));
        pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
    }
    auto* image = new Image();
    const bool saved = image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 64, 32, 8) &&
                       image->saveToFile((folder / "tiles.png").string(), false);
    image->release();
    if (!saved) return "";

    std::vector<uint32_t> gids(size_t(width * height));
    for (size_t i = 0; i < gids.size(); ++i) gids[i] = uint32_t(1 + (i + i / size_t(width)) % 8);
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) +
        "\" tilewidth=\"16\" tileheight=\"16\">\n"
        " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\">\n"
        "  <image source=\"tiles.png\" width=\"64\" height=\"32\"/>\n </tileset>\n"
        " <layer name=\"large\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n" +
        tmxwriter::dataElement(gids, int(width), tmxwriter::Encoding::Base64Zlib, "  ") + " </layer>\n</map>\n";
    const std::string path = (folder / "large.tmx").string();
    std::ofstream out(path, std::ios::binary);
    out << text;
    return out ? path : "";
}

}  // namespace

int main(int argc, char** argv) {
    long width = 400, height = 250, frames = 300;
    if (argc > 4 || (argc > 1 && (width = parseCount(argv[1], TMXMaxLayerSide)) < 0) ||
        (argc > 2 && (height = parseCount(argv[2], TMXMaxLayerSide)) < 0) ||
        (argc > 3 && (frames = parseCount(argv[3], kMaxFrames)) < 0)) {
        std::fprintf(stderr, "usage: %s [width] [height] [frames]\n  defaults 400, 250 and 300\n", argv[0]);
        return 2;
    }

    const int resultFd = takeResultOutput("bench_tmx_layer");
    if (resultFd < 0) return 1;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tern_bench_tmx_layer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = writeMap(folder, width, height);
    if (path.empty()) {
        std::fprintf(stderr, "bench_tmx_layer: cannot write the map in %s\n", folder.c_str());
        return 1;
    }

    BenchApplication app;
    GLViewImpl* view = openWindow("bench_tmx_layer", "tern tile layer bench", kWidth, kHeight);
    if (!view) return 1;
    Director* director = Director::getInstance();
    TMXTiledMap* map = TMXTiledMap::create(path);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!map || map->getChildrenCount() != 1) {
        std::fprintf(stderr, "bench_tmx_layer: the map gave no layer\n");
        return 1;
    }
    Scene* scene = Scene::create();
    scene->addChild(map);
    director->runWithScene(scene);
    director->mainLoop();  // the first frame uploads the quads

    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) director->mainLoop();
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();

    director->end();
    director->mainLoop();
    view->release();

    std::fflush(stdout);
    dprintf(resultFd, "tiles=%ld frames=%ld ms_per_frame=%.3f\n", width * height, frames, ms / double(frames));
    close(resultFd);
    return 0;
}
