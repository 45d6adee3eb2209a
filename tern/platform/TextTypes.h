#pragma once
// The plain records and enumerations that text passes around: how text sits in its box, the label
// effects, which glyphs a TrueType atlas prepares ahead, the TrueType configuration a label hands to
// the font atlas cache, and the system-font description Texture2D::initWithString and the platform's
// text renderer take. All are values, copied whole; none holds a reference to anything.
#include <cstdint>
#include <string>

#include "tern/math/ternGeometry.h"
#include "tern/math/ternTypes.h"

namespace tern {

enum class TextHAlignment : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment : int32_t { TOP = 0, CENTER = 1, BOTTOM = 2 };

enum class LabelEffect : int32_t {
    NORMAL = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ITALICS = 4,
    BOLD = 5,
    UNDERLINE = 6,
    STRIKETHROUGH = 7,
    ALL = 8,
};

// The glyphs a TrueType atlas renders when it is built; the others are rendered as texts need them.
enum class GlyphCollection : int32_t {
    DYNAMIC = 0,  // none ahead
    NEHE = 1,     // FontFreeType::_glyphNEHE
    ASCII = 2,    // FontFreeType::_glyphASCII
    CUSTOM = 3,   // the configuration's customGlyphs
};

// A TrueType font as a label asks for it. An outline always wins over a distance field: the
// constructor clears distanceFieldEnabled when outlineSize > 0; later changes are not checked.
typedef struct _ttfConfig {
    std::string fontFilePath;  // as the caller wrote it; resolved by the file services
    float fontSize;            // points
    GlyphCollection glyphs;
    const char* customGlyphs;  // UTF-8, NUL-terminated; not owned (copies share the pointer)
    bool distanceFieldEnabled;
    int outlineSize;  // pixels; 0 = no outline
    bool italics;     // the last four apply when a label takes the configuration
    bool bold;
    bool underline;
    bool strikethrough;

    _ttfConfig(const std::string& filePath = "", float size = 12,
               GlyphCollection glyphCollection = GlyphCollection::DYNAMIC, const char* customGlyphCollection = nullptr,
               bool useDistanceField = false, int outline = 0, bool useItalics = false, bool useBold = false,
               bool useUnderline = false, bool useStrikethrough = false)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline),
          italics(useItalics),
          bold(useBold),
          underline(useUnderline),
          strikethrough(useStrikethrough) {
        if (outlineSize > 0) distanceFieldEnabled = false;
    }
} TTFConfig;

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;  // 0 to 1
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B::BLACK;
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

// Text drawn with a system font: what a system-font label hands to Texture2D::initWithString and on to
// Device::getTextureDataForText.
struct FontDefinition {
    std::string _fontName;  // a family name, or a path to a font file
    int _fontSize = 0;      // points; one point is one pixel
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions;  // the box; a side of 0 or less fits the text
    Color3B _fontFillColor = Color3B::WHITE;
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
};

}  // namespace tern
