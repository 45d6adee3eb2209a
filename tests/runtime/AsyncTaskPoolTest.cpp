#include "tern/runtime/AsyncTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tern/runtime/Scheduler.h"

using namespace tern;

namespace {

using Type = AsyncTaskPool::TaskType;

// Counts its destructions: stands for what a task owns (an image to save).
struct Payload {
    explicit Payload(std::atomic<int>* freedCount) : freed(freedCount) {}
    ~Payload() { freed->fetch_add(1); }
    std::atomic<int>* freed;
};

// A payload that opens a gate when it is freed.
struct OpeningPayload : Payload {
    OpeningPayload(std::atomic<int>* freedCount, std::promise<void>* gateToOpen)
        : Payload(freedCount), gate(gateToOpen) {}
    ~OpeningPayload() { gate->set_value(); }
    std::promise<void>* gate;
};

// A gate the test opens for a waiting task. Waits are bounded so that a fault fails instead of hanging.
struct Gate {
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    void open() { promise.set_value(); }
    bool wait() const { return future.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }
};

struct AsyncTaskPoolTest : ::testing::Test {
    Scheduler* scheduler = new Scheduler();
    AsyncTaskPoolTest() { AsyncTaskPool::setScheduler(scheduler); }
    ~AsyncTaskPoolTest() override {
        AsyncTaskPool::destroyInstance();
        AsyncTaskPool::setScheduler(nullptr);
        scheduler->release();
    }
    // Runs main-thread updates until done() holds (bounded).
    template <class Pred>
    bool updateUntil(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            scheduler->update(0.016f);
            std::this_thread::yield();
        }
        return true;
    }
};

}  // namespace

TEST_F(AsyncTaskPoolTest, TasksOfOneTypeRunInOrderWithoutOverlapAndCallBackOnTheMainThread) {
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> callbacks;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool callbackOffMain = false;
    int params[3] = {0, 1, 2};
    for (int& param : params) {
        AsyncTaskPool::getInstance()->enqueue(
            Type::TASK_FILE,
            [&](void* p) {
                if (std::this_thread::get_id() != mainThread) callbackOffMain = true;
                callbacks.push_back(*static_cast<int*>(p));
            },
            &param,
            [&] {
                if (running.fetch_add(1) != 0) overlapped = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                running.fetch_sub(1);
            });
    }
    ASSERT_TRUE(updateUntil([&] { return callbacks.size() == 3; }));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(callbackOffMain);
    EXPECT_EQ(callbacks, (std::vector<int>{0, 1, 2}));
}

TEST_F(AsyncTaskPoolTest, TasksOfDifferentTypesRunAtTheSameTime) {
    Gate auxStarted;
    std::atomic<bool> sawAux{false};
    std::atomic<int> done{0};
    AsyncTaskPool::getInstance()->enqueue(Type::TASK_FILE, nullptr, nullptr, [&] {
        sawAux = auxStarted.wait();  // only possible while this task still runs
        done.fetch_add(1);
    });
    AsyncTaskPool::getInstance()->enqueue(Type::TASK_AUX2, nullptr, nullptr, [&] {
        auxStarted.open();
        done.fetch_add(1);
    });
    ASSERT_TRUE(updateUntil([&] { return done.load() == 2; }));
    EXPECT_TRUE(sawAux);
}

TEST_F(AsyncTaskPoolTest, ShutdownFinishesTheRunningTaskAndFreesTheDroppedOnes) {
    Gate started, release;
    std::atomic<int> freed{0};
    std::atomic<int> ran{0};
    std::vector<int> callbacks;
    int params[3] = {0, 1, 2};
    auto* pool = AsyncTaskPool::getInstance();
    pool->enqueue(
        Type::TASK_FILE, [&](void* p) { callbacks.push_back(*static_cast<int*>(p)); }, &params[0],
        [&, payload = std::make_unique<Payload>(&freed)] {
            started.open();
            release.wait();
            ran.fetch_add(1);
        });
    ASSERT_TRUE(started.wait());
    // The first dropped task's payload lets the running task finish: only once the pool has
    // stopped and dropped the waiting tasks.
    pool->enqueue(
        Type::TASK_FILE, [&](void* p) { callbacks.push_back(*static_cast<int*>(p)); }, &params[1],
        [&, payload = std::make_shared<OpeningPayload>(&freed, &release.promise)] { ran.fetch_add(1); });
    pool->enqueue(
        Type::TASK_FILE, [&](void* p) { callbacks.push_back(*static_cast<int*>(p)); }, &params[2],
        [&, payload = std::make_shared<Payload>(&freed)] { ran.fetch_add(1); });
    AsyncTaskPool::destroyInstance();  // joins after the running task
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(freed.load(), 3);  // the dropped tasks' payloads are freed too
    scheduler->update(0);
    EXPECT_EQ(callbacks, (std::vector<int>{0}));
}

