#pragma once
// Script-engine hooks. The engine can hand lifecycle, schedule and action events to one installed
// script engine and offers it every assertion message first. Nothing installs an engine in this
// program, so every hook takes its no-engine path; the interface stays for tools and tests.
//
// The assertion hook and the Ref destructor may consult the manager from any thread; the engine
// pointer is only written by setScriptEngine/removeScriptEngine, on the main thread.

#include <atomic>

namespace tern {

class Ref;

enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent,
    kCallFuncEvent,
    kScheduleEvent,
    kTouchEvent,
    kTouchesEvent,
    kKeypadEvent,
    kAccelerometerEvent,
    kControlEvent,
    kCommonEvent,
    kComponentEvent,
    kRestartGame,
    kScriptActionEvent,
};

enum { kScriptTypeNone = 0, kScriptTypeLua = 1, kScriptTypeJavascript = 2 };

// The node lifecycle codes of a kNodeEvent.
enum { kNodeOnEnter = 0, kNodeOnExit, kNodeOnEnterTransitionDidFinish, kNodeOnExitTransitionDidStart, kNodeOnCleanup };

struct BasicScriptData {
    void* nativeObject;
    void* value;
    BasicScriptData(void* inObject, void* inValue = nullptr) : nativeObject(inObject), value(inValue) {}
};

struct SchedulerScriptData {
    int handler;
    float elapse;
    void* node;
    SchedulerScriptData(int inHandler, float inElapse, void* inNode = nullptr)
        : handler(inHandler), elapse(inElapse), node(inNode) {}
};

struct ActionObjectScriptData {
    void* nativeObject;
    int* eventType;
    void* param;
    ActionObjectScriptData(void* inObject, int* inEventType, void* inParam)
        : nativeObject(inObject), eventType(inEventType), param(inParam) {}
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;
    ScriptEvent(ScriptEventType inType, void* inData) : type(inType), data(inData) {}
};

// What a script engine implements. The manager owns the installed engine and deletes it.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;
    // kScriptTypeLua or kScriptTypeJavascript.
    virtual int scriptKind() = 0;
    virtual void dropScriptObject(Ref* object) = 0;
    virtual void dropScriptHandler(int handler) = 0;
    // Non-zero when the script handled the event.
    virtual int deliverScriptEvent(ScriptEvent* event) = 0;
    // True when the engine took the assertion message (the engine then reports it itself).
    virtual bool filterAssert(const char* /*msg*/) { return false; }
    virtual void setScriptCallMark(bool /*mark*/) {}
    // True while the current call came from the script side.
    virtual bool scriptCallMark() { return false; }
    virtual void afterTransitionExit() {}
};

class ScriptEngineManager {
public:
    // Created on first use, with no engine. Safe from any thread.
    static ScriptEngineManager* getInstance();
    // Deletes the manager and its engine; a later getInstance builds a new one.
    static void destroyInstance();
    // The installed engine, or null, without creating the manager. Safe from any thread.
    static ScriptEngineProtocol* findScriptEngine();

    ~ScriptEngineManager();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine.load(std::memory_order_acquire); }
    // Takes ownership; the previous engine is deleted.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    // The senders below assume an installed engine; their callers check the object's script type.
    // node and action are passed through untouched (as the event's native object).
    static bool sendNodeEventToJS(void* node, int action);
    static bool sendNodeEventToJSExtended(void* node, int action);
    static void sendNodeEventToLua(void* node, int action);
    static bool sendActionEventToJS(void* action, int eventType, void* param);

private:
    ScriptEngineManager() = default;
    std::atomic<ScriptEngineProtocol*> _scriptEngine{nullptr};  // owned
};

}  // namespace tern
