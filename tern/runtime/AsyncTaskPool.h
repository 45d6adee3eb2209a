#pragma once
// Three background workers, one per task type, each running its own queue in order. A task runs on
// its worker; its completion callback then runs on the main thread, handed over through the
// scheduler's main-thread queue, so it waits while the director is paused.
//
// getInstance and destroyInstance belong to the main thread; enqueue may be called from any thread.
// A task owns what it carries (capture it by value or by owning pointer): a task dropped at shutdown
// is destroyed unrun and frees its payload. The callback parameter is passed through, never owned.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <type_traits>
#include <utility>

namespace tern {

class Scheduler;

class AsyncTaskPool {
public:
    using TaskCallBack = std::function<void(void*)>;

    enum class TaskType {
        TASK_FILE = 0,
        TASK_AUX1,
        TASK_AUX2,
        TASK_TYPE_COUNT,
    };

    // Created on first use, starting all three workers.
    static AsyncTaskPool* getInstance();
    // Stops every worker: a running task finishes (its callback is still handed over), waiting ones
    // are dropped unrun and their callbacks never called. No pool: nothing.
    static void destroyInstance();

    // The scheduler whose main-thread queue receives the completion callbacks (the director's).
    // Not retained: clear it, or destroy the pool, before that scheduler goes. Without one, a
    // finished task's callback is dropped with a log line.
    static void setScheduler(Scheduler* scheduler);
    static Scheduler* getScheduler();

    // Runs task on the worker of type; then callback(callbackParam) on the main thread. An empty
    // callback is skipped. The task may be move-only.
    template <class F>
    void enqueue(TaskType type, const TaskCallBack& callback, void* callbackParam, F&& task) {
        _threadTasks[static_cast<int>(type)].enqueue(callback, callbackParam, std::forward<F>(task));
    }

    class ThreadTasks {
    public:
        struct AsyncTaskCallBack {
            TaskCallBack callback;
            void* callbackParam = nullptr;
        };

        ThreadTasks();
        ~ThreadTasks();
        ThreadTasks(const ThreadTasks&) = delete;
        ThreadTasks& operator=(const ThreadTasks&) = delete;

        template <class F>
        void enqueue(const TaskCallBack& callback, void* callbackParam, F&& f) {
            // Shared so that move-only tasks fit into a copyable function.
            auto task = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
            AsyncTaskCallBack record{callback, callbackParam};
            if (!_started) {
                runInline([task] { (*task)(); }, std::move(record));
                return;
            }
            {
                std::unique_lock<std::mutex> lock(_queueMutex);
                if (_stop) {
                    // Only possible while the worker is being destroyed: a caller error.
                    std::fputs("AsyncTaskPool: already stop\n", stderr);
                    std::abort();
                }
                _taskCallBacks.push(std::move(record));
                _tasks.emplace([task] { (*task)(); });
            }
            _condition.notify_one();
        }

    private:
        void run();
        // The fallback when the worker thread could not be started.
        void runInline(std::function<void()> task, AsyncTaskCallBack callback);

        std::thread _thread;
        std::queue<std::function<void()>> _tasks;      // guarded by _queueMutex
        std::queue<AsyncTaskCallBack> _taskCallBacks;  // same length as _tasks, same order
        std::mutex _queueMutex;
        std::condition_variable _condition;
        bool _stop = false;     // guarded by _queueMutex
        bool _started = false;  // written before any enqueue
    };

private:
    AsyncTaskPool() = default;
    ~AsyncTaskPool() = default;

    static AsyncTaskPool* s_asyncTaskPool;
    // Destroyed back to front: workers stop in the order 2, 1, 0.
    ThreadTasks _threadTasks[static_cast<int>(TaskType::TASK_TYPE_COUNT)];
};

}  // namespace tern
