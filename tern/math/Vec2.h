#pragma once
// The engine's two-dimensional point and vector in single precision, with the scalar clamp and the
// free helpers of the line tests. Plain value type: no heap, no shared state, safe on any thread.
// x grows rightwards, y upwards; angles are radians, positive from +x towards +y.

namespace tern {

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    // Anchors are fractions of a node's content size: 0 is the left or bottom edge, 1 the right or top.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    void set(const Vec2& v) {
        x = v.x;
        y = v.y;
    }
    // Reads x and y from a two-float array; the array must be given.
    void set(const float* array);
    void setZero() { x = y = 0.0f; }

    // In place.
    void add(const Vec2& v) {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v) {
        x -= v.x;
        y -= v.y;
    }
    void scale(float s) {
        x *= s;
        y *= s;
    }
    void negate() {
        x = -x;
        y = -y;
    }
    // Scales to unit length; vectors shorter than 2.0e-37 are left as they are.
    void normalize();
    // Limits each component to [min, max]; min must not exceed max in either component.
    void clamp(const Vec2& min, const Vec2& max);
    // Turns this point about the given point by angle (sine and cosine in double precision).
    void rotate(const Vec2& point, float angle);

    Vec2& operator+=(const Vec2& v) {
        add(v);
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        subtract(v);
        return *this;
    }
    Vec2& operator*=(float s) {
        scale(s);
        return *this;
    }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    // Divides each component; a zero divisor gives IEEE infinities or NaN.
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2 operator-() const { return Vec2(-x, -y); }

    Vec2 getNormalized() const;
    // The complex product: turns by v's angle and scales by v's length.
    Vec2 rotate(const Vec2& v) const { return Vec2(x * v.x - y * v.y, x * v.y + y * v.x); }
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    // (cos angle, sin angle) in single precision.
    static Vec2 forAngle(float angle);

    // Write the result through dst, which must be given (and may be an operand).
    static void add(const Vec2& p, const Vec2& q, Vec2* dst);
    static void subtract(const Vec2& p, const Vec2& q, Vec2* dst);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);

    float length() const;
    float getLength() const { return length(); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const;
    float getDistance(const Vec2& v) const { return distance(v); }
    float distanceSquared(const Vec2& v) const;
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& p, const Vec2& q) { return p.dot(q); }
    // The z component of the three-dimensional cross product.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    // Direction of this vector, in [-pi, pi].
    float getAngle() const;
    // Signed angle from this vector to v: positive when v lies counter-clockwise.
    float getAngle(const Vec2& v) const;
    // Unsigned angle between p and q, in [0, pi]; two zero vectors give pi/2.
    static float angle(const Vec2& p, const Vec2& q);

    // Exact comparison of both components.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Both components differ by strictly less than FLT_EPSILON.
    bool equals(const Vec2& v) const;
    // v lies within variance of this vector in each component, bounds included.
    bool fuzzyEquals(const Vec2& v, float variance) const;
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    // Line tests: the first line runs from p1 to p2, the second from p3 to p4. A line of zero
    // length makes every test false without writing any output.
    // True when the lines cross in one point; s and t receive its parameters on p1->p2 and p3->p4.
    static bool isLineIntersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, float* s = nullptr,
                                float* t = nullptr);
    // Parallel and distinct.
    static bool isLineParallel(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
    // The two lines coincide.
    static bool isLineOverlap(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
    // The segments cross (ends included).
    static bool isSegmentIntersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
    // The segments lie on one line and share a stretch, whose ends go to start and end when given.
    static bool isSegmentOverlap(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, Vec2* start = nullptr,
                                 Vec2* end = nullptr);
    // The crossing point of the two lines, or ZERO when they do not cross.
    static Vec2 getIntersectPoint(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
};

static_assert(sizeof(Vec2) == 2 * sizeof(float), "vertex records hand Vec2 to GL as two floats");

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

// Constant-initialised, so they are usable from other static initialisers.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

// (p4.y - p3.y)(p2.x - p1.x) - (p4.x - p3.x)(p2.y - p1.y): the cross product of p3->p4 with p1->p2.
float crossProduct2Vector(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
// Whether the intervals spanned by a1, a2 and by b1, b2 (either order) share a point; start and end,
// when given, receive the shared interval. Nothing is written when they do not overlap.
bool isOneDimensionSegmentOverlap(float a1, float a2, float b1, float b2, float* start = nullptr, float* end = nullptr);
// value limited to [min, max]; the bounds are swapped first when min > max. A NaN value gives max.
float clampf(float value, float min, float max);

}  // namespace tern
