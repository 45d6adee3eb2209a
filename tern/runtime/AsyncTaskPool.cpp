/*
 * Runs queued tasks on background workers and passes each completion to the main thread through a
 * scheduler pointer kept in an atomic. A worker's loop and its owner share one state block, whose
 * mutex guards both queues and the stop flags; a task and its callback record are pushed together
 * and popped together. Destruction sets stop, empties the queues, waits for the loop to end, then
 * joins the thread or detaches it. Where no thread could be started, tasks run on the calling
 * thread.
 */
#include "tern/runtime/AsyncTaskPool.h"

#include <atomic>
#include <system_error>

#include "tern/base/Log.h"
#include "tern/runtime/Scheduler.h"

namespace tern {

namespace {
std::atomic<Scheduler*> s_scheduler{nullptr};
std::atomic<long long> s_stopWaitMs{2000};

// Hands the completion to the main thread; an empty callback costs nothing.
void handOver(AsyncTaskPool::ThreadTasks::AsyncTaskCallBack callback) {
    if (!callback.callback) return;
    // Loaded once into a local, so the null test and the call below use the same pointer even if
    // setScheduler stores another one in between.
    Scheduler* scheduler = s_scheduler.load(std::memory_order_acquire);
    if (!scheduler) {
        log("AsyncTaskPool: no scheduler to run a completion on the main thread; completion dropped");
        return;
    }
    // The lambda holds its own copy of the record, but callbackParam stays a bare pointer: what it
    // points at must live until the main thread has run the callback.
    scheduler->performFunctionInMainThread([callback] { callback.callback(callback.callbackParam); });
}
}  // namespace

AsyncTaskPool* AsyncTaskPool::s_asyncTaskPool = nullptr;

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!s_asyncTaskPool) s_asyncTaskPool = new AsyncTaskPool();
    return s_asyncTaskPool;
}

void AsyncTaskPool::destroyInstance() {
    delete s_asyncTaskPool;
    s_asyncTaskPool = nullptr;
}

void AsyncTaskPool::setScheduler(Scheduler* scheduler) { s_scheduler.store(scheduler, std::memory_order_release); }

Scheduler* AsyncTaskPool::getScheduler() { return s_scheduler.load(std::memory_order_acquire); }

void AsyncTaskPool::setStopWait(std::chrono::milliseconds wait) {
    s_stopWaitMs.store(wait.count(), std::memory_order_relaxed);
}

AsyncTaskPool::ThreadTasks::ThreadTasks() {
    try {
        // Captures the shared state by value and not this, so a detached worker can go on using
        // the state after this object is gone.
        _thread = std::thread([state = _state] { run(state); });
        _started = true;
    } catch (const std::system_error& e) {
        log("AsyncTaskPool: cannot start a worker thread (%s); its tasks run on the caller's thread", e.what());
    }
}

AsyncTaskPool::ThreadTasks::~ThreadTasks() {
    {
        // Dropped tasks are destroyed outside the lock (their payloads' destructors may log or enqueue
        // elsewhere) and before the wait, so what they own is freed without waiting for the running task.
        std::queue<std::function<void()>> droppedTasks;
        std::queue<AsyncTaskCallBack> droppedCallBacks;
        {
            std::unique_lock<std::mutex> lock(_state->queueMutex);
            _state->stop = true;
            droppedTasks.swap(_state->tasks);
            droppedCallBacks.swap(_state->taskCallBacks);
        }
        _state->condition.notify_all();
    }
    // No thread was started, so there is no loop to wait for.
    if (!_thread.joinable()) return;
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(_state->queueMutex);
        const auto wait = std::chrono::milliseconds(s_stopWaitMs.load(std::memory_order_relaxed));
        finished = _state->ended.wait_for(lock, wait, [this] { return _state->finished; });
        if (!finished) {
            // A completion being handed over is let through: the scheduler is still there.
            _state->ended.wait(lock, [this] { return _state->finished || !_state->handing; });
            finished = _state->finished;
            // Set under the lock that the worker takes before it sets handing. Either the worker
            // sees abandoned and skips the hand-over, or the wait above sees handing and lets it
            // end first.
            _state->abandoned = !finished;
        }
    }
    if (finished) {
        _thread.join();
        return;
    }
    log("AsyncTaskPool: a task still runs %lld ms after the stop (a write that does not finish?); left behind, "
        "its completion dropped",
        static_cast<long long>(s_stopWaitMs.load(std::memory_order_relaxed)));
    _thread.detach();
}

void AsyncTaskPool::ThreadTasks::run(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> task;
        AsyncTaskCallBack callback;
        {
            std::unique_lock<std::mutex> lock(state->queueMutex);
            state->condition.wait(lock, [&] { return state->stop || !state->tasks.empty(); });
            if (state->stop && state->tasks.empty()) {
                state->finished = true;
                state->ended.notify_all();
                return;
            }
            // Both queues are popped under one lock, which keeps each callback record with its own
            // task.
            task = std::move(state->tasks.front());
            state->tasks.pop();
            callback = std::move(state->taskCallBacks.front());
            state->taskCallBacks.pop();
        }
        task();
        task = nullptr;  // the payload goes before the completion is handed over
        {
            std::unique_lock<std::mutex> lock(state->queueMutex);
            // abandoned implies stop with both queues emptied, so the next pass marks the loop
            // finished and returns.
            if (state->abandoned) continue;  // the pool is gone, and maybe its scheduler
            state->handing = true;
        }
        handOver(std::move(callback));
        {
            std::unique_lock<std::mutex> lock(state->queueMutex);
            state->handing = false;
        }
        state->ended.notify_all();
    }
}

// Blocks the caller for the length of the task. The completion still goes through the scheduler,
// so it is not called from inside enqueue.
void AsyncTaskPool::ThreadTasks::runInline(std::function<void()> task, AsyncTaskCallBack callback) {
    task();
    task = nullptr;
    handOver(std::move(callback));
}

}  // namespace tern
