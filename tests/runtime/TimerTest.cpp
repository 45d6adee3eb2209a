/*
 * Drives a Scheduler with explicit time steps and checks when timers fire, with what time, in what
 * order, and what happens when a callback changes the schedule in the middle of a pass. A new
 * timer uses its first update only to arm itself, so the tests send one update before they expect
 * a firing. Targets are often just addresses of local ints, since callback timers need a target
 * only as an identity. Timers hold pointers or references to locals of the test, so they must not
 * fire once those locals are gone.
 */
#include "tern/runtime/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tern/runtime/Scheduler.h"

using namespace tern;

namespace {

// googletest builds a new fixture for each test, so no timer carries over. The scheduler starts
// with the one reference from new, which the destructor gives back.
struct TimerFixture : ::testing::Test {
    Scheduler* scheduler = new Scheduler();
    ~TimerFixture() override { scheduler->release(); }

    // Schedules a callback timer that records each firing's time.
    void record(void* target, const std::string& key, std::vector<float>* fired, float interval,
                unsigned repeat = TN_REPEAT_FOREVER, float delay = 0) {
        // The callback copies the pointer, not the vector, so the vector must live as long as the
        // timer can fire. The target is always registered as not paused.
        scheduler->schedule([fired](float dt) { fired->push_back(dt); }, target, interval, repeat, delay, false, key);
    }
};
using Timers = TimerFixture;

// A Ref target for selector timers.
struct Counter : Ref {
    // Keeps the time passed to each firing, so a test can tell interval steps from whole update
    // deltas; tock only counts.
    void tick(float dt) { ticks.push_back(dt); }
    void tock(float) { ++tocks; }
    std::vector<float> ticks;
    int tocks = 0;
};

}  // namespace

TEST_F(Timers, FiringTable) {
    // One row of the table: each delta is one update call, and fired lists the time handed to each
    // callback over all of them.
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<float> deltas;  // the first update only arms the timer
        std::vector<float> fired;
        bool scheduledAfter;
    };
    // Binary fractions keep the arithmetic exact.
    const Case cases[] = {
        {"first update only arms", 0.25f, TN_REPEAT_FOREVER, 0, {10.f}, {}, true},
        {"catch-up fires once per step and carries the rest",
         0.25f,
         TN_REPEAT_FOREVER,
         0,
         {1.f, 0.625f, 0.125f},
         {0.25f, 0.25f, 0.25f},
         true},
        {"every update, with the update's delta, also 0",
         0,
         TN_REPEAT_FOREVER,
         0,
         {0.5f, 0.125f, 0.f, 2.f},
         {0.125f, 0.f, 2.f},
         true},
        {"repeat 0 fires once", 0.25f, 0, 0, {0.f, 1.f, 1.f}, {0.25f}, false},
        {"repeat 2 fires three times in one long update", 0.25f, 2, 0, {0.f, 4.f}, {0.25f, 0.25f, 0.25f}, false},
        {"repeat forever keeps firing",
         0.5f,
         TN_REPEAT_FOREVER,
         0,
         {0.f, 4.f, 4.f},
         std::vector<float>(16, 0.5f),
         true},
        {"delay then interval in one update", 1.f, 2, 0.5f, {0.f, 0.375f, 1.25f}, {0.5f, 1.f}, true},
        {"delay then interval, last repeat", 1.f, 2, 0.5f, {0.f, 0.375f, 1.25f, 0.875f}, {0.5f, 1.f, 1.f}, false},
        {"once after a delay", 0, 0, 2.f, {0.f, 1.f, 1.5f, 5.f}, {2.f}, false},
        {"waiting for the delay", 1.f, 0, 2.f, {0.f, 1.f, 0.5f}, {}, true},
    };
    // Worked example, "delay then interval, last repeat": 0 arms, 0.375 is short of the 0.5 delay,
    // and 1.25 brings the total to 1.625. The delay fires with 0.5 and leaves 1.125, the interval
    // fires with 1 and leaves 0.125, and 0.875 completes the last interval. Repeat 2 therefore
    // means three firings, the delayed one included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int target = 0;
        std::vector<float> fired;
        record(&target, "t", &fired, c.interval, c.repeat, c.delay);
        for (float dt : c.deltas) scheduler->update(dt);
        EXPECT_EQ(fired, c.fired);
        // A timer that has used up its repeats is gone without an unschedule call, while one still
        // waiting or repeating forever is still found.
        EXPECT_EQ(scheduler->isScheduled("t", &target), c.scheduledAfter);
        // Timers that repeat forever still point to this round's fired vector, so they must go
        // before it does.
        scheduler->unscheduleAllForTarget(&target);
    }
}

