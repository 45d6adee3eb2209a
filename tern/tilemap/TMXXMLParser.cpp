/*
 * Reads TMX text through SAX callbacks and builds the map record from them. startElement gathers
 * an element's attributes and dispatches to a start function; later elements attach to the last
 * layer, tileset, group or object read, with _parentElement telling where a property or tile
 * belongs. Layer text collects in _currentString between the data tags and is decoded by endData.
 * An external tileset file is parsed in the middle of the map's own parse, on the same record.
 * Once refuse has set _refused, the callbacks do nothing and init fails.
 */
#include "tern/tilemap/TMXXMLParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/base64.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/ZipUtils.h"
#include "tern/renderer/GLEnvironment.h"

namespace tern {

namespace {

// Attribute readings. Every attribute value arrives as a string Value.
std::string attrText(const ValueMap& attributes, const char* name) {
    // A missing attribute and an empty one look alike to callers, just as a missing number reads
    // as 0 in attrFloat and attrInt. Code that must tell them apart looks in the map itself, as
    // startLayer does for "visible" and "opacity".
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second.asString();
}

Value attrCopy(const ValueMap& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? Value() : it->second;
}

float attrFloat(const ValueMap& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? 0.0f : static_cast<float>(utils::atof(it->second.asString().c_str()));
}

// Leading blanks, an optional sign, then digits up to the first other character; the low 32 bits of
// the value (so "2147483649" is 0x80000001, a GID with its horizontal-flip bit).
uint32_t tmxInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic wraps instead of overflowing, which is what keeps the low 32 bits. "-5"
    // becomes 0xFFFFFFFB, and the cast in attrInt turns that back into -5.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
    return negative ? 0u - value : value;
}

int attrInt(const ValueMap& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? 0 : static_cast<int>(tmxInteger(it->second.asString()));
}

// Float to int without undefined behaviour on NaN or out-of-range values.
int32_t truncToInt(float value) {
    // float(INT32_MAX) rounds up to 2147483648, which no longer fits, so the comparison has to be
    // strict. NaN fails both comparisons, lands in this branch and comes out as 0.
    if (!(value > float(INT32_MIN) && value < float(INT32_MAX)))
        return value > 0 ? INT32_MAX : (value < 0 ? INT32_MIN : 0);
    return static_cast<int32_t>(value);
}

// Calls f for each piece of text between delimiters; an empty piece at the very end does not count.
template <class F>
void forEachPiece(std::string_view text, char delimiter, F f) {
    size_t start = 0;
    // "1,2," gives 1 and 2, while "1,,2" gives an empty piece in the middle. The pieces are views
    // into text and last only as long as it does.
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

// Takes ownership of tiles, which must come from the malloc family because it is released with
// std::free. An earlier array is freed only if the record still owns it; after a handover to a
// layer node it belongs to that node.
void replaceTiles(TMXLayerInfo* layer, uint32_t* tiles) {
    if (layer->_ownsTiles) std::free(layer->_tiles);
    layer->_tiles = tiles;
    layer->_ownsTiles = true;
}

// A zeroed array of count GIDs, or null (logged) when the memory cannot be had.
uint32_t* allocateTiles(const TMXLayerInfo* layer, size_t count) {
    auto* tiles = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!tiles) log("tern: TMX: no memory for the %zu tiles of layer '%s'; layer skipped", count, layer->_name.c_str());
    return tiles;
}

void logShortLayer(const TMXLayerInfo* layer, size_t found, size_t count) {
    log("tern: TMX: layer '%s' holds %zu of its %zu tiles; the rest are left empty", layer->_name.c_str(), found,
        count);
}

// The layer's GIDs from little-endian bytes; missing tiles stay 0, extra bytes are dropped.
void setTilesFromBytes(TMXLayerInfo* layer, size_t count, const unsigned char* bytes, size_t length, bool logShort) {
    uint32_t* tiles = allocateTiles(layer, count);
    if (!tiles) return;
    // A trailing partial tile is dropped: 10 bytes hold 2 tiles.
    const size_t found = std::min(count, length / 4);
    for (size_t i = 0; i < found; ++i) {
        const unsigned char* p = bytes + i * 4;
        // Putting the bytes together by hand gives the same GID on a host of either byte order: 01
        // 00 00 80 becomes 0x80000001. The widening to uint32_t comes first so that the shift by
        // 24 cannot reach a sign bit.
        tiles[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    if (logShort && found < count) logShortLayer(layer, found, count);
    replaceTiles(layer, tiles);
}

constexpr const char* kInfiniteRefusal = "infinite maps with chunks are not supported";

}  // namespace

// Records

size_t TMXLayerInfo::getTileCount() const {
    // The range test comes before the product is formed, so neither a NaN nor a huge side ever
    // reaches the casts to size_t.
    auto whole = [](float side) {
        return std::isfinite(side) && side >= 1 && side <= float(TMXMaxLayerSide) && std::floor(side) == side;
    };
    if (!whole(_layerSize.width) || !whole(_layerSize.height)) return 0;
    return size_t(_layerSize.width) * size_t(_layerSize.height);
}

TMXLayerInfo::~TMXLayerInfo() {
    // TMXTiledMap::parseLayer clears _ownsTiles when a layer node takes the array over; freeing it
    // here as well would be a double free.
    if (_ownsTiles && _tiles) {
        std::free(_tiles);
        _tiles = nullptr;
    }
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    Rect rect;
    rect.size = _tileSize;
    const uint32_t id = (gid & TMXTileGIDMask) - static_cast<uint32_t>(_firstGid);
    // The last column has no spacing after it, so one spacing is added to the width before
    // dividing. With width 138, margin 2, spacing 2 and tiles 32 wide this is 138 / 34, or 4
    // columns. For first GID 1 and square tiles, GID 7 has id 6, column 2, row 1, and its origin
    // is (70, 36).
    const float columnsF = (_imageSize.width - float(_margin) + float(_spacing)) / (_tileSize.width + float(_spacing));
    // An image narrower than one tile (or nonsense sizes) would give no column: count one.
    uint32_t columns = 1;
    // NaN from a zero divisor fails the first test and keeps one column, so the modulo below never
    // divides by zero. 4294967040 is the largest float under 2^32; from there on the cast is
    // avoided because its result would be undefined.
    if (columnsF >= 2.0f) columns = columnsF < 4294967040.0f ? static_cast<uint32_t>(columnsF) : UINT32_MAX;
    rect.origin.x = float(id % columns) * (_tileSize.width + float(_spacing)) + float(_margin);
    rect.origin.y = float(id / columns) * (_tileSize.height + float(_spacing)) + float(_margin);
    return rect;
}

// Creation

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    auto* info = new TMXMapInfo();
    return autoreleasedOrNull(info, info->initWithTMXFile(tmxFile));
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* info = new TMXMapInfo();
    return autoreleasedOrNull(info, info->initWithXML(tmxString, resourcePath));
}

TMXMapInfo::~TMXMapInfo() = default;

void TMXMapInfo::internalInit(const std::string& tmxFileName, const std::string& resourcePath) {
    if (!tmxFileName.empty()) _mapFilePath = FileUtils::getInstance()->fullPathForFilename(tmxFileName);
    if (!resourcePath.empty()) _resourcePath = resourcePath;
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXAttribNone;
    _parentElement = TMXParentNone;
    _pendingFirstGid = -1;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    internalInit(tmxFile, "");
    // A refused map can still be well-formed XML that parses to the end, so the parser's result
    // alone is not enough.
    return parseXMLFile(_mapFilePath) && !_refused;
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    internalInit("", resourcePath);
    return parseXMLString(tmxString) && !_refused;
}

// The first reason is the one logged. Parsing is not stopped; the callbacks test _refused and
// return, and the init functions turn it into failure.
void TMXMapInfo::refuse(const char* reason) {
    if (_refused) return;
    _refused = true;
    _storingCharacters = false;
    _currentString.clear();
    log("tern: TMX: map %s refused: %s", _mapFilePath.empty() ? "(TMX text)" : _mapFilePath.c_str(), reason);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
    // The map's own path arrives already resolved, but a tileset path from startTileset does not.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(xmlFilename);
    if (path.empty()) return false;
    // Each call has its own parser, which lets startTileset start a second parse while the map's
    // is still running.
    SAXParser parser;
    (void)parser.init("UTF-8");
    parser.setDelegator(this);
    return parser.parse(path);
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString) {
    if (xmlString.empty()) return false;
    SAXParser parser;
    (void)parser.init("UTF-8");
    parser.setDelegator(this);
    return parser.parse(xmlString.data(), xmlString.size());
}

// The map file's folder comes first: for "maps/a.tmx" the name "t.tsx" gives "maps/t.tsx". The
// resource path counts only when the map path has no slash, as with a map read from text. When
// slashAfterResourcePath is false, the resource path has to bring its own closing slash.
std::string TMXMapInfo::pathBesideMap(const std::string& name, bool slashAfterResourcePath) const {
    const size_t slash = _mapFilePath.find_last_of('/');
    if (slash != std::string::npos) return _mapFilePath.substr(0, slash + 1) + name;
    if (_resourcePath.empty()) return name;
    return _resourcePath + (slashAfterResourcePath ? "/" : "") + name;
}

// Start tags

void TMXMapInfo::startElement(void*, const char* name, const char** atts) {
    if (_refused) return;
    const std::string_view element(name);
    // Chunks are refused by element name too, so a map that lacks the infinite attribute but
    // contains chunks is also caught.
    if (element == "chunk") {
        refuse(kInfiniteRefusal);
        return;
    }
    using Start = void (*)(TMXMapInfo&, const ValueMap&);
    struct Handler {
        std::string_view element;
        Start start;
    };
    static constexpr Handler kHandlers[] = {
        {"map", [](TMXMapInfo& info, const ValueMap& a) { info.startMap(a); }},
        {"tileset", [](TMXMapInfo& info, const ValueMap& a) { info.startTileset(a); }},
        {"tile", [](TMXMapInfo& info, const ValueMap& a) { info.startTile(a); }},
        {"layer", [](TMXMapInfo& info, const ValueMap& a) { info.startLayer(a); }},
        {"objectgroup", [](TMXMapInfo& info, const ValueMap& a) { info.startObjectGroup(a); }},
        {"image", [](TMXMapInfo& info, const ValueMap& a) { info.startImage(a); }},
        {"data", [](TMXMapInfo& info, const ValueMap& a) { info.startData(a); }},
        {"object", [](TMXMapInfo& info, const ValueMap& a) { info.startObject(a); }},
        {"property", [](TMXMapInfo& info, const ValueMap& a) { info.startProperty(a); }},
        {"polygon", [](TMXMapInfo& info, const ValueMap& a) { info.startPoints(a, "points"); }},
        {"polyline", [](TMXMapInfo& info, const ValueMap& a) { info.startPoints(a, "polylinePoints"); }},
    };
    // Names are compared whole, so the order of the table does not matter.
    const auto handler = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                      [&](const Handler& h) { return h.element == element; });
    // An element read for nothing costs no attribute map.
    if (handler == std::end(kHandlers)) return;
    ValueMap attributes;
    // The parser passes names and values alternately, ended by a null pointer. emplace leaves an
    // existing key alone.
    for (const char** a = atts; a && a[0] && a[1]; a += 2) attributes.emplace(a[0], Value(a[1]));  // first wins
    handler->start(*this, attributes);
}

