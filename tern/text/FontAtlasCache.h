#pragma once
// Shares font atlases between labels: every request for the same font file, size and effect gets the
// same atlas. The cache holds no reference of its own: an atlas's reference count is the number of
// users holding it, and users give it back with releaseFontAtlas. Main thread only.
#include <string>
#include <unordered_map>

#include "tern/platform/TextTypes.h"

namespace tern {

class FontAtlas;
class Texture2D;
class Vec2;

class FontAtlasCache {
public:
    // Each returns the atlas with one reference for the caller, or null when the font cannot be made
    // (nothing is stored then; a later request tries again).
    static FontAtlas* getFontAtlasTTF(const _ttfConfig* config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);

    // Gives one reference back; the last one removes the entry. False for null or an atlas the cache
    // does not know (nothing is released then).
    static bool releaseFontAtlas(FontAtlas* atlas);

    // Empties every TrueType atlas (their users rebuild on the reset event) and forgets all entries.
    static void purgeCachedData();

    // Re-reads a bitmap-font description and stores a fresh atlas (the cache keeps its reference).
    // Only when no label holds the old atlas any more.
    static void reloadFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset);
    // Drops every entry whose key contains fontFileName. Only when no label holds those atlases.
    static void unloadFontAtlasTTF(const std::string& fontFileName);

    // The key a request is stored under (exposed for tests and tools).
    static std::string keyForTTF(const _ttfConfig& config);
    static std::string keyForFNT(const std::string& fontFileName, const Vec2& imageOffset);
    // Number of atlases known.
    static size_t getAtlasCount();

private:
    static std::unordered_map<std::string, FontAtlas*> _atlasMap;
};

}  // namespace tern
