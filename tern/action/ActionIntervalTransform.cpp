/*
 * Animates a node's rotation, position, skew and scale over time. Each create passes its arguments
 * to initWithDuration, which stores them; startWithTarget then reads the node's current state and
 * works out start values and deltas, and update writes start plus the share of the delta for the
 * given progress. Starting therefore has to come before updating, and a restart measures the node
 * afresh. MoveTo, JumpTo and BezierTo turn an absolute destination into an offset and reuse the
 * update of their relative counterpart, while SkewBy and ScaleBy build on the absolute class and
 * replace its deltas. Clones and reverses are made from stored parameters, not from running state.
 */
#include "tern/action/ActionIntervalTransform.h"

#include <cmath>
#include <new>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

namespace {

// A turn or skew change of more than half a turn goes the other way round instead.
float shortWay(float delta) {
    // One turn is added or taken at most, so the result lies within -180 to 180 for inputs from
    // -540 to 540. A change of 270 becomes -90; exactly 180 or -180 is left alone and keeps its
    // direction.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

}  // namespace

// RotateTo

RotateTo* RotateTo::create(float duration, float dstAngle) {
    // One angle is used for both skew axes, which turns the node without shearing it.
    return createWith<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, dstAngle, dstAngle); });
}

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY) {
    return createWith<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, dstAngleX, dstAngleY); });
}

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D) {
    return createWith<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, dstAngle3D); });
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // z stays 0 here because the 2D branch of update never writes it.
    _endAngle = Vec3(dstAngleX, dstAngleY, 0.0f);
    _is3D = false;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& dstAngle3D) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // Three angles select the 3D branch in startWithTarget and update, which uses the node's 3D
    // rotation instead of its two rotation skews.
    _endAngle = dstAngle3D;
    _is3D = true;
    return true;
}

RotateTo* RotateTo::clone() const {
    // The flag picks the overload, so a 2D action is copied as 2D. The destination is copied, not
    // the delta, which depends on the node the action was started on.
    return _is3D ? RotateTo::create(_duration, _endAngle) : RotateTo::create(_duration, _endAngle.x, _endAngle.y);
}

RotateTo* RotateTo::reverse() const {
    // Only the destination is stored up front; the angle to return to is not known until a node is
    // started. If execution continues past the assertion, the caller gets null.
    TN_ASSERT(false, "RotateTo doesn't support the 'reverse' method");
    return nullptr;
}

void RotateTo::calculateAngles(float& startAngle, float& diffAngle, float dstAngle) {
    // std::fmod keeps the sign of its first argument, so the start ends up strictly between -360
    // and 360 and still shows the same orientation: 730 becomes 10 and -370 becomes -10. Without
    // this, a node that has already turned several times would unwind those turns.
    startAngle = startAngle > 0 ? std::fmod(startAngle, 360.0f) : std::fmod(startAngle, -360.0f);
    // From 350 to 10 the raw difference is -340, which becomes 20: the node turns on through 360
    // and finishes at 370, the same orientation as 10.
    diffAngle = shortWay(dstAngle - startAngle);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    if (_is3D) {
        _startAngle = target->getRotation3D();
    } else {
        _startAngle.x = target->getRotationSkewX();
        _startAngle.y = target->getRotationSkewY();
    }
    // Both the start and the delta are written through references, so _startAngle is replaced by
    // its reduced value. The z result matters to the 3D branch alone.
    calculateAngles(_startAngle.x, _deltaAngle.x, _endAngle.x);
    calculateAngles(_startAngle.y, _deltaAngle.y, _endAngle.y);
    calculateAngles(_startAngle.z, _deltaAngle.z, _endAngle.z);
}

void RotateTo::update(float time) {
    if (_target == nullptr) return;
    if (_is3D) {
        _target->setRotation3D(Vec3(_startAngle.x + _deltaAngle.x * time, _startAngle.y + _deltaAngle.y * time,
                                    _startAngle.z + _deltaAngle.z * time));
    } else {
        _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * time);
    }
}

// RotateBy

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createWith<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, deltaAngle); });
}

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y) {
    return createWith<RotateBy>(
        [&](RotateBy* a) { return a->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y); });
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    return createWith<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, deltaAngle3D); });
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    // Equal changes on both axes give a plain rotation.
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaAngle = Vec3(deltaAngleZ_X, deltaAngleZ_Y, 0.0f);
    _is3D = false;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The change is kept as given, with no short way: 720 means two full turns, unlike in
    // RotateTo.
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const {
    // _deltaAngle is the caller's own parameter and startWithTarget leaves it alone, so it can be
    // copied even while the action runs.
    return _is3D ? RotateBy::create(_duration, _deltaAngle) : RotateBy::create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const {
    if (_is3D) return RotateBy::create(_duration, Vec3(-_deltaAngle.x, -_deltaAngle.y, -_deltaAngle.z));
    return RotateBy::create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    if (_is3D) {
        // The start is not reduced to one turn, since the delta does not depend on it.
        _startAngle = target->getRotation3D();
    } else {
        _startAngle.x = target->getRotationSkewX();
        _startAngle.y = target->getRotationSkewY();
    }
}

void RotateBy::update(float time) {
    if (_target == nullptr) return;
    if (_is3D) {
        _target->setRotation3D(Vec3(_startAngle.x + _deltaAngle.x * time, _startAngle.y + _deltaAngle.y * time,
                                    _startAngle.z + _deltaAngle.z * time));
    } else {
        _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * time);
    }
}

