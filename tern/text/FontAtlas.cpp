/*
 * Renders glyphs on demand into one CPU-side page buffer and copies the written rows to textures.
 * prepareLetterDefinitions drives the work: it collects the units without a definition, turns them
 * into codes of the font's encoding, draws each glyph at a pen that runs left to right in rows,
 * and records its slot. The pen, the row height and the page index outlive a call, so the next
 * text continues on the same row. One buffer serves each page in turn, which is why a full page
 * must be uploaded before the buffer is cleared for the next. Fonts other than FreeType ones use
 * just the page and definition tables.
 */
#include "tern/text/FontAtlas.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tern/base/Log.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/text/FontFreeType.h"

namespace tern {

namespace {

constexpr uint32_t kEncodingUnicode = 0x756E6963;  // FT_ENCODING_UNICODE, 'unic'
constexpr uint32_t kEncodingGB2312 = 0x67622020;   // FT_ENCODING_GB2312, 'gb  '

// The handle is kept as void* in the class, so the header needs no iconv.h.
iconv_t toIconv(void* handle) { return static_cast<iconv_t>(handle); }

}  // namespace

const int FontAtlas::CacheTextureWidth = 512;
const int FontAtlas::CacheTextureHeight = 512;
const char* FontAtlas::CMD_PURGE_FONTATLAS = "__tn_PURGE_FONTATLAS";
const char* FontAtlas::CMD_RESET_FONTATLAS = "__tn_RESET_FONTATLAS";

// Sets up the page machinery for a FreeType font: line height, margins and buffer size follow from
// its outline and distance-field settings, which are read once here.
FontAtlas::FontAtlas(Font& theFont) : _font(&theFont) {
    _atlasTextures.max_load_factor(1.0f);
    _letterDefinitions.max_load_factor(1.0f);
    _font->retain();

    _fontFreeType = dynamic_cast<FontFreeType*>(_font);
    // Other fonts stop here without a page buffer and with a line height of 0 until setLineHeight
    // is called.
    if (!_fontFreeType) return;

    _lineHeight = float(_font->getFontMaxHeight());
    _fontAscender = _fontFreeType->getFontAscender();
    _letterEdgeExtend = 2;
    if (_fontFreeType->isDistanceFieldEnabled()) _letterPadding += 2 * FontFreeType::DistanceMapSpread;
    _currentPageDataSize = CacheTextureWidth * CacheTextureHeight;
    const float outlineSize = _fontFreeType->getOutlineSize();
    if (outlineSize > 0) {
        // The outline adds its size above and below the line: a height of 24 with an outline of 2
        // gives 28.
        _lineHeight += 2 * outlineSize;
        // Outlined pages take two bytes per pixel, matching AI88 in addEmptyPage: 524288 bytes
        // instead of 262144. uploadRows derives the pixel size back from this number, so the two
        // must change together.
        _currentPageDataSize *= 2;
    }
    // Zeroed by calloc: a page-sized block comes from the system already zero, without a pass over it.
    _currentPageData = static_cast<unsigned char*>(std::calloc(size_t(_currentPageDataSize), 1));
    // The null buffer is what later makes prepareLetterDefinitions return false, so no code draws
    // into it.
    if (!_currentPageData) {
        log("tern: FontAtlas: no memory for a glyph page; the font draws no letters");
        _currentPageDataSize = 0;
        return;
    }
    addEmptyPage(0);
}

// _fontFreeType is the same object as _font and holds no reference of its own, so one release
// covers both.
FontAtlas::~FontAtlas() {
    _font->release();
    releaseTextures();
    std::free(_currentPageData);
    if (_iconv) iconv_close(toIconv(_iconv));
}

// Pages

void FontAtlas::addEmptyPage(int slot) {
    auto* texture = new Texture2D();
    if (!texture) return;
    if (_antialiasEnabled)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    const auto format = _fontFreeType->getOutlineSize() > 0 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    // The texture takes its first content from the page buffer, so the buffer must be zeroed by
    // now; otherwise the new page would start with the glyphs of the previous one.
    if (texture->initWithData(_currentPageData, _currentPageDataSize, format, CacheTextureWidth, CacheTextureHeight,
                              Size(float(CacheTextureWidth), float(CacheTextureHeight))))
        addTexture(texture, slot);
    else
        log("tern: FontAtlas: glyph page %d could not be made", slot);
    // addTexture took its own reference, so the page now belongs to the table. After a failed init
    // this drops the texture, the slot stays empty and uploadRows skips it.
    texture->release();
}

void FontAtlas::uploadRows(int fromY, int height) {
    fromY = std::clamp(fromY, 0, CacheTextureHeight);
    // Rows past the bottom are cut off: 40 rows from row 500 become 12.
    height = std::min(height, CacheTextureHeight - fromY);
    if (height <= 0) return;
    Texture2D* page = getTexture(_currentPage);
    if (!page) return;
    const int bytesPerPixel = _currentPageDataSize / (CacheTextureWidth * CacheTextureHeight);
    // Whole rows are sent, so the source is one contiguous block: row 100 of a two-byte page
    // starts at byte 100 * 512 * 2 = 102400.
    page->updateWithData(_currentPageData + size_t(fromY) * CacheTextureWidth * size_t(bytesPerPixel), 0, fromY,
                         CacheTextureWidth, height);
}

void FontAtlas::addTexture(Texture2D* texture, int slot) {
    if (!texture) return;
    // Retained before the old page is released, so storing the same texture in its slot again
    // cannot destroy it.
    texture->retain();
    auto it = _atlasTextures.find(slot);
    if (it != _atlasTextures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _atlasTextures.emplace(slot, texture);
    }
}

Texture2D* FontAtlas::getTexture(int slot) {
    auto it = _atlasTextures.find(slot);
    return it == _atlasTextures.end() ? nullptr : it->second;
}

void FontAtlas::releaseTextures() {
    for (auto& item : _atlasTextures) item.second->release();
    _atlasTextures.clear();
}

void FontAtlas::reset() {
    releaseTextures();
    _currLineHeight = 0;
    _currentPage = 0;
    _currentPageOrigX = 0;
    _currentPageOrigY = 0;
    // Definitions point into the pages by index and position, so they go together with them;
    // afterwards each unit counts as new again.
    _letterDefinitions.clear();
}

void FontAtlas::purgeTexturesAtlas() {
    // Atlases of other fonts could not be refilled by prepareLetterDefinitions, so their content
    // is kept.
    if (!_fontFreeType) return;
    reset();
    // The first event's listeners may release this atlas for good: nothing of it is read afterwards,
    // and the second event carries the pointer only for comparison.
    void* self = this;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, self);
    dispatcher->dispatchCustomEvent(CMD_RESET_FONTATLAS, self);
}

