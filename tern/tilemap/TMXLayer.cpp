/*
 * Turns a layer's GID array into quads of one sprite batch and keeps the two in step while tiles
 * are read, changed and removed. Initialisation takes over the array and prepares an empty atlas;
 * setupTiles then appends one quad for each drawable tile. Three structures must agree: _tiles
 * holds the GIDs, _atlasIndexArray holds the tile index of each quad in rising order, and sprites
 * handed out by getTileAt carry the tile index as tag and the quad's place as atlas index. Edits
 * therefore look up the quad through the index array, change the atlas and shift the later entries
 * and sprites together. Once releaseMap has freed the arrays, only drawing and plain child removal
 * remain.
 */
#include "tern/tilemap/TMXLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/tnArray.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Sprite.h"

namespace tern {

namespace {

float directorContentScaleFactor() { return GLEnvironment::get()->getContentScaleFactor(); }

// Converting a float outside the int range is undefined in C++, so such values are clamped first:
// 3e9 gives INT32_MAX, -2.7 gives -2, and NaN, which fails every comparison, gives 0.
int32_t truncToInt(float value) {
    if (!(value > float(INT32_MIN) && value < float(INT32_MAX)))
        return value > 0 ? INT32_MAX : (value < 0 ? INT32_MIN : 0);
    return static_cast<int32_t>(value);
}

// The array's slots are pointers, but the tile index is stored as the pointer value itself;
// nothing is ever dereferenced.
int64_t tileIndexAt(const _tnCArray* array, int64_t position) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(array->arr[position]));
}

// A scalar property as text; maps and lists (which only a caller can put there) read as empty.
std::string propertyText(const Value& value) {
    return value.getType() < Value::Type::VECTOR ? value.asString() : std::string();
}

}  // namespace

// Creation

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new TMXLayer();
    return autoreleasedOrNull(layer, layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo));
}

TMXLayer::~TMXLayer() {
    TN_SAFE_RELEASE(_tileSet);
    TN_SAFE_RELEASE(_reusedTile);
    if (_atlasIndexArray) tnCArrayFree(_atlasIndexArray);
    // The GID array must come from malloc or a relative, since free releases it. After releaseMap
    // the pointer is null, which free accepts.
    std::free(_tiles);
}

// Every failing return comes before the layer takes the GID array, so after false the record still
// has it and the destructor frees nothing of the caller's.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (!tilesetInfo || !layerInfo || !mapInfo) return false;
    const size_t count = layerInfo->getTileCount();
    if (!layerInfo->_tiles || count == 0) {
        log("tern: TMX Layer '%s' has no tile data; layer skipped", layerInfo->_name.c_str());
        return false;
    }
    const float total = layerInfo->_layerSize.width * layerInfo->_layerSize.height;
    // The first guess stays within what 16-bit indices reach; a bigger layer's atlas grows past it as
    // its tiles come, so a sparse huge layer takes no memory up front.
    const auto capacity = std::min<int64_t>(int64_t(total * 0.35f + 1), TextureAtlas::MAX_CAPACITY);

    TextureCache* cache = GLEnvironment::get()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(tilesetInfo->_sourceImage) : nullptr;
    if (!texture) {
        log("tern: TMX Layer '%s': the image %s of tileset '%s' could not be loaded; layer skipped",
            layerInfo->_name.c_str(), tilesetInfo->_sourceImage.c_str(), tilesetInfo->_name.c_str());
        return false;
    }
    // An atlas that came out with a different capacity than requested counts as a failure too.
    if (!SpriteBatchNode::initWithTexture(texture, capacity) || _textureAtlas->getCapacity() != capacity) return false;
    // More tiles than 16-bit indices can reach: every one is still drawn, in the same single batch.
    if (int64_t(count) > TextureAtlas::MAX_CAPACITY && !_textureAtlas->useWideIndices()) return false;

    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    // From here on the layer frees the array, so no failing return may be added below unless it
    // hands the array back.
    _tiles = layerInfo->_tiles;
    _opacity = layerInfo->_opacity;
    _properties = layerInfo->getProperties();
    _contentScaleFactor = directorContentScaleFactor();
    _tileSet = tilesetInfo;
    _tileSet->retain();
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();

    // Needs _mapTileSize and _layerOrientation, which is why both are set above. The result is in
    // pixels and is divided into points for setPosition.
    const Vec2 offset = calculateLayerOffset(layerInfo->_offset);
    setPosition(offset.x / _contentScaleFactor, offset.y / _contentScaleFactor);
    _atlasIndexArray = tnCArrayNew(std::min<int64_t>(int64_t(count), TextureAtlas::MAX_CAPACITY));
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height) /
                   _contentScaleFactor);
    _automaticVertexZ = false;
    _vertexZ = 0;
    return true;
}

