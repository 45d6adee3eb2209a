// TMX reader and tiled map: any bytes, read as a map whose tileset file "fuzz.tsx" holds the same
// bytes, must give records whose layer arrays hold exactly width x height GIDs, and a map node built
// from them must answer every tile query, never crash. Textures go to a backend that calls no GL.
//
// Per input only the input is paid for: the text is parsed once, for the records and the map built
// from them; the file is rewritten only when the input names a source, and
// on tmpfs (a disk file truncated and rewritten is flushed at every close); the tileset picture stays
// decoded; nothing is logged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tern/tilemap/TMXXMLParser.h"
#include "tools/support/NullTextureBackend.h"

namespace {

tern::tools::NullTextureBackend backend;
std::string folder;  // holds tiles.png and the input as fuzz.tsx

// Reads every GID the record says the layer holds: the sanitizers catch a shorter array.
void checkRecords(tern::TMXMapInfo* info) {
    for (tern::TMXLayerInfo* layer : info->getLayers()) {
        if (!layer->_tiles) continue;
        const size_t count = layer->getTileCount();
        if (count == 0) __builtin_trap();
        volatile uint32_t sum = layer->_tiles[0] + layer->_tiles[count - 1];
        for (size_t i = 0; i < count && i < 4096; ++i) sum = sum + layer->_tiles[i];
    }
    for (tern::TMXTilesetInfo* tileset : info->getTilesets()) (void)tileset->getRectForGID(0xFFFFFFFFu);
}

void checkMap(tern::TMXTiledMap* map) {
    for (tern::Node* child : map->getChildren()) {
        auto* layer = dynamic_cast<tern::TMXLayer*>(child);
        if (!layer) __builtin_trap();
        const tern::Size size = layer->getLayerSize();
        const int width = int(size.width);
        const int height = int(size.height);
        for (int y = 0; y < height && y < 16; ++y) {
            for (int x = 0; x < width && x < 16; ++x) {
                const tern::Vec2 tile{float(x), float(y)};
                tern::TMXTileFlags flags;
                if (layer->getTileGIDAt(tile, &flags) != 0) (void)layer->getTileAt(tile);
                (void)layer->getPositionAt(tile);
            }
        }
        layer->setTileGID(0, tern::Vec2(0, 0));
        layer->releaseMap();
    }
}

// The map built from the records already read and checked, as createWithXML builds it from its own
// reading of the same text: the text is parsed once per input.
class MapFromRecords : public tern::TMXTiledMap {
public:
    static tern::TMXTiledMap* create(tern::TMXMapInfo* info) {
        auto* map = new MapFromRecords();
        return tern::autoreleasedOrNull(map, map->buildFrom(info));
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    tern::Director::getInstance();
    tern::TextureBackend::set(&backend);
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    folder = (base / ("tern_fuzz_tmx_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    std::vector<unsigned char> pixels(32 * 16 * 4, 200);
    auto* image = new tern::Image();
    if (!image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 16, 8) ||
        !image->saveToFile(folder + "/tiles.png", false))
        std::abort();
    image->release();
    // Held for the whole run: only textures of other images are dropped after each input.
    tern::Texture2D* tiles = tern::Director::getInstance()->getTextureCache()->addImage(folder + "/tiles.png");
    if (!tiles) std::abort();
    tiles->retain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Only a source attribute (a tileset file's, or an image's) can make the reader open a file.
    if (text.find("source") != std::string::npos) std::ofstream(folder + "/fuzz.tsx", std::ios::binary) << text;

    if (tern::TMXMapInfo* info = tern::TMXMapInfo::createWithXML(text, folder)) {
        checkRecords(info);
        if (tern::TMXTiledMap* map = MapFromRecords::create(info)) checkMap(map);
    }

    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    tern::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    return 0;
}
