#pragma once
// Four-component homogeneous vector in single precision. Aligned to 16 bytes because Mat4 reads and
// writes it as one aligned four-lane value. Value type; any thread.
#include <cstdint>

namespace tern {

class alignas(16) Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // From four floats; the array must be given.
    explicit Vec4(const float* array);
    // The vector from point p to point q (q - p).
    Vec4(const Vec4& p, const Vec4& q) { set(p, q); }
    constexpr Vec4(const Vec4& copy) = default;
    constexpr Vec4& operator=(const Vec4& copy) = default;

    // A colour 0xRRGGBBAA as (red, green, blue, alpha) in [0, 1].
    static Vec4 fromColor(uint32_t color);

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

    // Unsigned angle between p and q in [0, pi], in radians.
    static float angle(const Vec4& p, const Vec4& q);

    void add(const Vec4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
    }
    static void add(const Vec4& p, const Vec4& q, Vec4* dst);
    void subtract(const Vec4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
    }
    static void subtract(const Vec4& p, const Vec4& q, Vec4* dst);
    void scale(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
    }
    void negate() {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }

    // Each component raised to min, then lowered to max; min must not exceed max on any axis.
    void clamp(const Vec4& min, const Vec4& max);
    static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);

    float distance(const Vec4& v) const;
    float distanceSquared(const Vec4& v) const;
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    static float dot(const Vec4& p, const Vec4& q) { return p.dot(q); }
    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }

    // Scales to unit length; a vector shorter than 2e-37 is left as it is.
    void normalize();
    Vec4 getNormalized() const;

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const float* array);
    void set(const Vec4& v) { *this = v; }
    void set(const Vec4& p, const Vec4& q) {
        x = q.x - p.x;
        y = q.y - p.y;
        z = q.z - p.z;
        w = q.w - p.w;
    }

    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
    static const Vec4 UNIT_X;
    static const Vec4 UNIT_Y;
    static const Vec4 UNIT_Z;
    static const Vec4 UNIT_W;
};

static_assert(sizeof(Vec4) == 16 && alignof(Vec4) == 16, "Mat4 reads a Vec4 as one aligned four-lane value");

}  // namespace tern
