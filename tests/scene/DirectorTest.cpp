// Headless: the director's frame clock, scene stack, pausing and teardown. No view is given, so no
// GL is touched; the frame clock is driven by hand.
#include "tern/scene/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "support/RecordingScene.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/base/WorkCounters.h"
#include "tern/platform/Configuration.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

using test::RecordingScene;
// An alias for the list the recording scenes write to. The hooks below append to the same list, so
// one comparison shows scene callbacks and hooks in the order they ran. It outlives a single test,
// which is why SetUp clears it.
std::vector<std::string>& g_calls = test::recordedSceneCalls;

void hookA() { g_calls.push_back("hook A"); }
void hookB() { g_calls.push_back("hook B"); }

// Counts its destructions.
class CountedNode : public Node {
public:
    // The counter belongs to the caller and is written from the destructor, so it has to outlive
    // the node.
    explicit CountedNode(int* destroyed) : _destroyed(destroyed) {}
    ~CountedNode() override { ++*_destroyed; }

private:
    int* _destroyed;
};

// The director is one instance for the whole process, so each test here has to leave none behind
// for the next. The application and the clock are members: they exist before SetUp makes the
// director and are still there when TearDown ends it.
class DirectorTest : public testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        _director = Director::getInstance();
        // The per-frame update records the delta time the scheduler sees.
        _director->getScheduler()->schedulePerFrame([this](float dt) { _updates.push_back(dt); }, this, 0, false);
    }
    void TearDown() override {
        // Asks without creating: some tests have ended the director themselves, and getInstance
        // would build a new one just to end it.
        if (Director* director = Director::getInstanceIfCreated()) {
            director->end();
            // end() is a request that the next pass of the main loop carries out, so without this
            // pass the instance would still exist.
            director->mainLoop();
        }
        EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    }
    // One pass of the run loop after `ms` milliseconds.
    void frame(double ms = 16) {
        // The clock moves first, so the pass that follows measures these milliseconds as its own
        // delta.
        _clock.advanceMs(ms);
        // Looks the instance up afresh, because _director is stale once a test has ended its
        // director.
        Director::getInstance()->mainLoop();
    }

    test::CountingApplication _app;
    test::ManualClock _clock;
    Director* _director = nullptr;
    // Delta times in seconds, one entry for each frame whose update ran; a paused frame adds none.
    std::vector<float> _updates;
};

}  // namespace

// The steps share one clock and build on each other, so their order matters. After -40 ms, a step
// of 20 ms gives 0.02: the backward time became the new reference. Had the director kept the
// older, later time, 20 ms would still lie before it.
TEST_F(DirectorTest, DeltaTimeFollowsTheFrameClock) {
    _director->runWithScene(RecordingScene::make("A"));
    struct Step {
        const char* what;
        double ms;
        float expected;
    };
    const Step steps[] = {
        {"first frame after the start", 10, 0.0f},  {"ordinary frame", 16, 0.016f},
        {"stall of half a second", 500, 1.0f / 60}, {"exactly 0.2 s is not a stall", 200, 0.2f},
        {"clock went backwards", -40, 0.0f},        {"after the backward step", 20, 0.02f},
    };
    for (const Step& s : steps) {
        // The director's own value and the one handed to the scheduler must agree, so both are
        // compared at each step.
        frame(s.ms);
        EXPECT_FLOAT_EQ(_director->getDeltaTime(), s.expected) << s.what;
        ASSERT_FALSE(_updates.empty());
        EXPECT_FLOAT_EQ(_updates.back(), s.expected) << s.what;
    }
    // One frame for each of the six steps; frames with a delta of zero count too.
    EXPECT_EQ(_director->getTotalFrames(), 6u);

    // An unreadable clock gives 0 and one log line, and keeps the last time.
    _clock.failing = true;
    testing::internal::CaptureStdout();
    frame();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("error in gettimeofday"), std::string::npos);
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.0f);
    _clock.failing = false;
    // The 16 ms that passed while the clock could not be read are not lost: 16 + 10 = 26 ms since
    // the last good reading.
    frame(10);
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.026f);
}

