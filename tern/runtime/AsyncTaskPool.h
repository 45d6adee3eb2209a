#pragma once
// Three background workers, one per task type, each running its own queue in order. A task runs on
// its worker; its completion callback then runs on the main thread, handed over through the
// scheduler's main-thread queue, so it waits while the director is paused.
//
// getInstance and destroyInstance belong to the main thread; enqueue may be called from any thread.
// A task owns what it carries (capture it by value or by owning pointer): a task dropped at shutdown
// is destroyed unrun and frees its payload. The callback parameter is passed through, never owned.
#include <chrono>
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
    // are dropped unrun and their callbacks never called. A task still running after the stop wait
    // (a write the system never finishes) is left behind, logged, on a thread of its own, and its
    // callback is never called: the exit does not wait for it. No pool: nothing.
    static void destroyInstance();
    // How long a stop waits for each running task; 2 s unless set. Tests set a short one.
    static void setStopWait(std::chrono::milliseconds wait);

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
                std::unique_lock<std::mutex> lock(_state->queueMutex);
                if (_state->stop) {
                    // Only possible while the worker is being destroyed: a caller error.
                    std::fputs("AsyncTaskPool: already stop\n", stderr);
                    std::abort();
                }
                _state->taskCallBacks.push(std::move(record));
                _state->tasks.emplace([task] { (*task)(); });
            }
            _state->condition.notify_one();
        }

    private:
        // Shared with the worker's thread, so that a worker left behind at a stop keeps what it reads.
        struct State {
            std::queue<std::function<void()>> tasks;      // guarded by queueMutex
            std::queue<AsyncTaskCallBack> taskCallBacks;  // same length as tasks, same order
            std::mutex queueMutex;
            std::condition_variable condition;  // a task came, or the stop
            std::condition_variable ended;      // the worker ended, or finished handing a completion over
            bool stop = false;                  // guarded by queueMutex, and so are the three below
            bool handing = false;               // the worker hands a completion over
            bool finished = false;              // the worker's loop has returned
            bool abandoned = false;             // the stop left the worker behind: nothing more is handed over
        };

        static void run(const std::shared_ptr<State>& state);
        // The fallback when the worker thread could not be started.
        static void runInline(std::function<void()> task, AsyncTaskCallBack callback);

        std::shared_ptr<State> _state = std::make_shared<State>();
        std::thread _thread;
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
