#pragma once
// Sizes and axis-aligned rectangles in single precision. Plain value types: no heap, no shared
// state, safe on any thread. Negative widths and heights are kept as given; only unionWithRect
// orders the edges before use.
#include "tern/math/Vec2.h"

namespace tern {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    static const Size ZERO;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}
    Size& operator=(const Vec2& v) {
        width = v.x;
        height = v.y;
        return *this;
    }

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    // Divides both fields; a divisor of exactly 0 is a programming error (asserted).
    Size operator/(float a) const;

    // Both fields differ by strictly less than FLT_EPSILON.
    bool equals(const Size& s) const;

    operator Vec2() const { return Vec2(width, height); }
};

class Rect {
public:
    Vec2 origin;  // the bottom-left corner when width and height are positive
    Size size;

    static const Rect ZERO;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h) {
        origin.x = x;
        origin.y = y;
        size.width = w;
        size.height = h;
    }

    // Every value within FLT_EPSILON, strictly.
    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }

    // All four edges belong to the rectangle.
    bool containsPoint(const Vec2& v) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const Rect& r) const;
    bool intersectsCircle(const Vec2& centre, float radius) const;
    // In place: becomes the bounding box of both, taking each one's edges as the getters give them.
    void merge(const Rect& r);
    // The bounding box of both, each first put in edge order; this rectangle is unchanged.
    Rect unionWithRect(const Rect& r) const;
};

static_assert(sizeof(Size) == 2 * sizeof(float), "Size is two packed floats");
static_assert(sizeof(Rect) == 4 * sizeof(float), "Rect is origin x, y, width, height");

inline constexpr Size Size::ZERO{0.0f, 0.0f};
inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace tern
