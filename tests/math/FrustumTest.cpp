#include "tern/math/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/AABB.h"
#include "tern/math/OBB.h"
#include "tern/scene/Camera.h"

using namespace tern;

namespace {
OBB box(const Vec3& center, float radians, const Vec3& extents) {
    OBB obb;
    obb.set(center, Vec3(std::cos(radians), std::sin(radians), 0), Vec3(-std::sin(radians), std::cos(radians), 0),
            Vec3(0, 0, 1), extents);
    return obb;
}
}  // namespace

TEST(Frustum, OrientedBoxesAreTestedByTheirInnermostCorner) {
    // The volume spans x and y 0 to 100, z -10 to 10 (eye at the origin looking down -z).
    Camera* camera = Camera::createOrthographic(100, 100, -10, 10);
    Frustum frustum;
    const OBB farLeft = box(Vec3(-50, 50, 0), 0, Vec3(5, 5, 5));
    EXPECT_FALSE(frustum.isOutOfFrustum(farLeft));  // not initialised: everything may show
    ASSERT_TRUE(frustum.initFrustum(camera->getViewProjectionMatrix()));

    const float eighth = static_cast<float>(M_PI / 4);
    const struct {
        const char* label;
        OBB obb;
        bool out;
    } cases[] = {
        {"inside", box(Vec3(50, 50, 0), eighth, Vec3(5, 5, 5)), false},
        {"left of the volume", farLeft, true},
        // Turned by 45 degrees its corner reaches 7.07 towards the edge.
        {"turned corner crosses the left edge", box(Vec3(-7, 50, 0), eighth, Vec3(5, 5, 1)), false},
        {"turned corner stops short of it", box(Vec3(-7.2f, 50, 0), eighth, Vec3(5, 5, 1)), true},
        {"corner touching the edge", box(Vec3(-5, 50, 0), 0, Vec3(5, 5, 1)), false},
        {"a point inside", box(Vec3(1, 1, 0), 0, Vec3(0, 0, 0)), false},
        {"beyond the far plane", box(Vec3(50, 50, -20), 0, Vec3(5, 5, 5)), true},
    };
    for (const auto& c : cases) EXPECT_EQ(frustum.isOutOfFrustum(c.obb), c.out) << c.label;

    frustum.setClipZ(false);
    EXPECT_FALSE(frustum.isOutOfFrustum(box(Vec3(50, 50, -20), 0, Vec3(5, 5, 5))));

    // The same answer as for the axis-aligned box it came from.
    const AABB aabb(Vec3(-20, 10, 0), Vec3(-1, 20, 0));
    EXPECT_EQ(frustum.isOutOfFrustum(OBB(aabb)), frustum.isOutOfFrustum(aabb));
    PoolManager::getInstance()->getCurrentPool()->clear();
}