std::string TMXLayer::getDescription() const {
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", _tag, truncToInt(_mapTileSize.width),
                               truncToInt(_mapTileSize.height));
}

// Converts an offset in tiles to pixels, with y turned round because tile rows run down and
// positions run up. With 64 x 32 tiles, an isometric offset of (1, 0) gives (32, -16).
Vec2 TMXLayer::calculateLayerOffset(const Vec2& offset) const {
    const float tw = _mapTileSize.width;
    const float th = _mapTileSize.height;
    switch (_layerOrientation) {
    case TMXOrientationOrthogonal:
        return Vec2(offset.x * tw, -offset.y * th);
    case TMXOrientationIsometric:
        return Vec2(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
    case TMXOrientationStaggered: {
        // An odd number of whole rows moves the layer half a tile sideways, as odd rows are in a
        // staggered map. With 64 x 32 tiles, (1, 3) gives x = 64 + 32 = 96 and y = -48.
        const float shift = std::fmod(std::floor(std::fabs(offset.y)), 2.0f) == 1.0f ? tw / 2 : 0.0f;
        return Vec2(offset.x * tw + shift, offset.y * th / -2);
    }
    case TMXOrientationHexagonal:
        if (!offset.isZero()) log("offset for hexagonal map not implemented yet");
        return Vec2::ZERO;
    default:
        return Vec2::ZERO;
    }
}

// Building the tiles

void TMXLayer::setupTiles() {
    Texture2D* texture = _textureAtlas->getTexture();
    _tileSet->_imageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    // Must run before the tiles are placed, because setupTileSprite takes each tile's depth from
    // the values read here.
    parseInternalProperties();

    const int width = int(_layerSize.width);
    const int height = int(_layerSize.height);
    // Row by row, left to right, so tile indices only rise. appendTileForGID relies on this to add
    // each quad at the end.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t gid = _tiles[size_t(x) + size_t(width) * size_t(y)];
            if (gid != 0) appendTileForGID(gid, Vec2(float(x), float(y)));
        }
    }
}

// "tn_vertexz" is either the word "automatic", which derives the depth from each tile's position,
// or a single depth for the whole layer. A map or list matches neither branch and leaves the depth
// at 0.
void TMXLayer::parseInternalProperties() {
    auto vertexZ = _properties.find("tn_vertexz");
    if (vertexZ == _properties.end()) return;
    if (propertyText(vertexZ->second) == "automatic") {
        _automaticVertexZ = true;
        auto alpha = _properties.find("tn_alpha_func");
        _alphaFuncValue = alpha != _properties.end() && alpha->second.getType() < Value::Type::VECTOR
                              ? alpha->second.asFloat()
                              : 0.0f;
        // The alpha-test program is made current at the first draw, where a GL context is certain.
        _alphaTestReady = false;
    } else if (vertexZ->second.getType() < Value::Type::VECTOR) {
        _vertexZ = vertexZ->second.asInt();
    }
}

// The tileset answers in pixels; at a content scale factor of 2, a tile 64 pixels wide becomes 32
// points.
Rect TMXLayer::tileRectInPoints(uint32_t gid) const {
    const Rect pixels = _tileSet->getRectForGID(gid);
    const float scale = directorContentScaleFactor();
    return Rect(pixels.origin.x / scale, pixels.origin.y / scale, pixels.size.width / scale,
                pixels.size.height / scale);
}

