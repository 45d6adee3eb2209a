#pragma once
// The TMX tile-map format as the engine reads it: the records a map is read into before any node is
// built (TMXMapInfo for the map, TMXLayerInfo per tile layer, TMXTilesetInfo per tileset, and the
// object groups), and the reader that fills them from a TMX file or text.
//
// The reader is the delegate of the event-style XML reader: it keeps just enough state between events
// (which record the next property belongs to, the encoding of the open data element, the collected
// text, the first GID handed to an external tileset file) to place every element. Maps are files a
// user can replace, so every size is checked before it sizes an allocation: a layer holds at most
// TMXMaxLayerSide tiles per side, and a layer's GID array, when it has one, always holds exactly
// width x height entries. Malformed data is logged and dropped; the reading goes on. A map this
// reader cannot represent (an infinite map, whose tiles come in chunks) is refused whole.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/SAXParser.h"
#include "tern/tilemap/TMXObjectGroup.h"

namespace tern {

// Map orientations (the map element's orientation word).
enum {
    TMXOrientationOrthogonal = 0,
    TMXOrientationHexagonal = 1,
    TMXOrientationIsometric = 2,
    TMXOrientationStaggered = 3,
};

// How a data element encodes its tiles; ORed into one word while that element is open.
enum {
    TMXAttribNone = 1 << 0,
    TMXAttribBase64 = 1 << 1,
    TMXAttribGzip = 1 << 2,
    TMXAttribZlib = 1 << 3,
    TMXAttribCsv = 1 << 4,
};

// Which record the next property element belongs to.
enum {
    TMXParentNone = 0,
    TMXParentMap,
    TMXParentLayer,
    TMXParentObjectGroup,
    TMXParentObject,
    TMXParentTile,
};

// The top three bits of every GID in a layer.
enum TMXTileFlags_ : uint32_t {
    TMXTileFlipHorizontal = 0x80000000u,
    TMXTileFlipVertical = 0x40000000u,
    TMXTileFlipDiagonal = 0x20000000u,
    TMXTileFlipAll = 0xE0000000u,
    TMXTileGIDMask = 0x1FFFFFFFu,
};
using TMXTileFlags = TMXTileFlags_;

// The largest layer side, in tiles, whose tiles are read; a larger layer keeps no tiles.
constexpr int TMXMaxLayerSide = 4096;

// One tile layer as read. The fields are the record; the reader and the map node fill them.
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    // Frees the GID array while the record still owns it.
    ~TMXLayerInfo() override;

    ValueMap& getProperties() { return _properties; }
    void setProperties(ValueMap properties) { _properties = std::move(properties); }
    // Width x height when both sides are whole numbers from 1 to TMXMaxLayerSide; 0 otherwise (such a
    // layer never has a GID array).
    size_t getTileCount() const;

    ValueMap _properties;
    std::string _name;
    Size _layerSize;             // in tiles
    uint32_t* _tiles = nullptr;  // malloc'ed; null, or width x height GIDs row by row from the top, flags kept
    bool _visible = true;
    uint8_t _opacity = 255;
    bool _ownsTiles = true;  // cleared once a tile layer has taken the array over
    Vec2 _offset;            // the layer element's x and y, in tiles
};

// One tileset as read.
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;
    ~TMXTilesetInfo() override = default;

    // The tile's rectangle in the tileset image, in pixels, from the image's top-left corner; the
    // flip bits are ignored. An image narrower than one tile counts as one column.
    Rect getRectForGID(uint32_t gid) const;

    std::string _name;
    int _firstGid = 0;
    Size _tileSize;               // pixels
    int _spacing = 0;             // pixels between neighbouring tiles
    int _margin = 0;              // pixels before the first tile, left and top
    std::string _sourceImage;     // the image path, made from the map's folder
    Size _imageSize;              // pixels; set by the tile layer from its texture
    std::string _rawSourceImage;  // the image element's source as written
};

// The whole map as read, and the reader that fills it.
class TMXMapInfo : public Ref, public SAXDelegator {
public:
    // Autoreleased record of the file (found through the search paths), or null when the file cannot
    // be read or parsed or the map is refused.
    static TMXMapInfo* create(const std::string& tmxFile);
    // The same from TMX text; relative tileset and image paths are taken from resourcePath.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo() = default;
    ~TMXMapInfo() override;

    [[nodiscard]] bool initWithTMXFile(const std::string& tmxFile);
    [[nodiscard]] bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // Reads one more document into this record: false when the file or text gives nothing to parse.
    [[nodiscard]] bool parseXMLFile(const std::string& xmlFilename);
    [[nodiscard]] bool parseXMLString(const std::string& xmlString);

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // Per GID (flags excluded): a Value holding the tile's properties.
    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    // The full path of the map file; empty when the map was read from text.
    const std::string& getTMXFileName() const { return _mapFilePath; }
    const std::string& getExternalTilesetFileName() const { return _externalTilesetSource; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

protected:
    void internalInit(const std::string& tmxFileName, const std::string& resourcePath);

    void startMap(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startImage(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPoints(const ValueMap& attributes, const char* key);
    void endData();
    void decodeBase64Tiles(TMXLayerInfo* layer);
    void decodeCsvTiles(TMXLayerInfo* layer);
    // Logs (once) why the map cannot be read and ignores the rest of the document; the init then fails.
    void refuse(const char* reason);
    // A path named in the map, taken relative to the map file's folder (or the resource path).
    std::string pathBesideMap(const std::string& name, bool slashAfterResourcePath) const;

    int _orientation = TMXOrientationOrthogonal;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = TMXParentNone;
    int _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    int _xmlTileCursor = 0;
    std::string _mapFilePath;
    std::string _resourcePath;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int _pendingFirstGid = -1;
    bool _firstGidFromAttribute = true;
    std::string _externalTilesetSource;
    // Set while an external tileset file is read: a tileset file it names is not read (no cycles).
    bool _readingExternalTileset = false;
    bool _refused = false;  // the map cannot be represented: nothing more is read
};

}  // namespace tern
