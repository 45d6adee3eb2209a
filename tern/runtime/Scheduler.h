#pragma once
// tern::Scheduler, the engine's per-frame clock. The director calls update once per drawn frame.
//
// It runs, in order: per-frame update entries by ascending priority (equal priorities in order of
// arrival), the targets' timers (targets in the order they got their first timer, timers in the
// order they were scheduled), script timers, and last the functions other threads handed in.
//
// Targets are untyped keys: the scheduler never dereferences or retains them, and whoever schedules
// for a target unschedules it before the target goes away. Main thread only, except
// performFunctionInMainThread, which any thread may call.
#include <atomic>
#include <climits>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/base/Vector.h"
#include "tern/runtime/Timer.h"

namespace tern {

class SchedulerScriptHandlerEntry;
struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

class Scheduler : public Ref {
public:
    // The action manager's priority: runs before every other update.
    static const int PRIORITY_SYSTEM;
    // The lowest priority for anything but the system update.
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One pass: per-frame entries, timers, removals marked during the pass, script timers, then the
    // functions handed in from other threads. dt in seconds.
    void update(float dt);

    // Timers. A target's paused flag must match its existing timer record (asserted). Scheduling
    // an existing key or selector again only changes its interval (and logs it).
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Per-frame entries: at most one per target. T needs an update(float) member.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // Adds the target's entry, or refreshes its paused flag when it has one at this priority (the
    // old callback stays). A priority change is refused, with a warning, during an update pass.
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    // During an update pass the entry is only marked; it is removed at the end of the pass.
    void unscheduleUpdate(void* target);

    // Every timer and the per-frame entry of the target.
    void unscheduleAllForTarget(void* target);
    // Every target with timers, and every per-frame entry of at least minPriority; script timers.
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target);
    // Pauses and returns every target with timers and every per-frame target of at least minPriority.
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    std::set<void*> pauseAllTargets();
    void resumeTargets(const std::set<void*>& targets);

    // Script timers (no script engine is installed in this program). Returns the entry id.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    // Marks the entry for removal in the next update; an unknown id changes nothing.
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    // Any thread. The function runs on the main thread at the end of the first update whose drain
    // starts after this call, in hand-in order. Functions never run are destroyed with the scheduler.
    void performFunctionInMainThread(const std::function<void()>& function);

private:
    void removeHashElement(_hashSelectorEntry* element);
    void removeUpdateFromHash(_listEntry* entry);
    void priorityIn(_listEntry** list, const SchedulerFunc& callback, void* target, int priority, bool paused);
    void appendIn(_listEntry** list, const SchedulerFunc& callback, void* target, bool paused);
    // Takes the timer at index out of the record: the salvage and timer-index rules.
    void removeTimerAt(_hashSelectorEntry* element, int64_t index);
    void runQueuedFunctions();

    float _timeScale = 1.0f;
    _listEntry* _updatesNegList = nullptr;
    _listEntry* _updates0List = nullptr;
    _listEntry* _updatesPosList = nullptr;
    _hashUpdateEntry* _hashForUpdates = nullptr;
    _hashSelectorEntry* _hashForTimers = nullptr;
    _hashSelectorEntry* _currentTarget = nullptr;  // the record in its timer turn; null outside it
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    Vector<SchedulerScriptHandlerEntry*> _scriptHandlerEntries;

    std::vector<std::function<void()>> _functionsToPerform;  // guarded by _performMutex
    std::mutex _performMutex;
    // Mirrors _functionsToPerform.size() so that an empty queue costs the frame no lock.
    std::atomic<std::size_t> _functionsToPerformCount{0};
};

}  // namespace tern