void TMXMapInfo::startMap(const ValueMap& attributes) {
    // An infinite map keeps its tiles in chunks placed anywhere: no fixed-size layer can hold them.
    if (attrText(attributes, "infinite") == "1") {
        refuse(kInfiniteRefusal);
        return;
    }
    const std::string version = attrText(attributes, "version");
    // Another version is only reported; reading goes on.
    if (version != "1.0") log("tern: TMXFormat: Unsupported TMX version: %s", version.c_str());
    const std::string orientation = attrText(attributes, "orientation");
    if (orientation == "orthogonal") {
        _orientation = TMXOrientationOrthogonal;
    } else if (orientation == "isometric") {
        _orientation = TMXOrientationIsometric;
    } else if (orientation == "hexagonal") {
        _orientation = TMXOrientationHexagonal;
    } else if (orientation == "staggered") {
        _orientation = TMXOrientationStaggered;
    } else {
        // The orientation keeps the value it had before.
        log("tern: TMXFomat: Unsupported orientation: %d", _orientation);
    }
    // Object groups and objects use both sizes to compute their positions, so the map element has
    // to be read before them.
    _mapSize = Size(attrFloat(attributes, "width"), attrFloat(attributes, "height"));
    _tileSize = Size(attrFloat(attributes, "tilewidth"), attrFloat(attributes, "tileheight"));
    _parentElement = TMXParentMap;
}

