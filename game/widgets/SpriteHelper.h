#pragma once
// Small helpers that make or shape sprites by image name. Main thread only.
#include <string>

#include "tern/math/ternGeometry.h"

namespace tern {
class Sprite;
namespace ui {
class Scale9Sprite;
}
}  // namespace tern

class SpriteHelper {
public:
    // The whole image as an autoreleased sprite; null when it cannot be loaded.
    static tern::Sprite* spriteByName(const std::string& name);
    // Narrows the texture rectangle to at most the size, keeping its middle; the cut is centred on
    // a rectangle that starts at the texture's origin (as a sprite of a whole image does).
    static void trimToSize(tern::Sprite* sprite, const tern::Size& size);
    // An autoreleased nine-slice sprite of the image at (0, 0), stretched to the size; null when the
    // image cannot be loaded.
    static tern::ui::Scale9Sprite* create9SpriteByName(const std::string& name, const tern::Size& size);
};
