/*
 * Checks the order and timing of what a Scheduler runs in one update: per-frame entries by
 * priority, then timers, and functions handed in from any thread at the end. Fixture tests append
 * names to a trace and compare it after each update, often with callbacks that change the schedule
 * while it is being walked. Entries are identified by target address, so plain local integers
 * serve as targets. The later tests create their own Scheduler to cover script entries, the
 * function queue and null targets.
 */
#include "tern/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/ScriptSupport.h"

using namespace tern;

namespace {

// A target that records its updates into a shared trace.
struct Updatable {
    Updatable(std::string updatableName, std::vector<std::string>* traceOut)
        : name(std::move(updatableName)), trace(traceOut) {}
    void update(float) { trace->push_back(name); }
    std::string name;
    std::vector<std::string>* trace;
};

struct SchedulerFixture : ::testing::Test {
    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> trace;
    // This body runs before the members are destroyed, so trace still exists while the scheduler
    // tears down any callbacks left in it.
    ~SchedulerFixture() override { scheduler->release(); }

    // Schedules a per-frame entry that appends name to the trace, then runs extra.
    void perFrame(void* target, const std::string& name, int priority, std::function<void()> extra = nullptr) {
        // The name is recorded before extra runs, so extra already finds its own entry in the
        // trace. Both are copied into the callback, which outlives this call.
        scheduler->schedulePerFrame(
            [this, name, extra](float) {
                trace.push_back(name);
                if (extra) extra();
            },
            target, priority, false);
    }
};

using SchedulerOrder = SchedulerFixture;

}  // namespace