void FontAtlas::listenRendererRecreated(EventCustom* /*event*/) { purgeTexturesAtlas(); }

void FontAtlas::setAliasTexParameters() {
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    for (const auto& page : _atlasTextures) page.second->setAliasTexParameters();
}

void FontAtlas::setAntiAliasTexParameters() {
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    for (const auto& page : _atlasTextures) page.second->setAntiAliasTexParameters();
}

// Letter definitions

void FontAtlas::addLetterDefinition(char16_t utf16Char, const FontLetterDefinition& letterDefinition) {
    _letterDefinitions[utf16Char] = letterDefinition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t utf16Char, FontLetterDefinition& letterDefinition) {
    auto it = _letterDefinitions.find(utf16Char);
    if (it == _letterDefinitions.end()) return false;
    letterDefinition = it->second;
    // A stored definition may be invalid, as for a glyph with neither bitmap nor advance; it has
    // then been copied out although the result is false.
    return letterDefinition.validDefinition;
}

void FontAtlas::scaleFontLetterDefinition(float scaleFactor) {
    for (auto& item : _letterDefinitions) scaleLetterDefinition(item.second, scaleFactor);
}

void FontAtlas::scaleLetterDefinition(FontLetterDefinition& definition, float scaleFactor) {
    definition.width *= scaleFactor;
    definition.height *= scaleFactor;
    definition.offsetX *= scaleFactor;
    definition.offsetY *= scaleFactor;
    // Truncation loses the fraction for good: an advance of 15 scaled by 0.5 is 7, and scaling
    // that by 2 gives 14. U and V are left alone, since the slot does not move in its page.
    definition.xAdvance = int(float(definition.xAdvance) * scaleFactor);
}

void FontAtlas::findNewCharacters(const std::u16string& u16Text,
                                  std::unordered_map<unsigned short, unsigned short>& charCodeMap) {
    std::u16string newChars;
    // With an empty table each unit is new, so the lookups are skipped. Repeated units do no harm,
    // as the result map is keyed by unit: "AAB" ends as two entries.
    if (_letterDefinitions.empty()) {
        newChars = u16Text;
    } else {
        newChars.reserve(u16Text.length());
        for (char16_t unit : u16Text)
            if (_letterDefinitions.find(unit) == _letterDefinitions.end()) newChars.push_back(unit);
    }
    if (newChars.empty()) return;

    const uint32_t encoding = _fontFreeType->getEncoding();
    if (encoding == kEncodingUnicode) {
        // Units are taken one by one, so the two halves of a surrogate pair become two separate
        // entries.
        for (char16_t unit : newChars) charCodeMap[unit] = unit;
    } else if (encoding == kEncodingGB2312) {
        conversionU16TOGB2312(newChars, charCodeMap);
    } else {
        log("FontAtlas::findNewCharacters: Unsupported encoding:%d", int(encoding));
    }
}

