#pragma once
// Services that depend on the machine: the screen's density and text drawn with a system font
// into a bitmap (the road by which system-font labels get their texture). Motion, screen and
// vibration switches do nothing on the desktop. Main thread only.
#include <cstdint>

#include "tern/base/Data.h"

namespace tern {

struct FontDefinition;

class Device {
public:
    // Where text sits in its box. Low four bits horizontal (1 left, 2 right, 3 centre; any other
    // value left), high four bits vertical (1 top, 2 bottom, 3 centre; any other value bottom).
    // Other codes may be made with static_cast.
    enum class TextAlign : uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    Device() = delete;

    // Dots per inch of the primary monitor; 96 when there is no display or the monitor reports no
    // physical size.
    static int getDPI();

    // The text (UTF-8) drawn in the definition's font, size, fill colour and alpha, laid out in its
    // box and placed by the alignment: width x height pixels of premultiplied RGBA, top row first.
    // A box side of 0 or less takes the text's measured size; with a box width, lines wrap at word
    // boundaries. On success sets width, height and hasPremultipliedAlpha (true). An empty result,
    // with the three left as they were, for text that measures nothing, a font that cannot be
    // loaded, or a bitmap too large to make (logged).
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
    static void setKeepScreenOn(bool keepScreenOn);
    static void vibrate(float duration);
};

}  // namespace tern
