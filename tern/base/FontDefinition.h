#pragma once
// The appearance of text drawn with a system font: what a system-font label hands to
// Texture2D::initWithString and on to Device::getTextureDataForText. Plain values, copied whole.
#include <cstdint>
#include <string>

#include "tern/base/ternTypes.h"
#include "tern/math/ternGeometry.h"

namespace tern {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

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

struct FontDefinition {
    std::string _fontName;  // a family name, or a path to a font file
    int _fontSize = 0;      // points; one point is one pixel
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions;       // the box; a side of 0 or less fits the text
    Color3B _fontFillColor = Color3B::WHITE;
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
};

} // namespace tern
