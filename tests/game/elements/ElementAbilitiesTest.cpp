// Headless: hit points, projectile UID blocks and the position change per second.
#include "game/elements/ElementAbilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exercises three element abilities through minimal subclasses that supply just the override or
// the accessor a test needs. Hit points never drop below 0 and the maximum never ends up below
// them, and projectile UIDs cycle within the block above the owner's UID. Position changes are
// measured from the last accepted position, so the order of calls on one object matters.
struct Hitable : qvHitable {
    bool hasShield() override { return false; }
};

struct Ranged : qvRangedElement {
    explicit Ranged(int rangedUid) : uid(rangedUid) {}
    int getRangedElementUID() override { return uid; }
    int uid;
};

// Exposes the point from which the next change is measured, so a test can see that a refused frame
// leaves it alone.
struct Mover : qvPositionChange {
    tern::Vec2 last() const { return _lastPosition; }
};

}  // namespace

TEST(qvHitable, HitAndSetHpKeepPointsAndMaximumConsistent) {
    struct Case {
        int hp, maxHp;
        int damage;
        int setHp, setMax;
        int wantHp, wantMax;
    };
    const std::vector<Case> cases = {
        {100, 100, 30, -1, -1, 70, 100},  // a plain hit
        {3, 100, 5, -1, -1, 0, 100},      // more damage than points: 0, not below
        {1, 1, 0, 5, 0, 5, 5},            // max 0 keeps the old one, then raised to the points
        {1, 1, 0, -4, 10, 0, 10},         // negative points store 0
        {50, 100, 0, 40, 60, 40, 60},
    };
    for (const Case& c : cases) {
        Hitable h;
        h.setHp(c.hp, c.maxHp);
        h.hit(c.damage);
        // -1 marks a row that only takes damage, which is why the row for negative points uses -4.
        if (c.setHp != -1) h.setHp(c.setHp, c.setMax);
        EXPECT_EQ(h.getHp(), c.wantHp);
        EXPECT_EQ(h.getMaxHp(), c.wantMax);
        EXPECT_EQ(h.hasHP(), c.wantHp > 0);
    }
}

TEST(qvRangedElement, HandsOutTheBlockAboveItsUIDAndWraps) {
    Ranged r(300);
    EXPECT_EQ(r.getLastAvailableElementUID(), 301);
    std::vector<int> uids;
    // The counter starts at 301 and moves on before each UID is handed out, so 301 itself comes
    // only after the wrap: calls 1 to 98 give 302 to 399, call 99 gives 301.
    for (int i = 0; i < 99; ++i) uids.push_back(r.getNextAvailableElementUID());
    EXPECT_EQ(uids.front(), 302);
    EXPECT_EQ(uids[97], 399);
    EXPECT_EQ(uids[98], 301);  // wrapped
    EXPECT_EQ(r.getNextAvailableElementUID(), 302);
}

TEST(qvRangedElement, ARebuiltElementContinuesFromItsRecordedCounter) {
    Ranged r(300);
    // The recorded value is the last UID used, so the next one is 351; after 399 the block starts
    // over.
    r.setLastAvailableElementUID(350);
    EXPECT_EQ(r.getNextAvailableElementUID(), 351);
    Ranged atEnd(300);
    atEnd.setLastAvailableElementUID(399);
    EXPECT_EQ(atEnd.getNextAvailableElementUID(), 301);
}

TEST(qvRangedElementDeathTest, AnElementWithoutUIDHasNoBlock) {
    Ranged r(0);
    EXPECT_DEATH(r.getNextAvailableElementUID(), "invalid values");
}

TEST(qvPositionChange, MeasuresClampsAndPredicts) {
    struct Case {
        float dt;
        tern::Vec2 to;
        bool changed;
        tern::Vec2 perSec;
    };
    const std::vector<Case> cases = {
        {0.1f, {10, 0}, true, {100, 0}},
        {0.1f, {110, -100}, true, {200, -200}},  // each component clamped to 200
        {0.1f, {110, -100}, false, {0, 0}},      // no move: no change
    };
    // One object runs through all rows, each starting where the last ended: from (10, 0) to (110,
    // -100) in 0.1 s would be 1000 per second, hence the clamp.
    Mover m;
    for (const Case& c : cases) {
        EXPECT_EQ(m.setPositionChange(c.dt, c.to), c.changed);
        EXPECT_EQ(m.getPositionChangePerSec(), c.perSec);
    }
    // 110 to 160 in 0.5 s is 100 per second, and 1500 ms ahead adds 150 to 160.
    m.setPositionChange(0.5f, tern::Vec2(160, -100));  // 100 points per second along x
    EXPECT_EQ(m.getPredictedFuturePosition(1500), tern::Vec2(310, -100));
}

TEST(qvPositionChange, AFrameWithoutTimeIsNoMeasurement) {
    Mover m;
    m.setPositionChange(0.1f, tern::Vec2(10, 0));
    // NaN fails every ordered comparison, so a test for dt <= 0 alone would let it through.
    for (float dt : {0.0f, -0.016f, NAN}) {
        EXPECT_FALSE(m.setPositionChange(dt, tern::Vec2(50, 50)));
        EXPECT_EQ(m.getPositionChangePerSec(), tern::Vec2(100, 0));
        EXPECT_EQ(m.last(), tern::Vec2(10, 0));
        tern::Vec2 p = m.getPredictedFuturePosition(1000);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(qvPositionChange, PredictionsFiveSecondsOrMoreAheadAreClamped) {
    Mover m;
    m.setPositionChange(1.0f, tern::Vec2(100, 0));  // 100 points per second
    // 100 + 100 * 4.999 = 599.9: from 5000 ms on, the prediction stays at what 4999 ms gives.
    for (int64_t ms : {int64_t(4999), int64_t(5000), int64_t(3600000)}) {
        EXPECT_NEAR(m.getPredictedFuturePosition(ms).x, 599.9f, 1e-3f) << ms;
    }
    EXPECT_EQ(m.getPredictedFuturePosition(-10), tern::Vec2(100, 0));
}
