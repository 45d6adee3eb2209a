// Headless: characters in a world: speeds and multipliers, the timed states on the server clock,
// the animations they play, and the computer-controlled ones' behaviour hook.
#include "game/elements/Characters.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/elements/AnimationTrigger.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/world/ElementsContainer.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "support/game/RecordingNpcBehavior.h"
#include "tern/action/Animate.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Sprite.h"

using game::test::TinyMap;
using game::test::WorldTest;

namespace {

// In radians; half of it is the angle of a team 0 character, which faces straight up.
constexpr float kPi = 3.14159265358979323846f;

// Gives each test a small world on stage and a player or soldier to act on. Time moves only when a
// test says so: frame() advances the clocks and updates world and element, while clock.advance()
// alone lets timed states run out without any update. Animations are compared by cache name, which
// nameOf() records and playing() looks up again.
struct CharacterTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        AnimationCacheLoader::sharedInstance();
        world = MapLayer::create(TinyMap().writeTo(folder, "tiny.tmx"), true);
        ASSERT_NE(world, nullptr);
        // TearDown takes the world off stage before it calls removeAll, so the fixture needs a
        // reference of its own until the final release.
        world->retain();
        stage(world);
    }
    void TearDown() override {
        // The maker is global, and one left behind would break the check that starting a behaviour
        // without a maker is refused.
        setNpcBehaviorMaker(nullptr);
        world->getFullContainer()->removeFromParent();
        world->removeAll();
        world->release();
        WorldTest::TearDown();
    }
    PlayerCharacterElement* player(int team = 0, CharAnimationStyle style = STYLE_REICH) {
        // A fresh id from the world's seed lets one test add several players without a clash.
        PlayerCharacterElement* p = PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), style);
        p->setTeamIndex(team);
        p->setPosition(tern::Vec2(200, 200));
        world->addElement(p, 0);
        return p;
    }
    // One frame of the world and the element, `ms` long on both clocks.
    void frame(DefaultElementLayer* element, int ms = 16) {
        // The timed states follow this clock while TimeUtil keeps a time of its own, so both must
        // move by the same amount. The default of 16 ms reaches the updates as 0.016 s.
        clock.advance(ms);
        TimeUtil::setCurTime(TimeUtil::getCurTime() + float(ms) / 1000.0f);
        world->update(float(ms) / 1000.0f);
        element->update(float(ms) / 1000.0f);
    }
    // The cache name of the animation the character's sprite runs, "" when none.
    static std::string playing(CharElementLayer* c) {
        tern::Animate* animate = c->getCurAnimate();
        if (!animate) return "";
        // Only names recorded through nameOf() can be recognised; a different running animation
        // gives "?", which matches no expected name.
        for (const auto& name : names) {
            if (tern::AnimationCache::getInstance()->getAnimation(name) == animate->getAnimation()) return name;
        }
        return "?";
    }
    // The list is static and keeps growing from test to test. Duplicates do no harm, since they
    // give the same string.
    static inline std::vector<std::string> names;
    static std::string nameOf(CharAnimationStyle style, CharAnimationAction action, int direction) {
        std::string name = AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(style, action, direction);
        names.push_back(name);
        return name;
    }

    MapLayer* world = nullptr;
};

}  // namespace

