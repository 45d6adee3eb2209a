/*
 * Turns update time into firings of a virtual trigger, which passes the step to a member function,
 * a function object or the script engine. An init method stores the destination and disarms the
 * timer; the first update only arms it, and later ones add dt to _elapsed and spend it on the
 * delay, then on intervals. When the repeats run out, cancel asks the scheduler to drop the timer
 * by selector or key.
 */
#include "tern/runtime/Timer.h"

#include "tern/base/ScriptSupport.h"
#include "tern/runtime/Scheduler.h"

namespace tern {

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1;
    _interval = seconds;
    _delay = delay;
    _useDelay = _delay > 0.0f;
    _repeat = repeat;
    _runForever = _repeat == TN_REPEAT_FOREVER;
}

void Timer::update(float dt) {
    if (_aborted) return;
    if (_elapsed == -1) {
        // The update that arms the timer is not counted.
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;

    if (_useDelay) {
        if (_elapsed < _delay) return;
        trigger(_delay);
        // The surplus carries over into the intervals: with delay 1, interval 0.5 and 1.75
        // elapsed, the delay firing leaves 0.75, one interval firing follows and 0.25 waits for
        // the next update.
        _elapsed -= _delay;
        _timesExecuted += 1;
        _useDelay = false;
        if (_aborted) return;  // taken out by its own firing
        // The count already includes this firing, so a repeat of 2 cancels at the third.
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return;
        }
    }

    // An every-update timer fires once with the time since its last firing.
    const float interval = _interval > 0 ? _interval : _elapsed;
    while (_elapsed >= interval) {
        trigger(interval);
        _elapsed -= interval;
        _timesExecuted += 1;
        // A firing that unscheduled this timer (or its target) ends the catch-up: the target may be gone.
        if (_aborted) return;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            break;
        }
        // With interval and _elapsed both 0, as after a dt of 0, the loop condition would hold for
        // ever; this stops after one firing.
        if (_elapsed <= 0.f) break;
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                                           unsigned int repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt) {
    if (_target && _selector) (_target->*_selector)(dt);
}

void TimerTargetSelector::cancel() { _scheduler->unschedule(_selector, _target); }

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, unsigned int repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt) {
    if (_callback) _callback(dt);
}

void TimerTargetCallback::cancel() { _scheduler->unschedule(_key, _target); }

// _repeat stays 0 and _runForever false, so each firing reaches the cancel branch in update;
// cancel is empty here, and the break there leaves the remaining time for later updates.
bool TimerScriptHandler::initWithScriptHandler(int handler, float seconds) {
    _scriptHandler = handler;
    _elapsed = -1;
    _interval = seconds;
    return true;
}

void TimerScriptHandler::trigger(float dt) {
    if (_scriptHandler == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    SchedulerScriptData data(_scriptHandler, dt);
    ScriptEvent event(kScheduleEvent, &data);
    engine->deliverScriptEvent(&event);
}

}  // namespace tern
