/*
 * Drives per-frame callbacks, timers, script timers and queued functions from one update call. A
 * target's per-frame entry sits in one of three priority lists (negative, zero, positive) and is
 * found through _hashForUpdates; its timers sit in one record of _hashForTimers. Callbacks may
 * schedule and unschedule while update is walking these structures, so removal has two forms.
 * Outside a pass it frees at once. Inside a pass, per-frame entries are marked and swept at the
 * end, and the timer and record being run are salvaged: kept alive until update has finished with
 * them.
 */
#include "tern/runtime/Scheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/runtime/ScriptHandlerEntry.h"

namespace tern {

// A per-frame update entry, linked into one of the three priority lists.
struct _listEntry {
    _listEntry* prev = nullptr;  // the head's prev is the list's last entry
    // Null in the last entry, so a forward walk ends there although the head's prev points back to
    // the tail. The utlist macros need these two member names.
    _listEntry* next = nullptr;
    SchedulerFunc callback;
    void* target = nullptr;
    // Its sign decides the list: below 0, exactly 0 or above 0. It stays fixed while the entry is
    // linked, because the signed lists are sorted by it.
    int priority = 0;
    // A paused entry keeps its place in the list; the update pass just steps over it.
    bool paused = false;
    bool markedForDeletion = false;  // set instead of removing during an update pass
};

// The update table's record of a target with a per-frame entry.
struct _hashUpdateEntry {
    // The address of the list head, not the head itself: deleting the first entry has to change
    // the scheduler's own pointer.
    _listEntry** list = nullptr;
    _listEntry* entry = nullptr;
    // The hash key. uthash refers to the key inside the record, so it must not change while the
    // record is in the table.
    void* target = nullptr;
    UT_hash_handle hh{};
};

// The timer table's record of a target with timers.
struct _hashSelectorEntry {
    Vector<Timer*> timers;  // in scheduling order; the only reference to each timer
    void* target = nullptr;
    int timerIndex = 0;  // the timer being run in the timer pass
    // Set only while this timer's update runs, and null otherwise, so a removal at any other time
    // is never taken for the removal of a running timer.
    Timer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;  // removed while running: one extra reference until its update returns
    // Applies to the whole record: a target's timers are paused and resumed together.
    bool paused = false;
    UT_hash_handle hh{};
};

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
// One above the smallest int, which leaves PRIORITY_SYSTEM a value of its own. As no int is below
// PRIORITY_SYSTEM, passing that as the minimum priority selects every entry.
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

namespace {

// uthash links its elements in the order they were added, which is what makes targets take their
// timer turns in order of their first timer. The handle stores the link as void*, hence the cast.
_hashSelectorEntry* nextRecord(_hashSelectorEntry* element) {
    return static_cast<_hashSelectorEntry*>(element->hh.next);
}

// Targets of the list's entries (of at least minPriority), collected before anything is removed:
// a removal deletes a callback, whose captured state may unschedule further entries.
std::vector<void*> listTargets(_listEntry* list, int minPriority) {
    std::vector<void*> targets;
    for (_listEntry* entry = list; entry; entry = entry->next)
        if (entry->priority >= minPriority) targets.push_back(entry->target);
    return targets;
}

// Returns null for an unknown target. HASH_FIND_PTR compares the pointer's value and so wants the
// address of the variable holding it.
_hashSelectorEntry* findTimerRecord(_hashSelectorEntry* table, void* target) {
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(table, &target, element);
    return element;
}

// The timer record of the target, added (with the paused state) when it has none yet.
_hashSelectorEntry* timerRecordFor(_hashSelectorEntry*& table, void* target, bool paused) {
    _hashSelectorEntry* element = findTimerRecord(table, target);
    if (!element) {
        element = new _hashSelectorEntry();
        element->target = target;
        element->paused = paused;
        element->timers.reserve(10);
        HASH_ADD_PTR(table, target, element);
    } else {
        // The flag belongs to the record, so a new timer cannot have a paused state different from
        // that of the timers already there.
        TN_ASSERT(element->paused == paused, "element's paused should be paused!");
    }
    return element;
}

// The index of the record's first timer of type T that `matches`, or -1 (also without a record).
template <typename T, typename Match>
int64_t findTimer(const _hashSelectorEntry* element, const Match& matches) {
    if (!element) return -1;
    for (int64_t i = 0; i < element->timers.size(); ++i) {
        // Callback timers and selector timers share one vector. The cast yields null for the other
        // kind, so a search by key never matches a selector timer, nor the reverse.
        auto* timer = dynamic_cast<T*>(element->timers.at(i));
        if (timer && matches(timer)) return i;
    }
    return -1;
}

// A timer already there keeps running with the new interval: one log line, nothing added.
bool updateIntervalIfScheduled(_hashSelectorEntry* element, int64_t index, float interval) {
    // Tested before element is touched. The callback, repeat count and delay of the repeated
    // schedule call never get here, so the existing timer keeps its own.
    if (index < 0) return false;
    Timer* timer = element->timers.at(index);
    log("TNScheduler#scheduleSelector. Selector already scheduled. Updating interval from: %.4f to %.4f",
        timer->getInterval(), interval);
    timer->setInterval(interval);
    return true;
}

}  // namespace

Scheduler::Scheduler() {
    _scriptHandlerEntries.reserve(20);
    _functionsToPerform.reserve(30);
}

// Expects no update pass to be running: with _updateHashLocked set, the per-frame entries would
// only be marked and not freed.
Scheduler::~Scheduler() { unscheduleAll(); }

// Must not be called for the record whose timer turn is in progress, since update still reads it;
// callers set _currentTargetSalvaged in that case and update removes the record after the turn.
void Scheduler::removeHashElement(_hashSelectorEntry* element) {
    // Out of the table before any timer dies: a dying timer's callback may call back in.
    HASH_DEL(_hashForTimers, element);
    Vector<Timer*> doomed(std::move(element->timers));
    delete element;
    // Every timer is flagged before the first one is released, so code run by one timer's
    // destruction finds none of the others still unflagged.
    for (Timer* timer : doomed) timer->setAborted();
    while (!doomed.empty()) doomed.popBack();
}

// Removes one timer so that a running timer pass can carry on. The retain below is balanced either
// by the release at the end or, for the timer now running, by update once the timer's own update
// has returned.
void Scheduler::removeTimerAt(_hashSelectorEntry* element, int64_t index) {
    Timer* timer = element->timers.at(index);
    timer->setAborted();
    // Alive until the bookkeeping is done, so code run by its destruction finds a consistent record.
    timer->retain();
    element->timers.erase(index);
    bool keep = false;
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        element->currentTimerSalvaged = true;  // the pass releases it when its update returns
        keep = true;
    }
    // Keeps the pass from skipping a timer. With timers A, B, C and A (index 0) removing itself,
    // timerIndex drops to -1, the loop's increment makes it 0, and B, now at 0, is next. Removing
    // C while A runs leaves the index alone.
    if (element->timerIndex >= index) --element->timerIndex;
    if (element->timers.empty()) {
        // update still reads this record's timers and index after the callback, so its deletion is
        // put off; any other emptied record can go immediately.
        if (_currentTarget == element)
            _currentTargetSalvaged = true;
        else
            removeHashElement(element);
    }
    if (!keep) timer->release();
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, TN_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    TN_ASSERT(target, "Argument target must be non-nullptr");
    TN_ASSERT(!key.empty(), "key should not be empty!");
    // The record is created before the search for an existing timer; for a new target the search
    // then simply finds an empty vector.
    _hashSelectorEntry* element = timerRecordFor(_hashForTimers, target, paused);
    const int64_t existing =
        findTimer<TimerTargetCallback>(element, [&](TimerTargetCallback* timer) { return key == timer->getKey(); });
    if (updateIntervalIfScheduled(element, existing, interval)) return;

    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    element->timers.pushBack(timer);
    // pushBack took a reference of its own; giving up the one from new leaves the vector as sole
    // owner, so erasing the timer there is enough to free it.
    timer->release();
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, TN_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    TN_ASSERT(target, "Argument target must be non-nullptr");
    _hashSelectorEntry* element = timerRecordFor(_hashForTimers, target, paused);
    // Selectors are compared for equality, so one target can have one timer for each distinct
    // selector, next to its keyed callback timers.
    const int64_t existing = findTimer<TimerTargetSelector>(
        element, [&](TimerTargetSelector* timer) { return selector == timer->getSelector(); });
    if (updateIntervalIfScheduled(element, existing, interval)) return;

    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    element->timers.pushBack(timer);
    timer->release();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    // key may be the timer's own key (cancel): nothing reads it after the removal.
    if (!target || key.empty()) return;
    // May be null for a target without timers; findTimer then answers -1 and nothing is removed.
    _hashSelectorEntry* element = findTimerRecord(_hashForTimers, target);
    const int64_t index =
        findTimer<TimerTargetCallback>(element, [&](TimerTargetCallback* timer) { return key == timer->getKey(); });
    if (index >= 0) removeTimerAt(element, index);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!target || !selector) return;
    _hashSelectorEntry* element = findTimerRecord(_hashForTimers, target);
    const int64_t index = findTimer<TimerTargetSelector>(
        element, [&](TimerTargetSelector* timer) { return selector == timer->getSelector(); });
    if (index >= 0) removeTimerAt(element, index);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TN_ASSERT(!key.empty(), "Argument key must not be empty");
    TN_ASSERT(target, "Argument target must be non-nullptr");
    // A target without a record gives -1 and so false. The timer that is running counts as
    // scheduled until it is removed, even during its own update.
    return findTimer<TimerTargetCallback>(findTimerRecord(_hashForTimers, target),
                                          [&](TimerTargetCallback* timer) { return key == timer->getKey(); }) >= 0;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TN_ASSERT(selector, "Argument selector must be non-nullptr");
    TN_ASSERT(target, "Argument target must be non-nullptr");
    return findTimer<TimerTargetSelector>(findTimerRecord(_hashForTimers, target), [&](TimerTargetSelector* timer) {
               return selector == timer->getSelector();
           }) >= 0;
}

