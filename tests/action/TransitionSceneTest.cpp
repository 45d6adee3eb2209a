// Headless: transitions run by the director without a view (no GL), frames driven by a hand-set clock.
// The transition here ends itself with a timer, so the protocol is seen apart from any action.
#include "tern/action/TransitionScene.h"
#include "tern/action/TransitionTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "support/RecordingScene.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

using namespace tern;

namespace {

using test::RecordingScene;
// An alias, not a copy: the transition writes into the same list as the recording scenes, so one
// sequence shows how their calls interleave.
std::vector<std::string>& g_calls = test::recordedSceneCalls;

// Calls finish once its duration has passed.
class TimedTransition : public TransitionScene {
public:
    // Deletes the object itself when init refuses, since it has not reached the autorelease pool
    // yet. On success the caller gets an autoreleased pointer and must hand it to the director or
    // retain it before the frame ends.
    static TimedTransition* make(float duration, Scene* scene) {
        auto* transition = new TimedTransition();
        if (!transition->initWithDuration(duration, scene)) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    // Logs before calling the base, because the base call is what makes the outgoing scene start
    // its exit and the incoming one enter. Logged afterwards, "T.enter" would come behind
    // "A.exitStart" and "B.enter".
    void onEnter() override {
        g_calls.push_back("T.enter");
        TransitionScene::onEnter();
        // The hand-over starts from a scheduler callback, so it cannot happen inside onEnter,
        // whatever the duration.
        scheduleOnce([this](float) { finish(); }, _duration, "finish");
    }
    void onExit() override {
        g_calls.push_back("T.exit");
        TransitionScene::onExit();
    }
};

class TransitionSceneTest : public testing::Test {
protected:
    void SetUp() override {
        // The list is global and outlives each fixture, so entries of an earlier test would
        // otherwise leak into this one.
        g_calls.clear();
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        // Without a view the dispatcher starts switched off.
        dispatcher->setEnabled(true);
        listener = dispatcher->addCustomEventListener("ping", [this](EventCustom*) { ++pings; });
        // One callback both posts the ping and notes the dispatcher's state, so each run adds
        // exactly one entry to enabledSeen and at most one ping. The tests compare the two counts
        // on that basis.
        director->getScheduler()->schedulePerFrame(
            [this](float) {
                dispatcher->dispatchEvent(&ping);
                enabledSeen.push_back(dispatcher->isEnabled());
            },
            this, 1, false);
    }
    void TearDown() override {
        // The callback captures this fixture, so it is removed before the director is wound up.
        // The extra mainLoop after end() is needed for the instance to go away, which the last
        // check confirms and the next SetUp relies on for a fresh director.
        director->getScheduler()->unscheduleUpdate(this);
        director->end();
        director->mainLoop();
        EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    }
    // Time moves only here, before the loop runs, so the frame sees the new time. frame(0) runs a
    // frame in which no time passes.
    void frame(double ms = 100) {
        clock.advanceMs(ms);
        director->mainLoop();
    }
    // Frames of 100 ms until the scene runs, at most `limit`.
    int framesUntilRunning(Scene* scene, int limit = 50) {
        int frames = 0;
        while (director->getRunningScene() != scene && frames < limit) {
            frame();
            ++frames;
        }
        // A result equal to the limit can mean that the scene never ran, so callers assert a value
        // strictly below it.
        return frames;
    }

    test::CountingApplication app;
    test::ManualClock clock;
    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    EventListenerCustom* listener = nullptr;
    // The name must match the one the listener in SetUp is registered under, or no ping would be
    // counted.
    EventCustom ping{"ping"};
    int pings = 0;
    std::vector<bool> enabledSeen;
};

}  // namespace

TEST_F(TransitionSceneTest, ReplacingHandsOverToTheIncomingSceneWithEventsOffMeanwhile) {
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    // A has to be running before the transition is built: the outgoing scene is already set when
    // make returns, before replaceScene is called.
    frame(0);
    // Made after the first frame: the frame's end frees autoreleased objects nobody holds.
    RecordingScene* b = RecordingScene::make("B");
    g_calls.clear();
    const int pingsBefore = pings;
    enabledSeen.clear();

    TimedTransition* t = TimedTransition::make(0.5f, b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOutScene(), a);
    EXPECT_TRUE(t->isInSceneOnTop());
    a->retain();  // held for inspection: the transition's end lets go of the outgoing scene
    director->replaceScene(t);
    frame();
    EXPECT_EQ(director->getRunningScene(), t);
    // B has entered but has no "B.enterDone" yet, and A has only started its exit. Both scenes
    // stay running until the transition finishes.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"T.enter", "A.exitStart", "B.enter"}));
    EXPECT_TRUE(a->isRunning() && b->isRunning());
    EXPECT_FALSE(dispatcher->isEnabled());

    ASSERT_LT(framesUntilRunning(b), 50);
    // The transition's own exit comes first, then A's exit, then B's enterDone. A's cleanup is
    // last, and comes only because A was replaced rather than covered by a push.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"T.enter", "A.exitStart", "B.enter", "T.exit", "A.exit", "B.enterDone",
                                                 "A.cleanup"}));
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    // Events posted while the transition ran were dropped, not delivered later.
    int framesWithTransition = 0;
    for (bool enabled : enabledSeen) framesWithTransition += enabled ? 0 : 1;
    // At 100 ms a frame, 0.5 s spans about five frames; the bound of 4 leaves room for one at the
    // edge.
    EXPECT_GE(framesWithTransition, 4);
    EXPECT_EQ(pings - pingsBefore, int(enabledSeen.size()) - framesWithTransition);
    // One more frame with events on adds one entry and one ping, so the equation still holds.
    // Pings queued during the transition and delivered now would break it.
    frame();
    EXPECT_EQ(pings - pingsBefore, int(enabledSeen.size()) - framesWithTransition);
    a->release();
}

