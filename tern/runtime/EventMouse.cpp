/*
 * Records cursor positions as given and converts them to scene coordinates only when asked.
 */
#include "tern/runtime/EventMouse.h"

#include "tern/runtime/ViewCoordinates.h"

namespace tern {

EventMouse::EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

void EventMouse::setCursorPosition(float x, float y) {
    _x = x;
    _y = y;
    // Must run before _point is overwritten. After (10, 20) and then (13, 24), the previous and
    // start points are (10, 20) and the current one is (13, 24).
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const { return convertViewToScene(_point); }

Vec2 EventMouse::getPreviousLocation() const { return convertViewToScene(_prevPoint); }

Vec2 EventMouse::getStartLocation() const { return convertViewToScene(_startPoint); }

Vec2 EventMouse::getDelta() const { return getLocation() - getPreviousLocation(); }

}  // namespace tern
