#pragma once
// A rotation in three dimensions as a quaternion (x, y, z, w), w the scalar part, single precision.
// A rotation by angle a about the unit axis n is (n sin(a/2), cos(a/2)); q and -q are the same rotation.
// Operations with a dst pointer require it and allow it to be an operand. Value type; any thread.

namespace tern {

class Mat4;
class Vec3;

class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation (0, 0, 0, 1).
    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // From four floats x, y, z, w; the array must be given.
    explicit Quaternion(const float* array);
    // The rotation part of m; the identity when m has a vanishing scale.
    explicit Quaternion(const Mat4& m);
    Quaternion(const Vec3& axis, float angle);
    constexpr Quaternion(const Quaternion& copy) = default;
    constexpr Quaternion& operator=(const Quaternion& copy) = default;

    static const Quaternion& identity();
    static const Quaternion& zero();
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

    // The rotation part of m; dst is left unwritten when an axis of m is shorter than 2e-37.
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
    // The axis is normalised first; a zero axis gives (0, 0, 0, cos(angle / 2)).
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    Quaternion getConjugated() const;
    // False, leaving the quaternion unchanged, when its squared length is below 1e-6.
    bool inverse();
    Quaternion getInversed() const;

    // this = this x q (q's rotation applies first).
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst);

    // Scales to unit length; a quaternion shorter than 1e-6 is left as it is.
    void normalize();
    Quaternion getNormalized() const;

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const float* array);
    void set(const Mat4& m);
    void set(const Vec3& axis, float angle);
    void set(const Quaternion& q) { *this = q; }
    void setIdentity() { *this = Quaternion(); }

    // Writes the unit rotation axis (zero for the identity) and returns the angle in [0, 2 pi].
    float toAxisAngle(Vec3* axis) const;

    // t in [0, 1]. (1 - t) q1 + t q2, not normalised; t = 0 and t = 1 give the operands exactly.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Fast shortest-arc spherical interpolation without trigonometry (within about 1e-5 for unit input).
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    static void slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z, float q2w, float t,
                      float* dstx, float* dsty, float* dstz, float* dstw);
    // One step of spherical spline interpolation between q1 and q2 with the control points s1 and s2.
    static void squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2, float t,
                      Quaternion* dst);
    // Exact spherical interpolation; takes the long way round when the dot product is negative.
    static void slerpForSquad(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);

    Quaternion operator*(const Quaternion& q) const;
    Quaternion& operator*=(const Quaternion& q) {
        multiply(q);
        return *this;
    }

    static const Quaternion ZERO;
};

}  // namespace tern
