#pragma once
// Timers of the scheduler: fire after an optional delay, then every interval, repeat + 1 times or
// for ever. The scheduler owns them (one reference in its per-target record); main thread only.
#include <functional>
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class Scheduler;

// A repeat count that never runs out.
constexpr unsigned int TN_REPEAT_FOREVER = 4294967294u;

// A member function of a Ref-derived target, called with the firing's time in seconds.
using SEL_SCHEDULE = void (Ref::*)(float);
#define TN_SCHEDULE_SELECTOR(_SELECTOR) static_cast<::tern::SEL_SCHEDULE>(&_SELECTOR)

// A callback fired with the firing's time in seconds.
using SchedulerFunc = std::function<void(float)>;

class Timer : public Ref {
public:
    // Disarms the timer (the next update only arms it). repeat: firings after the first.
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

    // Fires as often as dt covers: once for the delay, then once per interval step (once per
    // update when the interval is 0 or less). Stops at once when the timer is taken out of its
    // scheduler by one of its own firings.
    void update(float dt);

    // Fires once with the given time.
    virtual void trigger(float dt) = 0;
    // Takes this timer out of its scheduler.
    virtual void cancel() = 0;

    // Set by the scheduler when it takes the timer out of its record; the timer never fires again.
    bool isAborted() const { return _aborted; }
    void setAborted() { _aborted = true; }

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;  // not retained
    float _elapsed = -1;              // -1: not armed yet
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0;
    float _interval = 0;
    bool _aborted = false;
};

// Calls selector on target; identified on its target by the selector.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds, unsigned int repeat,
                          float delay);
    SEL_SCHEDULE getSelector() const { return _selector; }

    void trigger(float dt) override;
    void cancel() override;

private:
    Ref* _target = nullptr;  // not retained
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a function object; identified on its target by a string key.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    bool initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target, const std::string& key,
                          float seconds, unsigned int repeat, float delay);
    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger(float dt) override;
    void cancel() override;

private:
    void* _target = nullptr;  // not retained
    SchedulerFunc _callback;
    std::string _key;
};

// Hands each firing to the script engine. Fires at most once per update; never cancelled.
class TimerScriptHandler : public Timer {
public:
    TimerScriptHandler() = default;
    bool initWithScriptHandler(int handler, float seconds);
    int getScriptHandler() const { return _scriptHandler; }

    void trigger(float dt) override;
    void cancel() override {}

private:
    int _scriptHandler = 0;
};

}  // namespace tern
