// The match screen around the host's match layer: its fixed children, the countdown hold, the
// last-ten-seconds warning and the modal overlay slot.
#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/hud/MaskedLayer.h"
#include "game/hud/TopLayer.h"
#include "game/match/MatchTestSupport.h"
#include "game/models/GlobalLevelModel.h"
#include "support/LogCapture.h"

namespace game::test {
namespace {

struct MatchContainerTest : MatchTest {
    void SetUp() override {
        sim.withContainer = true;
        startMatch("u...", "u...", 60000);
        container = sim.container;
    }
    MatchData* record() { return ServerModel::sharedInstance()->getArenaMatchData(); }

    IngameContainer* container = nullptr;
};

TEST_F(MatchContainerTest, FixedChildrenAndTheCamera) {
    tern::Node* clip = container->getChildByTag(IngameContainer::kTagIngame);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, container->getIngameLayerContainer());
    EXPECT_EQ(layer->getParent(), clip);
    EXPECT_EQ(clip->getPosition(), tern::Vec2(800, 450));
    tern::Node* top = container->getChildByTag(IngameContainer::kTagTopLayer);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPosition(), tern::Vec2(0, 750));
    EXPECT_EQ(static_cast<TopLayer*>(top)->getHeight(), 150.0f);
    ASSERT_NE(container->getCameraMovement(), nullptr);
    EXPECT_EQ(container->getCameraMovement()->getMode(), CAM_MODE_SHOW_ALL);
    // The campaign adds its speech, checkpoint, level-won and teleport rows.
    EXPECT_EQ(container->getListenerCount(), 18u);
    // The camera moves the world every frame.
    frames(3);
    EXPECT_LE(layer->getMap()->getFullContainer()->getScale(), 1.0f);
    // Leaving the stage removes the listeners.
    container->retain();
    container->removeFromParent();
    EXPECT_EQ(container->getListenerCount(), 0u);
    container->release();
    sim.container = nullptr;
    sim.layer = nullptr;
    layer = nullptr;
}

TEST_F(MatchContainerTest, CountdownShowsOnceAndResumesMovementAfterItsHold) {
    record()->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 4800);
    GlobalLevelModel::sharedInstance()->startCountdown();
    GlobalLevelModel::sharedInstance()->startCountdown();
    int countdowns = 0;
    for (tern::Node* child : container->getChildren()) countdowns += child->getTag() == IngameContainer::kTagAlertTxt;
    EXPECT_EQ(countdowns, 1);
    EXPECT_NEAR(container->getCountdownHoldSeconds(), 4.9f, 0.001f);
    tern::test::LogCapture log;
    frames(300);
    EXPECT_EQ(log.count("IngameContainer::resumeMovingPlayers4Countdown()"), 0);
    frames(10);
    EXPECT_EQ(container->getCountdownHoldSeconds(), 0.0f);
    EXPECT_EQ(log.count("IngameContainer::resumeMovingPlayers4Countdown()"), 1);
}

TEST_F(MatchContainerTest, TenSecondsWarningStartsOnceWhileRunning) {
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 11500);
    frames(20);
    EXPECT_FALSE(container->isAboutToFinishShown());
    frames(20);
    EXPECT_TRUE(container->isAboutToFinishShown());
    // Pushed back by a pause, it does not come again.
    const size_t children = container->getChildrenCount();
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 60000);
    frames(5);
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 5000);
    frames(5);
    EXPECT_EQ(container->getChildrenCount(), children);
}

TEST_F(MatchContainerTest, PauseOverlayTakesTheModalSlotAndTheResumeClearsIt) {
    ServerModel::sharedInstance()->sendPauseFromHost(true);
    frames(12);
    ASSERT_TRUE(ServerModel::sharedInstance()->isPaused());
    ASSERT_NE(container->getChildByTag(IngameContainer::kTagUILayer), nullptr);
    EXPECT_TRUE(container->getIngameLayerContainer()->clipChildren);
    ServerModel::sharedInstance()->sendPauseFromHost(false);
    frames(12);
    EXPECT_EQ(container->getChildByTag(IngameContainer::kTagUILayer), nullptr);
    EXPECT_FALSE(container->getIngameLayerContainer()->clipChildren);
}

TEST_F(MatchContainerTest, GoalOfATeamWithoutSlotsStillAnnounces) {
    const size_t children = container->getChildrenCount();
    container->onScoreUpdate(1);
    container->onScoreUpdate(7);
    EXPECT_EQ(container->getChildrenCount(), children + 2);
}

} // namespace
} // namespace game::test