TEST_F(CharacterTest, RelativeSpeedsTimesTheMultiplierInForce) {
    PlayerCharacterElement* p = player(0);
    struct Case {
        bool fast;
        float relative;
        float bodySpeed;
    };
    for (Case c :
         std::vector<Case>{{false, 1.0f, 2.1f}, {true, 1.0f, 4.2f}, {false, 0.5f, 1.05f}, {true, 0.0f, 0.0f}}) {
        if (c.fast) {
            p->setSpeedMultFast();
        } else {
            p->setSpeedMultNormal();
        }
        p->setSpeed(c.relative, true);
        EXPECT_NEAR(p->getBody()->GetLinearVelocity().Length(), c.bodySpeed, 1e-5f);
        // The getter reports the relative value, so it stays at 1.0 whether the body moves at 2.1
        // or 4.2.
        EXPECT_NEAR(p->getCurrentSpeed(), c.relative, 1e-6f);
        EXPECT_EQ(p->isMoving(), c.relative > 0.01f);
    }
    // Team 0 faces up: the velocity points along +y at once.
    p->setSpeedMultNormal();
    p->setSpeed(1.0f, true);
    EXPECT_NEAR(p->getBody()->GetLinearVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(p->getBody()->GetLinearVelocity().y, 2.1f, 1e-5f);
    // Fast is switched on first so that the fallback to the normal multiplier can be seen; the new
    // normal value is the second argument, 3.0.
    p->setSpeedMultFast();
    p->updateBaseSpeed(1.0f, 3.0f, 6.0f);  // always back to the normal multiplier
    EXPECT_FALSE(p->isSpeedMultFast());
    EXPECT_EQ(p->getSpeedMult(), 3.0f);
}

TEST_F(CharacterTest, AFallLastsItsTimeAndPlaysFallStandUpAndRunOrIdle) {
    PlayerCharacterElement* p = player(0);
    const std::string fall = nameOf(STYLE_REICH, ACTION_HIT_BACK, 0);
    const std::string standUp = nameOf(STYLE_REICH, ACTION_STAND_UP, 0);
    const std::string idle = nameOf(STYLE_REICH, ACTION_IDLE, 0);
    frame(p);
    // Taken before the fall begins, so the limits below count from the very moment of the call.
    const int64_t start = clock.nowMs();
    p->fall();
    EXPECT_TRUE(p->isFalling());
    frame(p);
    EXPECT_EQ(playing(p), fall);
    std::vector<std::pair<int64_t, std::string>> changes;
    std::string last = playing(p);
    // Runs half a second past the end of the fall, so that a late or repeated change of animation
    // would be recorded too.
    while (clock.nowMs() - start < 2000) {
        frame(p);
        if (playing(p) != last) {
            last = playing(p);
            changes.emplace_back(clock.nowMs() - start, last);
        }
        if (clock.nowMs() - start < 1500) {
            EXPECT_TRUE(p->isFalling()) << clock.nowMs() - start;
        } else {
            EXPECT_FALSE(p->isFalling()) << clock.nowMs() - start;
        }
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, standUp);
    // The fall's animation starts one frame after the call, at 16 ms, and gives way 750 ms later.
    // The tolerance of 17 ms allows for the change being seen only at a frame's end.
    EXPECT_NEAR(double(changes[0].first), 16 + 750, 17);
    EXPECT_EQ(changes[1].second, idle);
    EXPECT_NEAR(double(changes[1].first), 16 + 1500, 17);
}

TEST_F(CharacterTest, DodgeAndBlinkAreTimedStatesOfTheirOwn) {
    PlayerCharacterElement* p = player(1);
    frame(p);
    p->dodge();
    p->blink(true);
    frame(p);
    EXPECT_EQ(playing(p), nameOf(STYLE_REICH, ACTION_FOUL, p->getAnimationRotationIndex()));
    EXPECT_TRUE(p->isDodging());
    EXPECT_TRUE(p->isBlinking());
    // No frame runs here: the states are worked out from the clock when asked. With the earlier 16
    // ms frame, 316 ms have passed, which ends the dodge but not the blink.
    clock.advance(300);
    EXPECT_FALSE(p->isDodging());
    EXPECT_TRUE(p->isBlinking());
    clock.advance(1700);
    EXPECT_FALSE(p->isBlinking());

    p->blink(true);
    p->blink(true);  // one blinking action: the first is stopped by its tag
    EXPECT_EQ(p->getNumberOfRunningActions(), 1);
    // Stands for a blink caught halfway; stopping must restore full opacity and not leave the
    // sprite faded.
    p->getCharSprite()->setOpacity(100);
    p->blink(false);
    EXPECT_FALSE(p->isBlinking());
    EXPECT_EQ(p->getCharSprite()->getOpacity(), 255);
    EXPECT_EQ(p->getNumberOfRunningActions(), 0);
}

TEST_F(CharacterTest, HitsPlayTheirReactionAndLeaveBlood) {
    struct Case {
        HitType type;
        float angle;
        CharAnimationAction action;
        bool exploding;
        int drops;
    };
    const std::vector<Case> cases = {
        {HIT_SHOT, 45, ACTION_SHOT_STOMACH, true, 10},
        {HIT_EXPLOSION, 0, ACTION_EXPLOSION, true, 10},
        {HIT_RUN_OVER, 90, ACTION_RAN_OVER_BACK, true, 10},
        {HIT_FINAL_EXPLOSION, 0, ACTION_EXPLOSION, true, 0},
        {HitType(4), 30, ACTION_IDLE, false, 0},
    };
    for (const Case& c : cases) {
        PlayerCharacterElement* p = player(0);
        frame(p);
        // The delayed queue still holds drops from earlier cases, so only the growth is compared.
        // A shot's 10 drops add 20 entries.
        size_t before = world->getGameElementsContainer()->getElementsWithDelay().size();
        p->hitCharacter(c.type, c.angle);
        EXPECT_EQ(p->getHitAngle(), c.angle);
        // A hit type outside the known ones still stores its angle but starts no state, so the
        // character keeps idling.
        EXPECT_EQ(p->isExploding(), c.exploding) << c.type;
        size_t queued = world->getGameElementsContainer()->getElementsWithDelay().size() - before;
        // Each drop is queued twice: added after 0.25 s, hidden at the end of its life.
        EXPECT_EQ(queued, size_t(2 * c.drops)) << c.type;
        frame(p);
        // Only being run over turns the reaction by the hit's angle. Shots and explosions use
        // direction 0, and a character without a reaction keeps its own facing.
        int direction = c.type == HIT_RUN_OVER    ? DefaultElementLayer::getRotationIndex8(int(c.angle))
                        : c.action == ACTION_IDLE ? p->getAnimationRotationIndex()
                                                  : 0;
        EXPECT_EQ(playing(p), nameOf(STYLE_REICH, c.action, direction)) << c.type;
        world->removeElement(p);
    }
    PlayerCharacterElement* final = player(0);
    final->hitCharacter(HIT_FINAL_EXPLOSION, 0);
    // An hour on the clock, far beyond any ordinary reaction, must not end this state.
    clock.advance(3600 * 1000);
    EXPECT_TRUE(final->isExploding());  // for the rest of the match
}

TEST_F(CharacterTest, StandingStillWithAMineLayerShowsTheFirstMineRunFrame) {
    PlayerCharacterElement* p = player(0);
    p->updateWeapon(WEAPON_MINE_LAYER, 3);
    frame(p);
    frame(p);
    EXPECT_EQ(p->getCurAnimate(), nullptr);  // a frame, not an animation
    tern::Animation* mineRun = tern::AnimationCache::getInstance()->getAnimation(
        nameOf(STYLE_REICH, ACTION_MINE_RUN, p->getAnimationRotationIndex()));
    ASSERT_NE(mineRun, nullptr);
    // Comparing the frame object itself shows that the picture comes from the cached animation and
    // is not a look-alike.
    EXPECT_EQ(p->getCharSprite()->getSpriteFrame(), mineRun->getFrames().at(0)->getSpriteFrame());
}

TEST_F(CharacterTest, BoostingRaisesDustAtOnceAndThenEveryTenthToFifthOfASecond) {
    PlayerCharacterElement* p = player(0);
    p->setSpeedMultFast();
    p->setSpeed(1.0f, true);
    frame(p);
    frame(p);
    // Set to 0.1 s in the first frame (with one cloud at once), counted down in both.
    EXPECT_NEAR(p->getDustTimer(), 0.1f - 2 * 0.016f, 1e-5f);
    // Sixty frames cover 0.96 s, and with at most 0.2 s between clouds the timer must be set again
    // several times. It may not be negative after a frame, so it is renewed in the same frame in
    // which it runs out.
    for (int i = 0; i < 60; ++i) {
        frame(p);
        EXPECT_GE(p->getDustTimer(), 0.0f);
        EXPECT_LE(p->getDustTimer(), 0.2f);
    }
    EXPECT_EQ(playing(p), nameOf(STYLE_REICH, ACTION_RUN_FAST, p->getAnimationRotationIndex()));
}

TEST_F(CharacterTest, CelebrationFacesTheCameraButNotForTheReferee) {
    PlayerCharacterElement* p = player(0, STYLE_RAVTOK);
    frame(p);
    p->celebrate();
    frame(p);
    // Direction 3 is fixed for the celebration, whatever way the player was facing.
    EXPECT_EQ(playing(p), nameOf(STYLE_RAVTOK, ACTION_WIN, 3));
    Soldier1Element* referee =
        Soldier1Element::createSoldierSoccerPlayer(901, 2, STYLE_REFEREE, BEHAVIOR_REFEREE, world);
    world->addElement(referee, 0);
    frame(referee);
    // The referee ignores the call and idles on in his own direction, while his card whistle below
    // does turn to direction 3.
    referee->celebrate();
    frame(referee);
    EXPECT_EQ(playing(referee), nameOf(STYLE_REFEREE, ACTION_IDLE, referee->getAnimationRotationIndex()));
    referee->whistle2();
    frame(referee);
    EXPECT_EQ(playing(referee), nameOf(STYLE_REFEREE, ACTION_WHISTLE_CARD, 3));
}

TEST_F(CharacterTest, ComputerPlayersRunTheirBehaviourOnlyOnceStarted) {
    Soldier1Element* soldier = Soldier1Element::createSoldierBySkill(1001, world, 50);
    world->addElement(soldier, 0);
    frame(soldier);
    EXPECT_EQ(soldier->getCurrentBehavior(), nullptr);  // as on every client

    {
        tern::test::LogCapture log;
        // Without a maker the call must log and leave the soldier as he was, not fail.
        soldier->startNpcBehaviorWithExtras();  // no maker installed
        EXPECT_EQ(soldier->getCurrentBehavior(), nullptr);
        EXPECT_TRUE(log.contains("no behaviour maker"));
    }
    setNpcBehaviorMaker(game::test::makeRecordingNpcBehavior);
    soldier->startNpcBehaviorWithExtras();
    auto& request = game::test::lastNpcBehaviorRequest();
    // The soldier has to hold the very object the maker returned, since the calls checked below
    // are recorded on it.
    ASSERT_EQ(soldier->getCurrentBehavior(), request.made);
    EXPECT_EQ(request.npc, static_cast<qvNpc*>(soldier));
    EXPECT_EQ(request.extras.behaviorIndex, BEHAVIOR_HUNTER);
    EXPECT_EQ(request.world, static_cast<qvGameWorld*>(world));
    frame(soldier);
    // One frame makes two calls in this order: the decision comes first, then its changes are
    // sent.
    EXPECT_EQ(request.made->calls, (std::vector<std::string>{"update 0.016000", "sendChanges"}));
    soldier->pause4Speech("Halt!");
    frame(soldier);
    // The count stays at 2 because speech holds back both calls; the first frame after it adds two
    // more and makes 4.
    EXPECT_EQ(request.made->calls.size(), 2u);  // speaking: no decisions
    soldier->resumeFromSpeech();
    frame(soldier);
    EXPECT_EQ(request.made->calls.size(), 4u);
}

TEST_F(CharacterTest, NpcCommandsSteerTheCharacter) {
    Soldier1Element* soldier =
        Soldier1Element::createSoldierSoccerPlayer(1101, 0, STYLE_ALAKBA, BEHAVIOR_SOCCER_ATTACKER, world);
    world->addElement(soldier, 0);
    // Team 0 already faces this angle, so there is nothing to turn. The false result says so, and
    // the speed passed along is not applied.
    EXPECT_FALSE(soldier->npcRotateSlowlyTo(kPi / 2, -1.0f));  // already facing there: speed untouched
    EXPECT_EQ(soldier->getCurrentSpeed(), 0.0f);
    // A turn to 0.5 radians is still needed, so the result is true and the speed is applied: 1.0
    // times 2.1.
    EXPECT_TRUE(soldier->npcRotateSlowlyTo(0.0f + 0.5f, 1.0f));
    EXPECT_NEAR(soldier->getBody()->GetLinearVelocity().Length(), 2.1f, 1e-5f);
    soldier->setSpeedMultFast();
    soldier->setNpcSpeed(1.0f);
    EXPECT_NEAR(soldier->getBody()->GetLinearVelocity().Length(), 4.2f, 1e-5f);
    tern::Vec2 to(300, 300);
    soldier->setNpcPos(to);
    EXPECT_EQ(soldier->getNpcPos(), to);
    EXPECT_EQ(soldier->ownerUID(), 0);
    EXPECT_FALSE(soldier->hasBombAttached());
}

TEST_F(CharacterTest, ASpeedThatCannotBeIsRefusedAndTheOldOneKept) {
    PlayerCharacterElement* p = player(0);
    p->setSpeed(0.5f, true);
    // NaN needs a case of its own because it compares false with everything, so a plain test for
    // values below zero would let it through.
    for (float bad : {-1.0f, NAN}) {
        tern::test::LogCapture log;
        p->setSpeed(bad, true);
        // The second way of setting a speed must refuse the same values, or it would overwrite the
        // 0.5 kept so far.
        p->setAngleAndSpeed(1.0f, bad);
        EXPECT_TRUE(log.contains("invalid speed"));
        EXPECT_NEAR(p->getCurrentSpeed(), 0.5f, 1e-6f);
        // A NaN handed to the physics body would spread into its velocity and from there into its
        // position.
        EXPECT_TRUE(std::isfinite(p->getBody()->GetLinearVelocity().x));
    }
}
