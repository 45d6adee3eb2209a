#include "game/widgets/OpeningFocus.h"

#include <string>
#include <vector>

#include "game/models/GamepadModel.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/QVGamepadButton.h"

namespace {

constexpr const char* kWaitKey = "OpeningFocus";

// Whether the button could be focused and pressed now; if so, it has the focus.
bool tryFocus(QVGamepadButton* button) {
    ButtonContainer* container = ButtonContainer::sharedInstance();
    if (!button->isRunning() || !container->isEnabled() || !ButtonContainer::isReachable(button)) return false;
    // A copy: focusing connects nothing, but the list is the model's.
    const std::vector<std::string> gamepads = GamepadModel::sharedInstance()->getGamepadNames();
    for (const std::string& gamepad : gamepads) {
        GamepadWidget* focused = container->getPreselectedButton(gamepad);
        if (!focused || !ButtonContainer::isReachable(focused)) container->focusButton(gamepad, button);
    }
    return true;
}

}  // namespace

void OpeningFocus::give(QVGamepadButton* button) {
    if (!button || tryFocus(button)) return;
    // The button's own schedule: it waits only while the button is on stage, and goes with it.
    button->schedule(
        [button](float) {
            if (tryFocus(button)) button->unschedule(kWaitKey);
        },
        kWaitKey);
}