void FontAtlas::conversionU16TOGB2312(const std::u16string& u16Text,
                                      std::unordered_map<unsigned short, unsigned short>& charCodeMap) {
    const size_t strLen = u16Text.length();
    const size_t gbBufferSize = strLen * 2;
    // The loop at the end takes at most two bytes per unit, so it stays inside the buffer. The
    // zero fill matters when no converter is available: units from 256 up then map to code 0.
    std::vector<char> gbBuffer(gbBufferSize + 1, 0);

    const uint32_t encoding = _fontFreeType->getEncoding();
    if (encoding == kEncodingGB2312) {
        if (!_iconv && !_iconvFailed) {
            iconv_t handle = iconv_open("gb2312", "utf-16le");
            if (handle == iconv_t(-1))
                _iconvFailed = true;
            else
                _iconv = handle;
        }
        if (!_iconv) {
            log("conversion from utf16 to gb2312 not available");
        } else {
            // iconv wants non-const input; the units are copied so the text stays untouched.
            std::u16string units = u16Text;
            // The units are passed as raw memory, which matches the "utf-16le" name on a
            // little-endian machine.
            char* pin = reinterpret_cast<char*>(units.data());
            char* pout = gbBuffer.data();
            size_t inLen = strLen * 2;
            size_t outLen = gbBufferSize;
            iconv(toIconv(_iconv), nullptr, nullptr, nullptr, nullptr);  // fresh shift state
            (void)iconv(toIconv(_iconv), &pin, &inLen, &pout, &outLen);
        }
    } else {
        log("Unsupported encoding:%d", int(encoding));
    }

    size_t index = 0;
    for (size_t i = 0; i < strLen; ++i) {
        const char16_t unit = u16Text[i];
        // Walks the converted bytes in step with the text, counting one byte for a unit below 256
        // and two, high byte first, for others. For "A" followed by U+4E2D the bytes are 41 D6 D0:
        // index 0 belongs to the "A", and bytes 1 and 2 give 0xD6 * 256 + 0xD0 = 0xD6D0.
        if (unit < 256) {
            charCodeMap[unit] = unit;
            index += 1;
        } else {
            const auto high = static_cast<unsigned char>(gbBuffer[index]);
            const auto low = static_cast<unsigned char>(gbBuffer[index + 1]);
            charCodeMap[unit] = static_cast<unsigned short>(high * 256 + low);
            index += 2;
        }
    }
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& utf16Text) {
    if (!_fontFreeType || !_currentPageData) return false;

    std::unordered_map<unsigned short, unsigned short> codeMapOfNewChar;
    findNewCharacters(utf16Text, codeMapOfNewChar);
    // Also taken for an unsupported encoding, which leaves the map empty.
    if (codeMapOfNewChar.empty()) return false;

    // Padding and extension are totals over two opposite sides; the halves are the margin on one
    // side.
    const int adjustForDistanceMap = _letterPadding / 2;
    const int adjustForExtend = _letterEdgeExtend / 2;
    const float scaleFactor = GLEnvironment::get()->getContentScaleFactor();
    const bool outlined = _fontFreeType->getOutlineSize() > 0;
    const float pageWidth = float(CacheTextureWidth);
    const float pageHeight = float(CacheTextureHeight);
    // Top of the first row this call may write. Rows above it were uploaded earlier; a row already
    // begun is sent again whole.
    float startY = _currentPageOrigY;

    // One record is reused for all glyphs, so both the drawn and the blank path must set each
    // field, or values of the previous glyph would leak into the next.
    FontLetterDefinition tempDef;
    long bitmapWidth = 0;
    long bitmapHeight = 0;
    Rect tempRect;
    // Glyphs are placed in the map's order, not in the order of the text.
    for (const auto& item : codeMapOfNewChar) {
        unsigned char* bitmap =
            _fontFreeType->getGlyphBitmap(item.second, bitmapWidth, bitmapHeight, tempRect, tempDef.xAdvance);
        bool drawn = false;
        if (bitmap && bitmapWidth > 0 && bitmapHeight > 0) {
            // With no distance field, metrics 20 wide give a slot of 20 + 0 + 2 = 22, while a
            // bitmap 22 wide raises the footprint to 22 + 0 + 1 = 23. The footprint decides what
            // fits and how far the pen moves, so a neighbour is not overwritten.
            const float slotWidth = tempRect.size.width + float(_letterPadding + _letterEdgeExtend);
            const float slotHeight = tempRect.size.height + float(_letterPadding + _letterEdgeExtend);
            const int rowHeight = int(bitmapHeight) + _letterPadding + _letterEdgeExtend;
            // What the write covers, which may be a pixel wider than the slot the metrics give.
            const float footprintWidth = std::max(slotWidth, float(bitmapWidth + _letterPadding + adjustForExtend));
            const float footprintHeight = std::max(slotHeight, float(rowHeight));

            // Tested before the pen moves, because no fresh page would help. Past this point a
            // glyph is known to fit an empty page, so opening one page is enough.
            if (footprintWidth > pageWidth || footprintHeight > pageHeight) {
                log("tern: FontAtlas: glyph %u of %ldx%ld pixels does not fit a %dx%d page; it is left blank",
                    unsigned(item.first), bitmapWidth, bitmapHeight, CacheTextureWidth, CacheTextureHeight);
                if (outlined) delete[] bitmap;  // made for the caller, see getGlyphBitmap
            } else {
                tempDef.validDefinition = true;
                tempDef.width = slotWidth;
                tempDef.height = slotHeight;
                tempDef.offsetX = tempRect.origin.x + float(adjustForDistanceMap + adjustForExtend);
                // Ascender 20, origin -15 and a margin of 1 give 4: the slot starts 4 pixels below
                // the top of the line.
                tempDef.offsetY =
                    float(_fontAscender) + tempRect.origin.y - float(adjustForDistanceMap + adjustForExtend);

                // At pen 500 a footprint of 23 would end at 523, so the glyph moves to a new row,
                // below the tallest slot of the current one.
                if (_currentPageOrigX + footprintWidth > pageWidth) {
                    _currentPageOrigY += float(_currLineHeight);
                    _currLineHeight = 0;
                    _currentPageOrigX = 0;
                    // A new row needs room for a full line, not just for this glyph: at row 480
                    // with line height 30 and an extension of 2, 512 reaches the page height and
                    // the next page is opened.
                    if (_currentPageOrigY + _lineHeight + float(_letterPadding + _letterEdgeExtend) >= pageHeight)
                        openNextPage(startY);
                }
                // A slot taller than what is left of the page starts the next page.
                if (_currentPageOrigY + footprintHeight > pageHeight) openNextPage(startY);

                // Comes after the row and page changes above, since both set the row height back
                // to 0.
                _currLineHeight = std::max(_currLineHeight, rowHeight);
                _fontFreeType->renderCharAt(_currentPageData, int(_currentPageOrigX + float(adjustForExtend)),
                                            int(_currentPageOrigY + float(adjustForExtend)), bitmap, bitmapWidth,
                                            bitmapHeight);

                tempDef.U = _currentPageOrigX;
                tempDef.V = _currentPageOrigY;
                tempDef.textureID = _currentPage;
                // One empty column separates neighbours. The pen stays in pixels; only the stored
                // slot is converted to points below, so 22 pixels at scale 2 become 11.
                _currentPageOrigX += std::max(slotWidth, footprintWidth) + 1;
                tempDef.width = tempDef.width / scaleFactor;
                tempDef.height = tempDef.height / scaleFactor;
                tempDef.U = tempDef.U / scaleFactor;
                tempDef.V = tempDef.V / scaleFactor;
                drawn = true;
            }
        }
        if (!drawn) {
            // A space has an advance but no bitmap, so it is valid with an empty slot. A glyph
            // without an advance is stored as invalid, which still keeps later texts from
            // processing it again.
            tempDef.validDefinition = tempDef.xAdvance != 0;
            tempDef.width = 0;
            tempDef.height = 0;
            tempDef.U = 0;
            tempDef.V = 0;
            tempDef.offsetX = 0;
            tempDef.offsetY = 0;
            tempDef.textureID = 0;
            _currentPageOrigX += 1;
        }
        // Keyed by the text's unit, not by the code in the font's encoding, so lookups need no
        // conversion.
        _letterDefinitions[item.first] = tempDef;
    }

    // Covers everything from the first touched row to the bottom of the current one: startY 40,
    // pen row 96 and row height 24 make 80 rows. If a page was opened meanwhile, startY is 0 and
    // the earlier rows have been sent already.
    uploadRows(int(startY), int(_currentPageOrigY - startY + float(_currLineHeight)));
    return true;
}

void FontAtlas::openNextPage(float& startY) {
    // Must come first: uploadRows reads the shared buffer and targets _currentPage, and both
    // change below.
    uploadRows(int(startY), int(float(CacheTextureHeight) - startY));
    startY = 0;
    _currentPageOrigY = 0;
    _currentPageOrigX = 0;
    _currLineHeight = 0;
    std::memset(_currentPageData, 0, size_t(_currentPageDataSize));
    _currentPage++;
    addEmptyPage(_currentPage);
}

}  // namespace tern
