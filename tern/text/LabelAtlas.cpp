/*
 * Draws text from a fixed-grid character map, one textured quad per byte of the string, side by
 * side on a single line. A description file is reduced to an image path and cell sizes, the image
 * path to a texture, and the texture overload then sets up the base node's atlas before the first
 * text is laid out. Each new string may grow that atlas, after which the quads are rebuilt and the
 * content size follows. A colour change rewrites only the colours of quads already there.
 * Everything meets in the stored string and the atlas capacity, which together bound each loop
 * over the quads.
 */
#include "tern/text/LabelAtlas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

// An integer of a char-map description; absent gives 0, and so does a container (logged), since the
// file may have been edited by anyone.
int descriptionInt(const ValueMap& dict, const char* key, const std::string& path) {
    auto it = dict.find(key);
    if (it == dict.end()) return 0;
    const Value::Type type = it->second.getType();
    if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP) {
        log("LabelAtlas: %s: \"%s\" is not a number; read as 0", path.c_str(), key);
        return 0;
    }
    // Unsigned values from 2147483647 up read as 0 without a log line, so 4294967295 is never
    // passed through the conversion to int.
    if (type == Value::Type::UNSIGNED && it->second.asUnsignedInt() >= 0x7FFFFFFFu) return 0;
    return it->second.asInt();
}

// Pixels as points, within an int: a description may give any number.
int pointsOf(int pixels, float scale) {
    // 65 pixels at scale 2 give 32.5, cut to 32 by the cast. The clamp must come before that cast,
    // because converting an out-of-range double to int is undefined; it also catches the infinity
    // from a zero scale, while 0 / 0 is caught as NaN.
    const double points = double(pixels) / double(scale);
    if (std::isnan(points)) return 0;
    return int(std::clamp(points, double(INT_MIN), double(INT_MAX)));
}

std::string descriptionString(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end() || it->second.getType() != Value::Type::STRING) return {};
    return it->second.asString();
}

}  // namespace