bool TMXLayer::makeRoomForQuad() {
    // Once set, this flag turns down every further request at once, which also limits the messages
    // below to one.
    if (_atlasFull) return false;
    const int64_t capacity = _textureAtlas->getCapacity();
    if (_textureAtlas->getTotalQuads() < capacity) return true;
    const int64_t limit = _textureAtlas->getMaxCapacity();
    if (capacity >= limit) {
        log("tern: TMX Layer '%s': more than %lld tiles to draw; the rest keep their GIDs but are not drawn",
            _layerName.c_str(), static_cast<long long>(limit));
        _atlasFull = true;
        return false;
    }
    // The batch node's own growth, done here so that the last step stops at the atlas's limit.
    const int64_t grown = std::min<int64_t>((capacity + 1) * 4 / 3, limit);
    log("tern: SpriteBatchNode: resizing TextureAtlas capacity from [%d] to [%d].", int(capacity), int(grown));
    if (!_textureAtlas->resizeCapacity(grown)) {
        // The atlas is empty now: no quad is left for the index array to describe.
        log("tern: TMX Layer '%s': not enough memory for its tiles; the layer draws nothing", _layerName.c_str());
        tnCArrayRemoveAllValues(_atlasIndexArray);
        _atlasFull = true;
        return false;
    }
    return true;
}

// One sprite serves all the tiles that have none of their own. Each call aims the same object at a
// new rectangle, so a caller must finish with one tile before asking for the next, and a returned
// pointer does not stand for a particular tile.
Sprite* TMXLayer::reusedTileWithRect(const Rect& rect) {
    if (!_reusedTile) {
        _reusedTile = Sprite::createWithTexture(_textureAtlas->getTexture(), rect, false);
        _reusedTile->setBatchNode(this);
        // The sprite is not a child of the layer, so this reference is what keeps it alive between
        // calls; the destructor gives it back.
        _reusedTile->retain();
    } else {
        // Detached first so that the new rectangle does not touch the atlas at the old index.
        _reusedTile->setBatchNode(nullptr);
        _reusedTile->setTextureRect(rect, false, rect.size);
        _reusedTile->setBatchNode(this);
    }
    return _reusedTile;
}

// Places and orients a sprite for a tile. The sprite must already have the tile's rectangle, as
// the diagonal case reads its content size.
void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    sprite->setPosition(getPositionAt(tileCoordinate));
    sprite->setPositionZ(float(getVertexZForPos(tileCoordinate)));
    // The reused sprite still carries the previous tile's anchor, flips and rotation, so all of
    // them are reset before the flags are applied.
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(_opacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);

    if (gid & TMXTileFlipDiagonal) {
        // A diagonal flip is a quarter turn about the tile's centre, mirrored for two of the four cases.
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Vec2 corner = getPositionAt(tileCoordinate);
        // After a quarter turn, width and height change places, so the centre lies half a height
        // to the right and half a width up. A 32 x 48 tile with its corner at (0, 0) is centred at
        // (24, 16).
        sprite->setPosition(corner.x + sprite->getContentSize().height / 2,
                            corner.y + sprite->getContentSize().width / 2);
        const uint32_t flag = gid & (TMXTileFlipHorizontal | TMXTileFlipVertical);
        if (flag == TMXTileFlipHorizontal) {
            sprite->setRotation(90.0f);
        } else if (flag == TMXTileFlipVertical) {
            sprite->setRotation(270.0f);
        } else if (flag == (TMXTileFlipHorizontal | TMXTileFlipVertical)) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
    } else {
        if (gid & TMXTileFlipHorizontal) sprite->setFlippedX(true);
        if (gid & TMXTileFlipVertical) sprite->setFlippedY(true);
    }
}