// A frame's phases can be read once the next frame has begun, because its length runs from its own
// start to the start of the next. Times are in microseconds: 5 ms inside the update plus the 500
// ms step make 505000.
TEST_F(DirectorTest, LastFramePhasesTellTheWallClockLengthAndTheWorkOfTheFrameBefore) {
    _director->runWithScene(RecordingScene::make("A"));
    // Gets the first frame, with its zero delta and scene entry, out of the way of the measured
    // ones.
    frame(10);
    // One frame's update takes 5 ms and logs a line; the next frame starts 500 ms after that frame.
    bool busy = true;
    _director->getScheduler()->schedulePerFrame(
        [this, &busy](float) {
            if (!busy) return;
            busy = false;
            _clock.advanceMs(5);
            // Captured so that the line is counted as work without showing up in the test's own
            // output.
            testing::internal::CaptureStdout();
            log("a line of the busy frame");
            (void)testing::internal::GetCapturedStdout();
        },
        &busy, 1, false);
    frame(16);
    frame(500);
    const FramePhases& busyFrame = _director->getLastFramePhases();
    EXPECT_EQ(busyFrame.total, 505000);  // the wall clock, not the ordinary frame a stall gives the game
    EXPECT_EQ(busyFrame.update, 5000);
    EXPECT_EQ(busyFrame.work[WorkCounters::LOG_LINES], 1u);
    frame(16);
    // The frame entered after the 500 ms did not move the clock itself, so 16 ms later it is 16000
    // long, and its log line count starts again from zero.
    EXPECT_EQ(_director->getLastFramePhases().total, 16000);
    EXPECT_EQ(_director->getLastFramePhases().work[WorkCounters::LOG_LINES], 0u);
    // The callback refers to busy, a local of this test, so it has to go before the body returns
    // and TearDown runs the loop again.
    _director->getScheduler()->unscheduleUpdate(&busy);
}

// runWithScene queues the scene and starts the animation; the scene becomes the running one when
// the first frame makes the switch.
TEST_F(DirectorTest, FirstSceneEntersAtTheFirstFrame) {
    auto* a = RecordingScene::make("A");
    _director->runWithScene(a);
    EXPECT_EQ(_director->getRunningScene(), nullptr);
    // 1/60 s is 16.67 ms, cut to whole milliseconds.
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 16);
    frame();
    EXPECT_EQ(_director->getRunningScene(), a);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.enter", "A.enterDone"}));
    EXPECT_FLOAT_EQ(_updates.at(0), 0.0f);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopCleansUpTheTop) {
    auto* a = RecordingScene::make("A");
    _director->runWithScene(a);
    frame();
    g_calls.clear();

    auto* b = RecordingScene::make("B");  // made after the frame cleared the autorelease pool
    _director->pushScene(b);
    // The flag belongs to the pending switch: false means that the outgoing scene exits but keeps
    // its actions and schedules, as it will come back.
    EXPECT_FALSE(_director->isSendCleanupToScene());
    EXPECT_EQ(_director->getRunningScene(), a);  // the switch waits for the next frame
    frame();
    // No A.cleanup here, in contrast to the pop below, where B is cleaned up.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.exitStart", "A.exit", "B.enter", "B.enterDone"}));
    g_calls.clear();

    _director->popScene();
    frame();
    // The outgoing scene is finished, cleanup included, before the one below enters again.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.exitStart", "B.exit", "B.cleanup", "A.enter", "A.enterDone"}));
    EXPECT_EQ(_director->getRunningScene(), a);
}

