/*
 * Builds oriented boxes from an axis-aligned box, from explicit axes and through a matrix, then
 * probes them with points and with other boxes. Probes sit just inside or just outside a face, so
 * a wrong axis or half-length flips an answer.
 */
#include "tern/math/OBB.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tern/math/AABB.h"
#include "tern/math/Mat4.h"

using namespace tern;

namespace {
// A box of half-lengths 1 x 2 x 1 at the centre, turned by the angle about z.
OBB turned(const Vec3& center, float radians) {
    OBB box;
    const Vec3 x(std::cos(radians), std::sin(radians), 0);
    const Vec3 y(-std::sin(radians), std::cos(radians), 0);
    box.set(center, x, y, Vec3(0, 0, 1), Vec3(1, 2, 1));
    return box;
}
}  // namespace

TEST(OBB, FromAnAxisAlignedBox) {
    const OBB box(AABB(Vec3(0, 0, 0), Vec3(4, 2, 6)));
    EXPECT_EQ(box._center, Vec3(2, 1, 3));
    EXPECT_EQ(box._extents, Vec3(2, 1, 3));
    // The half-axis is the unit axis times its half-length: (0, 0, 1) times 3.
    EXPECT_EQ(box._extentZ, Vec3(0, 0, 3));
    Vec3 corners[8];
    box.getCorners(corners);
    EXPECT_EQ(corners[6], Vec3(0, 0, 0));
    EXPECT_EQ(corners[3], Vec3(4, 2, 6));
    EXPECT_TRUE(box.containPoint(Vec3(4, 2, 6)));
    EXPECT_FALSE(box.containPoint(Vec3(4.1f, 2, 6)));
}

TEST(OBB, TurnedBoxesIntersectOnlyWhereTheyOverlap) {
    const OBB upright = turned(Vec3(0, 0, 0), 0);
    const float quarter = static_cast<float>(M_PI / 2);
    // The upright box reaches 1 along x and the quarter-turned one reaches 2, so they part at a
    // centre distance of 3.
    EXPECT_TRUE(upright.intersects(turned(Vec3(2.9f, 0, 0), quarter)));
    EXPECT_FALSE(upright.intersects(turned(Vec3(3.1f, 0, 0), quarter)));
    // Corner to corner along the diagonal: the boxes' axes alone cannot separate these.
    const float eighth = static_cast<float>(M_PI / 4);
    EXPECT_FALSE(turned(Vec3(0, 0, 0), eighth).intersects(turned(Vec3(3.2f, 3.2f, 0), -eighth)));
    EXPECT_TRUE(turned(Vec3(0, 0, 0), eighth).containPoint(Vec3(-1.4f, 1.4f, 0)));
}

TEST(OBB, TransformMovesTurnsAndScales) {
    OBB box(AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    Mat4 mat;
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &mat);
    // The scale acts before the turn: local x grows to 3 and then points along world y, which is
    // why (5, 2.9, 0) is inside.
    mat.scale(3, 1, 1);
    mat.m[12] = 5;
    box.transform(mat);
    EXPECT_NEAR(box._center.x, 5, 1e-5);
    EXPECT_NEAR(box._extents.x, 3, 1e-5);
    EXPECT_NEAR(box._extents.y, 1, 1e-5);
    EXPECT_NEAR(box._xAxis.y, 1, 1e-5);
    EXPECT_NEAR(box._xAxis.length(), 1, 1e-5);
    EXPECT_TRUE(box.containPoint(Vec3(5, 2.9f, 0)));
    EXPECT_FALSE(box.containPoint(Vec3(6.5f, 0, 0)));
}
