/*
 * Turns a parsed map record into a node with tile layers as children. Both init functions obtain a
 * TMXMapInfo and pass it to buildFrom, which refuses a missing record or one without tilesets
 * before buildWithMapInfo takes over the map's data and walks its layers. For a visible layer,
 * parseLayer picks one tileset, creates the layer node and hands it the tile array, so the record
 * must give up that array at the same moment. The lookups work on the child list and on what was
 * taken from the record.
 */
#include "tern/tilemap/TMXTiledMap.h"

#include <algorithm>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXXMLParser.h"

namespace tern {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    return autoreleasedOrNull(map, map->initWithTMXFile(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    return autoreleasedOrNull(map, map->initWithXML(tmxString, resourcePath));
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    TN_ASSERT(!tmxFile.empty(), "TMXTiledMap: tmx file should not be empty");
    // The build can only enlarge the content size, so it has to start at zero.
    setContentSize(Size::ZERO);
    return buildFrom(TMXMapInfo::create(tmxFile));
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    setContentSize(Size::ZERO);
    return buildFrom(TMXMapInfo::createWithXML(tmxString, resourcePath));
}

bool TMXTiledMap::buildFrom(TMXMapInfo* mapInfo) {
    if (!mapInfo) return false;
    if (mapInfo->getTilesets().empty()) {
        log("TMXTiledMap: Map not found. Please check the filename.");
        const std::string& file = mapInfo->getTMXFileName();
        log("tern: TMX: map %s has no tileset (none given, or no tileset file could be read); map refused",
            file.empty() ? "(TMX text)" : file.c_str());
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    // A visible layer takes a slot (its Z order and tag) even when it gets no node, so later layers
    // keep the places the file gives them.
    int slot = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        // A hidden layer uses no slot: with layers A, hidden B and C, A gets 0 and C gets 1.
        if (!layerInfo->_visible) continue;
        if (TMXLayer* layer = parseLayer(layerInfo, mapInfo)) {
            addChild(layer, slot, slot);
            const Size& size = layer->getContentSize();
            // The axes grow separately: layers of 320 x 100 and 200 x 240 give a map of 320 x 240.
            setContentSize(Size(std::max(_contentSize.width, size.width), std::max(_contentSize.height, size.height)));
        }
        ++slot;
    }
    _layerNum = slot;
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (!layerInfo->_tiles || layerInfo->getTileCount() == 0) {
        log("tern: TMX Layer '%s' has no tile data; layer skipped", layerInfo->_name.c_str());
        return nullptr;
    }
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) return nullptr;
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    // This must wait until create has succeeded: on the null return above, the record still owns
    // the array and its destructor frees it. Without this line both would free it.
    layerInfo->_ownsTiles = false;  // the layer node frees the array now
    layer->setupTiles();
    return layer;
}

// With first GIDs 1 and 101, a layer holding GIDs 5 and 120 gets the second tileset because 120
// reaches 101; a layer holding only 5 falls back to the first.
TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    const size_t count = layerInfo->getTileCount();
    if (layerInfo->_tiles && count > 0) {
        // The last tileset (highest first GID) that any tile reaches draws the whole layer.
        for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
            TMXTilesetInfo* tileset = *it;
            if (!tileset) continue;
            for (size_t i = 0; i < count; ++i) {
                const uint32_t gid = layerInfo->_tiles[i];
                // Flip flags sit in the high bits and would make a small GID look huge, so they
                // are masked off before comparing. The test for 0 matters because a first GID can
                // be 0, which an empty tile would otherwise reach.
                if (gid != 0 && (gid & TMXTileGIDMask) >= static_cast<uint32_t>(tileset->_firstGid)) return tileset;
            }
        }
    }
    log("tern: Warning: TMX Layer '%s' has no tiles", layerInfo->_name.c_str());
    return nullptr;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    TN_ASSERT(!layerName.empty(), "Invalid layer name!");
    for (Node* child : _children) {
        // Children can be other kinds of node, so those are passed over.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    TN_ASSERT(!groupName.empty(), "Invalid group name!");
    for (TMXObjectGroup* group : _objectGroups) {
        if (group && group->getGroupName() == groupName) return group;
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    auto it = _properties.find(propertyName);
    return it != _properties.end() ? it->second : Value();
}

Value TMXTiledMap::getPropertiesForGID(int gid) const {
    auto it = _tileProperties.find(gid);
    return it != _tileProperties.end() ? it->second : Value();
}

// The pointer leads into the map's own table, so writes through it change what later lookups
// return.
bool TMXTiledMap::getPropertiesForGID(int gid, Value** value) {
    auto it = _tileProperties.find(gid);
    if (it == _tileProperties.end()) return false;
    *value = &it->second;
    return true;
}

std::string TMXTiledMap::getDescription() const {
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %d", _tag, int(_children.size()));
}

}  // namespace tern
