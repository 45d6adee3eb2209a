/*
 * Creates the reference-counted records that tie script handlers to the engine. The create
 * functions return autoreleased objects, so a caller that keeps one must retain it, as the
 * scheduler's list does. Destroying a record gives its handler back to the script engine.
 */
#include "tern/runtime/ScriptHandlerEntry.h"

#include <new>

#include "tern/base/ScriptSupport.h"
#include "tern/runtime/Timer.h"

namespace tern {

ScriptHandlerEntry* ScriptHandlerEntry::create(int handler) {
    auto* entry = new ScriptHandlerEntry(handler);
    if (entry) entry->autorelease();
    return entry;
}

ScriptHandlerEntry::ScriptHandlerEntry(int handler) : _handler(handler) {
    // One counter for all kinds of entry, counted up before use: the first id is 1 and ids are not
    // reused when entries die. The increment is not synchronised.
    static int newEntryId = 0;
    _entryId = ++newEntryId;
}

ScriptHandlerEntry::~ScriptHandlerEntry() {
    if (_handler != 0) {
        // Without an installed engine there is nobody to take the handler back, and the call is
        // skipped.
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->dropScriptHandler(_handler);
        _handler = 0;
    }
}

SchedulerScriptHandlerEntry* SchedulerScriptHandlerEntry::create(int handler, float interval, bool paused) {
    auto* entry = new SchedulerScriptHandlerEntry(handler);
    if (entry && entry->init(interval, paused)) {
        entry->autorelease();
        return entry;
    }
    // Not yet autoreleased at this point, so a plain delete is enough; it also accepts null.
    delete entry;
    return nullptr;
}

bool SchedulerScriptHandlerEntry::init(float interval, bool paused) {
    _timer = new TimerScriptHandler();
    if (!_timer) return false;
    _timer->initWithScriptHandler(_handler, interval);
    _paused = paused;
    return true;
}

SchedulerScriptHandlerEntry::~SchedulerScriptHandlerEntry() {
    // The timer is still null if init did not get as far as creating it.
    if (_timer) _timer->release();
}

TouchScriptHandlerEntry* TouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                         bool swallowsTouches) {
    auto* entry = new TouchScriptHandlerEntry(handler);
    if (entry && entry->init(isMultiTouches, priority, swallowsTouches)) {
        entry->autorelease();
        return entry;
    }
    delete entry;
    return nullptr;
}

bool TouchScriptHandlerEntry::init(bool isMultiTouches, int priority, bool swallowsTouches) {
    _isMultiTouches = isMultiTouches;
    _priority = priority;
    _swallowsTouches = swallowsTouches;
    return true;
}

}  // namespace tern
