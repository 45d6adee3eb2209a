#pragma once
// Whether a point on the screen lands on a node's rectangle as a camera sees it: the point's ray
// through the camera meets the node's z = 0 plane inside the rectangle. Widgets hit-test touches with
// it. Main thread only.
#include <functional>

#include "tern/math/Mat4.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"

namespace tern {

class Camera;

// The screen point is in the director's coordinates (design points, origin bottom left). False for a
// null camera or a rectangle whose width or height is not positive; otherwise the meeting point, in
// the node's space, goes to `hitPoint` when one is given.
bool isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToNode, const Rect& rect,
                         Vec3* hitPoint);

// The size of the screen the point is measured on: the director's window size in points. Code without
// a view (headless tests) installs its own source; an empty function restores the director's.
using ScreenSizeSource = std::function<Size()>;
void setScreenSizeSource(ScreenSizeSource source);

}  // namespace tern
