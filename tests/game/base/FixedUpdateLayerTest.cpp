// Headless: the fixed-rate update's phase lock to the server clock and its registration.
#include "game/base/FixedUpdateLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/base/TimeUtil.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/Timer.h"

namespace {

class CountingLayer : public FixedUpdateLayer {
public:
    static CountingLayer* make() {
        auto* layer = new CountingLayer();
        (void)layer->init();
        layer->autorelease();
        return layer;
    }
    void fixedUpdate(float elapsed) override { ticks.push_back(elapsed); }

    std::vector<float> ticks;
};

}  // namespace

TEST(FixedUpdateLayer, NextTickAimsOneMillisecondBeforeTheNextMultipleOfTheInterval) {
    game::test::GameClock clock;  // starts on a whole server second
    struct Case {
        int64_t msInSecond;
        float interval;
        float countdown;
    };
    const std::vector<Case> cases = {
        {510, 1 / 30.0f, 0.017f},     // phase 15
        {995, 1 / 30.0f, 0.027f},     // phase 5 of the short last gap
        {990, 1 / 30.0f, 1 / 30.0f},  // phase 0: on time
        {991, 1 / 30.0f, 1 / 30.0f},  // phase 1: within the tolerance
        {32, 1 / 30.0f, 0.0f},        // phase 32: the next frame ticks again
        {250, 0.1f, 0.049f},          // the match clock's interval
        {1300, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        CountingLayer* layer = CountingLayer::make();
        TimeUtil::setServerTimeDiff(c.msInSecond);
        layer->scheduleFixedUpdate(c.interval, 0.0f);
        layer->onScheduleUpdate(0.016f);
        EXPECT_NEAR(layer->getFixedCountdown(), c.countdown, 1e-6f) << c.msInSecond;
        ASSERT_EQ(layer->ticks.size(), 1u);
        EXPECT_FLOAT_EQ(layer->ticks[0], 0.016f);
    }
    TimeUtil::setServerTimeDiff(0);
}

TEST(FixedUpdateLayer, OneTickPerFrameWithTheTimeSinceThePreviousTick) {
    game::test::GameClock clock;
    CountingLayer* layer = CountingLayer::make();
    layer->scheduleFixedUpdate(1 / 30.0f, 0.05f);
    for (float dt : {0.02f, 0.02f}) layer->onScheduleUpdate(dt);
    EXPECT_TRUE(layer->ticks.empty());  // the first delay is not spent yet
    layer->onScheduleUpdate(0.02f);
    layer->onScheduleUpdate(0.15f);  // a long frame: one tick, no catch-up
    ASSERT_EQ(layer->ticks.size(), 2u);
    EXPECT_FLOAT_EQ(layer->ticks[0], 0.06f);
    EXPECT_FLOAT_EQ(layer->ticks[1], 0.15f);
}

TEST(FixedUpdateLayer, RegistersOneCallbackThatRunsWhileOnStage) {
    game::test::GameClock clock;
    game::test::headlessDirector();
    CountingLayer* layer = CountingLayer::make();
    layer->retain();
    layer->unscheduleFixedUpdate();  // nothing registered: only zeroes
    EXPECT_FALSE(layer->isFixedUpdateScheduled());
    layer->scheduleFixedUpdate(0.1f, 0.0f);
    layer->scheduleFixedUpdate(0.1f, 0.0f);
    EXPECT_TRUE(layer->isScheduled(TN_SCHEDULE_SELECTOR(FixedUpdateLayer::onScheduleUpdate)));
    clock.runFrames(3, 16);
    EXPECT_TRUE(layer->ticks.empty());  // paused while off stage
    layer->onEnter();
    clock.runFrames(1, 16);  // the frame that arms the timer
    EXPECT_TRUE(layer->ticks.empty());
    clock.runFrames(1, 16);  // first delay 0: the first call ticks
    EXPECT_EQ(layer->ticks.size(), 1u);
    layer->unscheduleFixedUpdate();
    EXPECT_FALSE(layer->isScheduled(TN_SCHEDULE_SELECTOR(FixedUpdateLayer::onScheduleUpdate)));
    EXPECT_EQ(layer->getFixedInterval(), 0.0f);
    clock.runFrames(3, 16);
    EXPECT_EQ(layer->ticks.size(), 1u);
    layer->onExit();
    layer->release();
}