TEST_F(AsyncTaskPoolTest, EmptyCallbacksAreSkippedAndThePoolComesBack) {
    AsyncTaskPool::destroyInstance();  // no pool: nothing
    std::atomic<int> ran{0};
    AsyncTaskPool::getInstance()->enqueue(Type::TASK_AUX1, AsyncTaskPool::TaskCallBack(), nullptr,
                                          [&] { ran.fetch_add(1); });
    ASSERT_TRUE(updateUntil([&] { return ran.load() == 1; }));
    AsyncTaskPool::destroyInstance();
    scheduler->update(0);  // nothing was handed over: an empty callback would throw here

    bool called = false;
    AsyncTaskPool::getInstance()->enqueue(
        Type::TASK_AUX1, [&](void*) { called = true; }, nullptr, [] {});
    ASSERT_TRUE(updateUntil([&] { return called; }));
}

// Run under ThreadSanitizer as well: two producer threads feed one worker while the main thread
// drains the completions.
TEST_F(AsyncTaskPoolTest, TwoProducersAgainstOneWorker) {
    constexpr int kPerProducer = 300;
    auto* pool = AsyncTaskPool::getInstance();
    int completed = 0;
    std::vector<int> order[2];
    std::mutex orderMutex;
    std::vector<int> taskOrder[2];
    std::atomic<int> producersDone{0};
    auto produce = [&](int producer) {
        for (int i = 0; i < kPerProducer; ++i) {
            pool->enqueue(
                Type::TASK_FILE,
                [&, producer, i](void*) {
                    order[producer].push_back(i);
                    ++completed;
                },
                nullptr,
                [&, producer, i] {
                    std::lock_guard<std::mutex> lock(orderMutex);
                    taskOrder[producer].push_back(i);
                });
        }
        producersDone.fetch_add(1);
    };
    std::thread p0(produce, 0), p1(produce, 1);
    ASSERT_TRUE(updateUntil([&] { return producersDone.load() == 2 && completed == 2 * kPerProducer; }));
    p0.join();
    p1.join();
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(order[p].size(), static_cast<size_t>(kPerProducer));
        for (int i = 0; i < kPerProducer; ++i) {
            ASSERT_EQ(order[p][i], i);
            ASSERT_EQ(taskOrder[p][i], i);
        }
    }
}

// A task the system never lets finish (a write to a FIFO nobody reads, a hung disk) does not hold
// the stop: the pool leaves it behind, says so, and never hands its completion over, even when it
// ends later.
TEST_F(AsyncTaskPoolTest, ATaskThatDoesNotFinishDoesNotHoldTheStop) {
    AsyncTaskPool::setStopWait(std::chrono::milliseconds(20));
    Gate started, release, ended;
    bool called = false;
    AsyncTaskPool::getInstance()->enqueue(
        Type::TASK_FILE, [&](void*) { called = true; }, nullptr,
        [&] {
            started.open();
            // Released only once the stop has returned: a stop that waits for it times this out.
            (void)release.wait();
            ended.open();
        });
    ASSERT_TRUE(started.wait());
    testing::internal::CaptureStdout();
    AsyncTaskPool::destroyInstance();
    const std::string log = testing::internal::GetCapturedStdout();
    const bool waitedForIt = ended.future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    release.open();
    ASSERT_TRUE(ended.wait());
    AsyncTaskPool::setStopWait(std::chrono::milliseconds(2000));
    EXPECT_FALSE(waitedForIt);
    EXPECT_NE(log.find("AsyncTaskPool: a task still runs 20 ms after the stop"), std::string::npos) << log;
    // Whatever the left-behind worker does after its task, nothing reaches the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    scheduler->update(0);
    EXPECT_FALSE(called);
}