// Adds a quad at the end of the atlas. The tile index must be greater than those already stored,
// or the index array loses the order that findAtlasIndex searches by.
Sprite* TMXLayer::appendTileForGID(uint32_t gid, const Vec2& tileCoordinate) {
    // A GID below the tileset's first belongs to another tileset: with a first GID of 100, GID 40
    // gives -60 and gets no quad. The flags are masked off first, and the signed 64-bit
    // subtraction keeps the result from wrapping round.
    if (gid == 0 || int64_t(gid & TMXTileGIDMask) - int64_t(_tileSet->_firstGid) < 0) return nullptr;
    if (!makeRoomForQuad()) return nullptr;
    const Rect rect = tileRectInPoints(gid);
    const int z = tileIndexOf(tileCoordinate);
    Sprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, tileCoordinate, gid);
    const int64_t indexForZ = _atlasIndexArray->num;
    insertQuadFromSprite(tile, indexForZ);
    tnCArrayInsertValueAtIndex(_atlasIndexArray, reinterpret_cast<void*>(intptr_t(z)), indexForZ);
    return tile;
}

// Gives a quad to a cell that has none, at the place its tile index calls for. With entries {2, 5,
// 9}, tile 7 goes in at 2, and the quad of tile 9 moves to 3.
Sprite* TMXLayer::insertTileForGID(uint32_t gid, const Vec2& tileCoordinate) {
    if (gid == 0 || int64_t(gid & TMXTileGIDMask) - int64_t(_tileSet->_firstGid) < 0) return nullptr;
    const int z = tileIndexOf(tileCoordinate);
    // The GID is kept even when the atlas cannot take the quad, so queries see the edit.
    _tiles[z] = gid;
    if (!makeRoomForQuad()) return nullptr;
    const Rect rect = tileRectInPoints(gid);
    Sprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, tileCoordinate, gid);
    const int64_t indexForZ = atlasIndexForNewZ(z);
    insertQuadFromSprite(tile, indexForZ);
    tnCArrayInsertValueAtIndex(_atlasIndexArray, reinterpret_cast<void*>(intptr_t(z)), indexForZ);
    // Quads at or behind the new one have moved up by one, so sprites handed out earlier must
    // follow, or they would write over a neighbour's quad.
    for (Node* child : _children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getAtlasIndex() >= indexForZ) sprite->setAtlasIndex(sprite->getAtlasIndex() + 1);
    }
    return tile;
}

// Reuses the quad the tile already has, so neither the index array nor other sprites' atlas
// indices change. The caller makes sure that a quad exists.
Sprite* TMXLayer::updateTileForGID(uint32_t gid, const Vec2& tileCoordinate) {
    Rect rect = _tileSet->getRectForGID(gid);
    rect = Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
                rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
    const int z = tileIndexOf(tileCoordinate);
    Sprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, tileCoordinate, gid);
    // Set after setupTileSprite, so that the transform update below works on this tile's quad and
    // not on the one the reused sprite served last.
    tile->setAtlasIndex(atlasIndexForExistantZ(z));
    tile->setDirty(true);
    tile->updateTransform();
    _tiles[z] = gid;
    return tile;
}

// Positions and depth

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) {
    Vec2 pixels;
    switch (_layerOrientation) {
    case TMXOrientationOrthogonal:
        pixels = getPositionForOrthoAt(tileCoordinate);
        break;
    case TMXOrientationIsometric:
        pixels = getPositionForIsoAt(tileCoordinate);
        break;
    case TMXOrientationHexagonal:
        pixels = getPositionForHexAt(tileCoordinate);
        break;
    case TMXOrientationStaggered:
        pixels = getPositionForStaggeredAt(tileCoordinate);
        break;
    default:
        break;
    }
    const float scale = directorContentScaleFactor();
    return Vec2(pixels.x / scale, pixels.y / scale);
}

// Row 0 is the top row, but y grows upwards: with 10 rows of 32 pixels, row 0 lies at y = 288 and
// row 9 at 0.
Vec2 TMXLayer::getPositionForOrthoAt(const Vec2& pos) const {
    return Vec2(pos.x * _mapTileSize.width, (_layerSize.height - pos.y - 1) * _mapTileSize.height);
}

