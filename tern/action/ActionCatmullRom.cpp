#include "tern/action/ActionCatmullRom.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineTo();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, points, tension));
}

CardinalSplineTo::~CardinalSplineTo() { TN_SAFE_RELEASE(_points); }

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    TN_ASSERT(points && points->count() > 0, "Invalid configuration. It must at least have one control point");
    if (!ActionInterval::initWithDuration(duration)) return false;
    setPoints(points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::setPoints(PointArray* points) {
    TN_SAFE_RETAIN(points);
    TN_SAFE_RELEASE(_points);
    _points = points;
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return CardinalSplineTo::create(_duration, _points->clone(), _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return CardinalSplineTo::create(_duration, _points->reverse(), _tension);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One point makes no segment: 1 / 0 would turn every progress but 1 into NaN.
    const ptrdiff_t count = _points ? _points->count() : 0;
    _deltaT = count > 1 ? 1.0f / float(count - 1) : 1.0f;
    _previousPosition = target ? target->getPosition() : Vec2::ZERO;
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float time) {
    const ptrdiff_t count = _points ? _points->count() : 0;
    if (!_target || count == 0 || std::isnan(time)) return;

    Vec2 newPosition;
    if (count == 1) {
        newPosition = _points->getControlPointAtIndex(0);
    } else {
        int64_t p;
        float lt;
        if (time == 1) {
            // Ends exactly on the last point: the third of the four points clamps to it at lt = 1.
            p = count - 1;
            lt = 1;
        } else {
            // Two segments before the start or after the end, all four points clamp to the end point
            // and the curve stays there; holding the progress at that distance keeps the segment
            // index and the local time finite for any progress an easing wrapper hands in.
            const float t = std::fmax(-2 * _deltaT, std::fmin(time, 1 + 2 * _deltaT));
            p = int64_t(t / _deltaT);  // truncation toward zero
            lt = (t - _deltaT * float(p)) / _deltaT;
        }
        newPosition = tnCardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                                         _points->getControlPointAtIndex(p + 1), _points->getControlPointAtIndex(p + 2),
                                         _tension, lt);
    }

    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0 || diff.y != 0) _accumulatedDiff = _accumulatedDiff + diff;
    newPosition = newPosition + _accumulatedDiff;
    updatePosition(newPosition);
}

void CardinalSplineTo::updatePosition(const Vec2& newPosition) {
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineBy();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, points, tension));
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return CardinalSplineBy::create(_duration, _points->clone(), _tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    return CardinalSplineBy::create(_duration, reversedOffsets(_points), _tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    _startPosition = target ? target->getPosition() : Vec2::ZERO;
}

void CardinalSplineBy::updatePosition(const Vec2& newPosition) {
    const Vec2 p = newPosition + _startPosition;
    _target->setPosition(p);
    _previousPosition = p;
}

PointArray* CardinalSplineBy::reversedOffsets(const PointArray* points) {
    PointArray* copy = points->clone();
    const ptrdiff_t count = copy->count();
    // An empty array has no last point; the create it goes to refuses it.
    if (count == 0) return copy;

    // Offsets into steps between neighbours.
    Vec2 prev = copy->getControlPointAtIndex(0);
    for (ptrdiff_t i = 1; i < count; ++i) {
        const Vec2 current = copy->getControlPointAtIndex(i);
        copy->replaceControlPoint(current - prev, i);
        prev = current;
    }

    // The steps backwards, the first of them moved to the front and negated...
    PointArray* reversed = copy->reverse();
    const Vec2 last = reversed->getControlPointAtIndex(reversed->count() - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    reversed->insertControlPoint(-last, 0);

    // ...and walked back into offsets.
    prev = -last;
    for (ptrdiff_t i = 1; i < reversed->count(); ++i) {
        const Vec2 absolute = -reversed->getControlPointAtIndex(i) + prev;
        reversed->replaceControlPoint(absolute, i);
        prev = absolute;
    }
    return reversed;
}

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    auto* action = new CatmullRomTo();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, points));
}

bool CatmullRomTo::initWithDuration(float duration, PointArray* points) {
    return CardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

CatmullRomTo* CatmullRomTo::clone() const { return CatmullRomTo::create(_duration, _points->clone()); }

CatmullRomTo* CatmullRomTo::reverse() const { return CatmullRomTo::create(_duration, _points->reverse()); }

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    auto* action = new CatmullRomBy();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, points));
}

bool CatmullRomBy::initWithDuration(float duration, PointArray* points) {
    return CardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::clone() const { return CatmullRomBy::create(_duration, _points->clone()); }

CatmullRomBy* CatmullRomBy::reverse() const { return CatmullRomBy::create(_duration, reversedOffsets(_points)); }

}  // namespace tern
