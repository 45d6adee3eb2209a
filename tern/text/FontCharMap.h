#pragma once
// A font drawn from a character-map image: equal cells holding consecutive character codes, row by
// row from the top left, from a first code on. One letter per cell, the image as the only page, no
// kerning. Main thread only.
#include <string>

#include "tern/base/Value.h"
#include "tern/text/Font.h"

namespace tern {

class Texture2D;

class FontCharMap : public Font {
public:
    // From a char-map description (property list with "version" 1, "textureFilename", "itemWidth",
    // "itemHeight", "firstChar"); the image is found beside the description. Autoreleased, or null.
    static FontCharMap* create(const std::string& charMapFile);
    // From a description already read from the file at path, beside which the image lies.
    static FontCharMap* createWithDescription(const ValueMap& description, const std::string& path);
    // From an image file loaded through the texture cache; autoreleased, or null.
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    // On a texture (not retained: it must live until the atlas is built); autoreleased, or null.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    // One page (the image) and a definition per whole cell; null for cells that are not positive.
    FontAtlas* createFontAtlas() override;
    // A character map has no kerning: null, outNumLetters untouched.
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;

protected:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight) {}

private:
    Texture2D* _texture = nullptr;  // not retained
    int _mapStartChar = 0;
    int _itemWidth = 0;   // pixels
    int _itemHeight = 0;  // pixels
};

}  // namespace tern
