#pragma once
// Interval actions on a node's geometry: rotation (RotateTo, RotateBy), straight moves (MoveTo,
// MoveBy), skew (SkewTo, SkewBy), hops (JumpTo, JumpBy), cubic Bezier paths (BezierTo, BezierBy) and
// scale (ScaleTo, ScaleBy).
//
// Each reads the target when it starts, so one action object can run again, also on another node.
// To actions reach an absolute value and have no reverse (asking for one is a programming error);
// By actions change by an amount and reverse into the opposite amount. The position actions follow
// drift: a move that someone else applies to the node during the action stays in effect, and
// several of them on one node add up. update accepts progress outside 0..1 (eased wrappers).
// Angles in degrees, positions in the parent's space. Main thread only.
#include "tern/action/ActionInterval.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"

namespace tern {

class RotateTo : public ActionInterval {
public:
    // Both rotation skews to the angle.
    static RotateTo* create(float duration, float dstAngle);
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    // The 3D rotation.
    static RotateTo* create(float duration, const Vec3& dstAngle3D);

    [[nodiscard]] bool initWithDuration(float duration, float dstAngleX, float dstAngleY);
    [[nodiscard]] bool initWithDuration(float duration, const Vec3& dstAngle3D);
    // Reduces the start below one turn and picks the turn of at most 180 degrees either way when the
    // end is within one turn of it.
    void calculateAngles(float& startAngle, float& diffAngle, float dstAngle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _endAngle;
    Vec3 _startAngle;
    Vec3 _deltaAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    [[nodiscard]] bool initWithDuration(float duration, float deltaAngle);
    [[nodiscard]] bool initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    [[nodiscard]] bool initWithDuration(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    static MoveBy* create(float duration, const Vec3& deltaPosition);

    [[nodiscard]] bool initWithDuration(float duration, const Vec2& deltaPosition);
    [[nodiscard]] bool initWithDuration(float duration, const Vec3& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec3 _positionDelta;
    Vec3 _startPosition;     // shifted by moves others make
    Vec3 _previousPosition;  // the position set last
};

// A 2D position also brings z to 0.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    [[nodiscard]] bool initWithDuration(float duration, const Vec2& position);
    [[nodiscard]] bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec3 _endPosition;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);
    [[nodiscard]] bool initWithDuration(float t, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _skewX = 0.0f;  // the deltas of a SkewBy
    float _skewY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    [[nodiscard]] bool initWithDuration(float t, float sx, float sy);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class JumpBy : public ActionInterval {
public:
    // A negative number of jumps is a programming error.
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    [[nodiscard]] bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    // Each hop is a parabola of the given height over the straight line from start to end.
    void update(float time) override;

protected:
    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    [[nodiscard]] bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

// A cubic Bezier curve from the start: relative to it for BezierBy, absolute for BezierTo.
struct _tnBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// One coordinate of the cubic Bezier with points a, b, c, d at t.
float bezierat(float a, float b, float c, float d, float t);

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const _tnBezierConfig& c);
    [[nodiscard]] bool initWithDuration(float t, const _tnBezierConfig& c);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    _tnBezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const _tnBezierConfig& c);
    [[nodiscard]] bool initWithDuration(float t, const _tnBezierConfig& c);

    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    _tnBezierConfig _toConfig;
};

class ScaleTo : public ActionInterval {
public:
    // All three factors.
    static ScaleTo* create(float duration, float s);
    // Z goes to 1.
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    [[nodiscard]] bool initWithDuration(float duration, float s);
    [[nodiscard]] bool initWithDuration(float duration, float sx, float sy);
    [[nodiscard]] bool initWithDuration(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;  // the factors of a ScaleBy
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

// Multiplies the scale at start by the factors. The reverse divides by them; a factor of 0 has no
// reverse, so that axis of the reverse keeps its scale (logged).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace tern
