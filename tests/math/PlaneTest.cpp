/*
 * Constructs planes from a normal and distance, from three points and from a normal and point, and
 * checks that they end up with a unit normal and a matching distance. Signed distance is the dot
 * product with the normal minus the plane's distance, and the side follows its sign.
 */
#include "tern/math/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tern;

namespace {

void expectPlane(const Plane& plane, const Vec3& normal, float distance, const char* what) {
    EXPECT_FLOAT_EQ(plane.getNormal().x, normal.x) << what;
    EXPECT_FLOAT_EQ(plane.getNormal().y, normal.y) << what;
    EXPECT_FLOAT_EQ(plane.getNormal().z, normal.z) << what;
    EXPECT_FLOAT_EQ(plane.getDist(), distance) << what;
}

}  // namespace

TEST(Plane, EveryInitialiserLeavesAUnitNormal) {
    const float r = 1 / std::sqrt(2.0f);
    struct Case {
        const char* name;
        Plane plane;
        Vec3 normal;
        float distance;
    };
    // Rescaling divides the distance as well: normal (0, 0, 2) with distance 4 becomes (0, 0, 1)
    // with 2.
    const Case cases[] = {
        {"default", Plane(), Vec3(0, 0, 1), 0},
        {"normal and distance, rescaled", Plane(Vec3(0, 0, 2), 4), Vec3(0, 0, 1), 2},
        {"counter-clockwise points face +z", Plane(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)), Vec3(0, 0, 1), 0},
        {"clockwise points face -z", Plane(Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)), Vec3(0, 0, -1), 0},
        {"points off the origin", Plane(Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(1, 1, 3)), Vec3(0, 0, 1), 3},
        {"normal and point", Plane(Vec3(1, 1, 0), Vec3(2, 0, 5)), Vec3(r, r, 0), 2 * r},
    };
    for (const Case& c : cases) expectPlane(c.plane, c.normal, c.distance, c.name);
}

TEST(Plane, SignedDistanceAndSide) {
    const Plane ground;
    EXPECT_EQ(ground.getSide(Vec3(0, 0, 1)), PlaneSide::IN_FRONT);
    EXPECT_EQ(ground.getSide(Vec3(0, 0, -1)), PlaneSide::BEHIND);
    EXPECT_EQ(ground.getSide(Vec3(5, 7, 0)), PlaneSide::ON_PLANE);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN distance is neither above nor below zero, so it lands in the remaining case, ON_PLANE.
    EXPECT_EQ(ground.getSide(Vec3(0, 0, nan)), PlaneSide::ON_PLANE);

    const Plane raised(Vec3(0, 0, 1), 2.0f);
    EXPECT_FLOAT_EQ(raised.dist2Plane(Vec3(0, 0, 5)), 3);
    EXPECT_FLOAT_EQ(raised.dist2Plane(Vec3(9, -4, 0)), -2);
}
