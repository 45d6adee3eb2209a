/*
 * Pins down the axis-aligned box by exact corner values, then checks containment, intersection and
 * the enclosing box after a rotation. In the first test one box goes through growth, merge and
 * reset in turn, so every expectation there depends on the calls above it.
 */
#include "tern/math/AABB.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tern/math/Mat4.h"

using namespace tern;

TEST(AABB, StartsEmptyAndGrowsToWhatIsAdded) {
    AABB box;
    EXPECT_TRUE(box.isEmpty());
    const Vec3 points[] = {Vec3(1, 5, -2), Vec3(-3, 2, 4)};
    box.updateMinMax(points, 2);
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box._min, Vec3(-3, 2, -2));
    EXPECT_EQ(box._max, Vec3(1, 5, 4));
    // A null point array is ignored even though the count says 3, and the corners stay as they
    // were.
    box.updateMinMax(nullptr, 3);
    EXPECT_EQ(box._min, Vec3(-3, 2, -2));

    AABB other(Vec3(0, 0, 0), Vec3(10, 1, 1));
    box.merge(other);
    EXPECT_EQ(box._max, Vec3(10, 5, 4));
    EXPECT_EQ(box.getCenter(), Vec3(3.5f, 2.5f, 1));
    box.reset();
    EXPECT_TRUE(box.isEmpty());
    // Merging into an empty box must take over the other's corners exactly; a leftover from before
    // the reset, such as -3, would show in _min.
    box.merge(other);
    EXPECT_EQ(box._min, other._min);
    EXPECT_EQ(box._max, other._max);
}

TEST(AABB, CornersContainmentAndIntersection) {
    const AABB box(Vec3(0, 0, 0), Vec3(2, 3, 4));
    Vec3 corners[8];
    box.getCorners(corners);
    EXPECT_EQ(corners[0], Vec3(0, 3, 4));
    EXPECT_EQ(corners[2], Vec3(2, 0, 4));
    EXPECT_EQ(corners[6], Vec3(0, 0, 0));
    for (const Vec3& corner : corners) EXPECT_TRUE(box.containPoint(corner));
    EXPECT_FALSE(box.containPoint(Vec3(2.01f, 1, 1)));

    const struct {
        const char* label;
        AABB other;
        bool hits;
    } cases[] = {
        {"overlapping", AABB(Vec3(1, 1, 1), Vec3(5, 5, 5)), true},
        {"touching a face", AABB(Vec3(2, 0, 0), Vec3(3, 1, 1)), true},
        {"beside", AABB(Vec3(2.5f, 0, 0), Vec3(3, 1, 1)), false},
        {"above only in z", AABB(Vec3(0, 0, 5), Vec3(1, 1, 6)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.intersects(c.other), c.hits) << c.label;
        // Asked both ways round, since the answer must not depend on which box is the receiver.
        EXPECT_EQ(c.other.intersects(box), c.hits) << c.label;
    }
}

TEST(AABB, TransformEnclosesTheTurnedBox) {
    AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    Mat4 turn;
    Mat4::createRotationZ(static_cast<float>(M_PI / 4), &turn);
    // Element 12 is the x translation, applied after the turn. The corner (1, 1) turns to (0,
    // 1.414), so x spans 10 - 1.414 to 10 + 1.414.
    turn.m[12] = 10;
    box.transform(turn);
    const float r = std::sqrt(2.0f);
    EXPECT_NEAR(box._min.x, 10 - r, 1e-5);
    EXPECT_NEAR(box._max.x, 10 + r, 1e-5);
    EXPECT_NEAR(box._max.y, r, 1e-5);
    EXPECT_NEAR(box._max.z, 1, 1e-5);

    AABB empty;
    empty.transform(turn);
    EXPECT_TRUE(empty.isEmpty());
}
