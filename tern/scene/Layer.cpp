/*
 * Turns a layer's switches into registered event listeners and routes what they receive to the
 * layer's virtual handlers. The inherited touch, acceleration and key-release handlers pack the
 * event into a struct and pass it to the script engine if the layer is scripted. Each switch has a
 * flag and a listener pointer that change together, while the dispatcher holds the listener. Touch
 * mode and swallowing are read only while a touch listener is being built, so changing them
 * rebuilds it.
 */
#include "tern/scene/Layer.h"

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/platform/Device.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerAcceleration.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/scene/Director.h"

namespace tern {
namespace {

// The installed script engine's answer to the event, 0 without an engine.
int deliverToScript(ScriptEventType type, void* data) {
    ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine();
    if (engine == nullptr) return 0;
    // The event and its data live on the stack, so the pointers passed on are good only until
    // deliverScriptEvent returns.
    ScriptEvent event(type, data);
    return engine->deliverScriptEvent(&event);
}

}  // namespace

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() {
    auto* ret = new Layer();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Layer::init() {
    // A virtual call: in a LayerColor it runs that class's override, which writes the corner
    // positions before the colour has been set up.
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const { return StringUtils::format("<Layer | Tag = %d>", _tag); }

// Switches

void Layer::setTouchEnabled(bool enabled) {
    // Enabling twice therefore registers no second listener. It is also why setTouchMode and
    // setSwallowsTouches switch off before on: a lone setTouchEnabled(true) would end here.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        if (_touchListener != nullptr) return;
        if (_touchMode == Touch::DispatchMode::ALL_AT_ONCE) {
            auto* listener = EventListenerTouchAllAtOnce::create();
            // Through the virtual handlers, so that a subclass's overrides receive the touches.
            listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
            listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
            listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
            listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
            _touchListener = listener;
        } else {
            auto* listener = EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(_swallowsTouches);
            listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
            listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
            listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
            listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
            _touchListener = listener;
        }
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        // Deregister while the pointer still names the listener; clearing it afterwards lets the
        // next switch-on get past the null test above and build a new one.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

void Layer::setTouchMode(Touch::DispatchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    // The mode picks the listener's class, so a live listener has to be replaced, and a pointer
    // taken earlier from getTouchListener is then out of date. With touches off, the new mode
    // waits for the next switch-on.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (_swallowsTouches == swallowsTouches) return;
    _swallowsTouches = swallowsTouches;
    // The listener is replaced in either touch mode, though only the one-by-one listener is given
    // the flag.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (_keyboardEnabled == enabled) return;
    _keyboardEnabled = enabled;
    // Runs in both directions, so the old listener is gone before a new one is added. On the first
    // switch-on the pointer passed is null.
    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* e) { onKeyPressed(key, e); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* e) { onKeyReleased(key, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _keyboardListener = listener;
    }
}

void Layer::setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

void Layer::setAccelerometerEnabled(bool enabled) {
    if (_accelerometerEnabled == enabled) return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (enabled) {
        auto* listener = EventListenerAcceleration::create(
            [this](Acceleration* acceleration, Event* e) { onAcceleration(acceleration, e); });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _accelerationListener = listener;
    }
}

void Layer::setAccelerometerInterval(double interval) {
    // A call made too early is dropped, not remembered: set the interval once acceleration is on
    // and the layer is running.
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(float(interval));
}

// Handlers

int Layer::executeScriptTouchHandler(EventTouch::EventCode eventType, Touch* touch, Event* event) {
    // Touches go to the engine for Lua layers only, while acceleration and key releases go there
    // for any script type other than none.
    if (_scriptType != kScriptTypeLua) return 0;
    TouchScriptData data{eventType, this, touch, event};
    return deliverToScript(kTouchEvent, &data);
}

int Layer::executeScriptTouchesHandler(EventTouch::EventCode eventType, const std::vector<Touch*>& touches,
                                       Event* event) {
    if (_scriptType != kScriptTypeLua) return 0;
    // The struct holds the vector by reference, so it must not be kept beyond this call.
    TouchesScriptData data{eventType, this, touches, event};
    return deliverToScript(kTouchesEvent, &data);
}

bool Layer::onTouchBegan(Touch* touch, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        // Any non-zero answer claims the touch. An answer of 0 leaves it unclaimed, and so does a
        // missing engine, which also yields 0.
        return executeScriptTouchHandler(EventTouch::EventCode::BEGAN, touch, event) != 0;
    }
    TN_ASSERT(false, "Layer#tnTouchBegan override me");
    return true;
}

void Layer::onTouchMoved(Touch* touch, Event* event) {
    (void)executeScriptTouchHandler(EventTouch::EventCode::MOVED, touch, event);
}

void Layer::onTouchEnded(Touch* touch, Event* event) {
    (void)executeScriptTouchHandler(EventTouch::EventCode::ENDED, touch, event);
}

void Layer::onTouchCancelled(Touch* touch, Event* event) {
    (void)executeScriptTouchHandler(EventTouch::EventCode::CANCELLED, touch, event);
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    (void)executeScriptTouchesHandler(EventTouch::EventCode::BEGAN, touches, event);
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    (void)executeScriptTouchesHandler(EventTouch::EventCode::MOVED, touches, event);
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    (void)executeScriptTouchesHandler(EventTouch::EventCode::ENDED, touches, event);
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    (void)executeScriptTouchesHandler(EventTouch::EventCode::CANCELLED, touches, event);
}

void Layer::onAcceleration(Acceleration* acceleration, Event* event) {
    (void)event;
    if (_scriptType == kScriptTypeNone) return;
    BasicScriptData data(this, acceleration);
    (void)deliverToScript(kAccelerometerEvent, &data);
}

// Does nothing by default, scripted or not: the script engine hears of a key on its release.
void Layer::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    (void)keyCode;
    (void)event;
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    (void)event;
    if (_scriptType == kScriptTypeNone) return;
    KeypadScriptData data{keyCode, this};
    (void)deliverToScript(kKeypadEvent, &data);
}

// Empty defaults from here to the end of the class. The switches above do not call them, so a
// subclass that overrides only didAccelerate or keyPressed receives nothing through them; the
// listeners call onAcceleration and onKeyPressed.
bool Layer::tnTouchBegan(Touch*, Event*) { return false; }
void Layer::tnTouchMoved(Touch*, Event*) {}
void Layer::tnTouchEnded(Touch*, Event*) {}
void Layer::tnTouchCancelled(Touch*, Event*) {}
void Layer::tnTouchesBegan(__Set*, Event*) {}
void Layer::tnTouchesMoved(__Set*, Event*) {}
void Layer::tnTouchesEnded(__Set*, Event*) {}
void Layer::tnTouchesCancelled(__Set*, Event*) {}
void Layer::didAccelerate(Acceleration*) {}
void Layer::registerWithTouchDispatcher() {}
void Layer::keyPressed(int) {}
void Layer::keyReleased(int) {}
void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}

}  // namespace tern