TEST_F(Timers, SelectorTimersCallTheMemberFunction) {
    auto* counter = new Counter();
    scheduler->schedule(TN_SCHEDULE_SELECTOR(Counter::tick), counter, 0.5f, false);
    // Interval 0 fires once per update and repeat 1 allows two firings, so the two updates after
    // arming use it up. The tick timer fits two steps of 0.5 into each of them, which makes four.
    scheduler->schedule(TN_SCHEDULE_SELECTOR(Counter::tock), counter, 0, 1, 0, false);
    EXPECT_TRUE(scheduler->isScheduled(TN_SCHEDULE_SELECTOR(Counter::tick), counter));
    EXPECT_FALSE(scheduler->isScheduled("tick", counter));  // a key never matches a selector
    scheduler->update(0);
    scheduler->update(1.f);
    scheduler->update(1.f);
    EXPECT_EQ(counter->ticks, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(counter->tocks, 2);
    EXPECT_FALSE(scheduler->isScheduled(TN_SCHEDULE_SELECTOR(Counter::tock), counter));
    scheduler->unschedule(TN_SCHEDULE_SELECTOR(Counter::tick), counter);
    EXPECT_FALSE(scheduler->isScheduled(TN_SCHEDULE_SELECTOR(Counter::tick), counter));
    EXPECT_EQ(counter->getReferenceCount(), 1u);  // targets are never retained
    counter->release();
}

TEST_F(Timers, SchedulingAnExistingKeyOnlyChangesTheInterval) {
    int target = 0;
    std::vector<float> fired;
    record(&target, "t", &fired, 0.25f);
    scheduler->update(0);
    // Half of the 0.25 interval has now elapsed without a firing; this is the time the
    // rescheduling below must not lose.
    scheduler->update(0.125f);
    testing::internal::CaptureStdout();
    record(&target, "t", &fired, 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TNScheduler#scheduleSelector. Selector already scheduled. Updating interval from: 0.2500 to 0.5000\n");
    scheduler->update(0.375f);  // the elapsed 0.125 was kept: 0.5 reached
    // The single firing reports the new interval. Had the elapsed time been reset, 0.375 would not
    // have reached 0.5 and nothing would have fired.
    EXPECT_EQ(fired, (std::vector<float>{0.5f}));
}

TEST_F(Timers, CallbackAndSelectorTimersOnOneTargetCoexist) {
    auto* counter = new Counter();
    std::vector<float> fired;
    scheduler->schedule(TN_SCHEDULE_SELECTOR(Counter::tock), counter, 0, false);
    // The key deliberately equals the name of the member function, to show that the two kinds of
    // timer are not mistaken for each other.
    record(counter, "tock", &fired, 0);
    scheduler->update(0);
    scheduler->update(0.5f);
    EXPECT_EQ(counter->tocks, 1);
    EXPECT_EQ(fired.size(), 1u);
    // Removes both kinds of timer at once. It must come before the release, because the scheduler
    // does not retain its target and would be left with a dangling pointer.
    scheduler->unscheduleAllForTarget(counter);
    counter->release();
}

// A firing that takes its own timer out ends the catch-up at once, whichever way it is taken out.
TEST_F(Timers, CancelledFromItsOwnFiringNeverFiresAgainInTheSameUpdate) {
    struct Case {
        const char* what;
        void (*cancel)(Scheduler*, void* target);
    };
    const Case cases[] = {
        {"unschedule by key", [](Scheduler* s, void* target) { s->unschedule("t", target); }},
        {"unschedule the target", [](Scheduler* s, void* target) { s->unscheduleAllForTarget(target); }},
        {"unschedule everything", [](Scheduler* s, void*) { s->unscheduleAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int target = 0;
        int firings = 0;
        Scheduler* s = scheduler;
        auto cancel = c.cancel;
        scheduler->schedule(
            [&firings, s, cancel, &target](float) {
                ++firings;
                // Takes out the timer whose callback is running right now. The count goes up
                // first, and the callback touches nothing afterwards.
                cancel(s, &target);
            },
            &target, 0.25f, false, "t");
        scheduler->update(0);
        scheduler->update(2.f);  // covers eight steps
        // Without the cancellation, 2 / 0.25 would have given eight firings in this one update.
        EXPECT_EQ(firings, 1);
        EXPECT_FALSE(scheduler->isScheduled("t", &target));
        // A second long update shows that the timer is really gone and was not just stopped for
        // the rest of the first pass.
        scheduler->update(2.f);
        EXPECT_EQ(firings, 1);
    }
}

TEST_F(Timers, CancelledByAnotherTargetsTimerNeverFires) {
    int a = 0, b = 0;
    std::vector<float> firedB;
    // This target was scheduled first, so its timer runs before b's in the same pass. The update
    // by 1 would cover four of b's steps, but b is taken out before its turn comes.
    scheduler->schedule([&](float) { scheduler->unschedule("b", &b); }, &a, 0, false, "a");
    record(&b, "b", &firedB, 0.25f);
    scheduler->update(0);
    scheduler->update(1.f);
    EXPECT_TRUE(firedB.empty());
    // The record went at once: scheduling again with another paused flag is accepted.
    record(&b, "b", &firedB, 0.25f);
    scheduler->pauseTarget(&b);
    scheduler->unscheduleAllForTarget(&b);
    scheduler->schedule([](float) {}, &b, 0, true, "paused");
    EXPECT_TRUE(scheduler->isTargetPaused(&b));
}

TEST_F(Timers, TimersBehindOneThatUnschedulesItselfStillRunOnce) {
    int target = 0;
    std::vector<std::string> trace;
    scheduler->schedule([&](float) { trace.push_back("first"); }, &target, 0, false, "first");
    scheduler->schedule(
        [&](float) {
            trace.push_back("second");
            // Removing an entry from the middle of the list moves the later ones forward while the
            // pass is still walking it. "third" must not be skipped because of that, nor may any
            // timer run twice.
            scheduler->unschedule("second", &target);
        },
        &target, 0, false, "second");
    scheduler->schedule([&](float) { trace.push_back("third"); }, &target, 0, false, "third");
    scheduler->schedule([&](float) { trace.push_back("fourth"); }, &target, 0, false, "fourth");
    scheduler->update(0);
    scheduler->update(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    trace.clear();
    scheduler->update(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST_F(Timers, ReplacingAllOfItsTargetsTimersKeepsTheRecord) {
    int target = 0;
    std::vector<std::string> trace;
    scheduler->schedule(
        [&](float) {
            trace.push_back("old");
            // Leaves the target without timers while its record is being visited, then adds one to
            // the same target. If the pass dropped the record because it had been empty for a
            // moment, the new timer would be lost with it.
            scheduler->unscheduleAllForTarget(&target);
            scheduler->schedule([&](float) { trace.push_back("new"); }, &target, 0, false, "new");
        },
        &target, 0, false, "old");
    scheduler->update(0);
    scheduler->update(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"old"}));
    scheduler->update(0.5f);  // arms the new timer
    EXPECT_EQ(trace, (std::vector<std::string>{"old"}));
    scheduler->update(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"old", "new"}));
    EXPECT_TRUE(scheduler->isScheduled("new", &target));
}

TEST_F(Timers, PausedTargetsTimersWait) {
    int target = 0;
    std::vector<float> fired;
    record(&target, "t", &fired, 0);
    scheduler->update(0);
    scheduler->pauseTarget(&target);
    scheduler->update(0.5f);
    EXPECT_TRUE(fired.empty());
    scheduler->resumeTarget(&target);
    // The timer was armed before the pause, so it fires at once, and with this update's 0.5 rather
    // than a total of 1.
    scheduler->update(0.5f);
    EXPECT_EQ(fired, (std::vector<float>{0.5f}));  // the paused update did not count
}

TEST_F(Timers, TimersAddedDuringThePassForANewTargetRunInIt) {
    int a = 0, b = 0;
    std::vector<std::string> trace;
    scheduler->schedule(
        [&](float) {
            trace.push_back("a");
            // The callback runs on each later update too; without the check it would schedule the
            // same key again and take the path that only changes the interval.
            if (!scheduler->isScheduled("b", &b))
                scheduler->schedule([&](float) { trace.push_back("b"); }, &b, 0, false, "b");
        },
        &a, 0, false, "a");
    scheduler->update(0);
    scheduler->update(0.5f);  // b's record is visited in this pass: armed
    scheduler->update(0.5f);
    // The second update arms b and the third fires it. Had b been left out of the second pass, the
    // third would only have armed it and the trace would end after the second "a".
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a", "b"}));
}

TEST(TimersDeathTest, PausedFlagMustMatchTheRecord) {
    // EXPECT_DEATH runs the block in a child process, so the abort does not end the test run. The
    // second key is new, so it is the differing paused flag that is refused, not a duplicate.
    EXPECT_DEATH(
        {
            Scheduler scheduler;
            int target = 0;
            scheduler.schedule([](float) {}, &target, 0, false, "a");
            scheduler.schedule([](float) {}, &target, 0, true, "b");
        },
        "element's paused should be paused!");
    EXPECT_DEATH(
        {
            Scheduler scheduler;
            int target = 0;
            scheduler.schedule([](float) {}, &target, 0, false, "");
        },
        "key should not be empty!");
}
