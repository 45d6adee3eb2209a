#pragma once
// TrueType and OpenType fonts through FreeType: a face at one size, glyphs rendered to 8-bit coverage
// (plain, outlined into two channels, or as a distance field), kerning between UTF-16 units, and the
// font's glyph atlas. Also owns the process-wide FreeType library and the cache of font file bytes
// shared by every font of one path. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tern/platform/TextTypes.h"
#include "tern/text/Font.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;
struct FT_BBox_;

namespace tern {

class Data;
class FontAtlas;
class Rect;

class FontFreeType : public Font {
public:
    static const int DistanceMapSpread;  // 3: pixels a distance map adds on each side of a glyph
    static const char* _glyphASCII;      // UTF-8, 189 characters, space last
    static const char* _glyphNEHE;       // UTF-8, 95 characters, space last

    // A font of the file at fontSize points (times the content scale factor in pixels), or null when
    // the file cannot be read or FreeType refuses it. Not autoreleased: the caller holds the one
    // reference, which the first createFontAtlas hands to the atlas.
    static FontFreeType* create(const std::string& fontName, float fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled = false, int outline = 0);

    static bool initFreeType();
    // Ends the library and drops every cached font file. Live fonts then own nothing FreeType.
    static void shutdownFreeType();
    // The library, initialised on first use; null when FreeType cannot start.
    static FT_Library getFTLibrary();
    // Drops the cached bytes of every path that contains fontName, unless a live font still reads
    // them (those entries are kept).
    static void releaseFont(const std::string& fontName);

    // Builds the atlas on the first call (preparing the preset glyphs) and hands it this font's
    // reference; later calls return the same atlas. The caller owns one reference to the atlas.
    FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    int getFontMaxHeight() const override { return _lineHeight; }

    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;
    int getFontAscender() const;
    const char* getFontFamily() const;

    // The glyph's coverage bitmap: FreeType's own for plain glyphs (valid until the next glyph is
    // loaded), a new[] buffer of two bytes per pixel (outline, fill) with an outline. outRect is the
    // glyph box in pixels with origin.y = -bearingY. Null with zero size and advance on failure; null
    // with zero size but its advance for an image larger than an atlas page (not made).
    unsigned char* getGlyphBitmap(unsigned short theChar, long& outWidth, long& outHeight, Rect& outRect,
                                  int& xAdvance);
    // The stroked outline of the glyph as a new[] 8-bit bitmap and its box (26.6), or null (with the
    // box when the outline is larger than an atlas page).
    unsigned char* getGlyphBitmapWithOutline(unsigned short theChar, FT_BBox_& bbox);
    // Writes a bitmap from getGlyphBitmap into a 512 x 512 page buffer at (posX, posY), clipped to the
    // page; frees the bitmap when it was made for the caller (outline, distance field).
    void renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight);

    void setGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);
    // The preset glyph string of the collection; null for DYNAMIC.
    const char* getGlyphCollection() const;

    float getOutlineSize() const { return _outlineSize; }
    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    // FreeType encoding tag of the selected char map: 'unic' (0x756E6963) or, e.g., 'gb  ' (0x67622020).
    uint32_t getEncoding() const { return _encoding; }
    const std::string& getFontFilePath() const { return _fontName; }

    // Number of live fonts reading the cached bytes of the path; 0 when nothing is cached for it.
    static unsigned int getCachedFontDataReferenceCount(const std::string& fontName);

protected:
    FontFreeType(bool distanceFieldEnabled = false, int outline = 0);
    ~FontFreeType() override;
    bool createFontObject(const std::string& fontName, float fontSize);

private:
    // The face and stroker belong to the library they were made with; after shutdownFreeType they
    // are gone with it and these answer false.
    bool hasFace() const;
    bool hasStroker() const;

    FT_Face _fontRef = nullptr;
    FT_Stroker _stroker = nullptr;
    uint32_t _encoding = 0x756E6963;  // 'unic'
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;        // pixels
    int _lineHeight = 0;              // pixels
    FontAtlas* _fontAtlas = nullptr;  // not owned: the atlas owns the font
    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
    std::string _customGlyphs;
    std::shared_ptr<Data> _fontData;   // the file's bytes, shared with the cache
    unsigned int _faceGeneration = 0;  // library lifetime the face was made in
    unsigned int _strokerGeneration = 0;
    std::vector<unsigned char> _scratchBitmap;  // repacked glyph bitmaps, valid until the next glyph

    static FT_Library _FTlibrary;
    static bool _FTInitialized;
};

// A distance map of an 8-bit image: (width + 6) x (height + 6) bytes, 128 on the edge, made with
// malloc (free it). Null when the image is empty.
unsigned char* makeDistanceMap(unsigned char* img, long width, long height);

}  // namespace tern