void TMXMapInfo::startTileset(const ValueMap& attributes) {
    const std::string source = attrText(attributes, "source");
    if (!source.empty()) {
        // The flag is still set while the external file is being parsed, so a source found now
        // comes from that file. Returning here keeps tileset files that name each other from
        // recursing without end.
        if (_readingExternalTileset) {
            log("tern: TMX: tileset file %s names the tileset file %s; only one level is read",
                _externalTilesetSource.c_str(), source.c_str());
            return;
        }
        _externalTilesetSource = source;
        const std::string path = pathBesideMap(source, true);
        // The external file does not know its first GID; the map's element does. It is parked
        // here, and the nested call for the file's own tileset element picks it up below.
        _pendingFirstGid = std::max(0, attrInt(attributes, "firstgid"));
        _firstGidFromAttribute = false;
        // The file's own tileset element creates the record, on this same record, before we return.
        _readingExternalTileset = true;
        // A file that cannot be read adds no tileset, but the map goes on. The closing tag of the
        // map's element restores _firstGidFromAttribute in either case.
        if (!parseXMLFile(path)) log("tern: TMX: tileset file %s could not be read", path.c_str());
        _readingExternalTileset = false;
        return;
    }
    auto* tileset = new TMXTilesetInfo();
    tileset->_name = attrText(attributes, "name");
    if (_firstGidFromAttribute) {
        tileset->_firstGid = std::max(0, attrInt(attributes, "firstgid"));
    } else {
        tileset->_firstGid = std::max(0, _pendingFirstGid);
        // The parked value serves one tileset, so a second one in the same file cannot take the
        // same first GID from it.
        _pendingFirstGid = 0;
    }
    tileset->_spacing = attrInt(attributes, "spacing");
    tileset->_margin = attrInt(attributes, "margin");
    tileset->_tileSize = Size(attrFloat(attributes, "tilewidth"), attrFloat(attributes, "tileheight"));
    _tilesets.pushBack(tileset);
    // The list keeps its own reference; this gives up the one from new.
    tileset->release();
}

