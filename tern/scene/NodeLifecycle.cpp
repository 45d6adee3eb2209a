// The node's lifecycle, its links to the scheduler, action manager and event dispatcher, actions,
// timers and update, pausing, components and the user object.
#include "tern/scene/Node.h"

#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/ComponentContainer.h"

namespace tern {

namespace {
// Action::INVALID_TAG.
constexpr int kInvalidActionTag = -1;
}  // namespace

// Script hooks

bool Node::offerNodeEventToScript(int event) {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::findScriptEngine()) {
        if (ScriptEngineManager::sendNodeEventToJS(this, event)) return false;
    }
    return true;
}

void Node::sendNodeEventToLua(int event) {
    if (_scriptType == kScriptTypeLua && ScriptEngineManager::findScriptEngine())
        ScriptEngineManager::sendNodeEventToLua(this, event);
}

// Lifecycle

void Node::onEnter() {
    if (!offerNodeEventToScript(kNodeOnEnter)) return;
    if (_onEnterCallback) _onEnterCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onEnter();
    _transitionFinished = false;
    // By index: an enter callback may add children, which then enter here too.
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnter();
    this->resume();
    _running = true;
    sendNodeEventToLua(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    if (!offerNodeEventToScript(kNodeOnEnterTransitionDidFinish)) return;
    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
    _transitionFinished = true;
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();
    sendNodeEventToLua(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    if (!offerNodeEventToScript(kNodeOnExitTransitionDidStart)) return;
    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();
    sendNodeEventToLua(kNodeOnExitTransitionDidStart);
}

void Node::onExit() {
    if (!offerNodeEventToScript(kNodeOnExit)) return;
    if (_onExitCallback) _onExitCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onExit();
    this->pause();
    _running = false;
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onExit();
    sendNodeEventToLua(kNodeOnExit);
}

void Node::cleanup() {
    if (_scriptType == kScriptTypeJavascript) {
        if (!offerNodeEventToScript(kNodeOnCleanup)) return;
    } else {
        sendNodeEventToLua(kNodeOnCleanup);
    }
    stopAllActions();
    unscheduleAllCallbacks();
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) return;
    stopAllActions();
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    unscheduleAllCallbacks();
    _scheduler = scheduler;
}

// Actions

Action* Node::runAction(Action* action) {
    TN_ASSERT(action != nullptr, "Argument must be non-nil");
    if (_actionManager) _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionManager) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    TN_ASSERT(tag != kInvalidActionTag, "Invalid tag");
    if (_actionManager) _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    TN_ASSERT(tag != kInvalidActionTag, "Invalid tag");
    if (_actionManager) _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags) {
    if (flags > 0 && _actionManager) _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag) {
    TN_ASSERT(tag != kInvalidActionTag, "Invalid tag");
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

int64_t Node::getNumberOfRunningActions() const {
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// Update

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    if (_scheduler) _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    unscheduleUpdate();
    _updateScriptHandler = handler;
    if (_scheduler) _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine())
            engine->dropScriptHandler(_updateScriptHandler);
        _updateScriptHandler = 0;
    }
}

void Node::update(float delta) {
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine()) {
            SchedulerScriptData data(_updateScriptHandler, delta);
            ScriptEvent event(kScheduleEvent, &data);
            engine->deliverScriptEvent(&event);
        }
    }
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

// Timers

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, TN_REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, TN_REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    TN_ASSERT(selector, "Argument must be non-nil");
    TN_ASSERT(interval >= 0, "Argument must be positive");
    if (_scheduler) _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

bool Node::isScheduled(SEL_SCHEDULE selector) { return _scheduler && _scheduler->isScheduled(selector, this); }

bool Node::isScheduled(const std::string& key) { return _scheduler && _scheduler->isScheduled(key, this); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector == nullptr) return;
    if (_scheduler) _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    if (_scheduler) _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// Pausing

void Node::resume() {
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

// Components

bool Node::addComponent(Component* component) {
    if (_componentContainer == nullptr) _componentContainer = new ComponentContainer(this);
    // From now on the node's update runs its components every frame.
    scheduleUpdate();
    return _componentContainer->add(component);
}

Component* Node::getComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

bool Node::removeComponent(Component* component) {
    return _componentContainer ? _componentContainer->remove(component) : false;
}

void Node::removeAllComponents() {
    if (_componentContainer) _componentContainer->removeAll();
}

// Shader program

void Node::setGLProgramState(GLProgramState* glProgramState) {
    if (glProgramState == _glProgramState) return;
    _glProgramState = glProgramState;
    if (_glProgramState) _glProgramState->setNodeBinding(this);
}

void Node::setGLProgram(GLProgram* glprogram) {
    if (_glProgramState != nullptr && _glProgramState->getGLProgram() == glprogram) return;
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(glprogram);
    if (_glProgramState) _glProgramState->setNodeBinding(this);
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

// User object

void Node::setUserObject(Ref* userObject) {
    // Setting the stored object again keeps it: the new one is retained before the old one goes.
    _userObject = userObject;
}

}  // namespace tern