// One column more moves right and down by half a tile, one row more left and down. In a 10 x 10
// map of 64 x 32 tiles, (0, 0) lies at (288, 288) and (9, 9) at (288, 0).
Vec2 TMXLayer::getPositionForIsoAt(const Vec2& pos) const {
    return Vec2(_mapTileSize.width / 2 * (_layerSize.width + pos.x - pos.y - 1),
                _mapTileSize.height / 2 * ((_layerSize.height * 2 - pos.x - pos.y) - 2));
}

// Columns are three quarters of a tile apart, 48 pixels for a width of 64, and odd columns sit
// half a tile lower.
Vec2 TMXLayer::getPositionForHexAt(const Vec2& pos) const {
    const float shift = truncToInt(pos.x) % 2 == 1 ? -_mapTileSize.height / 2 : 0.0f;
    return Vec2(pos.x * _mapTileSize.width * 3 / 4, (_layerSize.height - pos.y - 1) * _mapTileSize.height + shift);
}

// Rows are half a tile height apart, and odd rows are shifted right by half a tile width.
Vec2 TMXLayer::getPositionForStaggeredAt(const Vec2& pos) const {
    const float shift = truncToInt(pos.y) % 2 == 1 ? _mapTileSize.width / 2 : 0.0f;
    return Vec2(pos.x * _mapTileSize.width + shift, (_layerSize.height - pos.y - 1) * _mapTileSize.height / 2);
}

// Automatic depths are negative and rise towards the bottom of the map. In a 10 x 10 isometric
// map, (0, 0) gets -20 and (9, 9) gets -2; in an orthogonal map of 10 rows, the top row gets -10
// and the bottom row -1.
int TMXLayer::getVertexZForPos(const Vec2& pos) const {
    if (!_automaticVertexZ) return _vertexZ;
    switch (_layerOrientation) {
    case TMXOrientationIsometric: {
        const int maxVal = truncToInt(_layerSize.width + _layerSize.height);
        return truncToInt(-(float(maxVal) - (pos.x + pos.y)));
    }
    case TMXOrientationOrthogonal:
    case TMXOrientationStaggered:
        return truncToInt(-(_layerSize.height - pos.y));
    case TMXOrientationHexagonal:
        log("TMX Hexa zOrder not supported");
        return 0;
    default:
        log("TMX invalid value");
        return 0;
    }
}

// Tile queries and edits

bool TMXLayer::isInsideLayer(const Vec2& pos) const {
    return pos.x >= 0 && pos.x < _layerSize.width && pos.y >= 0 && pos.y < _layerSize.height;
}

// With a width of 10, tile (3, 2) has index 23. The same number is the place in _tiles, the value
// in the atlas-index array and the tag of the tile's sprite. Fractions are cut off, and the range
// is left to the caller.
int TMXLayer::tileIndexOf(const Vec2& pos) const { return int(pos.x) + int(pos.y) * int(_layerSize.width); }

// A binary search for the first entry not below z, which depends on the array's rising order. In
// {2, 5, 9}, looking for 5 ends at position 1, while looking for 6 ends at the entry 9, which does
// not match, and gives -1.
int64_t TMXLayer::findAtlasIndex(int z) const {
    int64_t low = 0;
    int64_t high = _atlasIndexArray->num;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (tileIndexAt(_atlasIndexArray, middle) < z) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < _atlasIndexArray->num && tileIndexAt(_atlasIndexArray, low) == z ? low : -1;
}

int64_t TMXLayer::atlasIndexForExistantZ(int z) const {
    const int64_t index = findAtlasIndex(z);
    TN_ASSERT(index >= 0, "TMX atlas index not found. Shall not happen");
    return index;
}

// The position of the first entry greater than z, or the end when there is none; inserting there
// keeps the array rising.
int64_t TMXLayer::atlasIndexForNewZ(int z) const {
    int64_t i = 0;
    for (; i < _atlasIndexArray->num; ++i) {
        if (tileIndexAt(_atlasIndexArray, i) > z) break;
    }
    return i;
}