void TMXMapInfo::startTile(const ValueMap& attributes) {
    // The same element name means a cell inside a layer and a tile description inside a tileset;
    // _parentElement decides which.
    if (_parentElement == TMXParentLayer) {
        // One tile of an XML-encoded layer; a layer without an XML data element has no array to fill.
        if (_layers.empty()) return;
        TMXLayerInfo* layer = _layers.back();
        const size_t count = layer->getTileCount();
        if (!layer->_tiles || count == 0) return;
        // Tiles beyond the layer's size are dropped, and cells without a tile element of their own
        // at the end stay 0.
        if (_xmlTileCursor >= 0 && size_t(_xmlTileCursor) < count) {
            // The gid passes through int, and the cast back restores the flip bits unchanged.
            layer->_tiles[_xmlTileCursor] = static_cast<uint32_t>(attrInt(attributes, "gid"));
            ++_xmlTileCursor;
        }
        return;
    }
    if (_tilesets.empty()) {
        log("tern: TMX: tile element before any tileset; ignored with its properties");
        // Without this reset, the properties inside the ignored tile would go to the previous
        // parent.
        _parentElement = TMXParentNone;
        return;
    }
    // Tile ids count from 0 within their tileset, so id 4 under first GID 1 is stored as GID 5.
    // The sum is unsigned so that extreme values wrap.
    const uint32_t gid =
        static_cast<uint32_t>(_tilesets.back()->_firstGid) + static_cast<uint32_t>(attrInt(attributes, "id"));
    _parentGID = static_cast<int>(gid);
    // This starts an empty map even if the GID already had one, so a repeated tile element
    // discards the earlier properties.
    _tileProperties[_parentGID] = Value(ValueMap());
    _parentElement = TMXParentTile;
}