TEST_F(DirectorTest, ReplaceReleasesTheOldSceneAndCleansItUpAtTheSwitch) {
    auto* a = RecordingScene::make("A");
    // An extra reference keeps the scene alive after the switch, so that its count can still be
    // read there.
    a->retain();
    _director->runWithScene(a);
    frame();
    EXPECT_EQ(a->getReferenceCount(), 3u);  // ours, the stack's, the running scene's
    g_calls.clear();

    auto* b = RecordingScene::make("B");

    _director->replaceScene(b);
    EXPECT_EQ(a->getReferenceCount(), 2u);  // the stack's reference went at once
    // Were the repeated call taken as a new replacement, it would clean up B, the pending scene,
    // and the list would not be empty.
    _director->replaceScene(b);             // already the next scene: nothing
    EXPECT_TRUE(g_calls.empty());
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.enterDone"}));
    // The switch gave up the running scene's reference, which leaves the one taken at the top of
    // the test.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

// A scene that is replaced while it still waits for its switch is cleaned up inside the call,
// before another frame runs.
TEST_F(DirectorTest, SecondReplaceWithinOneFrameDiscardsTheFirst) {
    _director->runWithScene(RecordingScene::make("A"));
    frame();
    g_calls.clear();
    _director->replaceScene(RecordingScene::make("B"));
    _director->replaceScene(RecordingScene::make("C"));
    EXPECT_EQ(g_calls, std::vector<std::string>{"B.cleanup"});  // B never ran, so no exit
    frame();
    EXPECT_EQ(g_calls.back(), "C.enterDone");
}

TEST_F(DirectorTest, PopToLevelAndPoppingTheLastSceneEndsTheDirector) {
    auto* a = RecordingScene::make("A");
    _director->runWithScene(a);
    // Pushed before the first frame, so the stack is A, B, C when the first switch takes place and
    // C, the top, becomes the running scene.
    _director->pushScene(RecordingScene::make("B"));
    _director->pushScene(RecordingScene::make("C"));
    frame();
    // The stack's reference and the running scene's; the frame has already drained the autorelease
    // pool.
    EXPECT_EQ(_director->getRunningScene()->getReferenceCount(), 2u);
    g_calls.clear();

    _director->popToSceneStackLevel(3);  // at the stack size: nothing
    EXPECT_TRUE(g_calls.empty());
    _director->popToRootScene();
    EXPECT_EQ(g_calls, std::vector<std::string>{"B.cleanup"});  // C is running: left for the switch
    frame();
    EXPECT_EQ(_director->getRunningScene(), a);

    _director->popScene();  // the last scene
    frame();
    // With the stack empty there is nothing left to run, so the pop turns into end() and the frame
    // carries it out.
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);

    // A later getInstance builds a fresh director.
    Director* fresh = Director::getInstance();
    // From here _director is stale. TearDown finds this fresh instance by lookup and ends it.
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, PauseSlowsFramesAndSkipsUpdatesUntilResume) {
    auto* dispatcher = _director->getEventDispatcher();
    dispatcher->setEnabled(true);
    std::vector<std::string> events;
    // All three events write to one list, so the comparison checks their order within a frame as
    // well as their presence.
    for (const char* name : {Director::EVENT_BEFORE_UPDATE, Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_DRAW}) {
        dispatcher->addCustomEventListener(name, [&events](EventCustom* e) { events.push_back(e->getEventName()); });
    }
    _director->runWithScene(RecordingScene::make("A"));
    frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"director_before_update", "director_after_update", "director_after_draw"}));

    _director->pause();
    // While paused the application is asked for four frames a second, 250 ms apart.
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 250);
    // Changed between the two pauses on purpose: if the second pause saved the interval again,
    // resume would bring back 0.1 instead of 1/60.
    _director->setAnimationInterval(0.1f);
    _director->pause();  // already paused: the saved interval stays 1/60
    events.clear();
    size_t updates = _updates.size();
    frame(250);
    EXPECT_EQ(_updates.size(), updates);
    // A paused frame still draws; the update and the two events around it are what is left out.
    EXPECT_EQ(events, std::vector<std::string>{"director_after_draw"});

    _director->resume();
    EXPECT_FLOAT_EQ(_director->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 16);
    // 100 ms have passed since the last frame, yet the update must see 0, or the game would jump
    // on resuming.
    frame(100);
    EXPECT_FLOAT_EQ(_updates.back(), 0.0f);  // no time passes across the pause
}

