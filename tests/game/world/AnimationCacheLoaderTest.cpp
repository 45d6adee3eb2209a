// Headless: the names of cached animations and what the loader puts into the cache from the game's
// sheets.
#include "game/elements/AnimationCacheLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/elements/DefaultElementLayer.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

using game::test::WorldTest;

// A cache name is built from the numbers of style, action and direction, so it differs for each
// combination, while a prefix names the frames in a sheet and may be shared. Running and running
// fast both give "nazi_run", yet their cache names hold action60 and action70. STYLE_BLANK adds no
// word of its own, which leaves its prefix starting with the underscore.
TEST(AnimationNames, PrefixesAndCacheNames) {
    struct Case {
        CharAnimationStyle style;
        CharAnimationAction action;
        int direction;
        const char* prefix;
        const char* name;
    };
    const std::vector<Case> cases = {
        {STYLE_REICH, ACTION_RUN, 3, "nazi_run", "charStyle1_action60_rotation3_"},
        {STYLE_REFEREE, ACTION_WHISTLE_CARD, 0, "referee_whistleCard", "charStyle5_action170_rotation0_"},
        {STYLE_BLANK, ACTION_IDLE, 7, "_idle", "charStyle4_action50_rotation7_"},
        {STYLE_REICH_B, ACTION_RUN_FAST, 1, "nazi_run", "charStyle3_action70_rotation1_"},
        {STYLE_RAVTOK, ACTION_GRENADE_RUN_FAST, 2, "russian1_granadeRun", "charStyle6_action140_rotation2_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimationCacheLoader::getCharacterAnimationNamePrefix(c.style, c.action), c.prefix);
        EXPECT_EQ(AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(c.style, c.action, c.direction),
                  c.name);
    }
    EXPECT_EQ(AnimationCacheLoader::getTankAnimationNameByStyleAndAction(PART_BODY, 0), "tankPart1_rotation0_");
    EXPECT_EQ(AnimationCacheLoader::getTankAnimationNamePrefix(PART_CRUSHED), "tank1_Crushed");
}

TEST(AnimationNamesDeathTest, AnActionOutsideTheTableIsAProgrammingError) {
    // 61 lies just beside ACTION_RUN's 60, so the lookup must match exactly and not settle for a
    // neighbour. The statement runs in a child process, which has to die with this message.
    EXPECT_DEATH(AnimationCacheLoader::getCharacterAnimationNamePrefix(STYLE_REICH, CharAnimationAction(61)),
                 "unknown action");
}

TEST_F(WorldTest, LoaderCachesEveryRegistrationOfTheGamesSheets) {
    AnimationCacheLoader* loader = AnimationCacheLoader::sharedInstance();
    EXPECT_EQ(AnimationCacheLoader::sharedInstance(), loader);  // loads once
    tern::AnimationCache* cache = tern::AnimationCache::getInstance();
    struct Case {
        std::string name;
        float delay;
        unsigned loops;
    };
    // Delays are written as one over the frames per second, so 1/9 s means nine frames a second.
    // Character and tank names end in an underscore, the effects and the ball do not, and a lookup
    // has to use the exact spelling.
    const std::vector<Case> cases = {
        {"charStyle1_action60_rotation3_", 1.0f / 9.0f, 9999},
        {"charStyle1_action70_rotation3_", 1.0f / 16.0f, 9999},  // same frames, another delay
        {"charStyle6_action180_rotation3_", 1.0f / 14.0f, 3},
        {"charStyle2_action180_rotation0_", 0.1f, 3},
        {"charStyle5_action160_rotation0_", 1.0f / 14.0f, 1},
        {"explosion_rotation0", 1.0f / 18.0f, 1},
        {"ball1_rotation7", 1.0f / 12.0f, 9999},
        {"mine_rotation0", 1.0f / 18.0f, 1000},
        {"tankPart1_rotation7_", 1.0f / 12.0f, 9999},
        {"syringe", 1.0f / 16.0f, 99999},
        {"guts", 1.0f / 12.0f, 1},
        {"rubbleParticles", 1.0f / 12.0f, 1},
    };
    for (const Case& c : cases) {
        tern::Animation* animation = cache->getAnimation(c.name);
        // Stops before the lines below would follow a null pointer, and names the missing entry.
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_FALSE(animation->getFrames().empty()) << c.name;
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.delay) << c.name;
        EXPECT_EQ(animation->getLoops(), c.loops) << c.name;
    }
    // Looks without registrations, and the referee's missing actions.
    for (const char* name : {"charStyle3_action60_rotation0_", "charStyle4_action50_rotation0_",
                             "charStyle5_action20_rotation0_", "charStyle1_action160_rotation0_"}) {
        EXPECT_EQ(cache->getAnimation(name), nullptr) << name;
    }
    // Actions sharing a word share their frames.
    EXPECT_EQ(cache->getAnimation("charStyle1_action60_rotation3_")->getFrames().at(0)->getSpriteFrame(),
              cache->getAnimation("charStyle1_action70_rotation3_")->getFrames().at(0)->getSpriteFrame());
    // The direction is appended as "_rotation0", without the closing underscore of the character
    // names.
    EXPECT_EQ(AnimationCacheLoader::getAnimationByCacheName("ball1", 0), cache->getAnimation("ball1_rotation0"));
    EXPECT_EQ(AnimationCacheLoader::getAnimationByCacheName("nothing", 0), nullptr);
}