void TMXMapInfo::startLayer(const ValueMap& attributes) {
    auto* layer = new TMXLayerInfo();
    layer->_name = attrText(attributes, "name");
    layer->_layerSize = Size(attrFloat(attributes, "width"), attrFloat(attributes, "height"));
    auto visible = attributes.find("visible");
    // Without the attribute the record's default stands.
    if (visible != attributes.end()) {
        const std::string text = visible->second.asString();
        layer->_visible = text != "0" && text != "false";
    }
    if (attributes.count("opacity")) {
        // The file gives 0 to 1: 0.5 becomes 127.5 and is cut to 127.
        const float opacity = 255.0f * attrFloat(attributes, "opacity");
        layer->_opacity = static_cast<uint8_t>(static_cast<uint32_t>(truncToInt(opacity)) & 0xFF);
    }
    layer->_offset = Vec2(attrFloat(attributes, "x"), attrFloat(attributes, "y"));
    _layers.pushBack(layer);
    layer->release();
    _parentElement = TMXParentLayer;
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes) {
    auto* group = new TMXObjectGroup();
    group->setGroupName(attrText(attributes, "name"));
    // The offset is given in tiles: x = 2 with tiles 32 wide is 64 pixels.
    group->setPositionOffset(
        Vec2(attrFloat(attributes, "x") * _tileSize.width, attrFloat(attributes, "y") * _tileSize.height));
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = TMXParentObjectGroup;
}

void TMXMapInfo::startImage(const ValueMap& attributes) {
    if (_tilesets.empty()) {
        log("tern: TMX: image element before any tileset; ignored");
        return;
    }
    // Goes to the latest tileset; when several images follow, the last one's paths remain.
    TMXTilesetInfo* tileset = _tilesets.back();
    tileset->_rawSourceImage = attrText(attributes, "source");
    tileset->_sourceImage = pathBesideMap(tileset->_rawSourceImage, false);
}

void TMXMapInfo::startData(const ValueMap& attributes) {
    // Each data element says its own encoding: nothing carries over from an earlier layer.
    _layerAttribs = 0;
    // Until an encoding is accepted below, text is ignored and endData finds no flag to decode by.
    // The early returns rely on that.
    _storingCharacters = false;
    _currentString.clear();
    _xmlTileCursor = 0;
    if (_layers.empty()) {
        log("tern: TMX: data element outside any layer; ignored");
        return;
    }
    TMXLayerInfo* layer = _layers.back();
    const size_t count = layer->getTileCount();
    // A size of 0 must stop here, before an array is allocated for it.
    if (count == 0) {
        log("tern: TMX: layer '%s' is %g x %g tiles; sides must be whole numbers from 1 to %d, so its tiles are "
            "skipped",
            layer->_name.c_str(), double(layer->_layerSize.width), double(layer->_layerSize.height), TMXMaxLayerSide);
        return;
    }
    const std::string encoding = attrText(attributes, "encoding");
    const std::string compression = attrText(attributes, "compression");
    if (encoding.empty()) {
        _layerAttribs = TMXAttribNone;
        // XML tiles are written as their elements arrive, so the array must exist now. The text
        // encodings allocate theirs in endData.
        if (uint32_t* tiles = allocateTiles(layer, count)) replaceTiles(layer, tiles);
    } else if (encoding == "base64") {
        if (!compression.empty() && compression != "gzip" && compression != "zlib") {
            // The layer stays without tiles and TMXTiledMap::parseLayer skips it later.
            log("TMX: unsupported compression method");
            return;
        }
        _layerAttribs = TMXAttribBase64;
        if (compression == "gzip") _layerAttribs |= TMXAttribGzip;
        if (compression == "zlib") _layerAttribs |= TMXAttribZlib;
        _storingCharacters = true;
    } else if (encoding == "csv") {
        _layerAttribs = TMXAttribCsv;
        _storingCharacters = true;
    }
}

void TMXMapInfo::startObject(const ValueMap& attributes) {
    if (_objectGroups.empty()) {
        log("tern: TMX: object element before any object group; ignored with its properties");
        // Sends the ignored object's properties to no owner instead of to whatever came before.
        _parentElement = TMXParentNone;
        return;
    }
    TMXObjectGroup* group = _objectGroups.back();
    ValueMap object;
    // An attribute the file leaves out still gets its key, holding a null Value. Width and height
    // are overwritten with scaled numbers below.
    for (const char* key : {"name", "type", "width", "height", "gid", "id"}) object[key] = attrCopy(attributes, key);

    // Positions and sizes are read as integers, so "10.7" counts as 10.
    const int x = attrInt(attributes, "x");
    const int y = attrInt(attributes, "y");
    const int width = attrInt(attributes, "width");
    const int height = attrInt(attributes, "height");
    const Vec2 offset = group->getPositionOffset();
    // The file counts y down from the map's top edge to the object's top edge; the record keeps the
    // bottom edge, counted up from the map's bottom edge.
    const float px = float(x) + offset.x;
    // On a map 10 rows high with tiles of 32, an object at y 64 with height 32 and no group offset
    // gives 320 - 64 - 32 = 224. A content scale of 2 then stores 112.
    const float py = _mapSize.height * _tileSize.height - float(y) - offset.y - float(height);
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    object["x"] = Value(px / scale);
    object["y"] = Value(py / scale);
    object["width"] = Value(float(width) / scale);
    object["height"] = Value(float(height) / scale);
    // The object must be the last in the list while its children are read: startProperty and
    // startPoints find it with back().
    group->getObjects().push_back(Value(std::move(object)));
    _parentElement = TMXParentObject;
}

