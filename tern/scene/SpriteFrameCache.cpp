/*
 * Turns sprite sheet dictionaries into sprite frames stored by name. sheetFrames checks the sheet
 * as a whole and fills a SheetPass with its format and texture size; frameFromEntry then reads one
 * entry by that format and returns a frame, or null when the entry is unusable. Loading skips
 * names already cached and also works out nine-patch insets, while reloading does neither. A bad
 * sheet adds nothing, whereas a bad entry costs only itself. Mesh lists go through
 * parseIntegerList and meshProblem before initializePolygonInfo builds vertices from them. Aliases
 * have a map of their own, from alias to frame name.
 */
#include "tern/scene/SpriteFrameCache.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/GeometryLiterals.h"
#include "tern/math/ternGeometry.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/Image.h"
#include "tern/renderer/NinePatchImageParser.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/PolygonInfo.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Rests on the order of Value::Type, where the container kinds start at VECTOR. A null value
// counts as a scalar, which lets a missing key read as zero or empty text.
bool isScalar(const Value& value) { return value.getType() < Value::Type::VECTOR; }

const char* kindName(const Value& value) {
    switch (value.getType()) {
    case Value::Type::VECTOR:
        return "an array";
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
        return "a dictionary";
    default:
        return "a scalar";
    }
}

// Converting a double outside the range of int is undefined in C++, so the limits are tested
// first: 1e12 gives INT_MAX, and NaN gives 0.
int clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// Reads the keys of one sheet dictionary. A missing key reads as 0, false or empty text; a dictionary
// or array where a scalar belongs marks the reader failed (the first such key is kept for the log).
class EntryReader {
public:
    explicit EntryReader(const ValueMap& map) : _map(map) {}

    bool has(const char* key) const { return _map.find(key) != _map.end(); }
    float number(const char* key) { return static_cast<float>(scalar(key).asDouble()); }
    int integer(const char* key) { return clampToInt(scalar(key).asDouble()); }
    bool flag(const char* key) { return scalar(key).asBool(); }
    std::string text(const char* key) { return scalar(key).asString(); }
    const Value& raw(const char* key) const {
        auto it = _map.find(key);
        return it == _map.end() ? Value::Null : it->second;
    }
    void fail(const char* key) {
        if (!_badKey) _badKey = key;
    }
    bool ok() const { return _badKey == nullptr; }
    const char* badKey() const { return _badKey; }

private:
    // A failure does not stop the reading: the caller goes on with the null value and tests ok()
    // once, after the last key.
    const Value& scalar(const char* key) {
        const Value& value = raw(key);
        if (isScalar(value)) return value;
        fail(key);
        return Value::Null;
    }

    const ValueMap& _map;
    const char* _badKey = nullptr;
};

bool isFinite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}
bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool isFinite(const Size& s) { return std::isfinite(s.width) && std::isfinite(s.height); }

