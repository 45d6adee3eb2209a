#pragma once
// Camera actions: show the target node as a look-at camera sees it. The view goes into the node's
// additional transform, pivoting about its anchor point, and stays there after the action ends.
// Main thread only.
#include "tern/action/ActionInterval.h"
#include "tern/math/Vec3.h"

namespace tern {

// Holds an eye, a center and an up vector; every setter writes the matching view into the target at
// once (before a start there is no target and the setters only store). Changes nothing over time:
// its update is the base one, which logs.
class ActionCamera : public ActionInterval {
public:
    // Center (0, 0, 0), eye (0, 0, FLT_EPSILON), up (0, 1, 0), duration 0. Not autoreleased.
    ActionCamera();
    ~ActionCamera() override;

    // A new autoreleased ActionCamera with the defaults: nothing is copied, not even the duration.
    ActionCamera* clone() const override;
    // A ReverseTime around this action. ReverseTime plays a copy, so the reverse never shares its
    // state with this action (which may be running in the same sequence); an OrbitCamera's copy
    // orbits alike, a bare ActionCamera's copy holds the defaults.
    ActionInterval* reverse() const override;
    // Starts only; the target's transform is left alone until a setter or update writes it.
    void startWithTarget(Node* target) override;

    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center);
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up);
    const Vec3& getUp() const { return _up; }
    // Back to the defaults, without touching the target.
    void restore();

protected:
    // Writes translation(anchor) x lookAt x translation(-anchor) into the target.
    void updateTransform();

    Vec3 _center;
    Vec3 _eye;
    Vec3 _up;
};

// Moves the eye over a sphere around the center: the radius (in units of FLT_EPSILON of eye
// distance), the zenith angle (degrees from +z) and the azimuth (degrees from +x in the x-y plane)
// change linearly with progress. Only the eye's direction matters, so the node turns in three
// dimensions about its anchor point without moving: zenith 0 shows it face-on, 90 edge-on.
class OrbitCamera : public ActionCamera {
public:
    // A start radius or angle given as NaN takes the eye's value at the start. Autoreleased.
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // With the current values, start values filled in by a start included.
    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    // The eye's radius (in units of FLT_EPSILON), zenith and azimuth (radians) about the center.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

protected:
    OrbitCamera() = default;

    float _radius = 0.0f;
    float _deltaRadius = 0.0f;
    float _angleZ = 0.0f;
    float _deltaAngleZ = 0.0f;
    float _angleX = 0.0f;
    float _deltaAngleX = 0.0f;
    float _radZ = 0.0f;
    float _radDeltaZ = 0.0f;
    float _radX = 0.0f;
    float _radDeltaX = 0.0f;
};

}  // namespace tern
