/*
 * Makes a font on top of a shared glyph description, which the FNTConfig functions load, reload
 * and drop from their cache. create hands out a font only once both the description and its page
 * image have loaded. Kerning is looked up in the description on demand, whereas createFontAtlas
 * turns its glyph records into letter definitions and fetches the page image again by name. The
 * requested size affects only the line height here.
 */
#include "tern/text/FontFNT.h"

#include <cmath>
#include <limits>
#include <new>

#include "tern/base/Log.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/text/BMFontConfiguration.h"
#include "tern/text/FontAtlas.h"

namespace tern {

namespace {

Texture2D* loadPage(const std::string& path) {
    TextureCache* cache = GLEnvironment::get()->getTextureCache();
    return cache && !path.empty() ? cache->addImage(path) : nullptr;
}

}  // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    BMFontConfiguration* newConf = FNTConfigLoadFile(fntFilePath);
    if (!newConf) return nullptr;
    // The texture is only tested here, not kept; createFontAtlas loads it again by name.
    if (!loadPage(newConf->getAtlasName())) return nullptr;  // the description stays cached
    auto* tempFont = new FontFNT(newConf, imageOffset);
    if (!tempFont) return nullptr;
    // Starting at the description's own size gives a factor of 1 in createFontAtlas until
    // setFontSize changes it.
    tempFont->setFontSize(float(newConf->_fontSize));
    tempFont->autorelease();
    return tempFont;
}

// theContfig must not be null: it is used unchecked here and in the destructor, whose release
// pairs with this retain.
FontFNT::FontFNT(BMFontConfiguration* theContfig, const Vec2& imageOffset) : _configuration(theContfig) {
    _configuration->retain();
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    // Scaled like the glyph rectangles in createFontAtlas, so that the two can be added: 10 pixels
    // at factor 2 become 5.
    _imageOffset = Vec2(imageOffset.x / scale, imageOffset.y / scale);
}

FontFNT::~FontFNT() { _configuration->release(); }

void FontFNT::purgeCachedData() { FNTConfigRemoveCache(); }

void FontFNT::reloadBMFontResource(const std::string& fntFilePath) {
    BMFontConfiguration* configuration = FNTConfigReloadFile(fntFilePath);
    // An unreadable description leaves the page texture as it is.
    if (!configuration) return;
    if (TextureCache* cache = GLEnvironment::get()->getTextureCache())
        (void)cache->reloadTexture(configuration->getAtlasName());
}

int FontFNT::getOriginalFontSize() const { return _configuration->_fontSize; }

int* FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    // Set before the allocation, so a null result can come with a nonzero count; callers must test
    // the pointer. The array comes from new[] and nothing here frees it.
    outNumLetters = int(text.length());
    if (!outNumLetters) return nullptr;
    int* sizes = new (std::nothrow) int[size_t(outNumLetters)];
    if (!sizes) return nullptr;
    sizes[0] = 0;
    // Entry c is the adjustment between letters c - 1 and c, which is why entry 0, having no
    // predecessor, is 0.
    for (int c = 1; c < outNumLetters; ++c)
        sizes[c] = getHorizontalKerningForChars(text[size_t(c) - 1], text[size_t(c)]);
    return sizes;
}

int FontFNT::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const {
    // The first letter fills the high half, so order counts: 65 then 86 gives 65 * 65536 + 86 =
    // 4259926. Shifting as unsigned keeps codes from 0x8000 up from overflowing an int; their keys
    // come out negative.
    const int key = int32_t((uint32_t(firstChar) << 16) | uint32_t(secondChar));
    int amount = 0;
    return _configuration->getKerningAmount(key, amount) ? amount : 0;
}

FontAtlas* FontFNT::createFontAtlas() {
    // These refusals come before the atlas exists, so they have nothing to release.
    if (_configuration->getFontDefinitions().empty()) return nullptr;
    if (!_configuration->getCharacterSet() || _configuration->getCharacterSet()->empty()) return nullptr;
    if (_configuration->_commonHeight == 0) return nullptr;

    auto* tempAtlas = new FontAtlas(*this);
    if (!tempAtlas) return nullptr;

    // A description of size 32 with common height 40, used at size 48, has factor 1.5 and line
    // height 60.
    const float originalFontSize = float(_configuration->_fontSize);
    // A description made at size 0 cannot scale.
    const float factor =
        std::fabs(_fontSize - originalFontSize) < std::numeric_limits<float>::epsilon() || originalFontSize == 0.0f
            ? 1.0f
            : _fontSize / originalFontSize;
    tempAtlas->setLineHeight(float(_configuration->_commonHeight) * factor);

    const float scale = GLEnvironment::get()->getContentScaleFactor();
    for (const BMFontDef& fontDef : _configuration->getFontDefinitions()) {
        // The cast to char16_t below would fold larger codes onto others: 65601 would become 65
        // and define that letter.
        if (fontDef.charID > 65535) {
            log("%s : %s", "createFontAtlas",
                StringUtils::format("Warning: 65535 < fontDef.charID (%u), ignored", fontDef.charID).c_str());
            continue;
        }
        const Rect rect(fontDef.rect.origin.x / scale, fontDef.rect.origin.y / scale, fontDef.rect.size.width / scale,
                        fontDef.rect.size.height / scale);
        FontLetterDefinition tempDefinition;
        // A glyph at pixel 64 with factor 2 and a stored offset of 5 gets U = 37. Offsets and
        // advance are taken from the description undivided.
        tempDefinition.U = rect.origin.x + _imageOffset.x;
        tempDefinition.V = rect.origin.y + _imageOffset.y;
        tempDefinition.width = rect.size.width;
        tempDefinition.height = rect.size.height;
        tempDefinition.offsetX = float(fontDef.xOffset);
        tempDefinition.offsetY = float(fontDef.yOffset);
        tempDefinition.textureID = 0;
        tempDefinition.validDefinition = true;
        tempDefinition.xAdvance = fontDef.xAdvance;
        tempAtlas->addLetterDefinition(char16_t(fontDef.charID), tempDefinition);
    }

    Texture2D* tempTexture = loadPage(_configuration->getAtlasName());
    if (!tempTexture) {
        // The atlas already exists at this point, so this failure has to give up its reference.
        tempAtlas->release();
        return nullptr;
    }
    tempAtlas->addTexture(tempTexture, 0);
    return tempAtlas;
}

}  // namespace tern