// Why the lists cannot make a mesh, or null when they can.
const char* meshProblem(const Size& textureSize, const std::vector<int>& vertices, const std::vector<int>& verticesUV,
                        const std::vector<int>& indices) {
    // Two numbers make a vertex and an odd last one is dropped, so 7 numbers give 3 vertices.
    const size_t vertexCount = vertices.size() / 2;
    // Indexes end up as unsigned short, whose highest value, 65535, names the last of 65536
    // vertices.
    if (vertexCount > 65536) return "more than 65536 vertices";
    if (verticesUV.size() < vertexCount * 2) return "\"verticesUV\" holds fewer positions than \"vertices\"";
    if (indices.size() % 3 != 0) return "\"triangles\" does not hold whole triangles";
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertexCount) return "\"triangles\" names a missing vertex";
    }
    if (!(textureSize.width > 0.0f) || !(textureSize.height > 0.0f) || !isFinite(textureSize)) {
        return "the metadata \"size\" of the texture is zero or missing";
    }
    return nullptr;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new SpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() { TN_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

SpriteFrameCache::~SpriteFrameCache() { TN_SAFE_DELETE(_loadedFileNames); }

bool SpriteFrameCache::init() {
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
    if (!_loadedFileNames) _loadedFileNames = new std::set<std::string>();
    return true;
}

// The returned pointer refers into the dictionary, which must stay alive and unchanged while the
// frames are walked. Null means there is nothing to read; a missing "frames" key is the one such
// case that is not logged.
const ValueMap* SpriteFrameCache::sheetFrames(const ValueMap& dictionary, SheetPass& pass) const {
    auto framesIt = dictionary.find("frames");
    if (framesIt == dictionary.end()) return nullptr;
    if (framesIt->second.getType() != Value::Type::MAP) {
        log("tern: SpriteFrameCache: \"frames\" is %s, not a dictionary; sheet skipped", kindName(framesIt->second));
        return nullptr;
    }

    pass.format = 0;
    pass.textureSize = Size::ZERO;
    auto metadataIt = dictionary.find("metadata");
    if (metadataIt != dictionary.end()) {
        if (metadataIt->second.getType() != Value::Type::MAP) {
            log("tern: SpriteFrameCache: \"metadata\" is %s, not a dictionary; sheet skipped",
                kindName(metadataIt->second));
            return nullptr;
        }
        EntryReader metadata(metadataIt->second.asValueMap());
        pass.format = metadata.integer("format");
        if (!pass.reload && metadata.has("size")) pass.textureSize = SizeFromString(metadata.text("size"));
        if (!metadata.ok()) {
            log("tern: SpriteFrameCache: metadata \"%s\" is not a number or text; sheet skipped", metadata.badKey());
            return nullptr;
        }
    }

    // frameFromEntry treats whatever is not 0, 1 or 2 as format 3, so other numbers have to be
    // stopped here.
    if (pass.format < 0 || pass.format > 3) {
        log("tern: SpriteFrameCache: format %d is not supported; sheet skipped", pass.format);
        return nullptr;
    }
    return &framesIt->second.asValueMap();
}

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture) {
    SheetPass pass{"addSpriteFramesWithDictionary", false, 0, Size::ZERO};
    const ValueMap* frames = sheetFrames(dictionary, pass);
    if (!frames) return;

    // The sheet's image is decoded at most once, and only when a nine-patch frame needs it.
    const std::string texturePath = spriteTextureFilePath(texture);
    Image* image = nullptr;
    bool imageTried = false;
    NinePatchImageParser parser;
    for (const auto& [name, entry] : *frames) {
        // Tested before the entry is read, so an entry whose name is already cached registers no
        // aliases either.
        if (_spriteFrames.find(name) != _spriteFrames.end()) continue;
        SpriteFrame* frame = frameFromEntry(name, entry, pass, texture);
        if (!frame) continue;
        if (texture && NinePatchImageParser::isNinePatchImage(name)) {
            if (!imageTried) {
                // Set before the attempt, so a failed decode is neither repeated nor logged again
                // for later nine-patch frames of the sheet.
                imageTried = true;
                image = new Image();
                if (texturePath.empty()) {
                    log("tern: SpriteFrameCache: nine-patch frame '%s': the sheet's texture has no file; "
                        "no cap insets for this sheet",
                        name.c_str());
                } else if (!image->initWithImageFile(texturePath) || !NinePatchImageParser::canParse(image)) {
                    log("tern: SpriteFrameCache: nine-patch frame '%s': %s cannot be read as RGBA8888; "
                        "no cap insets for this sheet",
                        name.c_str(), texturePath.c_str());
                }
                if (!NinePatchImageParser::canParse(image)) {
                    TN_SAFE_RELEASE_NULL(image);
                }
            }
            if (image) {
                parser.setSpriteFrameInfo(image, frame->getRectInPixels(), frame->isRotated());
                texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
            }
        }
        _spriteFrames.insert(name, frame);
    }
    TN_SAFE_RELEASE(image);
}

void SpriteFrameCache::reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture) {
    SheetPass pass{"reloadSpriteFramesWithDictionary", true, 0, Size::ZERO};
    const ValueMap* frames = sheetFrames(dictionary, pass);
    if (!frames) return;
    for (const auto& [name, entry] : *frames) {
        // An entry that cannot make a frame leaves the cached frame alone.
        SpriteFrame* frame = frameFromEntry(name, entry, pass, texture);
        if (frame) _spriteFrames.insert(name, frame);
    }
}

