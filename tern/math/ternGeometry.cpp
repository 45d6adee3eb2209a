/*
 * Computes scaled sizes, containment, overlap and bounding boxes for Size and Rect. The point,
 * rectangle and merge functions read edges through the getMin and getMax getters, so a negative
 * extent reaches them with its maximum below its minimum. unionWithRect passes both rectangles
 * through orderedEdges first.
 */
#include "tern/math/ternGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "tern/base/Macros.h"

namespace tern {

Size Size::operator/(float a) const {
    TN_ASSERT(a != 0, "TNSize division by 0.");
    return Size(width / a, height / a);
}

bool Size::equals(const Size& s) const {
    return std::fabs(width - s.width) < FLT_EPSILON && std::fabs(height - s.height) < FLT_EPSILON;
}

bool Rect::containsPoint(const Vec2& v) const {
    return v.x >= getMinX() && v.x <= getMaxX() && v.y >= getMinY() && v.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
}

bool Rect::intersectsCircle(const Vec2& centre, float radius) const {
    const float hw = size.width / 2.0f;
    const float hh = size.height / 2.0f;
    const float dx = std::fabs(centre.x - (origin.x + hw));
    const float dy = std::fabs(centre.y - (origin.y + hh));
    if (dx > radius + hw || dy > radius + hh) return false;

    const float cx = std::fabs(centre.x - origin.x - hw);
    const float cy = std::fabs(centre.y - origin.y - hh);
    // The bounds test has passed, so a centre within the horizontal or vertical span is near
    // enough to a side, or inside. Otherwise the corner decides: a 4 by 2 rectangle at (0, 0) and
    // a circle of radius 1 at (5, 3) pass the bounds test, but the squared corner distance is 2
    // against 1, so they miss.
    if (cx <= hw) return true;
    if (cy <= hh) return true;

    // The centre lies beyond a corner: compare its distance to that corner with the radius.
    const float q = powf(cx - hw, 2.0f) + powf(cy - hh, 2.0f);
    return powf(radius, 2.0f) >= q;
}

void Rect::merge(const Rect& r) {
    const float left = std::min(getMinX(), r.getMinX());
    const float bottom = std::min(getMinY(), r.getMinY());
    const float right = std::max(getMaxX(), r.getMaxX());
    const float top = std::max(getMaxY(), r.getMaxY());
    // All four edges are read before setRect overwrites the fields they come from.
    setRect(left, bottom, right - left, top - bottom);
}

namespace {
struct Edges {
    float left, right, bottom, top;
};

Edges orderedEdges(const Rect& r) {
    Edges e{r.origin.x, r.origin.x + r.size.width, r.origin.y, r.origin.y + r.size.height};
    // A width of -3 from x = 5 gives left 5 and right 2, swapped to 2 and 5.
    if (e.left > e.right) std::swap(e.left, e.right);
    if (e.bottom > e.top) std::swap(e.bottom, e.top);
    return e;
}
}  // namespace

Rect Rect::unionWithRect(const Rect& r) const {
    const Edges a = orderedEdges(*this);
    const Edges b = orderedEdges(r);
    const float left = std::min(a.left, b.left);
    const float right = std::max(a.right, b.right);
    const float bottom = std::min(a.bottom, b.bottom);
    const float top = std::max(a.top, b.top);
    return Rect(left, bottom, right - left, top - bottom);
}

}  // namespace tern