TEST_F(SchedulerOrder, RunsByPriorityThenArrival) {
    struct Entry {
        const char* name;
        int priority;
    };
    struct Case {
        const char* what;
        std::vector<Entry> scheduled;  // in scheduling order
        std::vector<std::string> expected;
    };
    // In the last case the negatives run first (d, h, then c and j at -1), followed by b and g at
    // 0, e at 1, a and f at 3, and i at INT_MAX. Equal priorities keep the order in which they
    // were scheduled.
    const Case cases[] = {
        {"system first, then zero in arrival order, then positive",
         {{"node1", 0}, {"particles", 1}, {"node2", 0}, {"actions", Scheduler::PRIORITY_SYSTEM}},
         {"actions", "node1", "node2", "particles"}},
        {"equal negatives keep arrival order behind a lower one", {{"P", -5}, {"Q", -5}, {"R", -10}}, {"R", "P", "Q"}},
        {"every sign mixed",
         {{"a", 3},
          {"b", 0},
          {"c", -1},
          {"d", Scheduler::PRIORITY_SYSTEM},
          {"e", 1},
          {"f", 3},
          {"g", 0},
          {"h", Scheduler::PRIORITY_NON_SYSTEM_MIN},
          {"i", INT_MAX},
          {"j", -1}},
         {"d", "h", "c", "j", "b", "g", "e", "a", "f", "i"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each entry a distinct address. The vector gets its full size up front, since
        // growing it could move the elements and change the keys.
        std::vector<int> targets(c.scheduled.size());
        for (size_t i = 0; i < c.scheduled.size(); ++i)
            perFrame(&targets[i], c.scheduled[i].name, c.scheduled[i].priority);
        trace.clear();
        scheduler->update(0.016f);
        EXPECT_EQ(trace, c.expected);
        // The empty update that follows proves that no entry is left to mix with the next case.
        scheduler->unscheduleAll();
        trace.clear();
        scheduler->update(0.016f);
        EXPECT_TRUE(trace.empty());
    }
}

TEST_F(SchedulerOrder, ScheduleUpdateCallsTheTargetsUpdate) {
    Updatable a("a", &trace), b("b", &trace);
    scheduler->scheduleUpdate(&b, 2, false);
    // Scheduled after b but runs before it, because -2 sorts ahead of 2.
    scheduler->scheduleUpdate(&a, -2, false);
    scheduler->update(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    scheduler->unscheduleUpdate(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(SchedulerOrder, DeltaIsPassedThroughAndScaled) {
    int target = 0;
    std::vector<float> seen;
    scheduler->schedulePerFrame([&](float dt) { seen.push_back(dt); }, &target, 0, false);
    scheduler->update(0.25f);
    // 0.25 * 2 = 0.5, and these values are exact in binary, so the floats can be compared for
    // equality.
    scheduler->setTimeScale(2.0f);
    scheduler->update(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(SchedulerOrder, UnschedulingDuringThePass) {
    int a = 0, b = 0, c = 0;
    // a removes c (further down) and itself; both are only marked until the end of the pass.
    perFrame(&a, "a", 0, [&] {
        scheduler->unscheduleUpdate(&c);
        scheduler->unscheduleUpdate(&a);
    });
    perFrame(&b, "b", 0);
    perFrame(&c, "c", 0);
    // c is marked before the walk reaches it, so it does not run even in this pass. The next
    // update runs b alone.
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "b"}));
    // Both are really gone: scheduling them again outside a pass puts them at the end.
    perFrame(&a, "a2", 0);
    scheduler->update(0.f);
    EXPECT_EQ(trace.back(), "a2");
}

TEST_F(SchedulerOrder, UnscheduleAndRescheduleInOnePassKeepsTheEntry) {
    int a = 0, b = 0;
    perFrame(&a, "a", 5);
    perFrame(&b, "b", 0, [&] {
        scheduler->unscheduleUpdate(&a);
        // The entry of a is still listed, only marked, so scheduling it again lifts the mark and
        // keeps the old callback. The new one is discarded: both updates record "a" and never "new
        // callback".
        scheduler->schedulePerFrame([&](float) { trace.push_back("new callback"); }, &a, 5, false);
    });
    scheduler->update(0.f);
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "a", "b", "a"}));
}

TEST_F(SchedulerOrder, PriorityChangeMovesOutsideAPassAndIsRefusedInside) {
    int a = 0, b = 0, c = 0;
    perFrame(&a, "a", 1);
    perFrame(&b, "b", 2);
    perFrame(&c, "c", 2);
    perFrame(&a, "a", 2);  // moves behind the entries of equal priority
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "c", "a"}));

    trace.clear();
    int d = 0;
    // d runs first and asks to move c from 2 to -5 in mid-pass. The request is refused with a
    // warning, and c keeps its place between b and a.
    perFrame(&d, "d", -1, [&] { perFrame(&c, "c", -5); });
    testing::internal::CaptureStdout();
    scheduler->update(0.f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "warning: you CANNOT change update priority in scheduled function\n");
    EXPECT_EQ(trace, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(SchedulerOrder, EntryAddedDuringThePassRunsWhenItLandsAhead) {
    int a = 0, late = 0, early = 0;
    perFrame(&a, "a", 0, [&] {
        // True only in the first pass, where "a" is the sole name so far. In the second, "early"
        // has run before it, so the size is 2 and nothing is scheduled again.
        if (trace.size() == 1) {
            perFrame(&late, "late", 1);     // in a list not yet walked: runs now
            perFrame(&early, "early", -1);  // in a list already walked: next update
        }
    });
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "late"}));
    trace.clear();
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "a", "late"}));
}

TEST_F(SchedulerOrder, PauseResumeAndQueries) {
    int a = 0, b = 0, timerTarget = 0;
    perFrame(&a, "a", 0);
    perFrame(&b, "b", -3);
    // A timer with interval 0 and key "t". Its first update merely arms it, so "timer" is missing
    // from the first trace and appears in the second, after the per-frame entries.
    scheduler->schedule([&](float) { trace.push_back("timer"); }, &timerTarget, 0, false, "t");
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    EXPECT_FALSE(scheduler->isTargetPaused(&b));
    int nothing = 0;
    EXPECT_FALSE(scheduler->isTargetPaused(&nothing));
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b"}));
    scheduler->resumeTarget(&a);
    trace.clear();
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "a", "timer"}));

    // The limit includes 0, so a is paused while b at -3 keeps running. Timer targets have no
    // priority and are paused as well. The returned set is what resumeTargets takes to undo this.
    auto paused = scheduler->pauseAllTargetsWithMinPriority(0);
    EXPECT_EQ(paused, (std::set<void*>{&a, &timerTarget}));
    trace.clear();
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b"}));
    scheduler->resumeTargets(paused);
    EXPECT_EQ(scheduler->pauseAllTargets().size(), 3u);
    scheduler->resumeTargets({&a, &b, &timerTarget});
    trace.clear();
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "a", "timer"}));
}

