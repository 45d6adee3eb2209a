/*
 * Supplies the defaults that concrete actions override: an action is done at once, step and update
 * only log, and clone and reverse stop the program. Starting and stopping maintain the target
 * pointers, and progress can be offered to a JavaScript engine first.
 */
#include "tern/scene/Action.h"

#include <cstdlib>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"

namespace tern {

namespace detail {
void refuseAction(const char* message) {
    TN_ASSERT(false, message);
    std::abort();  // not reached: the assertion stops the program
}
}  // namespace detail

Action::Action() {
    ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine();
    _scriptType = engine ? engine->scriptKind() : kScriptTypeNone;
}

Action::~Action() = default;

std::string Action::description() const { return StringUtils::format("<Action | Tag = %d", _tag); }

Action* Action::clone() const { detail::refuseAction(""); }

Action* Action::reverse() const { detail::refuseAction(""); }

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    // Outlives stop because ActionManager::removeAction looks up the entry by the original target.
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) { log("[Action step]. override me"); }

void Action::update(float) { log("[Action update]. override me"); }

bool Action::sendUpdateEventToScript(float t, Action* actionObject) {
    // The kind was read at construction, so an action built before the engine was installed
    // returns false here.
    if (_scriptType != kScriptTypeJavascript) return false;
    return ScriptEngineManager::sendActionEventToJS(actionObject, 0, &t);
}

FiniteTimeAction* FiniteTimeAction::clone() const { detail::refuseAction(""); }

FiniteTimeAction* FiniteTimeAction::reverse() const { detail::refuseAction(""); }

}  // namespace tern
