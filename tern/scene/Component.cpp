/*
 * Turns a component's hooks into numbered script events. The constructor notes the engine's kind
 * once and the hooks test that note, while sendComponentEventToJS looks the engine up afresh for
 * each event. A component built before an engine is installed therefore sends nothing from these
 * hooks.
 */
#include "tern/scene/Component.h"

#include <new>

#include "tern/base/ScriptSupport.h"

namespace tern {

namespace {
enum ComponentEvent {
    kComponentOnEnter = 0,
    kComponentOnExit,
    kComponentOnAdd,
    kComponentOnRemove,
    kComponentOnUpdate
};
}  // namespace

bool sendComponentEventToJS(Component* component, int action) {
    ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine();
    if (!engine) return false;
    // The mark works once: it swallows this event and is cleared, so the next one goes through.
    if (engine->scriptCallMark()) {
        engine->setScriptCallMark(false);
        return false;
    }
    // Holds the address of the local action, so the data is valid only during this call.
    BasicScriptData data(component, &action);
    ScriptEvent event(kComponentEvent, &data);
    return engine->deliverScriptEvent(&event) != 0;
}

Component* Component::create() {
    auto* component = new Component();
    if (component && component->init()) {
        component->autorelease();
        return component;
    }
    // Reached with a component whose init failed, or with null, which delete ignores.
    delete component;
    return nullptr;
}

Component::Component() {
    ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine();
    _scriptType = engine ? engine->scriptKind() : kScriptTypeNone;
}

void Component::update(float /*delta*/) {
    if (_scriptType == kScriptTypeJavascript) sendComponentEventToJS(this, kComponentOnUpdate);
}

bool Component::serialize(void* /*data*/) { return true; }

void Component::onEnter() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEventToJS(this, kComponentOnEnter);
}

void Component::onExit() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEventToJS(this, kComponentOnExit);
}

void Component::onAdd() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEventToJS(this, kComponentOnAdd);
}

void Component::onRemove() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEventToJS(this, kComponentOnRemove);
}

}  // namespace tern
