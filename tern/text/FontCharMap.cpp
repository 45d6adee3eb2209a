/*
 * Builds a font from an image that is a regular grid of letters. The overloads of create narrow
 * down to one: a description file is read into a dictionary, the dictionary gives an image path
 * and the grid numbers, and the loaded texture goes to the constructor with them. Cell sizes pass
 * through unchecked until createFontAtlas, which divides the texture by them and registers one
 * letter per whole cell under consecutive codes.
 */
#include "tern/text/FontCharMap.h"

#include <climits>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/text/FontAtlas.h"

namespace tern {

namespace {

// More cells than UTF-16 units would only overwrite earlier definitions.
constexpr long kMaxCells = 65536;

Texture2D* loadImage(const std::string& path) {
    TextureCache* cache = GLEnvironment::get()->getTextureCache();
    return cache ? cache->addImage(path) : nullptr;
}

// The integer under key, when the entry is a scalar that fits an int.
bool readInt(const ValueMap& dict, const char* key, int& out) {
    // out is written only on success, so after a false the caller still has its own initial value.
    auto it = dict.find(key);
    if (it == dict.end()) return false;
    const Value& value = it->second;
    switch (value.getType()) {
    case Value::Type::VECTOR:
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
        return false;
    case Value::Type::UNSIGNED:
        if (value.asUnsignedInt() >= unsigned(INT_MAX)) return false;
        break;
    default:
        break;
    }
    out = value.asInt();
    return true;
}

}  // namespace

FontCharMap* FontCharMap::create(const std::string& charMapFile) {
    const std::string plistFile = FileUtils::getInstance()->fullPathForFilename(charMapFile);
    return createWithDescription(FileUtils::getInstance()->getValueMapFromFile(plistFile), plistFile);
}

FontCharMap* FontCharMap::createWithDescription(const ValueMap& dict, const std::string& path) {
    // For "fonts/digits.plist" the slash is at 5 and the prefix becomes "fonts/", to which the
    // texture name is appended below.
    const size_t slash = path.find_last_of('/');
    const std::string relPathStr = (slash == std::string::npos ? path : path.substr(0, slash)) + "/";

    int version = 0;
    if (!readInt(dict, "version", version) || version != 1) {
        log("tern: FontCharMap: %s: Unsupported version. Upgrade tern version", path.c_str());
        return nullptr;
    }
    auto textureName = dict.find("textureFilename");
    int width = 0;
    int height = 0;
    int startChar = 0;
    // The order matters: the iterator is compared with end() before its value is read. The first
    // missing entry stops the chain, and the numbers read so far are dropped.
    if (textureName == dict.end() || textureName->second.getType() != Value::Type::STRING ||
        !readInt(dict, "itemWidth", width) || !readInt(dict, "itemHeight", height) ||
        !readInt(dict, "firstChar", startChar)) {
        log("tern: FontCharMap: %s lacks textureFilename, itemWidth, itemHeight or firstChar; no font", path.c_str());
        return nullptr;
    }
    Texture2D* texture = loadImage(relPathStr + textureName->second.asString());
    if (!texture) return nullptr;
    return create(texture, width, height, startChar);
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    Texture2D* texture = loadImage(charMapFile);
    if (!texture) return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!font) return nullptr;
    font->autorelease();
    return font;
}

int* FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& /*text*/, int& /*outNumLetters*/) const {
    return nullptr;
}

FontAtlas* FontCharMap::createFontAtlas() {
    if (!_texture) return nullptr;
    // Guards the divisions below against zero and negative cell sizes. It stands before the atlas
    // is created, so this return has nothing to release.
    if (_itemWidth <= 0 || _itemHeight <= 0) {
        log("tern: FontCharMap: cells of %dx%d pixels; no atlas", _itemWidth, _itemHeight);
        return nullptr;
    }
    auto* fontAtlas = new FontAtlas(*this);
    if (!fontAtlas) return nullptr;

    const Size& textureSize = _texture->getContentSizeInPixels();
    // Truncation drops partial cells: an image 100 pixels wide with 16-pixel cells has 6 per row,
    // and the last 4 columns of pixels belong to no letter.
    const int itemsPerColumn = int(textureSize.height / float(_itemHeight));
    const int itemsPerRow = int(textureSize.width / float(_itemWidth));
    fontAtlas->setLineHeight(float(_itemHeight));

    const float contentScaleFactor = GLEnvironment::get()->getContentScaleFactor();
    // Fields equal for all cells are set once; the loop changes only U and V. Positions and sizes
    // are divided by the scale factor, while xAdvance and the line height stay in pixels.
    FontLetterDefinition tempDefinition;
    tempDefinition.textureID = 0;
    tempDefinition.offsetX = 0.0f;
    tempDefinition.offsetY = 0.0f;
    tempDefinition.validDefinition = true;
    tempDefinition.width = float(_itemWidth) / contentScaleFactor;
    tempDefinition.height = float(_itemHeight) / contentScaleFactor;
    tempDefinition.xAdvance = _itemWidth;

    // This only warns; the loop conditions enforce the limit.
    if (long(itemsPerColumn) * long(itemsPerRow) > kMaxCells)
        log("tern: FontCharMap: %d x %d cells; only the first %ld get letters", itemsPerRow, itemsPerColumn, kMaxCells);
    long cells = 0;
    int charId = _mapStartChar;
    // Both loops test the count, so the limit can fall within a row. With 300 x 300 cells, filling
    // stops in row 218 after 136 columns, since 218 * 300 + 136 = 65536.
    for (int row = 0; row < itemsPerColumn && cells < kMaxCells; ++row) {
        for (int col = 0; col < itemsPerRow && cells < kMaxCells; ++col, ++cells) {
            tempDefinition.U = float(_itemWidth) * float(col) / contentScaleFactor;
            tempDefinition.V = float(_itemHeight) * float(row) / contentScaleFactor;
            // Codes wrap at 16 bits: with a first code of 65535, the second cell defines letter 0.
            fontAtlas->addLetterDefinition(char16_t(unsigned(charId) & 0xFFFFu), tempDefinition);
            // Adding as unsigned avoids signed overflow, which would be undefined, when the first
            // code is near INT_MAX.
            charId = int(unsigned(charId) + 1u);
        }
    }
    // Slot 0 has to match the textureID given to the definitions above.
    fontAtlas->addTexture(_texture, 0);
    return fontAtlas;
}

}  // namespace tern