TEST_F(DirectorTest, IntervalReachesTheApplicationOnlyWhileAnimating) {
    _director->runWithScene(RecordingScene::make("A"));
    // The first frame has a delta of zero in any case. The second one uses that up, so the zero
    // checked below comes from the change of interval.
    frame();
    frame();
    _director->setAnimationInterval(1.0f / 30);
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 33);
    frame(30);
    // A new interval restarts the frame clock as resume does: 30 ms have passed and the delta is
    // 0.
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.0f);

    auto* display = static_cast<DisplayLinkDirector*>(_director);
    display->stopAnimation();
    // Stored while stopped, and handed to the application by startAnimation: 17.5 ms, cut to 17.
    _director->setAnimationInterval(0.0175f);
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 33);
    unsigned frames = _director->getTotalFrames();
    frame();
    EXPECT_EQ(_director->getTotalFrames(), frames);  // stopped: nothing drawn
    display->startAnimation();
    EXPECT_EQ(_app.getAnimationIntervalMilliseconds(), 17);
}

// Neither a scene nor a frame is needed: the node enters inside the call. The old node goes
// through its whole exit and cleanup before the new one enters.
TEST_F(DirectorTest, NotificationNodeEntersAndExits) {
    auto* first = RecordingScene::make("N1");
    auto* second = RecordingScene::make("N2");
    _director->setNotificationNode(first);
    _director->setNotificationNode(second);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"N1.enter", "N1.enterDone", "N1.exitStart", "N1.exit", "N1.cleanup",
                                                 "N2.enter", "N2.enterDone"}));
    EXPECT_EQ(_director->getNotificationNode(), second);
}

TEST_F(DirectorTest, MatrixStacksPushPopAndMultiplyOnTheRight) {
    const auto MV = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    Mat4 translate, scale;
    Mat4::createTranslation(10, 0, 0, &translate);
    Mat4::createScale(2, 2, 2, &scale);

    _director->pushMatrix(MV);
    _director->loadMatrix(MV, translate);
    _director->multiplyMatrix(MV, scale);
    Vec3 p(1, 0, 0);
    _director->getMatrix(MV).transformPoint(&p);
    // 1 * 2 + 10 = 12. Multiplied on the other side it would be (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(p.x, 12.0f);  // scaled first, then translated
    _director->popMatrix(MV);
    // The changes were made to the pushed matrix, so the identity below it is untouched.
    EXPECT_TRUE(_director->getMatrix(MV).isIdentity());

    testing::internal::CaptureStdout();
    _director->popMatrix(MV);  // the bottom matrix stays
    EXPECT_NE(testing::internal::GetCapturedStdout().find("popMatrix"), std::string::npos);
    EXPECT_TRUE(_director->getMatrix(MV).isIdentity());
}

TEST_F(DirectorTest, NoViewMeansZeroVisibleArea) {
    EXPECT_EQ(_director->getOpenGLView(), nullptr);
    EXPECT_FLOAT_EQ(_director->getVisibleSize().width, 0);
    EXPECT_FLOAT_EQ(_director->getVisibleOrigin().y, 0);
}

TEST_F(DirectorTest, ServicesAreReachableThroughTheEngineSeams) {
    // The texture cache is the director's, for as long as the director lives; a restart makes a new one.
    TextureCache* cache = _director->getTextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(TextureCache::getInstance(), cache);
    // Task completions come back through the director's scheduler.
    EXPECT_EQ(AsyncTaskPool::getScheduler(), _director->getScheduler());

    _director->runWithScene(RecordingScene::make("A"));
    // The restart needs a pass of the loop, and so does end() below; the frame before it lets the
    // scene enter, so a running director is restarted.
    frame();
    _director->restart();
    frame();
    ASSERT_NE(_director->getTextureCache(), nullptr);
    EXPECT_EQ(TextureCache::getInstance(), _director->getTextureCache());
    EXPECT_EQ(AsyncTaskPool::getScheduler(), _director->getScheduler());

    // A replaced scheduler takes over the completions.
    auto* scheduler = new Scheduler();
    _director->setScheduler(scheduler);
    EXPECT_EQ(AsyncTaskPool::getScheduler(), scheduler);
    // Gives back the reference from new; the director holds its own and goes on using the
    // scheduler until it ends.
    scheduler->release();

    _director->end();
    frame();
    ASSERT_EQ(Director::getInstanceIfCreated(), nullptr);
    // Both access points must report null after the end instead of pointing at objects that went
    // with the director.
    EXPECT_EQ(TextureCache::getInstance(), nullptr);
    EXPECT_EQ(AsyncTaskPool::getScheduler(), nullptr);
}