// Inserts into a sorted list. With priorities 1, 5, 5, 9 a new 5 stops at 9 and goes in front of
// it, behind both older fives. The caller must have made sure that the target has no entry yet,
// because the hash table takes one record for each key.
void Scheduler::priorityIn(_listEntry** list, const SchedulerFunc& callback, void* target, int priority, bool paused) {
    auto* listElement = new _listEntry();
    listElement->callback = callback;
    listElement->target = target;
    listElement->priority = priority;
    listElement->paused = paused;

    // Before the first entry of a strictly greater priority: equal priorities keep their arrival order.
    _listEntry* before = nullptr;
    for (_listEntry* element = *list; element; element = element->next) {
        if (priority < element->priority) {
            before = element;
            break;
        }
    }
    if (before)
        DL_PREPEND_ELEM(*list, before, listElement);
    else
        DL_APPEND(*list, listElement);

    auto* hashElement = new _hashUpdateEntry();
    hashElement->target = target;
    hashElement->list = list;
    hashElement->entry = listElement;
    HASH_ADD_PTR(_hashForUpdates, target, hashElement);
}

// For the zero list only: all priorities there are equal, so arrival order is the sorted order and
// no search is needed. The entry's priority keeps its default of 0.
void Scheduler::appendIn(_listEntry** list, const SchedulerFunc& callback, void* target, bool paused) {
    auto* listElement = new _listEntry();
    listElement->callback = callback;
    listElement->target = target;
    listElement->paused = paused;
    DL_APPEND(*list, listElement);

    auto* hashElement = new _hashUpdateEntry();
    hashElement->target = target;
    hashElement->list = list;
    hashElement->entry = listElement;
    HASH_ADD_PTR(_hashForUpdates, target, hashElement);
}

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    _hashUpdateEntry* hashElement = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, hashElement);
    if (hashElement) {
        _listEntry* entry = hashElement->entry;
        if (entry->priority == priority) {
            // Lifts a mark set earlier in the same pass: unscheduling and then scheduling a target
            // again during update leaves its entry in place.
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        // While locked, unscheduleUpdate would only mark the old entry. Adding the new one would
        // then put a second record for the same target into the hash table.
        if (_updateHashLocked) {
            log("warning: you CANNOT change update priority in scheduled function");
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        // Not locked here, so the old entry and its record are gone before the new ones are added.
        unscheduleUpdate(target);
    }

    if (priority == 0)
        appendIn(&_updates0List, callback, target, paused);
    else if (priority < 0)
        priorityIn(&_updatesNegList, callback, target, priority, paused);
    else
        priorityIn(&_updatesPosList, callback, target, priority, paused);
}

void Scheduler::removeUpdateFromHash(_listEntry* entry) {
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &entry->target, element);
    if (!element) return;
    // Copied out because the record is deleted before the entry it points to.
    _listEntry* listEntry = element->entry;
    DL_DELETE(*element->list, listEntry);
    HASH_DEL(_hashForUpdates, element);
    delete element;
    delete listEntry;  // last: the callback's captured state may call back in
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!target) return;
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, element);
    if (!element) return;
    // A marked entry stays in its list and in the hash table until the sweep at the end of update,
    // so walks in progress keep valid links and schedulePerFrame can still find it.
    if (_updateHashLocked)
        element->entry->markedForDeletion = true;
    else
        removeUpdateFromHash(element->entry);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element) {
        // The timer now running is about to lose the vector's reference. The extra one keeps it
        // alive until its update returns, where the pass releases it; the flag prevents a second
        // retain.
        if (element->currentTimer && !element->currentTimerSalvaged &&
            element->timers.contains(element->currentTimer)) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        Vector<Timer*> doomed(std::move(element->timers));
        for (Timer* timer : doomed) timer->setAborted();
        // During the record's own turn the record stays, now without timers. If the callback
        // schedules a new timer for the target before the turn ends, update finds the record in
        // use and keeps it.
        if (_currentTarget == element)
            _currentTargetSalvaged = true;
        else
            removeHashElement(element);
        while (!doomed.empty()) doomed.popBack();  // last to first
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

// minPriority filters per-frame entries only. A target that has timers goes through
// unscheduleAllForTarget and loses its per-frame entry too, whatever its priority: with a minimum
// of 0, a target with a timer and an entry at -5 loses both.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Targets are collected first: a dying timer or callback may unschedule other targets.
    std::vector<void*> timerTargets;
    for (_hashSelectorEntry* element = _hashForTimers; element; element = nextRecord(element))
        timerTargets.push_back(element->target);
    // A target already unscheduled by an earlier round's callback is simply not found. The
    // pointers serve as keys and are not dereferenced.
    for (void* target : timerTargets) unscheduleAllForTarget(target);

    // The negative list holds nothing at or above a minimum of 0, so it is walked only for a
    // negative minimum; the zero list is walked up to a minimum of 0.
    if (minPriority < 0)
        for (void* target : listTargets(_updatesNegList, minPriority)) unscheduleUpdate(target);
    if (minPriority <= 0)
        for (void* target : listTargets(_updates0List, minPriority)) unscheduleUpdate(target);
    for (void* target : listTargets(_updatesPosList, minPriority)) unscheduleUpdate(target);

    _scriptHandlerEntries.clear();
}