// MoveBy, MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    return createWith<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, deltaPosition); });
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition) {
    return createWith<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, deltaPosition); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    // A zero z offset leaves the node's depth as it is.
    return initWithDuration(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _positionDelta); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so the first update sees no outside movement unless something
    // moves the node in between.
    if (target) _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (_target == nullptr) return;
    const Vec3 current = _target->getPosition3D();
    // Whatever moved the node since the last update shifts the start too, so several moves can run
    // on one node and add up. With a start of 0 and a delta of 100, half way gives 50; if
    // something else then pushes the node to 60, the start becomes 10 and progress 0.6 gives 70.
    _startPosition = _startPosition + (current - _previousPosition);
    const Vec3 newPos = _startPosition + _positionDelta * t;
    _target->setPosition3D(newPos);
    // Must hold exactly what was just written; otherwise this action's own step would count as
    // outside movement next time.
    _previousPosition = newPos;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWith<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    return createWith<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    // The destination has z 0, so a node at another depth also travels in z.
    return initWithDuration(duration, Vec3(position.x, position.y, 0.0f));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // Kept apart from _positionDelta, which each start overwrites, so that clone and later starts
    // still have the absolute destination.
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

MoveTo* MoveTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in MoveTo");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Gives MoveBy::update an offset to work with. A destination of 100 from a node at 30 gives
    // 70. Movement added by others during the run shifts the end point as well, because update
    // applies the offset to a shifting start.
    if (target) _positionDelta = _endPosition - target->getPosition3D();
}

// SkewTo, SkewBy

SkewTo* SkewTo::create(float t, float sx, float sy) {
    return createWith<SkewTo>([&](SkewTo* a) { return a->initWithDuration(t, sx, sy); });
}

bool SkewTo::initWithDuration(float t, float sx, float sy) {
    if (!ActionInterval::initWithDuration(t)) return false;
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const { return SkewTo::create(_duration, _endSkewX, _endSkewY); }

SkewTo* SkewTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in SkewTo");
    return nullptr;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _startSkewX = target->getSkewX();
    _startSkewX = _startSkewX > 0 ? std::fmod(_startSkewX, 180.0f) : std::fmod(_startSkewX, -180.0f);
    // The delta is taken from the reduced start, the same value update adds it to, so the two must
    // stay in step. On the x axis a start of 200 is reduced to 20, and an end of 50 then gives a
    // delta of 30.
    _deltaX = shortWay(_endSkewX - _startSkewX);

    _startSkewY = target->getSkewY();
    _startSkewY = _startSkewY > 0 ? std::fmod(_startSkewY, 360.0f) : std::fmod(_startSkewY, -360.0f);
    _deltaY = shortWay(_endSkewY - _startSkewY);
}

void SkewTo::update(float t) {
    if (_target == nullptr) return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float t, float deltaSkewX, float deltaSkewY) {
    return createWith<SkewBy>([&](SkewBy* a) { return a->initWithDuration(t, deltaSkewX, deltaSkewY); });
}

bool SkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY) {
    if (!SkewTo::initWithDuration(t, deltaSkewX, deltaSkewY)) return false;
    // The base init puts the same numbers in the end fields, but startWithTarget overwrites those
    // with absolute values. These copies stay unchanged for clone, reverse and later starts.
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const { return SkewBy::create(_duration, _skewX, _skewY); }

SkewBy* SkewBy::reverse() const { return SkewBy::create(_duration, -_skewX, -_skewY); }

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // Replaces the base's deltas, which treat the end fields as absolute and take the short way.
    // From 30 with a change of 200 the base would compute 170; here the full 200 is applied. This
    // has to follow the base call, which also supplies the start values used below.
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// JumpBy, JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    return createWith<JumpBy>([&](JumpBy* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // Zero is allowed: the arc then vanishes and the node moves in a straight line.
    TN_ASSERT(jumps >= 0, "Number of jumps must be >= 0");
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

// Only the offset is negated; the height keeps its sign, so the way back arcs to the same side.
JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (_target == nullptr) return;
    // Position within the current jump, from 0 up to 1. With 2 jumps, progress 0.25 gives 0.5, the
    // middle of the first jump. At progress 1 the product is a whole number, so the fraction is 0
    // and the node lands exactly on the offset.
    const float frac = std::fmod(t * float(_jumps), 1.0f);
    // A parabola that is 0 at both ends of a jump; the factor 4 makes its peak equal to _height,
    // as 4 * 0.5 * 0.5 is 1. The straight-line rise is added afterwards.
    float y = _height * 4 * frac * (1 - frac);
    y += _delta.y * t;
    const float x = _delta.x * t;

    const Vec2 current = _target->getPosition();
    // Takes in movement from elsewhere, as in MoveBy::update, so a jump can be combined with other
    // moves.
    _startPosition = (current - _previousPosition) + _startPosition;
    const Vec2 newPos = _startPosition + Vec2(x, y);
    _target->setPosition(newPos);
    _previousPosition = newPos;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createWith<JumpTo>([&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    TN_ASSERT(jumps >= 0, "Number of jumps must be >= 0");
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The offset is left unset until startWithTarget, when the node's position is known.
    _endPosition = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _endPosition, _height, _jumps); }

JumpTo* JumpTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in JumpTo");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Relies on the base call having just set _startPosition.
    if (target) _delta = _endPosition - _startPosition;
}