TEST_F(TransitionSceneTest, PushedTransitionKeepsTheOutgoingSceneUncleanedBelow) {
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    frame(0);
    // Made after the first frame: the frame's end frees autoreleased objects nobody holds.
    RecordingScene* b = RecordingScene::make("B");
    g_calls.clear();
    director->pushScene(TimedTransition::make(0.2f, b));
    ASSERT_LT(framesUntilRunning(b), 50);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.cleanup"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.exit"), 1);
    // B is entered by the transition and later becomes the running scene itself, yet it must not
    // be entered a second time.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "B.enter"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "B.enterDone"), 1);
    // Popping B brings A back.
    director->popScene();
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(TransitionSceneTest, WithoutARunningSceneTheOutgoingSceneIsANewEmptyOne) {
    RecordingScene* b = RecordingScene::make("B");
    TimedTransition* t = TimedTransition::make(0.2f, b);
    ASSERT_NE(t, nullptr);
    Scene* out = t->getOutScene();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->isRunning());
    director->replaceScene(t);  // no running scene: runs it
    ASSERT_LT(framesUntilRunning(b), 50);
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "B.enter"), 1);
}

TEST_F(TransitionSceneTest, ZeroDurationStillHandsOverOnALaterFrame) {
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    frame(0);
    // Made after the first frame: the frame's end frees autoreleased objects nobody holds.
    RecordingScene* b = RecordingScene::make("B");
    director->replaceScene(TimedTransition::make(0, b));
    frame();
    EXPECT_NE(director->getRunningScene(), b);
    // With a limit of 5, B has to arrive within four further frames.
    ASSERT_LT(framesUntilRunning(b, 5), 5);
    EXPECT_TRUE(dispatcher->isEnabled());
}

TEST_F(TransitionSceneTest, NullOrRunningIncomingSceneIsRefused) {
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    // The end of this frame also drops A's autorelease reference, which the reference count
    // checked below depends on.
    frame(0);
    test::LogCapture log;
    EXPECT_EQ(TransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionScene::create(1, a), nullptr);
    // The oriented variant has its own create, so it is tried separately; with the plain one it
    // accounts for the two log messages counted below.
    EXPECT_EQ(TransitionSceneOriented::create(1, a, TransitionScene::Orientation::UP_OVER), nullptr);
    EXPECT_TRUE(log.contains("Argument scene must be non-nil"));
    EXPECT_EQ(log.count("Incoming scene must be different from the outgoing scene"), 2);
    // The refused transitions let go of the running scene again.
    EXPECT_EQ(a->getReferenceCount(), 2u);  // the director and the scene stack
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(TransitionSceneTest, ReplacingARunningTransitionEntersTheNewSceneAndExitsTheUnfinishedOne) {
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    frame(0);
    RecordingScene* b = RecordingScene::make("B");
    // Ten seconds is far more than the frames run here, so the timer cannot fire and the
    // transition is still unfinished when C replaces it.
    director->replaceScene(TimedTransition::make(10, b));
    a->retain();
    b->retain();
    frame();
    g_calls.clear();
    RecordingScene* c = RecordingScene::make("C");
    director->replaceScene(c);
    frame();
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(b->isRunning()) << "the incoming scene the transition entered is exited with it";
    EXPECT_FALSE(a->isRunning());
    // finish was never called, so the dispatcher has to be switched back on by the transition's
    // exit as well.
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "C.enter"), 1);
    a->release();
    b->release();
}

TEST_F(TransitionSceneTest, GridTransitionsWithoutAWindowStillHandOver) {
    // No view: the grids cannot get their texture, so the effects idle, but each transition ends.
    RecordingScene* a = RecordingScene::make("A");
    director->runWithScene(a);
    frame(0);
    test::LogCapture log;
    Scene* current = a;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        RecordingScene* next = RecordingScene::make("N");
        TransitionScene* t = nullptr;
        if (kind == 0) t = TransitionTurnOffTiles::create(0.3f, next);
        if (kind == 1) t = TransitionFadeUp::create(0.3f, next);
        if (kind == 2) t = TransitionSplitRows::create(0.3f, next);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getOutScene(), current);
        director->replaceScene(t);
        ASSERT_LT(framesUntilRunning(next), 50);
        EXPECT_TRUE(dispatcher->isEnabled());
        // Each incoming scene is the next round's outgoing one, so the three kinds run as a chain
        // on one director.
        current = next;
    }
    // Shows that the grids really went without a texture, so the hand-overs above were made on
    // that path.
    EXPECT_TRUE(log.contains("has no area"));
}