TEST_F(WorldTest, LoaderLoadsAgainAfterTheDirectorsResetEmptiedTheCaches) {
    runningScene();
    AnimationCacheLoader::sharedInstance();
    ASSERT_NE(tern::AnimationCache::getInstance()->getAnimation("guts"), nullptr);

    // The restart is carried out with the next frame, not within this call, which is why one frame
    // runs before the cache is looked at.
    tern::Director::getInstance()->restart();
    clock.runFrames(1);
    // Without this check the test would also pass if the reset had left the cache filled.
    ASSERT_EQ(tern::AnimationCache::getInstance()->getAnimation("guts"), nullptr);

    // The file setup has to be back before the loader is asked, because that call reads the sheets
    // again.
    game::test::installHeadlessResources();
    AnimationCacheLoader::sharedInstance();
    EXPECT_NE(tern::AnimationCache::getInstance()->getAnimation("guts"), nullptr);
}

TEST_F(WorldTest, EveryRegisteredLookHasEveryActionInEveryDirection) {
    AnimationCacheLoader::sharedInstance();
    const CharAnimationAction actions[] = {
        ACTION_EXPLOSION,    ACTION_SHOT_STOMACH, ACTION_FOUL,          ACTION_HIT_BACK,    ACTION_IDLE,
        ACTION_RUN,          ACTION_RUN_FAST,     ACTION_GUN_RUN,       ACTION_MINE_RUN,    ACTION_MINE_RUN_FAST,
        ACTION_GUN_RUN_FAST, ACTION_STAND_UP,     ACTION_RAN_OVER_BACK, ACTION_GRENADE_RUN, ACTION_GRENADE_RUN_FAST,
        ACTION_DRIVE,        ACTION_WHISTLE,      ACTION_WHISTLE_CARD,  ACTION_WIN};
    // Counting guards against an empty pass: if isRegisteredAction refused everything, the loops
    // would check nothing and still succeed. Four styles times 19 actions make 76 pairs, of which
    // 60 are registered.
    int registered = 0;
    for (CharAnimationStyle style : {STYLE_REICH, STYLE_ALAKBA, STYLE_REFEREE, STYLE_RAVTOK}) {
        for (CharAnimationAction action : actions) {
            if (!AnimationCacheLoader::isRegisteredAction(style, action)) continue;
            ++registered;
            // Directions run from 0 to 7, and a single one without frames fails the look.
            for (int d = 0; d < 8; ++d) {
                EXPECT_NE(AnimationCacheLoader::getCharacterFirstSpriteFrame(style, action, d), nullptr)
                    << style << " " << action << " " << d;
            }
        }
    }
    EXPECT_EQ(registered, 60);
}

TEST_F(WorldTest, AThrowawayEffectPlaysOnceAndLeavesItsParent) {
    AnimationCacheLoader::sharedInstance();
    tern::Node* parent = tern::Node::create();
    // The parent belongs to no scene, so it is entered by hand; the effect added to it then counts
    // as on stage and its action can run. The matching onExit closes the test.
    parent->onEnter();
    tern::Sprite* dust = AnimationCacheLoader::createTempSpriteWithAnimation("dirtCloud", 0);
    ASSERT_NE(dust, nullptr);
    tern::Animation* animation = AnimationCacheLoader::getAnimationByCacheName("dirtCloud", 0);
    // The first frame is already set before any action has been updated, so the sprite is never
    // shown empty.
    EXPECT_EQ(dust->getSpriteFrame(), animation->getFrames().at(0)->getSpriteFrame());
    parent->addChild(dust);
    float length = animation->getDuration();
    // Runs 0.1 s past the animation's end, so that neither rounding nor the final removal step
    // falls outside the loop.
    for (float t = 0; t < length + 0.1f; t += 1.0f / 60.0f) {
        // Only the action manager is driven here; no director frame is needed for the effect to
        // play and remove itself.
        parent->getActionManager()->update(1.0f / 60.0f);
    }
    EXPECT_EQ(dust->getParent(), nullptr);
    EXPECT_EQ(AnimationCacheLoader::createTempSpriteWithAnimation("nothing", 0), nullptr);
    parent->onExit();
}

TEST_F(WorldTest, AnimationsOfNamedFramesKeepTheirOrderAndLeaveMissingFramesOut) {
    AnimationCacheLoader::sharedInstance();
    // The second picture is listed before the first, so a creator that sorted the names would be
    // caught, and the unknown name sits between them to show that the rest moves up.
    const std::vector<std::string> names = {"syringe0_0002.png", "no-such-frame.png", "syringe0_0001.png"};
    tern::SpriteFrameCache* cache = AnimationCacheLoader::getFrameCache();
    using Create = tern::Animation* (*)(const std::vector<std::string>&, int, float);
    // Both creators must keep the same contract, so the same checks run over each.
    for (Create create :
         {&AnimationCacheLoader::createAnimationByImgNames, &DefaultElementLayer::createAnimationByImgNames}) {
        // A new capture for each creator keeps the count of warnings at one.
        tern::test::LogCapture log;
        tern::Animation* animation = create(names, 3, 20.0f);
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->getFrames().size(), 2u);
        EXPECT_EQ(animation->getFrames().at(0)->getSpriteFrame(), cache->getSpriteFrameByName(names[0]));
        EXPECT_EQ(animation->getFrames().at(1)->getSpriteFrame(), cache->getSpriteFrameByName(names[2]));
        // The last argument is a rate: 20 frames a second give 1 / 20 = 0.05 s for each frame.
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.05f);
        EXPECT_EQ(animation->getLoops(), 3u);
        EXPECT_EQ(log.count("invalid frame name no-such-frame.png"), 1);
    }
}