void TMXMapInfo::startProperty(const ValueMap& attributes) {
    const std::string name = attrText(attributes, "name");
    const Value value = attrCopy(attributes, "value");
    ValueMap* owner = nullptr;
    // Map, layer and group properties keep the first value of a repeated name. Objects and tiles
    // take the latest, so an object property named "type" or "x" replaces the entry made by
    // startObject.
    bool keepFirst = true;
    switch (_parentElement) {
    case TMXParentMap:
        owner = &_properties;
        break;
    case TMXParentLayer:
        if (!_layers.empty()) owner = &_layers.back()->_properties;
        break;
    case TMXParentObjectGroup:
        if (!_objectGroups.empty()) owner = &_objectGroups.back()->getProperties();
        break;
    case TMXParentObject:
        if (!_objectGroups.empty() && !_objectGroups.back()->getObjects().empty() &&
            _objectGroups.back()->getObjects().back().getType() == Value::Type::MAP) {
            owner = &_objectGroups.back()->getObjects().back().asValueMap();
            keepFirst = false;
        }
        break;
    case TMXParentTile: {
        // Uses the GID that startTile left in _parentGID.
        auto entry = _tileProperties.find(_parentGID);
        if (entry != _tileProperties.end() && entry->second.getType() == Value::Type::MAP) {
            owner = &entry->second.asValueMap();
            keepFirst = false;
        }
        break;
    }
    default:
        break;
    }
    // Reached, for example, after a closing tag has reset _parentElement, or when the enclosing
    // element was ignored.
    if (!owner) {
        log("TMX tile map: Parent element is unsupported. Cannot add property named '%s' with value '%s'", name.c_str(),
            value.asString().c_str());
        return;
    }
    if (keepFirst) {
        owner->emplace(name, value);
    } else {
        (*owner)[name] = value;
    }
}

void TMXMapInfo::startPoints(const ValueMap& attributes, const char* key) {
    // asValueMap at the end needs an object that holds a map, so this is checked before the points
    // are parsed.
    if (_objectGroups.empty() || _objectGroups.back()->getObjects().empty() ||
        _objectGroups.back()->getObjects().back().getType() != Value::Type::MAP) {
        log("tern: TMX: %s outside any object; ignored", key);
        return;
    }
    TMXObjectGroup* group = _objectGroups.back();
    const std::string points = attrText(attributes, "points");
    if (points.empty()) return;
    // The offset is made unsigned so that adding it to tmxInteger's result wraps instead of
    // overflowing.
    const uint32_t offsetX = static_cast<uint32_t>(truncToInt(group->getPositionOffset().x));
    const uint32_t offsetY = static_cast<uint32_t>(truncToInt(group->getPositionOffset().y));
    ValueVector list;
    list.reserve(10);
    // With a group offset of (64, 0), "0,0 32,16" becomes (64, 0) and (96, 16). Unlike the
    // object's own position, points keep the file's downward y and are not divided by the content
    // scale.
    forEachPiece(points, ' ', [&](std::string_view piece) {
        ValueMap point;
        // Fields after the second are ignored, and a piece with only one number gives a point
        // without "y".
        int field = 0;
        forEachPiece(piece, ',', [&](std::string_view text) {
            if (field == 0) point["x"] = Value(static_cast<int>(tmxInteger(text) + offsetX));
            if (field == 1) point["y"] = Value(static_cast<int>(tmxInteger(text) + offsetY));
            ++field;
        });
        list.push_back(Value(std::move(point)));
    });
    // A second polygon or polyline element in the same object replaces the first list.
    group->getObjects().back().asValueMap()[key] = Value(std::move(list));
}

