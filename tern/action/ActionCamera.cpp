/*
 * Turns an eye, a center and an up vector into a look-at matrix and stores it as the target node's
 * additional transform. OrbitCamera drives this over time: its start settles the radius and
 * angles, then each update converts them to an eye position and calls setEye, which rebuilds the
 * matrix. The base start has to run before the matrix can be written, since it supplies the
 * target.
 */
#include "tern/action/ActionCamera.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "tern/action/ActionIntervalComposite.h"
#include "tern/math/Mat4.h"
#include "tern/scene/Node.h"

namespace tern {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.1415927f;

const Vec3 kDefaultCenter(0, 0, 0);
// A look-at view moves its eye to the origin, so a distant eye would shift the node. At
// FLT_EPSILON the shift is negligible and practically only the rotation shows, while the eye still
// differs from the center and so gives a direction.
const Vec3 kDefaultEye(0, 0, FLT_EPSILON);
const Vec3 kDefaultUp(0, 1, 0);

// Rounding can carry a ratio of a coordinate to a length just past 1; acos and asin would give NaN.
float unitClamped(float ratio) { return std::fmax(-1.0f, std::fmin(ratio, 1.0f)); }

}  // namespace

ActionCamera::ActionCamera() : _center(kDefaultCenter), _eye(kDefaultEye), _up(kDefaultUp) {}

ActionCamera::~ActionCamera() = default;

ActionCamera* ActionCamera::clone() const {
    auto* copy = new ActionCamera();
    if (copy) copy->autorelease();
    return copy;
}

ActionInterval* ActionCamera::reverse() const {
    // ReverseTime only reads the action here: it wraps a clone of it.
    return ReverseTime::create(const_cast<ActionCamera*>(this));
}

void ActionCamera::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ActionCamera::setEye(const Vec3& eye) {
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z) { setEye(Vec3(x, y, z)); }

void ActionCamera::setCenter(const Vec3& center) {
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    _up = up;
    updateTransform();
}

void ActionCamera::restore() {
    _center = kDefaultCenter;
    _eye = kDefaultEye;
    _up = kDefaultUp;
}

// The rightmost factor applies first: the anchor moves to the origin, the view turns around it,
// and the anchor moves back. With an anchor of (50, 30), that point goes to (0, 0) and returns to
// (50, 30), apart from the tiny eye offset. An anchor of (0, 0) needs neither translation.
void ActionCamera::updateTransform() {
    if (!_target) return;  // a setter before the start: the values wait for it
    Mat4 lookAt;
    Mat4::createLookAt(_eye.x, _eye.y, _eye.z, _center.x, _center.y, _center.z, _up.x, _up.y, _up.z, &lookAt);

    // The view pivots about the anchor point rather than the node's origin.
    const Vec2& anchor = _target->getAnchorPointInPoints();
    const bool pivot = anchor.x != 0 || anchor.y != 0;
    Mat4 m = Mat4::IDENTITY;
    Mat4 translation;
    if (pivot) {
        Mat4::createTranslation(anchor.x, anchor.y, 0, &translation);
        m = m * translation;
    }
    m = m * lookAt;
    if (pivot) {
        Mat4::createTranslation(-anchor.x, -anchor.y, 0, &translation);
        m = m * translation;
    }
    _target->setAdditionalTransform(&m);
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* camera = new OrbitCamera();
    if (camera && camera->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    // Only the changes are converted here. The start angles may still be NaN, so their radians
    // wait for startWithTarget.
    _radDeltaZ = kDegreesToRadians * deltaAngleZ;
    _radDeltaX = kDegreesToRadians * deltaAngleX;
    return true;
}

OrbitCamera* OrbitCamera::clone() const {
    return OrbitCamera::create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);

    // With the default eye and center this gives radius 1, zenith 0 and azimuth 0. Values filled
    // in here replace the NaN for good, so a later start of the same action keeps them instead of
    // reading the eye again.
    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(_radius)) _radius = r;
    if (std::isnan(_angleZ)) _angleZ = kRadiansToDegrees * zenith;
    if (std::isnan(_angleX)) _angleX = kRadiansToDegrees * azimuth;

    // Has to follow the NaN replacement, or update would compute a NaN eye.
    _radZ = kDegreesToRadians * _angleZ;
    _radX = kDegreesToRadians * _angleX;
}

void OrbitCamera::update(float time) {
    float r = (_radius + _deltaRadius * time) * FLT_EPSILON;
    // A radius of 0 puts the eye on the center, where the view has no direction and the node
    // collapses; the smallest radius keeps the direction the angles give.
    if (r == 0) r = FLT_EPSILON;
    // Angles grow linearly from the start. With angleZ 0, deltaAngleZ 180 and azimuth 0, progress
    // 0.5 gives a zenith of 90 degrees, which puts the eye on the +x side of the center and shows
    // the node edge-on.
    const float za = _radZ + _radDeltaZ * time;
    const float xa = _radX + _radDeltaX * time;

    const float x = std::sin(za) * std::cos(xa) * r + _center.x;
    const float y = std::sin(za) * std::sin(xa) * r + _center.y;
    const float z = std::cos(za) * r + _center.z;
    setEye(x, y, z);
}

// Works from the stored eye and center, so setters called before the start decide what NaN
// parameters become. asin covers only -90 to 90 degrees, hence the mirroring for negative x: an
// offset in the direction (-1, 1, 0) has an asin of 45 degrees and an azimuth of 180 - 45 = 135.
void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    const float x = _eye.x - _center.x;
    const float y = _eye.y - _center.y;
    const float z = _eye.z - _center.z;

    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    // These floors prevent 0 / 0. An eye straight above the center along z gets azimuth 0; an eye
    // exactly on the center gets radius 1 and, from acos(0), a zenith of 90 degrees.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;

    *zenith = std::acos(unitClamped(z / r));
    *azimuth = x < 0 ? kPi - std::asin(unitClamped(y / s)) : std::asin(unitClamped(y / s));
    *newRadius = r / FLT_EPSILON;
}

}  // namespace tern
