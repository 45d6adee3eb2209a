#include "tern/text/FontFreeType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/UTF8.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/scene/Director.h"
#include "tern/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

namespace tern {

namespace {

// One cached font file: the bytes every face of that path reads, and the number of live fonts using
// them. Fonts hold the bytes too, so dropping an entry (shutdown, releaseFont) never frees bytes a
// live face still reads; the entry only stops being shared.
struct DataRef {
    std::shared_ptr<Data> data;
    unsigned int referenceCount = 0;
};

std::unordered_map<std::string, DataRef>& cacheFontData() {
    static std::unordered_map<std::string, DataRef> cache;
    return cache;
}

// Counts library lifetimes: a face or stroker made under an earlier library died with it and must
// not be touched, even after the library has been started again.
unsigned int s_libraryGeneration = 0;

// Strokers are not owned by the library: ending it does not free them, and afterwards they cannot be
// freed (they use the library's allocator). The shutdown frees the live ones first.
std::unordered_set<FT_Stroker>& liveStrokers() {
    static std::unordered_set<FT_Stroker> strokers;
    return strokers;
}

// A glyph whose bitmap would exceed this on a side is refused before FreeType renders it: it cannot
// fit a 512 x 512 page anyway, and a hostile font could otherwise ask for a huge raster.
constexpr long kMaxGlyphSide = 2048;

std::string buildGlyphASCII() {
    std::u16string units;
    units += u'"';
    units += u'!';
    for (char16_t c = 0x23; c <= 0x7E; ++c) units += c;
    for (char16_t c = 0xA1; c <= 0xFE; ++c) units += c;
    units += u' ';
    std::string utf8;
    (void)StringUtils::UTF16ToUTF8(units, utf8);
    return utf8;
}

std::string buildGlyphNEHE() {
    std::string text;
    for (char c = 0x21; c <= 0x7E; ++c) text += c;
    text += ' ';
    return text;
}

const std::string kGlyphASCII = buildGlyphASCII();
const std::string kGlyphNEHE = buildGlyphNEHE();

float contentScaleFactor() { return GLEnvironment::get()->getContentScaleFactor(); }

}  // namespace

const int FontFreeType::DistanceMapSpread = 3;
const char* FontFreeType::_glyphASCII = kGlyphASCII.c_str();
const char* FontFreeType::_glyphNEHE = kGlyphNEHE.c_str();
FT_Library FontFreeType::_FTlibrary = nullptr;
bool FontFreeType::_FTInitialized = false;

// Library and font-file cache

bool FontFreeType::initFreeType() {
    if (!_FTInitialized) {
        if (FT_Init_FreeType(&_FTlibrary) != 0) {
            _FTlibrary = nullptr;
            return false;
        }
        _FTInitialized = true;
        ++s_libraryGeneration;
        Director::addResetHook(&FontFreeType::shutdownFreeType);
    }
    return _FTInitialized;
}

void FontFreeType::shutdownFreeType() {
    if (!_FTInitialized) return;
    for (FT_Stroker stroker : liveStrokers()) FT_Stroker_Done(stroker);
    liveStrokers().clear();
    FT_Done_FreeType(_FTlibrary);
    _FTlibrary = nullptr;
    cacheFontData().clear();
    _FTInitialized = false;
}

FT_Library FontFreeType::getFTLibrary() {
    initFreeType();
    return _FTlibrary;
}

void FontFreeType::releaseFont(const std::string& fontName) {
    auto& cache = cacheFontData();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.find(fontName) != std::string::npos)
            it = cache.erase(it);  // live fonts keep their own share of the bytes
        else
            ++it;
    }
}

unsigned int FontFreeType::getCachedFontDataReferenceCount(const std::string& fontName) {
    auto& cache = cacheFontData();
    auto it = cache.find(fontName);
    return it == cache.end() ? 0 : it->second.referenceCount;
}

// Font object

