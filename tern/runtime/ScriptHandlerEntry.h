#pragma once
// Records through which a script engine keeps its own callbacks in the engine: script timers that
// the scheduler runs once per update, and a scripted layer's touch settings. No script engine is
// installed in this program, so none is ever created; the scheduler still handles the list.
#include "tern/base/Ref.h"

namespace tern {

class TimerScriptHandler;

class ScriptHandlerEntry : public Ref {
public:
    static ScriptHandlerEntry* create(int handler);
    // Hands a non-zero handler back to the script engine.
    ~ScriptHandlerEntry() override;

    int getHandler() const { return _handler; }
    int getEntryId() const { return _entryId; }

protected:
    explicit ScriptHandlerEntry(int handler);

    int _handler = 0;
    int _entryId = 0;
};

// A script timer; owns its TimerScriptHandler.
class SchedulerScriptHandlerEntry : public ScriptHandlerEntry {
public:
    static SchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~SchedulerScriptHandlerEntry() override;

    TimerScriptHandler* getTimer() const { return _timer; }
    bool isPaused() const { return _paused; }
    void markedForDeletion() { _markedForDeletion = true; }
    bool isMarkedForDeletion() const { return _markedForDeletion; }

private:
    explicit SchedulerScriptHandlerEntry(int handler) : ScriptHandlerEntry(handler) {}
    bool init(float interval, bool paused);

    TimerScriptHandler* _timer = nullptr;  // one reference
    bool _paused = false;
    bool _markedForDeletion = false;
};

class TouchScriptHandlerEntry : public ScriptHandlerEntry {
public:
    static TouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return _isMultiTouches; }
    int getPriority() const { return _priority; }
    bool getSwallowsTouches() const { return _swallowsTouches; }

private:
    explicit TouchScriptHandlerEntry(int handler) : ScriptHandlerEntry(handler) {}
    bool init(bool isMultiTouches, int priority, bool swallowsTouches);

    bool _isMultiTouches = false;
    int _priority = 0;
    bool _swallowsTouches = false;
};

}  // namespace tern