// A target may have a timer record, a per-frame entry, both or neither. Each has its own flag, so
// both tables are searched; an unknown target changes nothing.
void Scheduler::pauseTarget(void* target) {
    TN_ASSERT(target != nullptr, "target can't be nullptr!");
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element) element->paused = true;

    _hashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, elementUpdate);
    if (elementUpdate) {
        TN_ASSERT(elementUpdate->entry != nullptr, "elementUpdate's entry can't be nullptr!");
        elementUpdate->entry->paused = true;
    }
}

// Clears the paused flags only. An entry marked for deletion stays marked and is still swept at
// the end of the pass.
void Scheduler::resumeTarget(void* target) {
    TN_ASSERT(target != nullptr, "target can't be nullptr!");
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element) element->paused = false;

    _hashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, elementUpdate);
    if (elementUpdate) {
        TN_ASSERT(elementUpdate->entry != nullptr, "elementUpdate's entry can't be nullptr!");
        elementUpdate->entry->paused = false;
    }
}

// The timer record decides when there is one; the per-frame entry's flag is looked at only without
// it. An unknown target counts as not paused.
bool Scheduler::isTargetPaused(void* target) {
    TN_ASSERT(target != nullptr, "target must be non nil");
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element) return element->paused;
    _hashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, elementUpdate);
    if (elementUpdate) return elementUpdate->entry->paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM); }

