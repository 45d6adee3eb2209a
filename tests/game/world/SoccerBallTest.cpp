// Headless: the ball's hit memory, its critical speed, its rolling pace, its jump and its sounds.
#include "game/elements/SoccerBallElementLayer.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <vector>

#include "game/base/EventNames.h"
#include "game/base/NumberUtils.h"
#include "game/world/WorldTestSupport.h"
#include "support/game/EventRecorder.h"
#include "tern/scene/Sprite.h"

using game::test::EventRecorder;
using game::test::TinyMap;
using game::test::WorldTest;

namespace {

struct SoccerBallTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        NumberUtils::setSeed(7);
        AnimationCacheLoader::sharedInstance();
        world = MapLayer::create(TinyMap().writeTo(folder, "tiny.tmx"), true);
        ASSERT_NE(world, nullptr);
        world->retain();
        stage(world);
        ball = SoccerBallElementLayer::createSoccerBall(world->getNextHostElementUIDSeed());
        ball->setPosition(tern::Vec2(320, 192));
        world->addElement(ball, 0);
    }
    void TearDown() override {
        world->getFullContainer()->removeFromParent();
        world->removeAll();
        world->release();
        WorldTest::TearDown();
    }
    void frame(float dt = 0.016f) {
        clock.advance(int64_t(dt * 1000));
        world->update(dt);
        ball->update(dt);
    }
    MapLayer* world = nullptr;
    SoccerBallElementLayer* ball = nullptr;
};

}  // namespace

TEST_F(SoccerBallTest, HitMemoryCountsEachElementOncePerWindow) {
    EXPECT_TRUE(ball->checkHit(7));
    EXPECT_FALSE(ball->checkHit(7));  // the same element within 0.5 s
    EXPECT_TRUE(ball->checkHit(9));   // another one restarts the window
    EXPECT_EQ(ball->_lastHitElementUID, 9);
    EXPECT_FALSE(ball->checkHit(7));
    for (int i = 0; i < 31; ++i) frame();  // 0.496 s: still open
    EXPECT_FALSE(ball->checkHit(7));
    frame();
    EXPECT_TRUE(ball->getHitTimer() <= 0.0f);
    EXPECT_TRUE(ball->didHitWithElementUID(7));  // the list empties only the frame after
    EXPECT_TRUE(ball->checkHit(7));
    ball->hitWithElement(7);  // always counts, duplicates included
    EXPECT_EQ(ball->getHitElementUIDs(), (std::vector<int>{7, 9, 7, 7}));
    frame();
    EXPECT_FALSE(ball->checkHit(7));
}

TEST_F(SoccerBallTest, CriticalSpeedAndRollingPaceFollowTheBodySpeed) {
    frame();  // the first measurement runs from the origin to where the ball was put
    struct Case {
        float speed;
        bool critical;
        int pace;
    };
    for (Case c : std::vector<Case>{{0.3f, false, 0}, {1.0f, false, 2}, {5.0f, false, 8}, {5.01f, true, 8}}) {
        ball->getBody()->SetLinearDamping(0.0f);
        ball->getBody()->SetLinearVelocity(b2Vec2(c.speed, 0.0f));
        EXPECT_EQ(ball->hasCriticalSpeed(), c.critical) << c.speed;
        frame();
        EXPECT_EQ(ball->getAnimationSpeedLevel(), c.pace) << c.speed;
        if (c.pace > 0) {
            EXPECT_NEAR(ball->getCurrentAnimationSpeed(), 0.2f / float(c.pace), 1e-6f);
        }
        EXPECT_EQ(ball->getAnimationDirection(), 2) << c.speed;  // rolling along +x
    }
    ball->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    frame();
    frame();
    EXPECT_EQ(ball->getAnimationDirection(), -1);
    EXPECT_EQ(ball->getAnimationSpeedLevel(), 8);  // the last pace is kept while it stands
}

TEST_F(SoccerBallTest, AHardKickMakesItJumpOnceAndLand) {
    EventRecorder events({EventNames::BALL_JUMP_SOUND}, false);
    for (int i = 0; i < 40; ++i) frame();  // the jump timer of a new ball runs out
    ball->getBody()->SetLinearDamping(0.0f);
    ball->getBody()->SetLinearVelocity(b2Vec2(200.0f / 128.0f, 0.0f));  // 200 points per second
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        frame();
        clock.runFrames(1, 0);  // the actions of the ball's sprite
        highest = std::max(highest, ball->getBallSprite()->getPositionY());
    }
    // Ratio 2/3: a height of 20 to 50 points.
    EXPECT_GT(highest, 15.0f);
    EXPECT_LE(highest, 50.0f);
    EXPECT_EQ(ball->getBallSprite()->getPositionY(), 0.0f);
    EXPECT_LE(events.count(EventNames::BALL_JUMP_SOUND), 1u);
}

TEST_F(SoccerBallTest, BouncingBackPostsOneWallSoundPerFifthOfASecond) {
    EventRecorder events({EventNames::BALL_WALL_SOUND}, false);
    for (int i = 0; i < 70; ++i) frame();  // the first sound may come after 1 s
    auto move = [&](float dx) {
        ball->setPosition(ball->getPosition() + tern::Vec2(dx, 0));
        frame();
    };
    move(5);
    move(5);
    move(-5);  // reversed along x
    EXPECT_EQ(events.count(EventNames::BALL_WALL_SOUND), 1u);
    move(5);  // reversed again within 0.2 s: no second sound
    EXPECT_EQ(events.count(EventNames::BALL_WALL_SOUND), 1u);
    for (int i = 0; i < 15; ++i) move(5);
    move(-5);
    EXPECT_EQ(events.count(EventNames::BALL_WALL_SOUND), 2u);
}