FontFreeType* FontFreeType::create(const std::string& fontName, float fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    if (!font) return nullptr;
    font->setGlyphCollection(glyphs, customGlyphs);
    if (!font->createFontObject(fontName, fontSize)) {
        delete font;
        return nullptr;
    }
    return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    // Distance maps are made from one-channel bitmaps: an outlined font never uses one.
    : _distanceFieldEnabled(distanceFieldEnabled && outline <= 0) {
    if (outline <= 0) return;
    _outlineSize = float(outline) * contentScaleFactor();
    FT_Library library = getFTLibrary();
    const double radius = double(_outlineSize) * 64.0;
    if (!library || !(radius < double(INT_MAX)) || FT_Stroker_New(library, &_stroker) != 0) {
        _stroker = nullptr;
        return;
    }
    _strokerGeneration = s_libraryGeneration;
    liveStrokers().insert(_stroker);
    FT_Stroker_Set(_stroker, FT_Fixed(int(radius)), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
}

FontFreeType::~FontFreeType() {
    if (_FTInitialized) {
        if (_stroker && _strokerGeneration == s_libraryGeneration) {
            liveStrokers().erase(_stroker);
            FT_Stroker_Done(_stroker);
        }
        if (_fontRef && _faceGeneration == s_libraryGeneration) FT_Done_Face(_fontRef);
    }
    auto& cache = cacheFontData();
    auto it = cache.find(_fontName);
    // Only the entry this font counted itself in: after a shutdown or releaseFont the path may name a
    // newer entry that other fonts share.
    if (_fontData && it != cache.end() && it->second.data == _fontData) {
        if (--it->second.referenceCount == 0) cache.erase(it);
    }
}

bool FontFreeType::hasFace() const { return _fontRef && _FTInitialized && _faceGeneration == s_libraryGeneration; }

bool FontFreeType::hasStroker() const {
    return _stroker && _FTInitialized && _strokerGeneration == s_libraryGeneration;
}

void FontFreeType::setGlyphCollection(GlyphCollection glyphs, const char* customGlyphs) {
    _usedGlyphs = glyphs;
    if (glyphs == GlyphCollection::CUSTOM) _customGlyphs = customGlyphs ? customGlyphs : "";
}

const char* FontFreeType::getGlyphCollection() const {
    switch (_usedGlyphs) {
    case GlyphCollection::NEHE:
        return _glyphNEHE;
    case GlyphCollection::ASCII:
        return _glyphASCII;
    case GlyphCollection::CUSTOM:
        return _customGlyphs.c_str();
    default:
        return nullptr;
    }
}

bool FontFreeType::createFontObject(const std::string& fontName, float fontSize) {
    _fontName = fontName;

    auto& cache = cacheFontData();
    auto it = cache.find(fontName);
    if (it != cache.end()) {
        ++it->second.referenceCount;
    } else {
        auto data = std::make_shared<Data>(FileUtils::getInstance()->getDataFromFile(fontName));
        it = cache.emplace(fontName, DataRef{data, 1}).first;
        // The entry is counted for this font from here on, so the destructor removes it on failure.
        _fontData = data;
        if (data->isNull()) return false;
    }
    _fontData = it->second.data;

    FT_Library library = getFTLibrary();
    if (!library) return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, _fontData->getBytes(), FT_Long(_fontData->getSize()), 0, &face) != 0) return false;

    auto fail = [&face]() {
        FT_Done_Face(face);
        return false;
    };
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Encoding found = FT_ENCODING_NONE;
        for (FT_Int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
                found = face->charmaps[i]->encoding;
                break;
            }
        }
        if (found == FT_ENCODING_NONE) return fail();
        _encoding = uint32_t(found);
        if (FT_Select_Charmap(face, found) != 0) return fail();
    }

    const double charSize = 64.0 * double(fontSize) * double(contentScaleFactor());
    if (!(charSize >= 1.0 && charSize < double(INT_MAX))) return fail();
    const FT_F26Dot6 size = FT_F26Dot6(int(charSize));
    if (FT_Set_Char_Size(face, size, size, 72, 72) != 0) return fail();

    // A corrupt font can give a line height of zero or less, which would stack its lines upwards and
    // make its labels' heights negative: the span from ascender to descender stands in, and a font
    // with neither is refused.
    const FT_Size_Metrics& metrics = face->size->metrics;
    int lineHeight = int(metrics.height >> 6);
    if (lineHeight <= 0) lineHeight = int((metrics.ascender - metrics.descender) >> 6);
    if (lineHeight <= 0) return fail();

    _fontRef = face;
    _faceGeneration = s_libraryGeneration;
    _lineHeight = lineHeight;
    return true;
}

