#pragma once
// How the campaign's screens make their buttons: the focusable buttons of the widgets folder, which
// mouse, keyboard and gamepads reach alike. Main thread only.
#include <string>

#include "tern/math/ternTypes.h"
#include "tern/ui/UIButton.h"

namespace ScreenButtons {

constexpr const char* kPosterFont = "fonts/Poster.ttf";

// A button of up to three local images (an empty name gives no image for that state), its title in
// the poster font; autoreleased.
tern::ui::Button* create(const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage);
// The nine-slice action button titled with the label, 1.1 times the title plus 20 points high.
tern::ui::Button* createWithLabel(const std::string& label, int fontSize);

// The scale that makes the longer side of `size` measure `side`; 0 for a size without length (an
// image that did not load), which callers treat as "do not scale".
float scaleForSide(const tern::Size& size, float side);

}  // namespace ScreenButtons