// The returned set also holds targets that were paused before the call, so handing it to
// resumeTargets resumes those as well.
std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::set<void*> idsWithSelectors;
    for (_hashSelectorEntry* element = _hashForTimers; element; element = nextRecord(element)) {
        element->paused = true;
        idsWithSelectors.insert(element->target);
    }
    auto pauseList = [&](_listEntry* list) {
        for (_listEntry* entry = list; entry; entry = entry->next) {
            if (entry->priority >= minPriority) {
                entry->paused = true;
                idsWithSelectors.insert(entry->target);
            }
        }
    };
    if (minPriority < 0) pauseList(_updatesNegList);
    if (minPriority <= 0) pauseList(_updates0List);
    pauseList(_updatesPosList);
    return idsWithSelectors;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    for (void* target : targets) resumeTarget(target);
}

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused) {
    // Autoreleased by create; the list's reference keeps it alive afterwards. Entry ids start at
    // 1, so the 0 returned on failure cannot be mistaken for the first entry.
    SchedulerScriptHandlerEntry* entry =
        SchedulerScriptHandlerEntry::create(static_cast<int>(handler), interval, paused);
    if (!entry) return 0;
    _scriptHandlerEntries.pushBack(entry);
    return static_cast<unsigned int>(entry->getEntryId());
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID) {
    for (int64_t i = _scriptHandlerEntries.size() - 1; i >= 0; --i) {
        SchedulerScriptHandlerEntry* entry = _scriptHandlerEntries.at(i);
        if (static_cast<unsigned int>(entry->getEntryId()) == scheduleScriptEntryID) {
            // Marked, not erased, so a script timer may unschedule itself or another entry without
            // shifting the indices of the loop in update.
            entry->markedForDeletion();
            break;
        }
    }
}