// GID and flip flags share one 32-bit word, so each is masked out of it separately.
uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) {
    TN_ASSERT(isInsideLayer(tileCoordinate), "TMXLayer: invalid position");
    TN_ASSERT(_tiles && _atlasIndexArray, "TMXLayer: the tiles map has been released");
    const uint32_t tile = _tiles[tileIndexOf(tileCoordinate)];
    if (flags) *flags = static_cast<TMXTileFlags>(tile & TMXTileFlipAll);
    return tile & TMXTileGIDMask;
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) {
    TN_ASSERT(isInsideLayer(tileCoordinate), "TMXLayer: invalid position");
    TN_ASSERT(_tiles && _atlasIndexArray, "TMXLayer: the tiles map has been released");
    const uint32_t gid = getTileGIDAt(tileCoordinate);
    if (gid == 0) return nullptr;
    const int z = tileIndexOf(tileCoordinate);
    // A tile keeps the sprite made for it, so repeated calls return the same one while it remains
    // a child.
    if (auto* tile = dynamic_cast<Sprite*>(getChildByTag(z))) return tile;
    // A tile of another tileset, or one past the atlas's limit, has a GID but no quad to take over.
    const int64_t indexForZ = findAtlasIndex(z);
    if (indexForZ < 0) {
        log("tern: TMX Layer '%s': tile (%g, %g) is not drawn by this layer; no sprite for it", _layerName.c_str(),
            double(tileCoordinate.x), double(tileCoordinate.y));
        return nullptr;
    }
    const Rect rect = tileRectInPoints(gid);
    Sprite* tile = Sprite::createWithTexture(getTexture(), rect, false);
    tile->setBatchNode(this);
    tile->setPosition(getPositionAt(tileCoordinate));
    tile->setPositionZ(float(getVertexZForPos(tileCoordinate)));
    tile->setAnchorPoint(Vec2::ZERO);
    tile->setOpacity(_opacity);
    // The tile's quad is already in the atlas, so the sprite takes over that index and no quad is
    // added. The tag z is how later calls and edits find it.
    addSpriteWithoutQuad(tile, int(indexForZ), z);
    return tile;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags>(0));
}

// Compares the request with the present tile and picks the cheapest route: nothing, removal,
// insertion, a change of the tile's sprite, or an overwrite of its quad. The GID is passed without
// flags, since it is compared with the masked one.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags) {
    TN_ASSERT(isInsideLayer(tileCoordinate), "TMXLayer: invalid position");
    TN_ASSERT(_tiles && _atlasIndexArray, "TMXLayer: the tiles map has been released");
    TN_ASSERT(gid == 0 || static_cast<int32_t>(gid) >= _tileSet->_firstGid, "TMXLayer: invalid gid");

    TMXTileFlags currentFlags;
    const uint32_t currentGID = getTileGIDAt(tileCoordinate, &currentFlags);
    if (currentGID == gid && currentFlags == flags) return;
    const uint32_t gidAndFlags = gid | flags;
    if (gid == 0) {
        removeTileAt(tileCoordinate);
    } else if (currentGID == 0) {
        insertTileForGID(gidAndFlags, tileCoordinate);
    } else {
        const int z = tileIndexOf(tileCoordinate);
        // A tile with its own sprite is changed through that sprite, which the caller may still
        // hold; its quad keeps its place.
        if (auto* sprite = dynamic_cast<Sprite*>(getChildByTag(z))) {
            const Rect rect = tileRectInPoints(gid);
            sprite->setTextureRect(rect, false, rect.size);
            if (flags) setupTileSprite(sprite, tileCoordinate, gidAndFlags);
            _tiles[z] = gidAndFlags;
        } else if (findAtlasIndex(z) >= 0) {
            updateTileForGID(gidAndFlags, tileCoordinate);
        } else {
            // The old tile had no quad (another tileset, or past the atlas's limit): give it one.
            insertTileForGID(gidAndFlags, tileCoordinate);
        }
    }
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) {
    TN_ASSERT(isInsideLayer(tileCoordinate), "TMXLayer: invalid position");
    TN_ASSERT(_tiles && _atlasIndexArray, "TMXLayer: the tiles map has been released");
    if (getTileGIDAt(tileCoordinate) == 0) return;
    const int z = tileIndexOf(tileCoordinate);
    // Cleared before the quad lookup, so a tile without a quad is emptied as well.
    _tiles[z] = 0;
    const int64_t position = findAtlasIndex(z);
    if (position < 0) return;  // the tile had no quad
    tnCArrayRemoveValueAtIndex(_atlasIndexArray, position);
    if (auto* sprite = dynamic_cast<Sprite*>(getChildByTag(z))) {
        // The base class is called directly because this class's own removeChild would take a
        // second entry from the index array.
        SpriteBatchNode::removeChild(sprite, true);
        return;
    }
    _textureAtlas->removeQuadAtIndex(position);
    // Later quads have moved down by one. With entries {2, 5, 9}, removing tile 5 moves tile 9
    // from place 2 to 1, and its sprite, if it has one, must follow.
    for (Node* child : _children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getAtlasIndex() >= position) sprite->setAtlasIndex(sprite->getAtlasIndex() - 1);
    }
}

