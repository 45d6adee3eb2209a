/*
 * Passes button requests on to ButtonHelper, with image names taken as local images, and works out
 * image scales.
 */
#include "game/campaign/ScreenButtons.h"

#include <algorithm>

#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"

namespace ScreenButtons {

tern::ui::Button* create(const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage) {
    return ButtonHelper::create(normalImage, pressedImage, disabledImage, tern::ui::Widget::TextureResType::LOCAL);
}

tern::ui::Button* createWithLabel(const std::string& label, int fontSize) {
    return ButtonHelper::createWithLabel(label, fontSize);
}

float scaleForSide(const tern::Size& size, float side) {
    const float longer = std::max(size.width, size.height);
    // The negated test catches NaN as well as zero and negative lengths before the division.
    if (!(longer > 0.0f)) return 0.0f;
    // 200 by 100 with side 50 gives 0.25.
    return 1.0f / longer * side;
}

}  // namespace ScreenButtons
