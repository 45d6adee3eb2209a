#pragma once
// The action manager as the scene graph sees it: the operations a node forwards its actions to.
//
// The action system (actions, easing, the manager that steps every node's actions once per frame)
// is not part of the engine yet. Until it is, this header only declares the interface a node
// calls, no action manager exists, the director answers null for it, and a node without an action
// manager runs no actions: every action call on such a node does nothing and answers null or 0.
// The action system replaces this header with the full class, keeping these signatures.
//
// Main thread only.
#include <cstdint>

#include "tern/base/Ref.h"

namespace tern {

class Action;
class Node;

class ActionManager : public Ref {
public:
    // Retains the action and starts it on the target; a new target entry takes the paused state.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    // The first action of the target with the tag.
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    // Every action of the target whose flags share a bit with the flags.
    virtual void removeActionsByFlags(unsigned int flags, Node* target) = 0;
    // The first action of the target with the tag, or null.
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual int64_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

} // namespace tern