FontAtlas* FontFreeType::createFontAtlas() {
    if (_fontAtlas) return _fontAtlas;
    _fontAtlas = new FontAtlas(*this);
    if (_fontAtlas && _usedGlyphs != GlyphCollection::DYNAMIC) {
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(getGlyphCollection(), utf16)) _fontAtlas->prepareLetterDefinitions(utf16);
    }
    // The atlas holds the font from now on.
    release();
    return _fontAtlas;
}

// Metrics and kerning

int FontFreeType::getFontAscender() const { return hasFace() ? int(_fontRef->size->metrics.ascender >> 6) : 0; }

const char* FontFreeType::getFontFamily() const { return hasFace() ? _fontRef->family_name : nullptr; }

int* FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    if (!hasFace()) return nullptr;
    outNumLetters = int(text.length());
    if (outNumLetters == 0) return nullptr;
    int* sizes = new (std::nothrow) int[size_t(outNumLetters)]();
    if (!sizes) return nullptr;
    if (!FT_HAS_KERNING(_fontRef)) return sizes;
    for (int c = 1; c < outNumLetters; ++c)
        sizes[c] = getHorizontalKerningForChars(text[size_t(c) - 1], text[size_t(c)]);
    return sizes;
}

int FontFreeType::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const {
    if (!hasFace()) return 0;
    const FT_UInt glyphIndex1 = FT_Get_Char_Index(_fontRef, firstChar);
    const FT_UInt glyphIndex2 = FT_Get_Char_Index(_fontRef, secondChar);
    if (!glyphIndex1 || !glyphIndex2) return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(_fontRef, glyphIndex1, glyphIndex2, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
    return int(kerning.x >> 6);
}

// Glyph bitmaps

namespace {

// The slot's bitmap as tightly packed 8-bit coverage: FreeType's own buffer when it already is, else
// a converted copy in scratch. Null for pixel modes that carry no coverage.
unsigned char* packedCoverage(const FT_Bitmap& bitmap, std::vector<unsigned char>& scratch) {
    const long width = long(bitmap.width);
    const long rows = long(bitmap.rows);
    if (width == 0 || rows == 0) return bitmap.buffer;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch == int(bitmap.width) && bitmap.num_grays == 256)
        return bitmap.buffer;
    scratch.assign(size_t(width) * size_t(rows), 0);
    // A negative pitch stores the rows bottom-up.
    const unsigned char* top = bitmap.pitch < 0 ? bitmap.buffer + (rows - 1) * long(-bitmap.pitch) : bitmap.buffer;
    for (long y = 0; y < rows; ++y) {
        const unsigned char* row = top + y * long(bitmap.pitch);
        unsigned char* out = &scratch[size_t(y * width)];
        for (long x = 0; x < width; ++x) {
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: {
                const int levels = std::max(2, int(bitmap.num_grays));
                out[x] = static_cast<unsigned char>(row[x] * 255 / (levels - 1));
                break;
            }
            case FT_PIXEL_MODE_MONO:
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_BGRA:
                out[x] = row[x * 4 + 3];
                break;
            default:
                return nullptr;
            }
        }
    }
    return scratch.data();
}

// Copies the part of a width x height image at (posX, posY) that lies on an atlas page, a row at a
// time: the page is clipped once, not tested at every pixel.
void copyOntoPage(unsigned char* page, long posX, long posY, const unsigned char* image, long width, long height,
                  long bytesPerPixel) {
    const long pageWidth = FontAtlas::CacheTextureWidth;
    const long pageHeight = FontAtlas::CacheTextureHeight;
    const long firstX = std::max(0L, -posX);
    const long endX = std::min(width, pageWidth - posX);
    const long firstY = std::max(0L, -posY);
    const long endY = std::min(height, pageHeight - posY);
    if (firstX >= endX) return;
    for (long y = firstY; y < endY; ++y)
        std::memcpy(page + ((posY + y) * pageWidth + posX + firstX) * bytesPerPixel,
                    image + (y * width + firstX) * bytesPerPixel, size_t((endX - firstX) * bytesPerPixel));
}

}  // namespace

