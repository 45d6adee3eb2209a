#include "game/widgets/ButtonContainer.h"

#include "game/base/GameLog.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/base/Macros.h"

namespace {

QVGamepadArea* areaOf(GamepadWidget* widget) { return dynamic_cast<QVGamepadArea*>(widget); }

tern::Vec2 worldPosition(GamepadWidget* widget) { return widget->getWorldPosition(); }

} // namespace

void QVGamepadArea::executeEnterCall() {
    if (handlerTarget && enterHandler) (handlerTarget->*enterHandler)(areaWidget);
}

void QVGamepadArea::executeExitCall() {
    if (handlerTarget && exitHandler) (handlerTarget->*exitHandler)(areaWidget);
}

ButtonContainer* ButtonContainer::sharedInstance() {
    static ButtonContainer* instance = new ButtonContainer();
    return instance;
}

ButtonContainer::ButtonContainer() { gameLog("ButtonContainer::ButtonContainer"); }

void ButtonContainer::enable(bool on) {
    if (on == _enabled) return;
    _enabled = on;
    for (const std::string& name : _preselectedButtons.keys()) unselectPreselectedButton(name);
}

void ButtonContainer::addButton(tern::Ref* object) {
    auto* widget = dynamic_cast<GamepadWidget*>(object);
    if (!widget) return;
    TN_ASSERT(areaOf(widget), "have to implement QVGamepadArea");
    if (!_registeredButtons.contains(widget)) _registeredButtons.pushBack(widget);
}

void ButtonContainer::removeButton(tern::Ref* object) {
    auto* widget = dynamic_cast<GamepadWidget*>(object);
    if (!widget) return;
    widget->retain();
    _registeredButtons.eraseObject(widget);
    for (const std::string& name : _preselectedButtons.keys()) {
        if (_preselectedButtons.at(name) != widget) continue;
        if (QVGamepadArea* area = areaOf(widget)) area->setPreselected(name, false);
        _preselectedButtons.erase(name);
    }
    widget->release();
}

GamepadWidget* ButtonContainer::getPreselectedButton(const std::string& gamepadName) const {
    return _preselectedButtons.at(gamepadName);
}

void ButtonContainer::setPreselectedButton(const std::string& gamepadName, GamepadWidget* button) {
    _preselectedButtons.erase(gamepadName);
    _preselectedButtons.insert(gamepadName, button);
}

void ButtonContainer::removePreselectedButton(const std::string& gamepadName) { _preselectedButtons.erase(gamepadName); }

void ButtonContainer::unselectPreselectedButton(const std::string& gamepadName) {
    GamepadWidget* button = getPreselectedButton(gamepadName);
    if (!button) return;
    if (QVGamepadArea* area = areaOf(button)) area->setPreselected(gamepadName, false);
    _preselectedButtons.erase(gamepadName);
}

GamepadWidget* ButtonContainer::getButtonByDirection(const tern::Vec2& origin, int dx, int dy) const {
    float best = 1000000.0f;
    GamepadWidget* result = nullptr;
    auto consider = [&](GamepadWidget* button, float distance) {
        if (distance < best) {
            result = button;
            best = distance;
        }
    };
    for (GamepadWidget* button : _registeredButtons) {
        const tern::Vec2 p = worldPosition(button);
        const float d = p.distance(origin);
        if ((dx == 1 && p.x > origin.x) || (dx == -1 && p.x < origin.x)) consider(button, d);
        if ((dy == 1 && p.y > origin.y) || (dy == -1 && p.y < origin.y)) consider(button, d);
        if (dx == 0 && dy == 0 && d > 1.0f) consider(button, d);
    }
    return result;
}

GamepadWidget* ButtonContainer::getNearestButton(const tern::Vec2& origin) const {
    float best = 1000000.0f;
    GamepadWidget* result = nullptr;
    for (GamepadWidget* button : _registeredButtons) {
        const float d = worldPosition(button).distance(origin);
        if (d < best) {
            result = button;
            best = d;
        }
    }
    return result;
}

void ButtonContainer::preselectButton(const std::string& gamepadName, int dx, int dy) {
    if (!_enabled) return;
    GamepadWidget* current = getPreselectedButton(gamepadName);
    const tern::Size win = tern::Director::getInstance()->getWinSize();
    tern::Vec2 origin;
    GamepadWidget* next = nullptr;
    if (current) {
        origin = worldPosition(current);
        next = getButtonByDirection(origin, dx, dy);
    } else {
        // The first move lands next to the window centre whatever its direction, also on a button
        // lying right at the centre (a lone button in the middle must be reachable).
        next = getNearestButton(tern::Vec2(win.width / 2, win.height / 2));
        dx = 0;
        dy = 0;
    }
    if (!next && (dx != 0 || dy != 0)) {
        // Wrap around once: search again from the opposite edge.
        if (dx == -1) origin.x = win.width;
        if (dx == 1) origin.x = 0;
        if (dy == -1) origin.y = win.height;
        if (dy == 1) origin.y = 0;
        next = getButtonByDirection(origin, dx, dy);
    }
    if (next == current) return;
    if (current) {
        areaOf(current)->setPreselected(gamepadName, false);
        _preselectedButtons.erase(gamepadName);
    }
    if (next) {
        areaOf(next)->setPreselected(gamepadName, true);
        setPreselectedButton(gamepadName, next);
    }
}

void ButtonContainer::pressPreselectedButton(const std::string& gamepadName) {
    if (!_enabled) return;
    gameLog("ButtonContainer::pressPreselectedButton()");
    GamepadWidget* button = getPreselectedButton(gamepadName);
    if (!button) return;
    areaOf(button)->press(gamepadName);
    gameLog("ButtonContainer::pressPreselectedButton press");
}

void ButtonContainer::printDesc() const {
    gameLog("ButtonContainer desc: totalButtons: %zi", static_cast<ssize_t>(_registeredButtons.size()));
    gameLog("ButtonContainer desc: hasPreselectedBittons: %zi", static_cast<ssize_t>(_preselectedButtons.size()));
}
