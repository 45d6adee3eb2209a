#pragma once
// tern::Action, the base of every timed change of a node, and tern::FiniteTimeAction, the base of
// actions with a duration.
//
// An action is created autoreleased and not started; a node's runAction hands it to the director's
// action manager, which starts it on the node at once and steps it once per frame until isDone, then
// stops and releases it. Composites (sequences, spawns, repeats) drive their inner actions through the
// same operations and never hand them to the manager. Actions never retain their target: the
// manager holds the node while it has actions.
//
// Main thread only.
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class Node;

class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override;

    // "<Action | Tag = %d", without a closing bracket.
    virtual std::string description() const;

    // A new autoreleased copy with the same parameters (inner actions cloned), not started.
    Action* clone() const override;
    // A new autoreleased action playing the opposite change. Classes without one refuse (assertion).
    virtual Action* reverse() const;

    virtual bool isDone() const;
    // Sets the target and the original target; overrides call their base first, then read the
    // target's starting state. The next step is the first tick.
    virtual void startWithTarget(Node* target);
    // Clears the target; the original target stays.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // Applies the change for progress t (normally 0..1; eased wrappers may pass values outside).
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    // Not retained.
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action();

    // Offers progress t of the named action to a script engine that takes action events; true when
    // the engine handled it, so the caller skips its own update. Never true without such an engine.
    bool sendUpdateEventToScript(float t, Action* actionObject);

    Node* _originalTarget = nullptr;  // the node last started on; kept after stop
    Node* _target = nullptr;          // null when not running
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    int _scriptType = 0;  // the kind of the script engine installed at construction
};

// An action with a duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

// Stands in for the assertion of a class that cannot be copied or reversed.
namespace detail {
[[noreturn]] void refuseAction(const char* message);
}

}  // namespace tern
