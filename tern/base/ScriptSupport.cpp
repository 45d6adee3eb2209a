/*
 * Holds the one script manager behind an atomic pointer and passes node and action events to the
 * engine it owns. Each sender packs its arguments into a data struct and a ScriptEvent on the
 * stack, then calls deliverScriptEvent before returning. Owned pointers are swapped for null
 * before being deleted, so code running inside a destructor no longer finds the dying object.
 */
#include "tern/base/ScriptSupport.h"

#include <atomic>

#include "tern/base/Macros.h"

namespace tern {

namespace {
// Atomic because the assertion path may create the manager on any thread.
std::atomic<ScriptEngineManager*> s_pSharedScriptEngineManager{nullptr};
}  // namespace

// Overrides the weak default in Assert.cpp: offers the message to the installed engine.
bool tn_assert_script_compatible(const char* msg) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    return engine != nullptr && engine->filterAssert(msg);
}

ScriptEngineManager* ScriptEngineManager::getInstance() {
    ScriptEngineManager* manager = s_pSharedScriptEngineManager.load(std::memory_order_acquire);
    if (manager) return manager;
    auto* created = new ScriptEngineManager();
    // When the exchange fails it writes the winner's pointer into manager, which is the value
    // returned below.
    if (s_pSharedScriptEngineManager.compare_exchange_strong(manager, created, std::memory_order_acq_rel))
        return created;
    delete created;  // another thread won the race
    return manager;
}

void ScriptEngineManager::destroyInstance() { delete s_pSharedScriptEngineManager.exchange(nullptr); }

ScriptEngineProtocol* ScriptEngineManager::findScriptEngine() {
    ScriptEngineManager* manager = s_pSharedScriptEngineManager.load(std::memory_order_acquire);
    return manager ? manager->getScriptEngine() : nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Needed for more than speed: removing the engine first would delete the very object about to
    // be stored.
    if (engine == getScriptEngine()) return;
    removeScriptEngine();
    _scriptEngine.store(engine, std::memory_order_release);
}

void ScriptEngineManager::removeScriptEngine() { delete _scriptEngine.exchange(nullptr, std::memory_order_acq_rel); }

bool ScriptEngineManager::sendNodeEventToJS(void* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    TN_ASSERT(engine != nullptr, "no script engine installed");
    // The mark is used up here: this event is dropped with false, and the next one goes through
    // unless the mark is set again. sendNodeEventToJSExtended leaves the mark standing.
    if (engine->scriptCallMark()) {
        engine->setScriptCallMark(false);
        return false;
    }
    // The event carries the address of a local, so an engine must read the code during the call
    // and not keep the pointer.
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    return engine->deliverScriptEvent(&event) != 0;
}

bool ScriptEngineManager::sendNodeEventToJSExtended(void* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    TN_ASSERT(engine != nullptr, "no script engine installed");
    if (engine->scriptCallMark()) return false;
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    return engine->deliverScriptEvent(&event) != 0;
}

// Ignores the call mark and drops the engine's answer, unlike the two JS senders.
void ScriptEngineManager::sendNodeEventToLua(void* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    TN_ASSERT(engine != nullptr, "no script engine installed");
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    engine->deliverScriptEvent(&event);
}

bool ScriptEngineManager::sendActionEventToJS(void* action, int eventType, void* param) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    TN_ASSERT(engine != nullptr, "no script engine installed");
    ActionObjectScriptData data(action, &eventType, param);
    ScriptEvent event(kScriptActionEvent, &data);
    return engine->deliverScriptEvent(&event) != 0;
}

}  // namespace tern
