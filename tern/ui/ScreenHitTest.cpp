#include "tern/ui/ScreenHitTest.h"

#include <utility>

#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"

namespace tern {

namespace {

ScreenSizeSource& screenSizeSource() {
    static ScreenSizeSource source;
    return source;
}

Size screenSize() {
    if (screenSizeSource()) return screenSizeSource()();
    return Director::getInstance()->getWinSize();
}

}  // namespace

void setScreenSizeSource(ScreenSizeSource source) { screenSizeSource() = std::move(source); }

bool isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToNode, const Rect& rect,
                         Vec3* hitPoint) {
    if (camera == nullptr || rect.size.width <= 0 || rect.size.height <= 0) return false;
    const Size size = screenSize();
    if (size.width <= 0 || size.height <= 0) return false;

    // The ray from the near to the far end of the view volume, taken into the node's space.
    Vec3 nearPoint(point.x, point.y, -1.0f);
    Vec3 farPoint(point.x, point.y, 1.0f);
    camera->unprojectGL(size, &nearPoint, &nearPoint);
    camera->unprojectGL(size, &farPoint, &farPoint);
    worldToNode.transformPoint(&nearPoint);
    worldToNode.transformPoint(&farPoint);

    const Vec3 direction = farPoint - nearPoint;
    // A ray parallel to the node's plane never meets it.
    if (direction.z == 0.0f) return false;
    const float t = -nearPoint.z / direction.z;
    const Vec3 meeting = nearPoint + direction * t;
    if (hitPoint) *hitPoint = meeting;
    return rect.containsPoint(Vec2(meeting.x, meeting.y));
}

}  // namespace tern
