#pragma once
// tern::TMXTiledMap, the node a TMX map file turns into: the reader fills the map record, the map
// copies what it keeps out of it and adds one tile layer child per visible layer that has tiles. It
// answers questions about the map (layers, object groups, properties, sizes); its layers draw.
//
// The tile layers and object groups are in tern/tilemap/TMXLayer.h and TMXObjectGroup.h; the format
// and its records in TMXXMLParser.h. Main thread only.
#include <string>

#include "tern/base/Value.h"
#include "tern/base/Vector.h"
#include "tern/scene/Node.h"
#include "tern/tilemap/TMXObjectGroup.h"

namespace tern {

class TMXLayer;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

class TMXTiledMap : public Node {
public:
    // Autoreleased map of the file (found through the search paths), or null when the file cannot be
    // read or holds no tileset (logged).
    static TMXTiledMap* create(const std::string& tmxFile);
    // The same from TMX text; relative tileset and image paths are taken from resourcePath.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    ~TMXTiledMap() override = default;

    // An empty name is a programming error.
    [[nodiscard]] bool initWithTMXFile(const std::string& tmxFile);
    [[nodiscard]] bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // The first layer child of that name, or null (an empty name is a programming error).
    TMXLayer* getLayer(const std::string& layerName) const;
    // The first object group of that name, or null (an empty name is a programming error).
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }

    // A copy of the map property, or a null Value.
    Value getProperty(const std::string& propertyName) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // A copy of the properties of the tile (GID without flags), or a null Value.
    Value getPropertiesForGID(int gid) const;
    // True, pointing *value at the stored entry, when the tile has properties; false, *value untouched.
    bool getPropertiesForGID(int gid, Value** value);

    // Columns and rows.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    // Pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    // The layer slots counted while building: every visible layer, drawn or not.
    int getLayerNum() const { return _layerNum; }

    // "<TMXTiledMap | Tag = %d, Layers = %d" with the tag and the number of children.
    std::string getDescription() const override;

protected:
    TMXTiledMap() = default;

    void buildWithMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // The record's checks and the build shared by both init functions.
    bool buildFrom(TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    int _layerNum = 0;
};

}  // namespace tern
