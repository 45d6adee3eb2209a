#pragma once
// tern::Layer, a node that covers the window by default and carries switches that register it with
// the event dispatcher for touches, keyboard keys and acceleration. A subclass turns a switch on and
// overrides the handlers it needs. The listeners are bound to the layer with scene-graph priority, so
// they pause and resume with it as it leaves and enters the stage, and go when it is destroyed.
// Main thread only.
#include <string>
#include <vector>

#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Node.h"

namespace tern {

class __Set;
class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;
struct Acceleration;

class Layer : public Node {
public:
    // Autoreleased layer of the director's window size; null when init fails.
    static Layer* create();

    // Content size = the director's window size; always true.
    bool init() override;
    // "<Layer | Tag = %d>".
    std::string getDescription() const override;

    // Kept for old subclasses; none of the layer's listeners calls them.
    virtual bool tnTouchBegan(Touch* touch, Event* event);
    virtual void tnTouchMoved(Touch* touch, Event* event);
    virtual void tnTouchEnded(Touch* touch, Event* event);
    virtual void tnTouchCancelled(Touch* touch, Event* event);
    virtual void tnTouchesBegan(__Set* touches, Event* event);
    virtual void tnTouchesMoved(__Set* touches, Event* event);
    virtual void tnTouchesEnded(__Set* touches, Event* event);
    virtual void tnTouchesCancelled(__Set* touches, Event* event);

    // One-by-one touches. A layer that takes them overrides onTouchBegan: the inherited one is a
    // programming error outside a script engine.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All-at-once touches.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void didAccelerate(Acceleration* acceleration);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    virtual void registerWithTouchDispatcher();

    // Changing the mode or the swallowing while touches are on replaces the listener.
    virtual void setTouchMode(Touch::DispatchMode mode);
    virtual Touch::DispatchMode getTouchMode() const { return _touchMode; }
    // One-by-one mode: a touch the layer claims is not offered to listeners behind it.
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Seconds; only while acceleration is on and the layer is running.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void keyPressed(int keyCode);
    virtual void keyReleased(int keyCode);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    // The keyboard switch under its old name.
    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    virtual void keyBackClicked();
    virtual void keyMenuClicked();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

    // The registered listeners, or null; owned by the event dispatcher.
    EventListener* getTouchListener() const { return _touchListener; }
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }
    EventListenerAcceleration* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();
    ~Layer() override = default;

    // Hand a touch event to the installed script engine when the layer is scripted (type 1); the
    // engine's answer, or 0.
    int executeScriptTouchHandler(EventTouch::EventCode eventType, Touch* touch, Event* event);
    int executeScriptTouchesHandler(EventTouch::EventCode eventType, const std::vector<Touch*>& touches, Event* event);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;                     // held by the dispatcher
    EventListenerKeyboard* _keyboardListener = nullptr;          // held by the dispatcher
    EventListenerAcceleration* _accelerationListener = nullptr;  // held by the dispatcher
    Touch::DispatchMode _touchMode = Touch::DispatchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

// What a scripted layer hands its script engine.
struct TouchScriptData {
    EventTouch::EventCode actionType;
    void* nativeObject;
    Touch* touch;
    Event* event;
};

struct TouchesScriptData {
    EventTouch::EventCode actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;
    Event* event;
};

struct KeypadScriptData {
    EventKeyboard::KeyCode actionType;
    void* nativeObject;
};

}  // namespace tern
