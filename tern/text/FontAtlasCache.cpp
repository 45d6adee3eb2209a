/*
 * Maps each font request to a text key and hands out the atlas stored under it, making font and
 * atlas on the first request. The getters differ just in their key and in how they make the font;
 * findOrCreate does the rest. Entries are plain pointers to atlases whose references belong to the
 * users, so releaseFontAtlas has to remove an entry before the last reference goes.
 */
#include "tern/text/FontAtlasCache.h"

#include <cstdarg>
#include <cstdio>

#include "tern/math/Vec2.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontCharMap.h"
#include "tern/text/FontFNT.h"
#include "tern/text/FontFreeType.h"

namespace tern {

// A user that called release on an atlas directly could leave a dangling pointer here; references
// go back through releaseFontAtlas.
std::unordered_map<std::string, FontAtlas*> FontAtlasCache::_atlasMap;

namespace {

// Keys are cut at 254 characters, as long paths share a key past that point.
std::string formatKey(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatKey(const char* format, ...) {
    char buffer[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// An outline always wins over a distance field.
bool usesDistanceField(const _ttfConfig& config) { return config.distanceFieldEnabled && config.outlineSize <= 0; }

// The atlas under key, retained for the caller, or one made by makeFont and stored.
template <typename MakeFont>
FontAtlas* findOrCreate(std::unordered_map<std::string, FontAtlas*>& map, const std::string& key, MakeFont makeFont) {
    auto it = map.find(key);
    if (it != map.end()) {
        // A hit adds a reference for the new caller; on a miss the reference from creation goes to
        // the caller and the map adds none.
        it->second->retain();
        return it->second;
    }
    Font* font = makeFont();
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas) return nullptr;
    map[key] = atlas;
    Director::addPurgeHook(&FontAtlasCache::purgeCachedData);
    return atlas;
}

}  // namespace

std::string FontAtlasCache::keyForTTF(const _ttfConfig& config) {
    // A 24 point distance field gives "df 24.00 0 " and the path. With an outline of 2 the same
    // request gives "24.00 2 " and the path, without the prefix. The path comes last, so cutting a
    // long key spares the numbers.
    if (usesDistanceField(config))
        return formatKey("df %.2f %d %s", double(config.fontSize), config.outlineSize, config.fontFilePath.c_str());
    return formatKey("%.2f %d %s", double(config.fontSize), config.outlineSize, config.fontFilePath.c_str());
}

std::string FontAtlasCache::keyForFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    return formatKey("%.2f %.2f %s", double(imageOffset.x), double(imageOffset.y), fontFileName.c_str());
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const _ttfConfig* config) {
    if (!config) return nullptr;
    // Key and font take the distance-field choice from the same function, so an atlas cannot be
    // stored under the key of the other kind.
    const bool distanceField = usesDistanceField(*config);
    return findOrCreate(_atlasMap, keyForTTF(*config), [&]() -> Font* {
        // A FreeType font is not autoreleased: its reference goes to the atlas.
        return FontFreeType::create(config->fontFilePath, config->fontSize, config->glyphs, config->customGlyphs,
                                    distanceField, config->outlineSize);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    return findOrCreate(_atlasMap, keyForFNT(fontFileName, imageOffset),
                        [&]() -> Font* { return FontFNT::create(fontFileName, imageOffset); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile) {
    return findOrCreate(_atlasMap, charMapFile, [&]() -> Font* { return FontCharMap::create(charMapFile); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    // A texture is identified by its name instead of a path: name 7, cells of 16 by 16 and start
    // 48 give "name:7_16_16_48".
    const std::string key = formatKey("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    return findOrCreate(_atlasMap, key,
                        [&]() -> Font* { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    // The cell layout is part of the key, so one image cut in two ways gets two atlases.
    const std::string key = formatKey("%d %d %d %s", itemWidth, itemHeight, startCharMap, charMapFile.c_str());
    return findOrCreate(_atlasMap, key, [&]() -> Font* {
        return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    // Callers hold just the pointer, not the key, so the entry is found by a walk over the map.
    for (auto it = _atlasMap.begin(); it != _atlasMap.end(); ++it) {
        if (it->second != atlas) continue;
        // A count of 1 means the caller holds the last reference: the entry goes before the
        // release destroys the atlas. With a count of 3 the entry stays and 2 references remain.
        if (atlas->getReferenceCount() == 1) _atlasMap.erase(it);
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasCache::purgeCachedData() {
    // The purge events make labels release and request atlases: walk a copy.
    const auto atlases = _atlasMap;
    // Atlases of fonts other than FreeType ones ignore this call and just lose their entry below.
    for (const auto& item : atlases) item.second->purgeTexturesAtlas();
    _atlasMap.clear();
}

void FontAtlasCache::reloadFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    const std::string key = keyForFNT(fontFileName, imageOffset);
    auto it = _atlasMap.find(key);
    if (it != _atlasMap.end()) {
        it->second->release();
        _atlasMap.erase(it);
    }
    // Read again before the font is made, so that the new font is built from the fresh
    // description.
    FontFNT::reloadBMFontResource(fontFileName);
    Font* font = FontFNT::create(fontFileName, imageOffset);
    if (!font) return;
    FontAtlas* atlas = font->createFontAtlas();
    // The reference from creation stays with the entry: a later request raises the count to 2, and
    // giving it back leaves 1, so the atlas remains cached.
    if (atlas) _atlasMap[key] = atlas;
}

void FontAtlasCache::unloadFontAtlasTTF(const std::string& fontFileName) {
    for (auto it = _atlasMap.begin(); it != _atlasMap.end();) {
        // Matches any part of the key, so one call drops all sizes and effects of a font. "a.ttf"
        // also matches "data.ttf", and an empty name matches every entry.
        if (it->first.find(fontFileName) != std::string::npos) {
            it->second->release();
            it = _atlasMap.erase(it);
        } else {
            ++it;
        }
    }
}

size_t FontAtlasCache::getAtlasCount() { return _atlasMap.size(); }

}  // namespace tern