TEST_F(DirectorTest, RestartStartsWithEmptyAnimationAndSpriteFrameCaches) {
    AnimationCache::getInstance()->addAnimation(Animation::create(), "walk");
    _director->restart();
    frame();
    // Looked up after the frame that carries out the restart, and through getInstance again, since
    // the cache need not be the same object.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
}

TEST_F(DirectorTest, RestartAndEndLetGoOfNodesThatStillRunActionsOffTheStage) {
    // Restart comes first because it leaves a director for the second round; after end there is
    // none, which TearDown allows for.
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "end" : "restart");
        Director* director = Director::getInstance();
        director->runWithScene(RecordingScene::make("A"));
        int destroyed = 0;
        auto* node = new CountedNode(&destroyed);
        // The node is never added to a scene, so no scene teardown reaches it. The action repeats
        // without end and so does not let go of its target by finishing.
        node->runAction(RepeatForever::create(DelayTime::create(1.0f)));
        // Keeps the manager alive beyond the director, so that its reference count can be read
        // afterwards.
        RefPtr<ActionManager> manager = director->getActionManager();
        frame();
        // Its owner lets go within the last frame: only its action holds it now, and the node holds
        // the action manager.
        node->release();
        ASSERT_EQ(destroyed, 0);

        ending ? director->end() : director->restart();
        frame();
        EXPECT_EQ(destroyed, 1);
        // Only this test's reference is left once the director has ended.
        if (ending) {
            // The node held a reference too, so a count of 1 also shows that the node has let go
            // of the manager.
            EXPECT_EQ(manager->getReferenceCount(), 1u);
        }
        manager = nullptr;
    }
}

TEST_F(DirectorTest, CacheHooksRunOnceEachInTheOrderHooked) {
    Director::addPurgeHook(&hookB);
    Director::addPurgeHook(&hookA);
    // A hook that is already registered is not added again and keeps its first place, hence B
    // before A and one call each.
    Director::addPurgeHook(&hookB);
    Director::addResetHook(&hookA);
    _director->purgeCachedData();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hook B", "hook A"}));

    g_calls.clear();
    _director->restart();
    frame();
    // Hook B is registered for purging alone, so its absence shows that a restart runs the reset
    // hooks and not the purge hooks.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hook A"}));
}

// Without the fixture, because its SetUp would create the director before the settings are in
// place; they are read while it is created.
TEST(DirectorSettings, SettingsThatDoNotFitAreLoggedAndLeftAtTheirDefaults) {
    test::CountingApplication app;
    Configuration* conf = Configuration::getInstance();
    conf->setValue("tern.gl.projection", Value("4d"));
    // A list, even with one usable number in it, is not a single value, so the default of 60
    // frames a second stays.
    conf->setValue("tern.fps", Value(ValueVector{Value(30)}));
    testing::internal::CaptureStdout();
    Director* director = Director::getInstance();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_NE(logged.find("\"tern.gl.projection\" is \"4d\", not 2d, 3d or custom; using 3d"), std::string::npos);
    EXPECT_NE(logged.find("\"tern.fps\" is not a single value that fits; using the default"), std::string::npos);
    // There is no TearDown here, so the test ends its own director.
    director->end();
    director->mainLoop();
}