// Reads the keys first, then checks, then acts: nothing is stored until both checks have passed,
// so a skipped entry leaves no aliases behind. The rect, offset and source size are in pixels, as
// the five-argument createWithTexture expects.
SpriteFrame* SpriteFrameCache::frameFromEntry(const std::string& name, const Value& entry, const SheetPass& pass,
                                              Texture2D* texture) {
    const int format = pass.format;
    if (entry.getType() != Value::Type::MAP) {
        log("tern: SpriteFrameCache: frame '%s' is %s, not a dictionary; frame skipped", name.c_str(), kindName(entry));
        return nullptr;
    }
    EntryReader reader(entry.asValueMap());
    Rect rect;
    Vec2 offset;
    Size sourceSize;
    bool rotated = false;
    std::vector<std::string> aliases;
    std::vector<int> vertices, verticesUV, indices;
    bool hasMesh = false;
    bool hasAnchor = false;
    Vec2 anchor;

    if (format == 0) {
        rect = Rect(reader.number("x"), reader.number("y"), reader.number("width"), reader.number("height"));
        offset = Vec2(reader.number("offsetX"), reader.number("offsetY"));
        const int originalWidth = reader.integer("originalWidth");
        const int originalHeight = reader.integer("originalHeight");
        // Asked only while the reader is ok: a value of the wrong kind also reads as 0, and it
        // gets its own message below.
        if (reader.ok() && (originalWidth == 0 || originalHeight == 0)) {
            // Loading and reload word this warning slightly differently.
            log("%s : %s", pass.operation,
                pass.reload ? "tern: WARNING: originalWidth/Height not found on the SpriteFrame. AnchorPoint won't "
                              "work as expected. Regenrate the .plist"
                            : "tern: WARNING: originalWidth/Height not found on the SpriteFrame. AnchorPoint won't "
                              "work as expected. Regenerate the .plist");
        }
        // The sign is dropped after the conversion to float, because the absolute value of
        // INT_MIN, which clampToInt can return, does not fit an int.
        sourceSize = Size(std::fabs(static_cast<float>(originalWidth)), std::fabs(static_cast<float>(originalHeight)));
    } else if (format == 1 || format == 2) {
        rect = RectFromString(reader.text("frame"));
        rotated = format == 2 && reader.flag("rotated");
        offset = PointFromString(reader.text("offset"));
        sourceSize = SizeFromString(reader.text("sourceSize"));
    } else {
        const Size spriteSize = SizeFromString(reader.text("spriteSize"));
        offset = PointFromString(reader.text("spriteOffset"));
        sourceSize = SizeFromString(reader.text("spriteSourceSize"));
        const Rect textureRect = RectFromString(reader.text("textureRect"));
        rotated = reader.flag("textureRotated");
        // The position comes from the texture rect but the size from spriteSize: a texture rect of
        // 64 x 32 at (4, 8) with a sprite size of 60 x 30 gives 60 x 30 at (4, 8).
        rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);

        // A missing list means no aliases. A value that is not an array, or an array that holds
        // another container, fails the whole entry.
        const Value& aliasList = reader.raw("aliases");
        if (aliasList.getType() == Value::Type::VECTOR) {
            for (const Value& alias : aliasList.asValueVector()) {
                if (!isScalar(alias)) {
                    reader.fail("aliases");
                    break;
                }
                aliases.push_back(alias.asString());
            }
        } else if (aliasList.getType() != Value::Type::NONE) {
            reader.fail("aliases");
        }

        if (!pass.reload && reader.has("vertices")) {
            hasMesh = true;
            parseIntegerList(reader.text("vertices"), vertices);
            parseIntegerList(reader.text("verticesUV"), verticesUV);
            parseIntegerList(reader.text("triangles"), indices);
        }
        if (!pass.reload && reader.has("anchor")) {
            hasAnchor = true;
            anchor = PointFromString(reader.text("anchor"));
        }
    }

    if (!reader.ok()) {
        log("tern: SpriteFrameCache: frame '%s': \"%s\" has the wrong kind of value; frame skipped", name.c_str(),
            reader.badKey());
        return nullptr;
    }
    // NaN and infinity are scalars and so pass the reader's check. A NaN in the anchor's x would
    // later read as "no anchor" in hasAnchorPoint.
    if (!isFinite(rect) || !isFinite(offset) || !isFinite(sourceSize) || (hasAnchor && !isFinite(anchor))) {
        log("tern: SpriteFrameCache: frame '%s' has a number that is not finite; frame skipped", name.c_str());
        return nullptr;
    }

    for (const std::string& alias : aliases) {
        if (_spriteFramesAliases.find(alias) != _spriteFramesAliases.end()) {
            log("%s : %s", pass.operation,
                StringUtils::format("tern: WARNING: an alias with name %s already exists", alias.c_str()).c_str());
        }
        // The later entry wins: if the alias "a" led to "hero" and this entry is "villain", "a"
        // now leads to "villain".
        _spriteFramesAliases[alias] = Value(name);
    }

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, sourceSize);
    if (hasMesh) {
        // Tested only once the frame exists, so a bad mesh costs the mesh and not the frame.
        // initializePolygonInfo makes the same test, but its message cannot name the frame.
        if (const char* problem = meshProblem(pass.textureSize, vertices, verticesUV, indices)) {
            log("tern: SpriteFrameCache: frame '%s': %s; mesh dropped, the frame draws as a quad", name.c_str(),
                problem);
        } else {
            PolygonInfo info;
            if (initializePolygonInfo(pass.textureSize, sourceSize, vertices, verticesUV, indices, info)) {
                frame->setPolygonInfo(info);
            }
        }
    }
    if (hasAnchor) frame->setAnchorPoint(anchor);
    return frame;
}

