/*
 * Checks which sprite frame an animation action shows at a given progress, by starting it on a
 * sprite and calling update directly. Frames are recognised by object identity, turned into a
 * small index that the tests compare as lists. Around that core the tests cover notifications,
 * restoring the first frame, cloning, reversing and unusual targets. One test goes through the
 * scheduler and action manager instead of calling update itself.
 */
#include "tern/action/Animate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"

using namespace tern;
using namespace tern::test;

namespace {

class AnimateTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        texture = makeTexture(64, 16);
        // The 64 x 16 texture holds four 16 x 16 frames side by side, so frame 3 starts at x = 48.
        for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(i * 16.f, 0, 16, 16)));
        // A separate object from the four frames, so shown() can tell "not animated yet" from
        // "showing frame 0".
        start = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
        sprite = Sprite::createWithSpriteFrame(start);
        ASSERT_NE(sprite, nullptr);
    }
    // An animation of the first n frames with these delay units.
    Animation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops) {
        Vector<AnimationFrame*> entries;
        // Delay units are paired with frames by position, so a list may hold at most four units.
        for (size_t i = 0; i < units.size(); ++i) {
            entries.pushBack(AnimationFrame::create(frames.at(int64_t(i)), units[i], ValueMap()));
        }
        return Animation::create(entries, delayPerUnit, loops);
    }
    // Index of the frame the sprite shows among frames; -1 for the start frame, -2 otherwise.
    int shown() const {
        SpriteFrame* current = sprite->getSpriteFrame();
        if (current == start) return -1;
        for (int64_t i = 0; i < frames.size(); ++i)
            if (frames.at(i) == current) return int(i);
        return -2;
    }
    // Updates at each progress and records the frame shown after each.
    std::vector<int> play(Animate* animate, const std::vector<float>& progress) {
        // The action is left started on return, so that a test can look at the sprite before and
        // after calling stop itself.
        animate->startWithTarget(sprite);
        std::vector<int> seen;
        for (float t : progress) {
            animate->update(t);
            seen.push_back(shown());
        }
        return seen;
    }

    Texture2D* texture = nullptr;
    Vector<SpriteFrame*> frames;
    SpriteFrame* start = nullptr;
    Sprite* sprite = nullptr;
};

}  // namespace

TEST_F(AnimateTest, FramesAppearAtTheirSplitTimes) {
    struct Case {
        const char* label;
        std::vector<float> units;
        float delay;
        unsigned int loops;
        float duration;
        std::vector<float> progress;
        std::vector<int> seen;
    };
    // Frames appear at (units before them) / (all units) of a pass: units 1, 2, 1 split at 0, 0.25
    // and 0.75. With two loops, progress 0.7 is 1.4 passes, so 0.4 of the second pass, which shows
    // frame 1. Where loops, delay or units are zero the duration becomes FLT_EPSILON instead of 0,
    // and without units the last frame shows right at progress 0.
    const Case cases[] = {
        {"three frames", {1, 1, 1}, 0.1f, 1, 0.3f, {0, 0.33f, 0.34f, 1}, {0, 0, 1, 2}},
        {"two loops start again at half way", {1, 1, 1}, 0.1f, 2, 0.6f, {0, 0.4f, 0.5f, 0.7f, 1}, {0, 2, 0, 1, 2}},
        {"uneven units", {1, 2, 1}, 1, 1, 4, {0, 0.24f, 0.25f, 0.74f, 0.75f}, {0, 0, 1, 1, 2}},
        {"a jump shows every frame passed", {1, 1, 1}, 0.1f, 1, 0.3f, {0.9f}, {2}},
        {"no loops", {1, 1, 1}, 0.1f, 0, FLT_EPSILON, {0, 1}, {0, 2}},
        {"no time per unit", {1, 1, 1}, 0, 1, FLT_EPSILON, {0, 1}, {0, 2}},
        {"no units", {0, 0, 0}, 0.1f, 1, FLT_EPSILON, {0, 1}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Animate* animate = Animate::create(animation(c.units, c.delay, c.loops));
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), c.duration);
        EXPECT_EQ(play(animate, c.progress), c.seen);
        animate->stop();
    }
}

TEST_F(AnimateTest, SplitTimesAreExactFloatsOfTheirOwnOrder) {
    // Three frames of 0.1 s: the splits are (units x duration per unit) / pass duration in float,
    // 0.333333313 and 0.666666627, a little below 1/3 and 2/3 taken as floats.
    const float first = 0.333333313f;
    const float second = 0.666666627f;
    Animate* animate = Animate::create(animation({1, 1, 1}, 0.1f, 1));
    ASSERT_NE(animate, nullptr);
    // nextafter towards 0 gives the closest float below a split. There the earlier frame must
    // still show, and at the split itself the new one, so a rounding difference of a single step
    // would be caught.
    EXPECT_EQ(play(animate, {std::nextafter(first, 0.0f), first, std::nextafter(second, 0.0f), second}),
              (std::vector<int>{0, 1, 1, 2}));
    animate->stop();
}

