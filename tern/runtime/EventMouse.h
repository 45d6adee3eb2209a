#pragma once
#include <cstdint>

#include "tern/math/Vec2.h"
#include "tern/runtime/Event.h"

namespace tern {

// A mouse button, move or scroll event. The desktop view stores cursor positions in design
// units with the origin at the bottom left.
class EventMouse : public Event {
public:
    enum class MouseEventType : int32_t {
        MOUSE_NONE = 0,
        MOUSE_DOWN = 1,
        MOUSE_UP = 2,
        MOUSE_MOVE = 3,
        MOUSE_SCROLL = 4,
    };

    explicit EventMouse(MouseEventType mouseEventCode);

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    // The first call also fixes the start point; each call moves the point to the previous point.
    void setCursorPosition(float x, float y);
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }

    // The button number as the producer gives it; -1 when none was set.
    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // The stored points, as set.
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }
    // The stored points passed through the view-to-scene conversion (ViewCoordinates.h).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() minus getPreviousLocation().
    Vec2 getDelta() const;

private:
    MouseEventType _mouseEventType;
    int _mouseButton = -1;
    float _x = 0.0f;
    float _y = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace tern
