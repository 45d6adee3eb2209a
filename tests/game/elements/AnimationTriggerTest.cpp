// Headless: when the trigger hands out an animation, and the timed states on the test clock.
#include "game/elements/AnimationTrigger.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/game/GameClock.h"

using game::test::GameClock;

// Reads the trigger after chosen setter and update() calls and expects a changed animation once,
// then 0 while nothing is new or a hold still runs. A change made during a hold is kept and comes
// out once update() has used up the hold. The timer tests start states with lengths in seconds and
// move GameClock in milliseconds.
TEST(AnimationTrigger, HandsOutChangesOnceAndNothingWhileHolding) {
    AnimationTrigger* t = AnimationTrigger::create();
    t->setRotationIndex(3);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), -1);  // the rotation changed; nothing requested yet
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);

    t->setAnimationIndex(9, 0.5f);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 9);
    t->setRotationIndex(4);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);  // held for 0.5 s
    t->update(0.3f);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);
    // 0.3 + 0.25 = 0.55 s is past the 0.5 s hold.
    t->update(0.25f);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 9);  // the held rotation change comes through
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);

    t->reset();
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 9);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);
    t->setSpeedIndex(1);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 9);
}

TEST(AnimationTrigger, RequestingTheSameIndexAgainKeepsItsHold) {
    AnimationTrigger* t = AnimationTrigger::create();
    t->setAnimationIndex(4, 0.75f);
    {
        tern::test::LogCapture log;
        // If this repeat replaced the hold with 0 s, the rotation change below would return 4
        // instead of 0.
        t->setAnimationIndex(4, 0.0f);
        EXPECT_FALSE(log.contains("setAnimationIndex"));
    }
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 4);
    t->update(0.5f);
    t->setRotationIndex(2);
    EXPECT_EQ(t->getNewAnimationIndex2Trigger(), 0);  // still the 0.75 s hold
}

TEST(AnimationTimer, StatesRunUntilTheirEndOnTheServerClock) {
    GameClock clock;
    AnimationTimer* timer = AnimationTimer::create();
    timer->startAnimation(3, 1.5f);
    EXPECT_TRUE(timer->hasAnimation(3));
    EXPECT_FALSE(timer->hasAnimation(4));
    clock.advance(1499);
    EXPECT_TRUE(timer->hasAnimation(3));
    // 1499 + 1 ms is exactly 1.5 s, and the state is already over at that instant.
    clock.advance(1);
    EXPECT_FALSE(timer->hasAnimation(3));

    timer->startAnimation(5, 2.0f);
    timer->stopAnimation(5);
    EXPECT_FALSE(timer->hasAnimation(5));
}
