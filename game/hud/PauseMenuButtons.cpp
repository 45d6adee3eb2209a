/*
 * Lays the buttons out in two passes over one list: the first sums their heights and the gaps, the
 * second places each from the top down. The column therefore stays centred whether it holds one
 * button or two.
 */
#include "game/hud/PauseMenuButtons.h"

#include <utility>
#include <vector>

#include "game/hud/HudSupport.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"

namespace hud {

QVGamepadButton* addPauseMenuButtons(tern::Node* overlay, const tern::Size& size,
                                     const tern::ui::Widget::ccWidgetTouchCallback& onResume,
                                     const tern::ui::Widget::ccWidgetTouchCallback& onQuit) {
    std::vector<std::pair<QVGamepadButton*, const tern::ui::Widget::ccWidgetTouchCallback*>> column;
    if (onResume) column.emplace_back(ButtonHelper::createWithLabel("RESUME", 40), &onResume);
    column.emplace_back(ButtonHelper::createWithLabel("QUIT", 40), &onQuit);

    // Top to bottom, the column's middle at the overlay's.
    float height = 2 * kPauseButtonGap * float(column.size() - 1);
    for (const auto& [button, onTouch] : column) height += button->getContentSize().height;
    // With two buttons 60 high on an overlay 600 high, height is 32 + 120 = 152 and top is 376, so
    // the centres land at 346 and 254, evenly about 300.
    float top = size.height / 2 + height / 2;
    for (const auto& [button, onTouch] : column) {
        const float h = button->getContentSize().height;
        button->setContentSize(tern::Size(kButtonWidth, h));
        button->addTouchEventListener(*onTouch);
        overlay->addChild(button);
        button->setPosition(tern::Vec2(size.width / 2, top - h / 2));
        top -= h + 2 * kPauseButtonGap;
    }
    // QUIT is added unconditionally, so the column has a front even without RESUME.
    return column.front().first;
}

}  // namespace hud
