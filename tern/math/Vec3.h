#pragma once
// Three-dimensional point, direction or scale in single precision: exactly three floats x, y, z,
// the layout vertex records hand to the GPU. Value type; any thread.
#include <cstdint>

namespace tern {

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // From three floats; the array must be given.
    explicit Vec3(const float* array);
    // The vector from point p to point q (q - p).
    Vec3(const Vec3& p, const Vec3& q) { set(p, q); }
    constexpr Vec3(const Vec3& copy) = default;
    constexpr Vec3& operator=(const Vec3& copy) = default;

    // A colour 0xRRGGBB as (red, green, blue) in [0, 1]; the top byte is ignored.
    static Vec3 fromColor(uint32_t color);

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

    // Unsigned angle between p and q in [0, pi], in radians; a zero vector gives pi/2.
    static float angle(const Vec3& p, const Vec3& q);

    void add(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    static void add(const Vec3& p, const Vec3& q, Vec3* dst);
    void subtract(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    static void subtract(const Vec3& p, const Vec3& q, Vec3* dst);
    void scale(float s) {
        x *= s;
        y *= s;
        z *= s;
    }
    void negate() {
        x = -x;
        y = -y;
        z = -z;
    }

    // Each component raised to min, then lowered to max; min must not exceed max on any axis.
    void clamp(const Vec3& min, const Vec3& max);
    static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);

    // this = this x v.
    void cross(const Vec3& v);
    // dst = p x q; dst may be p or q.
    static void cross(const Vec3& p, const Vec3& q, Vec3* dst);

    float distance(const Vec3& v) const;
    float distanceSquared(const Vec3& v) const;
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& p, const Vec3& q) { return p.dot(q); }
    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }

    // Scales to unit length; a vector shorter than 2e-37 is left as it is.
    void normalize();
    Vec3 getNormalized() const;

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }
    void set(const float* array);
    void set(const Vec3& v) { *this = v; }
    void set(const Vec3& p, const Vec3& q) {
        x = q.x - p.x;
        y = q.y - p.y;
        z = q.z - p.z;
    }
    void setZero() { x = y = z = 0.0f; }

    // Moves towards target by elapsed / (elapsed + response); elapsed <= 0 changes nothing.
    void smooth(const Vec3& target, float elapsedTime, float responseTime);

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3& operator+=(const Vec3& v) {
        add(v);
        return *this;
    }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3& operator-=(const Vec3& v) {
        subtract(v);
        return *this;
    }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator*=(float s) {
        scale(s);
        return *this;
    }
    // s is not tested against 0: IEEE infinities and NaN result.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    // Exact comparison (NaN never equals).
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace tern
