#pragma once
// The control points of spline paths and the cardinal-spline point function. Spline actions hold
// a point array; draw nodes draw one. Main thread only.
#include <cstddef>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"

namespace tern {

// A reference-counted list of control points. Each point is a separate object owned by the list.
// Index arguments outside their range are ignored with one log line; getControlPointAtIndex
// clamps its index instead.
class PointArray : public Ref, public Clonable {
public:
    // Autoreleased empty array; the capacity is only a hint and reserves nothing.
    static PointArray* create(ptrdiff_t capacity);
    bool initWithCapacity(ptrdiff_t capacity);

    PointArray();
    ~PointArray() override;

    // Appends a copy of the point.
    void addControlPoint(const Vec2& controlPoint);
    // Inserts a copy of the point before index (0..count).
    void insertControlPoint(const Vec2& controlPoint, ptrdiff_t index);
    // Overwrites the point at index (0..count - 1) in place.
    void replaceControlPoint(const Vec2& controlPoint, ptrdiff_t index);
    // A copy of the point at index clamped to 0..count - 1; (0, 0) when the array is empty.
    Vec2 getControlPointAtIndex(ptrdiff_t index) const;
    // Removes and deletes the point at index (0..count - 1).
    void removeControlPointAtIndex(ptrdiff_t index);
    ptrdiff_t count() const;

    // A new autoreleased array with copies of the points in reverse order.
    PointArray* reverse() const;
    // Reverses the values in place; the point objects keep their places.
    void reverseInline();
    // A new autoreleased array with copies of the points.
    PointArray* clone() const override;

    const std::vector<Vec2*>* getControlPoints() const { return _controlPoints; }
    // Takes ownership of the list (which must not be null), deleting the current points and list.
    void setControlPoints(std::vector<Vec2*>* controlPoints);

private:
    std::vector<Vec2*>* _controlPoints = nullptr;  // owned, as is every point in it
};

// The point at t (0 at p1, 1 at p2) of the cardinal spline through p0..p3. Tension 0 is the classic
// Catmull-Rom curve, the CatmullRom actions use 0.5, 1 runs straight from p1 to p2; any tension is
// accepted (the weights always add up to 1), values outside 0..1 overshoot more.
Vec2 tnCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

// segments + 1 points along the cardinal spline through the control points, from the first to the
// last; beyond the ends the end points stand in for the missing neighbours. Empty without control
// points or segments.
std::vector<Vec2> tnCardinalSplinePoints(const std::vector<Vec2>& controlPoints, float tension, unsigned int segments);

}  // namespace tern