TEST_F(SchedulerOrder, UnscheduleAllWithMinPriorityKeepsLowerEntries) {
    int sys = 0, neg = 0, zero = 0, pos = 0;
    perFrame(&sys, "sys", Scheduler::PRIORITY_SYSTEM);
    perFrame(&neg, "neg", -4);
    perFrame(&zero, "zero", 0);
    perFrame(&pos, "pos", 4);
    // The limit is inclusive: neg at exactly -4 is removed, and just the system entry stays.
    scheduler->unscheduleAllWithMinPriority(-4);
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"sys"}));
    scheduler->unscheduleAll();
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"sys"}));
}

TEST_F(SchedulerOrder, UnschedulingFromADyingCallbackIsSafe) {
    // Destroying a's callback unschedules b, which may be the next entry of the walk.
    int a = 0, b = 0;
    struct Unscheduler {
        Scheduler* scheduler;
        void* other;
        ~Unscheduler() { scheduler->unscheduleUpdate(other); }
    };
    // The temporary passed in is destroyed at the end of this statement, and its destructor
    // unschedules b too. That is why b is scheduled further down; done earlier, it would already
    // be gone before unscheduleAll.
    auto guard = std::make_shared<Unscheduler>(Unscheduler{scheduler, &b});
    scheduler->schedulePerFrame([guard](float) {}, &a, 0, false);
    // Leaves the callback as the last owner, so Unscheduler's destructor runs when the scheduler
    // destroys that callback.
    guard.reset();
    perFrame(&b, "b", 0);
    scheduler->unscheduleAll();
    scheduler->update(0.f);
    EXPECT_TRUE(trace.empty());
}

TEST(SchedulerScript, EntriesGetIncreasingIdsAndMarkedOnesGoBeforeFiring) {
    struct Engine : ScriptEngineProtocol {
        int scriptKind() override { return kScriptTypeLua; }
        void dropScriptObject(Ref*) override {}
        void dropScriptHandler(int handler) override { dropped->push_back(handler); }
        int deliverScriptEvent(ScriptEvent* event) override {
            if (event->type == kScheduleEvent)
                fired->push_back(static_cast<SchedulerScriptData*>(event->data)->handler);
            return 0;
        }
        std::vector<int>* fired;
        std::vector<int>* dropped;
    };
    // Declared outside the inner block because the engine writes to them through raw pointers
    // until the scheduler has dropped its last handler.
    std::vector<int> fired, dropped;
    auto* engine = new Engine();
    engine->fired = &fired;
    engine->dropped = &dropped;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    {
        auto* scheduler = new Scheduler();
        // The first argument is the script handler; the returned value is a separate entry ID.
        // Unscheduling takes the ID, while fired and dropped list handlers.
        const unsigned first = scheduler->scheduleScriptFunc(7, 0, false);
        const unsigned second = scheduler->scheduleScriptFunc(8, 0, true);
        const unsigned third = scheduler->scheduleScriptFunc(9, 0, false);
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(third, second + 1);
        scheduler->unscheduleScriptEntry(third + 100);  // never handed out
        scheduler->update(0.5f);                        // arms
        scheduler->update(0.5f);
        EXPECT_EQ(fired, (std::vector<int>{9, 7}));  // last to first; the paused one skipped
        scheduler->unscheduleScriptEntry(first);
        // Lets go of references still held by the pool, so none of them can keep the unscheduled
        // entry alive. Handler 7 is dropped by the end of the next update, without firing again.
        PoolManager::getInstance()->getCurrentPool()->clear();
        scheduler->update(0.5f);
        EXPECT_EQ(fired, (std::vector<int>{9, 7, 9}));
        EXPECT_EQ(dropped, (std::vector<int>{7}));
        // Drops the handlers of the remaining entries, including the paused 8 that never fired.
        // The engine must still be installed at this point to hear of it.
        scheduler->release();
        EXPECT_EQ(dropped, (std::vector<int>{7, 8, 9}));
    }
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST(SchedulerQueue, RunsHandedInFunctionsAtTheEndOfTheNextUpdate) {
    auto* scheduler = new Scheduler();
    std::vector<std::string> trace;
    int target = 0;
    scheduler->schedulePerFrame([&](float) { trace.push_back("update"); }, &target, 0, false);
    // A function queued while the queue is being run waits for the next update. One that keeps
    // queueing itself therefore cannot stop update from returning.
    scheduler->performFunctionInMainThread([&] {
        trace.push_back("first");
        scheduler->performFunctionInMainThread([&] { trace.push_back("from a queued function"); });
    });
    scheduler->performFunctionInMainThread([&] { trace.push_back("second"); });
    scheduler->performFunctionInMainThread(nullptr);  // an empty function is skipped
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "first", "second"}));
    scheduler->update(0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "first", "second", "update", "from a queued function"}));
    scheduler->release();
}