// Makes one number per piece, with one more piece than there are spaces. Two spaces in a row
// enclose an empty piece that reads as 0, so "5  7" gives 5, 0, 7. Text without a space still
// gives one number; an entry with no "triangles" therefore gets a list of length 1, which
// meshProblem refuses because 1 is not a multiple of 3.
void SpriteFrameCache::parseIntegerList(const std::string& text, std::vector<int>& out) {
    size_t spaces = 0;
    for (char c : text) spaces += c == ' ' ? 1 : 0;
    out.resize(spaces + 1);

    size_t start = 0;
    for (size_t i = 0; i <= spaces; ++i) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        // atoi's reading, without its undefined result on overflow.
        errno = 0;
        const long value = std::strtol(piece.c_str(), nullptr, 10);
        // strtol stops at the limits of long, which can be wider than int, so the value is clamped
        // again: 3000000000 becomes INT_MAX.
        out[i] = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
        // Steps over the space. The start passes the end of the text only after the last piece,
        // when substr, which would throw there, is not called again.
        start = end + 1;
    }
}

bool SpriteFrameCache::initializePolygonInfo(const Size& textureSize, const Size& spriteSize,
                                             const std::vector<int>& vertices, const std::vector<int>& verticesUV,
                                             const std::vector<int>& triangleIndices, PolygonInfo& out) {
    // Comes before the allocations, so a false return leaves nothing to free and "out" unchanged.
    if (const char* problem = meshProblem(textureSize, vertices, verticesUV, triangleIndices)) {
        log("tern: SpriteFrameCache: %s; mesh dropped", problem);
        return false;
    }
    const float scale = spriteContentScaleFactor();
    const size_t vertexCount = vertices.size() / 2;

    auto* verts = new V3F_C4B_T2F[vertexCount];
    for (size_t i = 0; i < vertexCount; ++i) {
        V3F_C4B_T2F& v = verts[i];
        // The sheet counts y down from the top of the picture and the mesh counts it up from the
        // bottom, hence the flip. With a height of 100 and a scale factor of 2, (10, 20) becomes x
        // = 10 / 2 = 5 and y = (100 - 20) / 2 = 40.
        v.position = Vec3(static_cast<float>(vertices[2 * i]) / scale,
                          (spriteSize.height - static_cast<float>(vertices[2 * i + 1])) / scale, 0.0f);
        v.color = Color4B(255, 255, 255, 255);
        // Texture positions become fractions of the sheet's size: 64 in a texture 256 wide gives
        // 0.25. Unlike the position above, y is not flipped.
        v.texCoord = Tex2F(static_cast<float>(verticesUV[2 * i]) / textureSize.width,
                           static_cast<float>(verticesUV[2 * i + 1]) / textureSize.height);
    }
    auto* indices = new unsigned short[triangleIndices.size()];
    // meshProblem has held each index between 0 and vertexCount - 1, which is at most 65535, so
    // the cast loses nothing.
    for (size_t i = 0; i < triangleIndices.size(); ++i) indices[i] = static_cast<unsigned short>(triangleIndices[i]);

    TrianglesCommand::Triangles triangles;
    triangles.verts = verts;
    triangles.vertCount = static_cast<int>(vertexCount);
    triangles.indices = indices;
    triangles.indexCount = static_cast<int>(triangleIndices.size());
    out.takeTriangles(triangles);
    out.rect = Rect(0, 0, spriteSize.width, spriteSize.height);
    return true;
}

}  // namespace tern