// Text and end tags

void TMXMapInfo::textHandler(void*, const char* ch, int len) {
    // The parser may deliver one run of text in several calls, so the pieces are appended, and
    // decoding waits for the closing data tag.
    if (!_refused && _storingCharacters && ch && len > 0) _currentString.append(ch, size_t(len));
}

void TMXMapInfo::endElement(void*, const char* name) {
    if (_refused) return;
    const std::string_view element(name);
    if (element == "data") {
        endData();
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // The enclosing element is not restored. Properties of a group therefore have to come
        // before its objects, and those of the map before its layers.
        _parentElement = TMXParentNone;
    } else if (element == "tileset") {
        // The next tileset element reads its own firstgid again. The flag goes back here both when
        // an external file's tileset closes and when the map's element does.
        _firstGidFromAttribute = true;
    }
}

void TMXMapInfo::endData() {
    _storingCharacters = false;
    TMXLayerInfo* layer = _layers.empty() ? nullptr : _layers.back();
    // Both decoders allocate by this count, so a layer of unusable size must not reach them.
    if (layer && layer->getTileCount() > 0) {
        if (_layerAttribs & TMXAttribBase64) {
            decodeBase64Tiles(layer);
        } else if (_layerAttribs & TMXAttribCsv) {
            decodeCsvTiles(layer);
        }
    }
    if (_layerAttribs & TMXAttribNone) _xmlTileCursor = 0;
    // Releases the text for the next layer; nothing reads it after decoding.
    _currentString.clear();
}

void TMXMapInfo::decodeBase64Tiles(TMXLayerInfo* layer) {
    const size_t count = layer->getTileCount();
    unsigned char* decoded = nullptr;
    // The decoder takes an unsigned int length. Longer text is treated as a failed decode, because
    // the cast would cut its length short.
    const int decodedLength = _currentString.size() <= UINT_MAX
                                  ? base64Decode(reinterpret_cast<const unsigned char*>(_currentString.data()),
                                                 static_cast<unsigned int>(_currentString.size()), &decoded)
                                  : 0;
    if (!decoded || decodedLength <= 0) {
        // The buffer may be null or allocated here, and std::free accepts both.
        std::free(decoded);
        log("tern: TiledMap: decode data error");
        return;
    }
    if (!(_layerAttribs & (TMXAttribGzip | TMXAttribZlib))) {
        setTilesFromBytes(layer, count, decoded, size_t(decodedLength), true);
        std::free(decoded);
        return;
    }
    // Four bytes per GID: a layer of 10 x 5 expects 200 bytes.
    const int64_t sizeHint = int64_t(count) * 4;
    unsigned char* inflated = nullptr;
    const int64_t inflatedLength = ZipUtils::inflateMemoryWithHint(decoded, decodedLength, &inflated, sizeHint);
    // The compressed bytes are finished with, whether or not inflating succeeded, so one free here
    // covers both paths.
    std::free(decoded);
    if (!inflated || inflatedLength <= 0) {
        std::free(inflated);
        log("tern: TiledMap: inflate data error");
        return;
    }
    // A stream of the wrong length still gives a full array: missing tiles stay empty.
    if (inflatedLength != sizeHint) log("inflatedLen should be equal to sizeHint!");
    // The length mismatch was already logged, so the short-layer message is turned off.
    setTilesFromBytes(layer, count, inflated, size_t(inflatedLength), false);
    std::free(inflated);
}

void TMXMapInfo::decodeCsvTiles(TMXLayerInfo* layer) {
    const size_t count = layer->getTileCount();
    auto* tiles = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!tiles) {
        log("tern: TiledMap: CSV buffer not allocated.");
        return;
    }
    size_t found = 0;
    forEachPiece(_currentString, '\n', [&](std::string_view line) {
        forEachPiece(line, ',', [&](std::string_view field) {
            // found keeps counting past the end while writes stop at count, so extra numbers
            // cannot overrun the array.
            if (found < count) tiles[found] = tmxInteger(field);
            ++found;
        });
    });
    if (found < count) logShortLayer(layer, found, count);
    // The layer takes over the array only once it is complete; if the allocation failed above, it
    // keeps what it had.
    replaceTiles(layer, tiles);
}

}  // namespace tern
