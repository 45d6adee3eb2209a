#pragma once
// Support for the tile-map tests: the fixture maps (written by tools/generate/make-tmx-fixtures.cpp into
// tests/tilemap/data/) and lookups into the records the reader fills.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/tilemap/TMXXMLParser.h"

namespace tern::test {

inline std::string tmxData(const std::string& name) { return std::string(TERN_AREA_DATA_DIR) + name; }

// Flip bits as the fixtures write them.
constexpr uint32_t kFlipH = 0x80000000u;
constexpr uint32_t kFlipV = 0x40000000u;
constexpr uint32_t kFlipD = 0x20000000u;

inline TMXLayerInfo* layerNamed(TMXMapInfo* info, const std::string& name) {
    for (TMXLayerInfo* layer : info->getLayers())
        if (layer->_name == name) return layer;
    return nullptr;
}

// The layer's GIDs, flags included; empty when it has no array.
inline std::vector<uint32_t> gidsOf(const TMXLayerInfo* layer) {
    if (!layer || !layer->_tiles) return {};
    return std::vector<uint32_t>(layer->_tiles, layer->_tiles + layer->getTileCount());
}

// A property (or object key) as text; "<missing>" when absent.
inline std::string textOf(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? "<missing>" : it->second.asString();
}

}  // namespace tern::test

namespace tern::test {

// TMX text of a map of w x h tiles of tw x th pixels whose tileset is tiles.png (8 x 8 tiles) at
// first GID 1, plus any further tilesets, with the given layer elements.
inline std::string tmxMap(const std::string& orientation, int w, int h, int tw, int th, const std::string& layers,
                          const std::string& moreTilesets = "") {
    return "<map version=\"1.0\" orientation=\"" + orientation + "\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" tilewidth=\"" + std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) +
           "\"><tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
           "</tileset>" +
           moreTilesets + layers + "</map>";
}

// A CSV layer element of w x h tiles.
inline std::string csvLayer(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                            const std::string& properties = "") {
    std::string text;
    for (size_t i = 0; i < gids.size(); ++i) text += (i ? "," : "") + std::to_string(gids[i]);
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" +
           properties + "<data encoding=\"csv\">" + text + "</data></layer>";
}

}  // namespace tern::test