TEST_F(AnimateTest, ShowingAFrameWithUserInfoPostsTheNotification) {
    Vector<AnimationFrame*> entries;
    ValueMap info;
    // Only the middle entry carries user info; the empty maps on either side must not post
    // anything, hence the single line expected in heard.
    info["sound"] = Value("step");
    entries.pushBack(AnimationFrame::create(frames.at(0), 1, ValueMap()));
    entries.pushBack(AnimationFrame::create(frames.at(1), 1, info));
    entries.pushBack(AnimationFrame::create(frames.at(2), 1, ValueMap()));
    Animate* animate = Animate::create(Animation::create(entries, 0.1f, 1));

    std::vector<std::string> heard;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Without a view the director keeps its dispatcher switched off.
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    auto* listener = dispatcher->addCustomEventListener("TNAnimationFrameDisplayedNotification", [&](EventCustom* e) {
        auto* payload = static_cast<FrameDisplayedInfo*>(e->getUserData());
        // Calling shown() inside the callback proves the order: the sprite already has frame 1
        // when the notification goes out, not frame 2 where the jump ends.
        heard.push_back(payload->userInfo->at("sound").asString() + (payload->target == sprite ? "@sprite" : "@?") +
                        " showing " + std::to_string(shown()));
    });
    // One jump over both later frames: each is shown in turn, the second with its notification.
    EXPECT_EQ(play(animate, {0.0f, 0.9f}), (std::vector<int>{0, 2}));
    EXPECT_EQ(heard, std::vector<std::string>{"step@sprite showing 1"});
    // The callback refers to local variables of this test, and the dispatcher belongs to the
    // shared director, so the listener has to go before the test returns.
    dispatcher->removeEventListener(listener);
    dispatcher->setEnabled(wasEnabled);
}

TEST_F(AnimateTest, RestoreFlagPutsTheStartFrameBack) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        Animation* a = animation({1, 1, 1}, 0.1f, 1);
        a->setRestoreOriginalFrame(restore);
        Animate* animate = Animate::create(a);
        play(animate, {0, 0.5f});  // stopped early
        animate->stop();
        // Progress 0.5 lies between the splits 1/3 and 2/3, so frame 1 stays when nothing is
        // restored.
        EXPECT_EQ(shown(), restore ? -1 : 1);
        // Gives the second round the same starting picture, since a round without restore leaves
        // frame 1 behind.
        sprite->setSpriteFrame(start);
    }
}

TEST_F(AnimateTest, ReverseClonesTheEntriesLastFirstAndCloneSharesThem) {
    Animation* a = animation({1, 2, 3}, 0.1f, 2);
    // Marks the last entry, so that finding the key on the first reversed entry shows that user
    // info travels with its frame.
    a->getFrames().at(2)->getUserInfo()["k"] = Value(1);
    Animate* animate = Animate::create(a);

    Animate* reversed = animate->reverse();
    const auto& entries = reversed->getAnimation()->getFrames();
    ASSERT_EQ(entries.size(), 3);
    const float units[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries.at(i)->getDelayUnits(), units[i]);
        // Reverse copies deeply: both the entry and its sprite frame are new objects, equal only
        // in content.
        EXPECT_NE(entries.at(i), a->getFrames().at(2 - i));
        EXPECT_NE(entries.at(i)->getSpriteFrame(), frames.at(2 - i));
        EXPECT_TRUE(entries.at(i)->getSpriteFrame()->getRect().equals(frames.at(2 - i)->getRect()));
    }
    EXPECT_EQ(entries.at(0)->getUserInfo().count("k"), 1u);
    EXPECT_EQ(reversed->getAnimation()->getLoops(), 2u);
    EXPECT_FLOAT_EQ(reversed->getDuration(), animate->getDuration());

    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), a);
    // Clone is shallower than reverse: the animation object is new, but its entries are the same
    // objects, so changing an entry shows in both.
    EXPECT_EQ(copy->getAnimation()->getFrames().at(1), a->getFrames().at(1));
    EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());
}

TEST_F(AnimateTest, OddTargetsAndGrownAnimationsAreHarmless) {
    LogCapture logs;
    Animation* a = animation({1, 1}, 0.1f, 1);
    Animate* animate = Animate::create(a);
    Node* node = Node::create();
    animate->startWithTarget(node);
    animate->update(1);
    // Start and update on a plain node leave one log line between them, not one per call.
    EXPECT_EQ(logs.count("not a Sprite"), 1);
    animate->stop();

    a->addSpriteFrame(frames.at(3));  // has no split time in this action
    // Split times were worked out for two frames when the action was created. The third frame is
    // therefore never reached, and progress 1 ends on frame 1.
    EXPECT_EQ(play(animate, {0, 1}), (std::vector<int>{0, 1}));
}

TEST_F(AnimateTest, RunsThroughTheActionManagerToItsLastFrame) {
    // The sprite has no scene here to enter or leave with, so the test makes both calls itself.
    sprite->onEnter();
    Animate* animate = Animate::create(animation({1, 1, 1}, 0.1f, 1));
    sprite->runAction(animate);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        scheduler->update(0.1f);
        seen.push_back(shown());
    }
    // The first step gives progress 0; three more reach the end.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    sprite->onExit();
}

TEST(AnimateDeathTest, ANullAnimationIsACallerError) {
    // The call runs in a child process that must die with this text on its error output, so the
    // test process itself goes on.
    EXPECT_DEATH(Animate::create(nullptr), "Animate: argument Animation must be non-nullptr");
}