TEST(SchedulerQueue, FunctionsNeverRunAreDestroyedWithTheScheduler) {
    auto payload = std::make_shared<int>(1);
    bool ran = false;
    auto* scheduler = new Scheduler();
    // The capture holds the second reference to payload. The count falling back to 1 after release
    // shows that the function was destroyed, although it never ran.
    scheduler->performFunctionInMainThread([payload, &ran] { ran = true; });
    EXPECT_EQ(payload.use_count(), 2);
    scheduler->release();
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_FALSE(ran);
}

// Run under ThreadSanitizer as well: two producers against the draining main thread.
TEST(SchedulerQueue, TwoProducersKeepTheirOrder) {
    auto* scheduler = new Scheduler();
    constexpr int kPerProducer = 2000;
    // Neither seen nor offMainThread needs a lock, since they are touched only by queued
    // functions, which must run on the main thread. The counter finished is atomic because the
    // producers write it.
    std::vector<int> seen[2];
    std::atomic<int> finished{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    auto produce = [&](int producer) {
        for (int i = 0; i < kPerProducer; ++i) {
            // producer and i are captured by value, as the function may run long after the loop
            // has moved on.
            scheduler->performFunctionInMainThread([&, producer, i] {
                if (std::this_thread::get_id() != mainThread) offMainThread = true;
                seen[producer].push_back(i);
            });
        }
        finished.fetch_add(1);
    };
    std::thread p0(produce, 0), p1(produce, 1);
    while (finished.load() < 2) scheduler->update(0.016f);
    p0.join();
    p1.join();
    // A producer may queue its last functions after one drain and finish before the loop looks at
    // the counter again, so this update collects the rest.
    scheduler->update(0.016f);
    EXPECT_FALSE(offMainThread);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kPerProducer));
        // Order is promised per producer only; how the two sequences interleave is left open.
        for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(list[i], i);
    }
    scheduler->release();
}

TEST(SchedulerDeathTest, NullTargetsStop) {
    // The Scheduler is built inside the statement, so it exists only in the child process that the
    // assertion ends.
    EXPECT_DEATH(
        {
            Scheduler scheduler;
            scheduler.pauseTarget(nullptr);
        },
        "target can't be nullptr!");
    EXPECT_DEATH(
        {
            Scheduler scheduler;
            scheduler.isTargetPaused(nullptr);
        },
        "target must be non nil");
}