// The pointers are nulled so that a second call or the destructor does not free them again, and so
// that the assertions in the tile methods can detect the release.
void TMXLayer::releaseMap() {
    std::free(_tiles);
    _tiles = nullptr;
    if (_atlasIndexArray) {
        tnCArrayFree(_atlasIndexArray);
        _atlasIndexArray = nullptr;
    }
}

Value TMXLayer::getProperty(const std::string& propertyName) const {
    auto it = _properties.find(propertyName);
    return it != _properties.end() ? it->second : Value();
}

// Children and drawing

void TMXLayer::addChild(Node*, int, int) {
    TN_ASSERT(false, "addChild: is not supported on TMXLayer. Instead use setTileGID:at:/tileAt:");
}

void TMXLayer::addChild(Node*, int, const std::string&) {
    TN_ASSERT(false, "addChild: is not supported on TMXLayer. Instead use setTileGID:at:/tileAt:");
}

// Works back from the sprite's atlas index to its tile, then empties the tile and drops the entry.
// After releaseMap there are no arrays to update, and only the base class's removal runs.
void TMXLayer::removeChild(Node* node, bool cleanup) {
    if (!node) return;
    TN_ASSERT(_children.contains(node), "Tile does not belong to TMXLayer");
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && _tiles && _atlasIndexArray) {
        // Read before the base class removes the sprite, while the index still names its quad.
        const int64_t atlasIndex = sprite->getAtlasIndex();
        if (atlasIndex >= 0 && atlasIndex < _atlasIndexArray->num) {
            const int64_t z = tileIndexAt(_atlasIndexArray, atlasIndex);
            if (z >= 0 && size_t(z) < size_t(_layerSize.width) * size_t(_layerSize.height)) _tiles[z] = 0;
            tnCArrayRemoveValueAtIndex(_atlasIndexArray, atlasIndex);
        }
    }
    SpriteBatchNode::removeChild(node, cleanup);
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_automaticVertexZ && !_alphaTestReady && renderer) {
        // Set before the lookup, so a program that cannot be had is not asked for again at each
        // draw.
        _alphaTestReady = true;
        if (GLProgramState* state =
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST)) {
            setGLProgramState(state);
            GLProgram* program = state->getGLProgram();
            const GLint location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
            // A GL uniform is set on the program in use, so the program has to be made current
            // first.
            program->use();
            program->setUniformLocationWith1f(location, _alphaFuncValue);
            TN_CHECK_GL_ERROR();
        }
    }
    SpriteBatchNode::draw(renderer, transform, flags);
}

}  // namespace tern
