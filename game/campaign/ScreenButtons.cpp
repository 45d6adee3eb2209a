#include "game/campaign/ScreenButtons.h"

#include <algorithm>

#include "tern/text/Label.h"

namespace ScreenButtons {

tern::ui::Button* create(const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage) {
    tern::ui::Button* button =
        tern::ui::Button::create(normalImage, pressedImage, disabledImage, tern::ui::Widget::TextureResType::LOCAL);
    button->setTitleFontName(kPosterFont);
    return button;
}

tern::ui::Button* createWithLabel(const std::string& label, int fontSize) {
    tern::ui::Button* button = create("btnAction_hover.png", "btnAction_press.png", "btnAction_press.png");
    button->setScale9Enabled(true);
    button->setTitleFontSize(float(fontSize));
    button->setTitleText(label);
    const tern::Size title = button->getTitleRenderer()->getContentSize();
    button->setContentSize(tern::Size(1.1f * title.width, 1.1f * title.height + 20));
    return button;
}

float scaleForSide(const tern::Size& size, float side) {
    const float longer = std::max(size.width, size.height);
    if (!(longer > 0.0f)) return 0.0f;
    return 1.0f / longer * side;
}

}  // namespace ScreenButtons
