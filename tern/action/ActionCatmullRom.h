#pragma once
// Spline actions: move a node along a cardinal spline through the control points of a PointArray
// over their duration. The To forms take absolute positions, the By forms offsets from where the
// node stands at the start; the CatmullRom forms fix the tension at 0.5.
//
// Other actions may move the node meanwhile: their displacements are summed and added to every later
// point of the curve. Main thread only.
#include "tern/action/ActionInterval.h"
#include "tern/math/Vec2.h"
#include "tern/scene/PointArray.h"

namespace tern {

class CardinalSplineTo : public ActionInterval {
public:
    // Autoreleased action, or null when initialisation fails. The points are shared, not copied.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    ~CardinalSplineTo() override;

    // The array must hold at least one point (assertion).
    bool initWithDuration(float duration, PointArray* points, float tension);

    // Retains the array; changes to it show in a running action.
    void setPoints(PointArray* points);
    PointArray* getPoints() { return _points; }
    float getTension() const { return _tension; }

    CardinalSplineTo* clone() const override;
    // The same curve from the last point to the first.
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    // Segment p runs from point p to point p + 1 over one segment length of progress; t = 1 is the
    // last point. An array emptied since the start leaves the node where it is; a single point holds
    // it on that point; progress that is not a number changes nothing.
    void update(float time) override;
    // Moves the target to the curve's point (plus other actions' displacement).
    virtual void updatePosition(const Vec2& newPosition);

protected:
    CardinalSplineTo() = default;

    PointArray* _points = nullptr;  // retained
    float _deltaT = 0.0f;           // share of the progress per segment: 1 / (count - 1), set at start
    float _tension = 0.0f;
    Vec2 _previousPosition;  // where this action last put the node
    Vec2 _accumulatedDiff;   // what other actions moved the node by since the start
};

// The points are offsets from the node's position at the start.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    CardinalSplineBy* clone() const override;
    // The same path walked backwards, starting where the forward path ends.
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void updatePosition(const Vec2& newPosition) override;

protected:
    CardinalSplineBy() = default;

    // Offsets running P0 = (0, 0) .. Pn turned into Pk' = P(n-k) - Pn, in a new autoreleased array.
    static PointArray* reversedOffsets(const PointArray* points);

    Vec2 _startPosition;
};

// CardinalSplineTo with tension 0.5.
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points);

    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

protected:
    CatmullRomTo() = default;
};

// CardinalSplineBy with tension 0.5.
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points);

    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

protected:
    CatmullRomBy() = default;
};

}  // namespace tern