unsigned char* FontFreeType::getGlyphBitmap(unsigned short theChar, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance) {
    const long pageWidth = FontAtlas::CacheTextureWidth;
    const long pageHeight = FontAtlas::CacheTextureHeight;
    // An image larger than a page would be left blank by the atlas: the glyph keeps its advance, but
    // no image is made, which for a corrupt font's glyphs would cost megabytes each.
    auto leaveBlank = [&](long width, long height) -> unsigned char* {
        log("tern: FontFreeType: glyph %u of %ldx%ld pixels does not fit a %ldx%ld page; it is left blank",
            unsigned(theChar), width, height, pageWidth, pageHeight);
        outRect.size.width = 0;
        outRect.size.height = 0;
        outWidth = 0;
        outHeight = 0;
        return nullptr;
    };
    unsigned char* ret = nullptr;
    do {
        if (!hasFace()) break;
        // Loaded without rendering first, so that an oversized glyph is refused before its raster exists.
        const FT_Int32 flags = _distanceFieldEnabled ? (FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) : FT_LOAD_NO_AUTOHINT;
        if (FT_Load_Char(_fontRef, theChar, flags) != 0) break;
        FT_GlyphSlot slot = _fontRef->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            const long boxWidth = long((box.xMax - box.xMin) / 64);
            const long boxHeight = long((box.yMax - box.yMin) / 64);
            if (boxWidth > kMaxGlyphSide || boxHeight > kMaxGlyphSide) break;
            if (boxWidth > pageWidth || boxHeight > pageHeight) {
                outRect.origin.x = float(slot->metrics.horiBearingX >> 6);
                outRect.origin.y = float(-(slot->metrics.horiBearingY >> 6));
                xAdvance = int(slot->metrics.horiAdvance >> 6);
                return leaveBlank(boxWidth, boxHeight);
            }
        }
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) break;
        if (long(slot->bitmap.width) > kMaxGlyphSide || long(slot->bitmap.rows) > kMaxGlyphSide) break;

        const FT_Glyph_Metrics& metrics = slot->metrics;
        outRect.origin.x = float(metrics.horiBearingX >> 6);
        outRect.origin.y = float(-(metrics.horiBearingY >> 6));
        outRect.size.width = float(metrics.width >> 6);
        outRect.size.height = float(metrics.height >> 6);
        xAdvance = int(metrics.horiAdvance >> 6);
        outWidth = long(slot->bitmap.width);
        outHeight = long(slot->bitmap.rows);
        ret = packedCoverage(slot->bitmap, _scratchBitmap);
        if (!ret && outWidth > 0 && outHeight > 0) break;

        if (_outlineSize > 0 && outWidth > 0 && outHeight > 0) {
            auto copyBitmap =
                std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size_t(outWidth * outHeight)]);
            if (!copyBitmap) {
                ret = nullptr;
                break;
            }
            std::memcpy(copyBitmap.get(), ret, size_t(outWidth * outHeight));

            FT_BBox bbox{};
            std::unique_ptr<unsigned char[]> outlineBitmap(getGlyphBitmapWithOutline(theChar, bbox));
            if (!outlineBitmap) {
                const long strokeWidth = long((bbox.xMax - bbox.xMin) >> 6);
                const long strokeHeight = long((bbox.yMax - bbox.yMin) >> 6);
                if (strokeWidth > pageWidth || strokeHeight > pageHeight) return leaveBlank(strokeWidth, strokeHeight);
                ret = nullptr;
                break;
            }

            const long glyphMinX = long(outRect.origin.x);
            const long glyphMaxX = glyphMinX + outWidth;
            const long glyphMinY = -outHeight - long(outRect.origin.y);
            const long glyphMaxY = -long(outRect.origin.y);

            const long outlineMinX = long(bbox.xMin >> 6);
            const long outlineMaxX = long(bbox.xMax >> 6);
            const long outlineMinY = long(bbox.yMin >> 6);
            const long outlineMaxY = long(bbox.yMax >> 6);
            const long outlineWidth = outlineMaxX - outlineMinX;
            const long outlineHeight = outlineMaxY - outlineMinY;

            const long blendImageMinX = std::min(outlineMinX, glyphMinX);
            const long blendImageMaxY = std::max(outlineMaxY, glyphMaxY);
            const long blendWidth = std::max(outlineMaxX, glyphMaxX) - blendImageMinX;
            const long blendHeight = blendImageMaxY - std::min(outlineMinY, glyphMinY);
            if (blendWidth <= 0 || blendHeight <= 0) {
                ret = nullptr;
                break;
            }
            if (blendWidth > pageWidth || blendHeight > pageHeight) return leaveBlank(blendWidth, blendHeight);

            outRect.origin.x = float(blendImageMinX);
            outRect.origin.y = float(-blendImageMaxY) + _outlineSize;

            auto* blendImage = new (std::nothrow) unsigned char[size_t(blendWidth * blendHeight * 2)]();
            if (!blendImage) {
                ret = nullptr;
                break;
            }
            // Both boxes lie inside the merged one; the checks only guard against a font whose
            // metrics disagree with its bitmaps.
            auto put = [&](const unsigned char* source, long width, long height, long px, long py, int channel) {
                const long firstX = std::max(0L, -px);
                const long endX = std::min(width, blendWidth - px);
                const long firstY = std::max(0L, -py);
                const long endY = std::min(height, blendHeight - py);
                for (long y = firstY; y < endY; ++y) {
                    const long rowStart = (py + y) * blendWidth + px;
                    for (long x = firstX; x < endX; ++x)
                        blendImage[(rowStart + x) * 2 + channel] = source[y * width + x];
                }
            };
            put(outlineBitmap.get(), outlineWidth, outlineHeight, outlineMinX - blendImageMinX,
                blendImageMaxY - outlineMaxY, 0);
            put(copyBitmap.get(), outWidth, outHeight, glyphMinX - blendImageMinX, blendImageMaxY - glyphMaxY, 1);

            outRect.size.width = float(blendWidth);
            outRect.size.height = float(blendHeight);
            outWidth = blendWidth;
            outHeight = blendHeight;
            ret = blendImage;
        }
        return ret;
    } while (false);

    outRect.size.width = 0;
    outRect.size.height = 0;
    outWidth = 0;
    outHeight = 0;
    xAdvance = 0;
    return nullptr;
}

