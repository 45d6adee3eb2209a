#pragma once
#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"

namespace tern {

// One pointer contact, followed from its beginning to its end. Points are in view coordinates
// (design units, origin at the top left); the getLocation family converts them to scene
// coordinates through ViewCoordinates.h. The view keeps a touch alive until its end or
// cancellation has been dispatched; a listener that wants to keep one retains it.
class Touch : public Ref {
public:
    // How a layer takes touches: every touch of an event in one call, or one touch per call.
    enum class DispatchMode {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    Touch() = default;

    // Stores the identifier (the view's slot index) and moves the current point to (x, y); the
    // first call also sets the start and the previous point there. Both forces become 0.
    void setTouchInfo(int id, float x, float y);
    void setTouchInfo(int id, float x, float y, float force, float maxForce);

    int getID() const { return _id; }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() minus getPreviousLocation().
    Vec2 getDelta() const;
    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    float _curForce = 0.0f;
    float _maxForce = 0.0f;
};

}  // namespace tern
