#pragma once
// Events travel through the EventDispatcher to the listeners of their listener identifier.
// Whoever builds an event owns it (most producers build it on the stack); nothing retains an
// event and its reference count plays no part. Main thread only.
#include <cstdint>

#include "tern/base/Ref.h"

namespace tern {

class Node;

class Event : public Ref {
public:
    enum class Type : int32_t {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        CUSTOM = 6,
    };

    ~Event() override;

    Type getType() const { return _type; }
    // Keeps the event from every listener after the current one.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the listener being called (null for a fixed-priority listener). Set by the
    // dispatcher before each call and not reset afterwards. Not retained.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    explicit Event(Type type);

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace tern
