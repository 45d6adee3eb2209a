#pragma once
// One font's glyphs at one size and effect, in 512 x 512 texture pages, with the table that places
// each UTF-16 unit's glyph. A TrueType atlas starts with one empty page and renders glyphs into it as
// texts need them, opening pages as they fill; bitmap-font and character-map fonts fill their atlas
// themselves through addTexture and addLetterDefinition. Shared between labels through
// FontAtlasCache. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "tern/base/Ref.h"
#include "tern/text/Font.h"

namespace tern {

class EventCustom;
class FontFreeType;
class Label;
class Texture2D;

class FontAtlas : public Ref {
public:
    using LetterDefinitions = std::unordered_map<char16_t, FontLetterDefinition>;
    using Textures = std::unordered_map<int64_t, Texture2D*>;

    static const int CacheTextureWidth;   // 512 pixels
    static const int CacheTextureHeight;  // 512 pixels
    // Custom events sent by purgeTexturesAtlas, the atlas pointer as user data: users drop the atlas
    // on the first and build a new one on the second.
    static const char* CMD_PURGE_FONTATLAS;  // "__tn_PURGE_FONTATLAS"
    static const char* CMD_RESET_FONTATLAS;  // "__tn_RESET_FONTATLAS"

    // Retains the font. A FreeType font gets its first, empty page here; other fonts add their own.
    explicit FontAtlas(Font& theFont);
    ~FontAtlas() override;

    // Stores the definition, replacing an earlier one of the unit.
    void addLetterDefinition(char16_t utf16Char, const FontLetterDefinition& letterDefinition);
    // Copies the unit's definition into letterDefinition and returns its valid flag; false (out
    // untouched) when the unit has none.
    bool getLetterDefinitionForChar(char16_t utf16Char, FontLetterDefinition& letterDefinition);
    // Renders the glyphs of the units that have no definition yet (FreeType atlases only); true when
    // at least one new unit was processed. Uploads the rows it wrote once.
    bool prepareLetterDefinitions(const std::u16string& utf16String);

    // The whole table, read by the labels that share the atlas.
    LetterDefinitions& getLetterDefinitions() { return _letterDefinitions; }
    const LetterDefinitions& getLetterDefinitions() const { return _letterDefinitions; }

    const Textures& getTextures() const { return _atlasTextures; }
    // Retains the texture and stores it as page slot (a texture already there is released).
    void addTexture(Texture2D* texture, int slot);
    // The page, or null.
    Texture2D* getTexture(int slot);

    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float newHeight) { _lineHeight = newHeight; }
    const Font* getFont() const { return _font; }
    Font* getFont() { return _font; }

    // purgeTexturesAtlas; for a renderer-recreated listener (none is registered by the engine).
    void listenRendererRecreated(EventCustom* event);
    // FreeType atlases: empties the atlas (no pages, no definitions), then sends CMD_PURGE_FONTATLAS
    // and CMD_RESET_FONTATLAS. The first event's listeners may destroy the atlas. Others: nothing.
    void purgeTexturesAtlas();

    // Linear or nearest filtering of every page, and of pages made later; only on a change.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntialiasEnabled() const { return _antialiasEnabled; }

    // Scales width, height and offsets of every definition; the advance is scaled and truncated.
    void scaleFontLetterDefinition(float scaleFactor);
    // The same for one definition.
    static void scaleLetterDefinition(FontLetterDefinition& definition, float scaleFactor);

protected:
    friend class Label;

    // No pages, no definitions, pen and page back at 0. The page buffer is kept.
    void reset();
    void releaseTextures();
    // The units of the text that have no definition yet, mapped to their glyph codes in the font's
    // encoding (empty for an unsupported encoding).
    void findNewCharacters(const std::u16string& u16Text,
                           std::unordered_map<unsigned short, unsigned short>& charCodeMap);
    void conversionU16TOGB2312(const std::u16string& u16Text,
                               std::unordered_map<unsigned short, unsigned short>& charCodeMap);

private:
    // A zeroed texture of the page buffer, filtered by the antialias flag, stored as page slot.
    void addEmptyPage(int slot);
    // Uploads rows [fromY, fromY + height) of the page buffer to the current page.
    void uploadRows(int fromY, int height);
    // Uploads the current page from startY down, then starts a zeroed next page; startY becomes 0.
    void openNextPage(float& startY);

    Textures _atlasTextures;  // pages, retained
    LetterDefinitions _letterDefinitions;
    float _lineHeight = 0.0f;               // pixels
    Font* _font = nullptr;                  // retained
    FontFreeType* _fontFreeType = nullptr;  // the same font when it is a FreeType one
    void* _iconv = nullptr;                 // GB2312 converter, opened on first use
    bool _iconvFailed = false;              // an open that failed is not retried

    // The page being filled (FreeType atlases only).
    int _currentPage = 0;
    unsigned char* _currentPageData = nullptr;  // CPU copy of the page, owned (calloc)
    int _currentPageDataSize = 0;               // 512 x 512 x bytes per pixel
    float _currentPageOrigX = 0.0f;             // pen: left of the next slot
    float _currentPageOrigY = 0.0f;             // pen: top of the current row
    int _letterPadding = 0;                     // distance-field margin: 0, or 2 x DistanceMapSpread
    int _letterEdgeExtend = 0;                  // 2: one pixel around each slot
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
    int _currLineHeight = 0;  // tallest slot of the current row
};

}  // namespace tern
