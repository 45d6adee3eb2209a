#pragma once
// Fonts as the text layout sees them: an abstract font that builds its glyph atlas and answers
// kerning questions, and the record that places one glyph in an atlas page. Main thread only.
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class FontAtlas;

// Where one UTF-16 unit's glyph lies in its atlas page and how it sits on a line. The slot (U, V,
// width, height) is in points, V counted down from the top of the page; offsets and advance are in
// pixels. At content scale 1 the two agree.
struct FontLetterDefinition {
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;  // pen position to the slot's left edge
    float offsetY = 0.0f;  // top of the line (ascender) down to the slot's top
    int textureID = 0;     // page index in the atlas
    bool validDefinition = false;
    int xAdvance = 0;  // pen advance after the glyph
};

class Font : public Ref {
public:
    // Builds the font's atlas: a new atlas (reference for the caller) or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // One kerning amount (pixels) per UTF-16 unit of the text: entry i is added after unit i - 1, so
    // entry 0 is 0. Sets outNumLetters to the text's length where the font has kerning. An array made
    // with new[] that the caller deletes, or null (empty text, no kerning).
    virtual int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const = 0;
    // Line height in pixels; 0 for fonts whose atlas carries its own.
    virtual int getFontMaxHeight() const { return 0; }
};

}  // namespace tern
