#pragma once
// A bitmap font made from a BMFont description: the shared description (BMFontConfiguration), its
// page image as the atlas's only page, and kerning from the description. Main thread only.
#include <string>

#include "tern/math/Vec2.h"
#include "tern/text/Font.h"

namespace tern {

class BMFontConfiguration;

class FontFNT : public Font {
public:
    // Autoreleased, or null when the description cannot be read or its page image cannot be loaded.
    // imageOffset is in pixels.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Releases every cached description; fonts keep the ones they hold.
    static void purgeCachedData();
    // Reads the description again into the cache and reloads its page image.
    static void reloadBMFontResource(const std::string& fntFilePath);

    // Retains the configuration; the offset is stored in points.
    FontFNT(BMFontConfiguration* theContfig, const Vec2& imageOffset = Vec2::ZERO);
    ~FontFNT() override;

    void setFontSize(float fontSize) { _fontSize = fontSize; }
    float getFontSize() const { return _fontSize; }
    // The size the description was made at.
    int getOriginalFontSize() const;
    const BMFontConfiguration* getConfiguration() const { return _configuration; }

    // A new atlas (reference for the caller), or null: no glyphs, no line height or no page image.
    FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;

private:
    BMFontConfiguration* _configuration = nullptr;  // retained
    Vec2 _imageOffset;                              // points
    float _fontSize = 0.0f;
};

}  // namespace tern