LabelAtlas* LabelAtlas::create() {
    auto* label = new LabelAtlas();
    if (label) label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    return createWith<LabelAtlas>([&](LabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile) {
    return createWith<LabelAtlas>([&](LabelAtlas* label) { return label->initWithString(string, fntFile); });
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    // One quad per byte. The limit is applied while the length is still a size_t, so the cast to
    // int cannot overflow.
    const auto length = static_cast<int>(std::min<size_t>(string.size(), size_t(TextureAtlas::MAX_CAPACITY)));
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, length)) return false;
    // Must be set before setString(), which subtracts it from each byte to find the cell.
    _mapStartChar = startCharMap;
    setString(string);
    return true;
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap) {
    return initWithString(string, spriteTextureForFile(charMapFile), itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    // The resolved path is needed as well as the contents: the image is looked up in the
    // description's folder, so "fonts/digits.plist" leads to "fonts/".
    const std::string fullPath = files->fullPathForFilename(fntFile);
    return initWithDescription(string, files->getValueMapFromFile(fullPath), fullPath);
}

bool LabelAtlas::initWithDescription(const std::string& string, const ValueMap& dict, const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    const std::string folder = (slash == std::string::npos ? fullPath : fullPath.substr(0, slash)) + "/";

    // A missing version reads as 0, so an empty description stops here, before a texture is
    // requested.
    if (descriptionInt(dict, "version", fullPath) != 1) {
        log("tern: LabelAtlas: %s: Unsupported version. Upgrade tern version", fullPath.c_str());
        return false;
    }
    const std::string texturePath = folder + descriptionString(dict, "textureFilename");
    // Cells are given in pixels; the label works in points.
    const float scale = spriteContentScaleFactor();
    const int width = pointsOf(descriptionInt(dict, "itemWidth", fullPath), scale);
    const int height = pointsOf(descriptionInt(dict, "itemHeight", fullPath), scale);
    const int startChar = descriptionInt(dict, "firstChar", fullPath);
    return initWithString(string, texturePath, width, height, startChar);
}

void LabelAtlas::setString(const std::string& label) {
    const auto length = static_cast<ssize_t>(label.size());
    // Growing comes first because the layout below stops at the capacity. Everything after this
    // block reads the capacity again, so it works with whatever size the atlas ended up with.
    if (_textureAtlas && length > _textureAtlas->getTotalQuads() && length > _textureAtlas->getCapacity()) {
        const ssize_t wanted = std::min(length, TextureAtlas::MAX_CAPACITY);
        if (!_textureAtlas->resizeCapacity(wanted) || wanted < length)
            log("LabelAtlas: a text of %zd bytes does not fit the atlas; only the first %zd are drawn", length,
                _textureAtlas->getCapacity());
    }
    _string = label;
    updateAtlasValues();
    // What the atlas cannot hold is not drawn, nor measured.
    const int64_t shown = _textureAtlas ? std::min<int64_t>(length, _textureAtlas->getCapacity()) : 0;
    // The product is taken in 64 bits. Five bytes in cells 12 points wide give a width of 60; a
    // two-byte UTF-8 character counts as two cells.
    setContentSize(Size(static_cast<float>(shown * _itemWidth), static_cast<float>(_itemHeight)));
    // After a shorter text the atlas keeps its higher quad total, so this count is the one that
    // matches the current string.
    _quadsToDraw = shown;
}

void LabelAtlas::updateAtlasValues() {
    // Zero cells per row would divide by zero in the column and row below.
    if (_itemsPerRow == 0 || !_textureAtlas) return;
    Texture2D* texture = _textureAtlas->getTexture();
    if (!texture) return;
    const ssize_t n = std::min<ssize_t>(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = _ignoreContentScaleFactor ? 1.0f : spriteContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * scale;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < n; ++i) {
        // Bytes outside the map wrap around modulo 256; their cells may lie outside the image.
        const auto a =
            static_cast<uint8_t>(unsigned(static_cast<unsigned char>(_string[size_t(i)])) - unsigned(_mapStartChar));
        // With first character 32 and 16 cells per row, 'A' (65) gives 33: column 1, row 2.
        const int cx = a % _itemsPerRow;  // column
        const int cy = a / _itemsPerRow;  // row
        // Half a texel inside the cell's border, so neighbours never bleed in.
        const float left = (static_cast<float>(2 * cx) * itemWidthInPixels + 1) / (2 * textureWide);
        // For 16-pixel cells in a 256-pixel image, column 1 runs from 33/512 to 63/512, which is
        // pixel 16.5 to 31.5.
        const float right = left + (itemWidthInPixels * 2 - 2) / (2 * textureWide);
        // Texture rows count downwards from the image's top, while the quad positions below have y
        // growing upwards.
        const float top = (static_cast<float>(2 * cy) * itemHeightInPixels + 1) / (2 * textureHigh);
        const float bottom = top + (itemHeightInPixels * 2 - 2) / (2 * textureHigh);

        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.topLeft.texCoord = Tex2F(left, top);
        quad.topRight.texCoord = Tex2F(right, top);
        quad.bottomLeft.texCoord = Tex2F(left, bottom);
        quad.bottomRight.texCoord = Tex2F(right, bottom);

        // Positions stay in points; only the texture coordinates use the scaled pixel sizes.
        const float x0 = static_cast<float>(i * _itemWidth);
        const float x1 = static_cast<float>((i + 1) * _itemWidth);
        const float y1 = static_cast<float>(_itemHeight);
        quad.bottomLeft.position = Vec3(x0, 0, 0);
        quad.bottomRight.position = Vec3(x1, 0, 0);
        quad.topLeft.position = Vec3(x0, y1, 0);
        quad.topRight.position = Vec3(x1, y1, 0);

        quad.topLeft.color = quad.topRight.color = quad.bottomLeft.color = quad.bottomRight.color = color;
    }
    if (n > 0) {
        _textureAtlas->setDirty(true);
        const ssize_t total = _textureAtlas->getTotalQuads();
        // Adds just the shortfall: 3 quads present and 5 needed adds 2. The total is never lowered
        // here.
        if (n > total) _textureAtlas->increaseTotalQuadsWith(n - total);
    }
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) return;
    // With opacity modifying RGB the displayed colour is already multiplied by the displayed opacity
    // (AtlasNode::setColor); multiplying again would darken a half-transparent label twice.
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    const ssize_t n = std::min<ssize_t>(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    for (ssize_t i = 0; i < n; ++i) {
        // Works on a copy of the whole quad, so positions and texture coordinates go back
        // unchanged.
        V3F_C4B_T2F_Quad quad = quads[i];
        quad.topLeft.color = quad.topRight.color = quad.bottomLeft.color = quad.bottomRight.color = color;
        _textureAtlas->updateQuad(&quad, i);
    }
}

std::string LabelAtlas::getDescription() const {
    // %s ends at a zero byte, so text after one is missing here although it still takes up cells.
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

}  // namespace tern