void Scheduler::performFunctionInMainThread(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
    // Stored before the lock is released, so the count matches the queue whenever the mutex is
    // free. A function queued just after runQueuedFunctions has read 0 waits for the next update.
    _functionsToPerformCount.store(_functionsToPerform.size(), std::memory_order_release);
}

void Scheduler::runQueuedFunctions() {
    // The count is kept under the mutex by every writer; reading it atomically spares an idle frame the lock.
    if (_functionsToPerformCount.load(std::memory_order_acquire) == 0) return;
    // Declared outside the locked block, so the functions and their captured state are also
    // destroyed without the mutex held.
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Takes the whole batch in one step. If one of three functions queues a fourth, that one
        // lands in the now empty member vector and the loop below still runs just three.
        functions.swap(_functionsToPerform);
        _functionsToPerformCount.store(0, std::memory_order_release);
    }
    // Unlocked: a function may hand in more (they run in the next update) or take other locks.
    for (const auto& function : functions)
        if (function) function();
}

void Scheduler::update(float dt) {
    // Stays set through the per-frame pass, the timer pass and the sweep, so an unscheduleUpdate
    // from any callback in them only marks.
    _updateHashLocked = true;
    if (_timeScale != 1.0f) dt *= _timeScale;

    // Per-frame entries. Removals only mark during the pass, so a remembered successor stays valid.
    for (_listEntry** list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (_listEntry *entry = *list, *next = nullptr; entry; entry = next) {
            // Read before the callback runs. With A and B in the list, an entry C appended by A is
            // reached after B in this pass; appended by B, the last one, it waits for the next
            // update.
            next = entry->next;
            // The mark matters here as well: an entry unscheduled by an earlier callback of this
            // pass is no longer called.
            if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
        }
    }

    // Timers. The current record survives its own turn (salvage rules); any other record may be
    // removed by a callback, so the next record is read only after the turn.
    for (_hashSelectorEntry* element = _hashForTimers; element;) {
        // Tells the removal methods which record must outlive its turn; they set the salvaged flag
        // in place of deleting it.
        _currentTarget = element;
        _currentTargetSalvaged = false;
        // Read once, before the turn: a target paused by one of its own timers still finishes this
        // turn.
        if (!element->paused) {
            // The size is read anew each round because callbacks add and remove timers; a timer
            // added to this record during its turn is reached in the same turn.
            for (element->timerIndex = 0; element->timerIndex < element->timers.size(); ++element->timerIndex) {
                Timer* timer = element->timers.at(element->timerIndex);
                element->currentTimer = timer;
                element->currentTimerSalvaged = false;
                timer->update(dt);
                // Copied, and the record's fields reset, before the release: that may destroy the
                // timer, and code run by its destruction must not find it still named as current.
                const bool salvaged = element->currentTimerSalvaged;
                element->currentTimer = nullptr;
                element->currentTimerSalvaged = false;
                if (salvaged) timer->release();
            }
        }
        _hashSelectorEntry* next = nextRecord(element);
        // The emptiness test spares a record that got new timers after it was salvaged. The
        // successor has been read by now, as element is freed here.
        if (_currentTargetSalvaged && element->timers.empty()) removeHashElement(element);
        element = next;
    }

    // Removals marked during the pass.
    for (_listEntry** list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (_listEntry *entry = *list, *next = nullptr; entry; entry = next) {
            // Stays valid while the entry is deleted: if its callback's captured state unschedules
            // other targets, the lock is still on and they are only marked.
            next = entry->next;
            if (entry->markedForDeletion) removeUpdateFromHash(entry);
        }
    }

    _updateHashLocked = false;
    // With no current record, and the lock off, removals made by script timers and queued
    // functions take effect at once.
    _currentTarget = nullptr;

    // Script timers, last to first.
    for (int64_t i = _scriptHandlerEntries.size() - 1; i >= 0; --i) {
        // A script timer's update may have shortened the list by more than one entry, so the index
        // is checked again before it is used.
        if (i >= _scriptHandlerEntries.size()) continue;
        SchedulerScriptHandlerEntry* entry = _scriptHandlerEntries.at(i);
        if (entry->isMarkedForDeletion())
            _scriptHandlerEntries.erase(i);
        else if (!entry->isPaused())
            entry->getTimer()->update(dt);
    }

    // Last, so that these functions run when no list or table is being walked.
    runQueuedFunctions();
}

}  // namespace tern
