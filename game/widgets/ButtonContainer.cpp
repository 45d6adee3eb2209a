#include "game/widgets/ButtonContainer.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "game/base/GameLog.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventNodeGraph.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace {

// No search finds a button this far away or farther (points).
constexpr float kFarthest = 1000000.0f;

QVGamepadArea* areaOf(GamepadWidget* widget) { return dynamic_cast<QVGamepadArea*>(widget); }

tern::Vec2 worldPosition(GamepadWidget* widget) { return widget->getWorldPosition(); }

bool shown(tern::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// Whether a click could reach a button now: it and its ancestors are shown and enabled, and no
// overlay's sheet is drawn over it. Each scene is walked once, in drawing order.
class Reachability {
public:
    bool operator()(GamepadWidget* button) {
        if (!shown(button) || !button->isEnabled() || !button->isAncestorsEnabled()) return false;
        tern::Node* root = button;
        while (root->getParent()) root = root->getParent();
        auto* scene = dynamic_cast<tern::Scene*>(root);
        if (!scene) return true;
        const Order& order = orderOf(scene);
        if (!order.topSheet) return true;
        const auto at = order.keys.find(button);
        return at == order.keys.end() || at->second > *order.topSheet;
    }

private:
    // Global Z, then the place in the drawing walk: a greater key is drawn later, over the lesser.
    using DrawKey = std::pair<float, int>;
    struct Order {
        std::unordered_map<const tern::Node*, DrawKey> keys;
        std::optional<DrawKey> topSheet;
    };

    const Order& orderOf(tern::Scene* scene) {
        auto [at, fresh] = _orders.try_emplace(scene);
        Order& order = at->second;
        if (fresh) {
            int place = 0;
            tern::EventNodeGraph::get()->forEachInDrawingOrder(scene, [&order, &place](tern::Node* node, float z) {
                const DrawKey key{z, place++};
                order.keys[node] = key;
                if (dynamic_cast<SwallowColorLayer*>(node) && shown(node) &&
                    (!order.topSheet || key > *order.topSheet)) {
                    order.topSheet = key;
                }
            });
        }
        return order;
    }

    std::unordered_map<tern::Scene*, Order> _orders;
};

}  // namespace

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

void ButtonContainer::removePreselectedButton(const std::string& gamepadName) {
    _preselectedButtons.erase(gamepadName);
}

void ButtonContainer::unselectPreselectedButton(const std::string& gamepadName) {
    GamepadWidget* button = getPreselectedButton(gamepadName);
    if (!button) return;
    if (QVGamepadArea* area = areaOf(button)) area->setPreselected(gamepadName, false);
    _preselectedButtons.erase(gamepadName);
}

void ButtonContainer::focusButton(const std::string& gamepadName, GamepadWidget* button) {
    TN_ASSERT(areaOf(button), "have to implement QVGamepadArea");
    unselectPreselectedButton(gamepadName);
    areaOf(button)->setPreselected(gamepadName, true);
    setPreselectedButton(gamepadName, button);
}

GamepadWidget* ButtonContainer::getButtonByDirection(const tern::Vec2& origin, int dx, int dy) const {
    Reachability reachable;
    const float length = std::hypot(float(dx), float(dy));
    float best = kFarthest;
    GamepadWidget* result = nullptr;
    // With nothing within 45 degrees of the direction, the nearest button on that side.
    float bestBeside = kFarthest;
    GamepadWidget* beside = nullptr;
    for (GamepadWidget* button : _registeredButtons) {
        const tern::Vec2 v = worldPosition(button) - origin;
        if (dx == 0 && dy == 0) {
            const float d = v.length();
            if (d > 1.0f && d < best && reachable(button)) {
                result = button;
                best = d;
            }
            continue;
        }
        const float along = (v.x * float(dx) + v.y * float(dy)) / length;
        const float across = std::fabs(v.x * float(dy) - v.y * float(dx)) / length;
        if (along <= 0) continue;
        if (across <= along) {
            // Steps along plus steps across, the city-block distance for the arrow keys. With it no
            // button is cut off: of the closest pair of a button the focus reaches and one it does
            // not, a move from the first towards the second takes a button closer still to the
            // second (short of exact diagonals), which the focus then reaches too.
            const float score = along + across;
            if (score < best && reachable(button)) {
                result = button;
                best = score;
            }
        } else {
            const float d = v.length();
            if (d < bestBeside && reachable(button)) {
                beside = button;
                bestBeside = d;
            }
        }
    }
    return result ? result : beside;
}

GamepadWidget* ButtonContainer::getNearestButton(const tern::Vec2& origin) const {
    Reachability reachable;
    float best = kFarthest;
    GamepadWidget* result = nullptr;
    for (GamepadWidget* button : _registeredButtons) {
        const float d = worldPosition(button).distance(origin);
        if (d < best && reachable(button)) {
            result = button;
            best = d;
        }
    }
    return result;
}

bool ButtonContainer::isReachable(GamepadWidget* button) { return Reachability()(button); }

void ButtonContainer::unselectUnreachableButtons() {
    Reachability reachable;
    for (const std::string& name : _preselectedButtons.keys()) {
        if (!reachable(_preselectedButtons.at(name))) unselectPreselectedButton(name);
    }
}

void ButtonContainer::preselectButton(const std::string& gamepadName, int dx, int dy) {
    if (!_enabled) return;
    GamepadWidget* current = getPreselectedButton(gamepadName);
    if (current && !isReachable(current)) {
        // Covered, hidden or disabled since: start afresh, as if nothing were preselected.
        unselectPreselectedButton(gamepadName);
        current = nullptr;
    }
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
    // Nothing ahead, even after wrapping: the focus stays where it is.
    if (!next || next == current) return;
    if (current) {
        areaOf(current)->setPreselected(gamepadName, false);
        _preselectedButtons.erase(gamepadName);
    }
    areaOf(next)->setPreselected(gamepadName, true);
    setPreselectedButton(gamepadName, next);
}

void ButtonContainer::pressPreselectedButton(const std::string& gamepadName) {
    if (!_enabled) return;
    gameDetailLog("ButtonContainer::pressPreselectedButton()");
    GamepadWidget* button = getPreselectedButton(gamepadName);
    if (!button) return;
    if (!isReachable(button)) {
        // A click could not reach it either.
        unselectPreselectedButton(gamepadName);
        return;
    }
    areaOf(button)->press(gamepadName);
    gameDetailLog("ButtonContainer::pressPreselectedButton press");
}

void ButtonContainer::printDesc() const {
    gameDetailLog("ButtonContainer desc: totalButtons: %zi", static_cast<ssize_t>(_registeredButtons.size()));
    gameDetailLog("ButtonContainer desc: hasPreselectedBittons: %zi", static_cast<ssize_t>(_preselectedButtons.size()));
}
