#pragma once
// Listeners receive events from the EventDispatcher. Create one with its kind's create(), assign
// its public callbacks, then register it with the dispatcher, which holds one reference while it
// is registered. An empty callback means no interest. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type : int32_t {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener has the callbacks its kind needs. The registry refuses a listener that
    // is not available; kinds whose callbacks are required assert instead of answering false.
    virtual bool checkAvailable();
    // A new, autoreleased, unregistered listener of the same kind with the same callbacks; null
    // when it cannot be allocated.
    virtual EventListener* clone() = 0;

    [[nodiscard]] bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    // True while the dispatcher holds the listener (stored or waiting to be stored).
    bool isRegistered() const { return _isRegistered; }
    // 0 for a listener bound to a node (scene-graph priority).
    int getFixedPriority() const { return _fixedPriority; }
    // The node of a scene-graph-priority listener, null otherwise. Not retained.
    Node* getAssociatedNode() const { return _node; }
    // A paused listener receives nothing; its node's onExit pauses it and onEnter resumes it.
    bool isPaused() const { return _paused; }
    bool isEnabled() const { return _isEnabled; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }

protected:
    friend class EventDispatcher;

    EventListener();

    void setRegistered(bool registered) { _isRegistered = registered; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    void setPaused(bool paused) { _paused = paused; }

    // Called by the dispatcher for every event except touches (touch kinds leave it empty).
    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

}  // namespace tern
