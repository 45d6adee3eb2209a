#pragma once
// One tile layer of a TMX map, drawn in one batch: a sprite batch node over the image of the one
// tileset the map chose for the layer. Every non-empty tile is one quad of the batch's atlas, written
// by a single reused sprite, so a layer of thousands of tiles holds no sprite per tile; a tile becomes
// a sprite of its own only when asked for (getTileAt).
//
// A tile coordinate is a Vec2 of whole numbers: x the column from the left, y the row from the top.
// Its tile index, x + y x layer width, is its place in the GID array. A layer of more tiles than
// 16-bit indices reach draws through 32-bit ones, still in one batch, so every tile of any layer the
// reader accepts is drawn. The alpha-test program of automatic vertex Z is set up at the first draw, so
// a layer can be built without a GL context. Main thread only.
#include <cstdint>
#include <string>

#include "tern/base/Value.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/tilemap/TMXXMLParser.h"

namespace tern {

class Sprite;
struct _tnCArray;

class TMXLayer : public SpriteBatchNode {
public:
    // Autoreleased layer, or null when the tileset image cannot be loaded or the record has no tiles.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer() = default;
    ~TMXLayer() override;

    // Takes the layer record's GID array (the caller then clears the record's _ownsTiles).
    [[nodiscard]] bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Builds the quads of all tiles; called once, by the map node.
    void setupTiles();

    // The GID without flags; the flags go to *flags when given. The coordinate lies inside the layer
    // and the map has not been released (both asserted).
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    // The tile's own sprite (made on first request, a child tagged with the tile index), or null for an
    // empty tile.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // The tile's lower-left corner relative to the layer, in points.
    Vec2 getPositionAt(const Vec2& tileCoordinate);

    // A copy of the property, or a null Value.
    Value getProperty(const std::string& propertyName) const;
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& layerName) { _layerName = layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    int getLayerOrientation() const { return _layerOrientation; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    // The GID array (width x height entries), or null once released.
    uint32_t* getTiles() const { return _tiles; }

    // Frees the GID and atlas-index arrays; the quads stay and keep drawing, tile queries and edits
    // are no longer allowed.
    void releaseMap();

    // "<TMXLayer | tag = %d, size = %d,%d>" with the map's tile size.
    std::string getDescription() const override;

    // Children cannot be added: tiles are set with setTileGID or taken with getTileAt.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // Removing a tile sprite empties its tile.
    void removeChild(Node* child, bool cleanup) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using SpriteBatchNode::draw;

protected:
    Vec2 calculateLayerOffset(const Vec2& offset) const;
    void parseInternalProperties();
    Sprite* appendTileForGID(uint32_t gid, const Vec2& tileCoordinate);
    Sprite* insertTileForGID(uint32_t gid, const Vec2& tileCoordinate);
    Sprite* updateTileForGID(uint32_t gid, const Vec2& tileCoordinate);
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);
    Sprite* reusedTileWithRect(const Rect& rect);
    Vec2 getPositionForOrthoAt(const Vec2& tileCoordinate) const;
    Vec2 getPositionForIsoAt(const Vec2& tileCoordinate) const;
    Vec2 getPositionForHexAt(const Vec2& tileCoordinate) const;
    Vec2 getPositionForStaggeredAt(const Vec2& tileCoordinate) const;
    int getVertexZForPos(const Vec2& tileCoordinate) const;
    // The atlas index of the tile index's quad; -1 when the tile has none.
    int64_t findAtlasIndex(int z) const;
    int64_t atlasIndexForExistantZ(int z) const;
    int64_t atlasIndexForNewZ(int z) const;
    // True when the atlas has room for one more quad, growing it as the batch node would but never
    // past the atlas's limit; false (logged once) when the layer cannot take another quad.
    bool makeRoomForQuad();
    // The GID's rectangle in the tileset image, in points.
    Rect tileRectInPoints(uint32_t gid) const;
    int tileIndexOf(const Vec2& tileCoordinate) const;
    bool isInsideLayer(const Vec2& tileCoordinate) const;

    std::string _layerName;
    uint8_t _opacity = 0;
    int _vertexZ = 0;
    bool _automaticVertexZ = false;
    Sprite* _reusedTile = nullptr;          // retained
    _tnCArray* _atlasIndexArray = nullptr;  // owned: entry i is the tile index of quad i, rising
    float _contentScaleFactor = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;          // owned, width x height GIDs
    TMXTilesetInfo* _tileSet = nullptr;  // retained
    int _layerOrientation = TMXOrientationOrthogonal;
    ValueMap _properties;
    float _alphaFuncValue = 0.0f;  // "tn_alpha_func", applied at the first draw
    bool _alphaTestReady = false;
    bool _atlasFull = false;  // a tile could not get a quad (logged once)
};

}  // namespace tern
