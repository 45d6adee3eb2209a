/*
 * Keeps a contact's start, previous and current points as view coordinates and converts them to
 * scene coordinates on each request.
 */
#include "tern/runtime/Touch.h"

#include "tern/runtime/ViewCoordinates.h"

namespace tern {

void Touch::setTouchInfo(int id, float x, float y) { setTouchInfo(id, x, y, 0.0f, 0.0f); }

void Touch::setTouchInfo(int id, float x, float y, float force, float maxForce) {
    _id = id;
    // Must precede the move, so that the previous point is the one from the last call.
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    _curForce = force;
    _maxForce = maxForce;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const { return convertViewToScene(_point); }

Vec2 Touch::getPreviousLocation() const { return convertViewToScene(_prevPoint); }

Vec2 Touch::getStartLocation() const { return convertViewToScene(_startPoint); }

// Converts both points before subtracting, so the delta follows the scene's axes.
Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

}  // namespace tern