// Bezier

float bezierat(float a, float b, float c, float d, float t) {
    // Cubic Bezier for one coordinate, with a and d as end points and b and c as control points.
    // The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so 0, 0, 100, 100 gives
    // 50.
    return (std::pow(1 - t, 3.0f) * a + 3 * t * (std::pow(1 - t, 2.0f)) * b + 3 * std::pow(t, 2.0f) * (1 - t) * c +
            std::pow(t, 3.0f) * d);
}

BezierBy* BezierBy::create(float t, const _tnBezierConfig& c) {
    return createWith<BezierBy>([&](BezierBy* a) { return a->initWithDuration(t, c); });
}

bool BezierBy::initWithDuration(float t, const _tnBezierConfig& c) {
    if (!ActionInterval::initWithDuration(t)) return false;
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    _tnBezierConfig r;
    r.endPosition = -_config.endPosition;
    // The same curve walked from its other end: the control points swap places and are measured
    // from the old end point. With control points (0, 50) and (100, 50) and end (100, 0), the
    // reverse has (0, 50) and (-100, 50) and end (-100, 0).
    r.controlPoint1 = _config.controlPoint2 + (-_config.endPosition);
    r.controlPoint2 = _config.controlPoint1 + (-_config.endPosition);
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float time) {
    if (_target == nullptr) return;
    // The first point is 0 because the configuration is relative to the start; _startPosition is
    // added below.
    const float x = bezierat(0.0f, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, time);
    const float y = bezierat(0.0f, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, time);

    const Vec2 current = _target->getPosition();
    _startPosition = _startPosition + (current - _previousPosition);
    const Vec2 newPos = _startPosition + Vec2(x, y);
    _target->setPosition(newPos);
    _previousPosition = newPos;
}

BezierTo* BezierTo::create(float t, const _tnBezierConfig& c) {
    return createWith<BezierTo>([&](BezierTo* a) { return a->initWithDuration(t, c); });
}

bool BezierTo::initWithDuration(float t, const _tnBezierConfig& c) {
    if (!ActionInterval::initWithDuration(t)) return false;
    // Holds the absolute points. _config, which BezierBy::update reads, is derived from them at
    // each start, so clone has to use this one.
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

BezierTo* BezierTo::reverse() const {
    TN_ASSERT(false, "TNBezierTo doesn't support the 'reverse' method");
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (target == nullptr) return;
    // The control points are absolute too, so they are shifted along with the end point; shifting
    // the end alone would distort the curve.
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float s) {
    return createWith<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, s); });
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return createWith<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, sx, sy); });
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) {
    return createWith<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, sx, sy, sz); });
}

// A single factor covers z as well, whereas the two-factor form below sets z to 1.
bool ScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s, s); }

bool ScaleTo::initWithDuration(float duration, float sx, float sy) { return initWithDuration(duration, sx, sy, 1.0f); }

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

// The three-factor form carries z over whichever create was used.
ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleTo* ScaleTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in ScaleTo");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // Measured from the node's scale now, so a later start from another scale still ends at the
    // same value.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time) {
    if (_target == nullptr) return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float s) {
    // The inherited init stores the factors in the end scale fields; in this class they are
    // multipliers, not final scales. With two factors z gets 1, which leaves the node's depth
    // scale unchanged.
    return createWith<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, s); });
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return createWith<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, sx, sy); });
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) {
    return createWith<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, sx, sy, sz); });
}

// startWithTarget changes the deltas but not these factors, so no separate copy is needed, unlike
// in SkewBy.
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleBy* ScaleBy::reverse() const {
    // 1/0 would make an infinite factor and, from a scale of 0, a NaN scale.
    auto inverse = [](float factor) {
        if (factor != 0.0f) return 1.0f / factor;
        log("ScaleBy::reverse: a factor of 0 has no reverse; that axis keeps its scale");
        return 1.0f;
    };
    // Scaling by 2 is undone by 0.5: factors are inverted, not negated as offsets are.
    return ScaleBy::create(_duration, inverse(_endScaleX), inverse(_endScaleY), inverse(_endScaleZ));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    if (target == nullptr) return;
    // Overrides the base's deltas, which would treat the factor as the final scale. A start of 2
    // with factor 1.5 gives a delta of 1 and ends at 3; starting again from there ends at 4.5. A
    // start of 0 stays 0 for finite factors.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

}  // namespace tern