unsigned char* FontFreeType::getGlyphBitmapWithOutline(unsigned short theChar, FT_BBox_& bbox) {
    if (!hasFace() || !hasStroker()) return nullptr;
    if (FT_Load_Char(_fontRef, theChar, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (_fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0) return nullptr;

    unsigned char* ret = nullptr;
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bbox);
        const long width = long((bbox.xMax - bbox.xMin) >> 6);
        const long rows = long((bbox.yMax - bbox.yMin) >> 6);
        // Only what fits a page is rendered; the box tells the caller about the rest.
        if (width >= 0 && rows >= 0 && width <= FontAtlas::CacheTextureWidth && rows <= FontAtlas::CacheTextureHeight) {
            ret = new (std::nothrow) unsigned char[size_t(width * rows) + 1]();
            if (ret && width > 0 && rows > 0) {
                FT_Bitmap bmp;
                FT_Bitmap_Init(&bmp);
                bmp.buffer = ret;
                bmp.width = unsigned(width);
                bmp.rows = unsigned(rows);
                bmp.pitch = int(width);
                bmp.pixel_mode = FT_PIXEL_MODE_GRAY;
                bmp.num_grays = 256;

                FT_Raster_Params params;
                std::memset(&params, 0, sizeof(params));
                params.source = outline;
                params.target = &bmp;
                params.flags = FT_RASTER_FLAG_AA;
                FT_Outline_Translate(outline, -bbox.xMin, -bbox.yMin);
                FT_Outline_Render(_FTlibrary, outline, &params);
            }
        }
    }
    FT_Done_Glyph(glyph);
    return ret;
}

void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                                long bitmapHeight) {
    if (_distanceFieldEnabled) {
        unsigned char* distanceMap = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        if (!distanceMap) return;
        copyOntoPage(dest, posX, posY, distanceMap, bitmapWidth + 2 * DistanceMapSpread,
                     bitmapHeight + 2 * DistanceMapSpread, 1);
        free(distanceMap);
    } else if (_outlineSize > 0) {
        copyOntoPage(dest, posX, posY, bitmap, bitmapWidth, bitmapHeight, 2);
        delete[] bitmap;
    } else {
        copyOntoPage(dest, posX, posY, bitmap, bitmapWidth, bitmapHeight, 1);
    }
}

}  // namespace tern
