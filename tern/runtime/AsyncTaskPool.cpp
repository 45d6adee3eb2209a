#include "tern/runtime/AsyncTaskPool.h"

#include <atomic>
#include <system_error>

#include "tern/base/Log.h"
#include "tern/runtime/Scheduler.h"

namespace tern {

namespace {
std::atomic<Scheduler*> s_scheduler{nullptr};

// Hands the completion to the main thread; an empty callback costs nothing.
void handOver(AsyncTaskPool::ThreadTasks::AsyncTaskCallBack callback) {
    if (!callback.callback) return;
    Scheduler* scheduler = s_scheduler.load(std::memory_order_acquire);
    if (!scheduler) {
        log("AsyncTaskPool: no scheduler to run a completion on the main thread; completion dropped");
        return;
    }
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

AsyncTaskPool::ThreadTasks::ThreadTasks() {
    try {
        _thread = std::thread([this] { run(); });
        _started = true;
    } catch (const std::system_error& e) {
        log("AsyncTaskPool: cannot start a worker thread (%s); its tasks run on the caller's thread", e.what());
    }
}

AsyncTaskPool::ThreadTasks::~ThreadTasks() {
    {
        // Dropped tasks are destroyed outside the lock (their payloads' destructors may log or enqueue
        // elsewhere) and before the join, so what they own is freed without waiting for the running task.
        std::queue<std::function<void()>> droppedTasks;
        std::queue<AsyncTaskCallBack> droppedCallBacks;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _stop = true;
            droppedTasks.swap(_tasks);
            droppedCallBacks.swap(_taskCallBacks);
        }
        _condition.notify_all();
    }
    if (_thread.joinable()) _thread.join();
}

void AsyncTaskPool::ThreadTasks::run() {
    for (;;) {
        std::function<void()> task;
        AsyncTaskCallBack callback;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
            if (_stop && _tasks.empty()) return;
            task = std::move(_tasks.front());
            _tasks.pop();
            callback = std::move(_taskCallBacks.front());
            _taskCallBacks.pop();
        }
        task();
        task = nullptr;  // the payload goes before the completion is handed over
        handOver(std::move(callback));
    }
}

void AsyncTaskPool::ThreadTasks::runInline(std::function<void()> task, AsyncTaskCallBack callback) {
    task();
    task = nullptr;
    handOver(std::move(callback));
}

}  // namespace tern
