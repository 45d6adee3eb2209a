#pragma once
// tern::ActionManager holds every running action of every node and steps them once per frame.
//
// The director owns one and schedules its update before every other per-frame update; nodes forward
// their action calls to it. It retains each node that has actions and each action it holds. An
// action is started when it is added (also on a paused node) and stepped in every later update while
// its node's entry is not paused; when it reports done it is stopped and released. Removing an action
// does not stop it.
//
// Actions and their call-backs may add and remove actions and nodes from inside update, their own
// included: the current action and node are kept alive until their turn ends, and nodes are visited
// in the order their entries were made (entries made during the pass are visited in it).
//
// Main thread only.
#include <cstdint>

#include "tern/base/Ref.h"
#include "tern/base/Vector.h"

namespace tern {

class Action;
class Node;
struct _hashElement;

class ActionManager : public Ref {
public:
    ActionManager();
    // Removes every action (without stopping them) and releases their nodes.
    ~ActionManager() override;

    // Retains the action and the target and starts the action on the target at once. A new target
    // entry takes the paused flag; an existing entry keeps its own. Null arguments and adding an action
    // the target already holds are programming errors.
    virtual void addAction(Action* action, Node* target, bool paused);
    virtual void removeAllActions();
    virtual void removeAllActionsFromTarget(Node* target);
    // From the entry of the action's original target; nothing when it is not there.
    virtual void removeAction(Action* action);
    // The first action of the target with the tag (and started on that target).
    virtual void removeActionByTag(int tag, Node* target);
    virtual void removeAllActionsByTag(int tag, Node* target);
    // Every action of the target whose flags share a bit with the flags; nothing for 0.
    virtual void removeActionsByFlags(unsigned int flags, Node* target);
    // The first action of the target with the tag, or null.
    virtual Action* getActionByTag(int tag, const Node* target) const;
    // Paused actions included.
    virtual int64_t getNumberOfRunningActionsInTarget(const Node* target) const;
    virtual void pauseTarget(Node* target);
    virtual void resumeTarget(Node* target);
    // Pauses every entry not paused yet; returns their nodes.
    virtual Vector<Node*> pauseAllRunningActions();
    virtual void resumeTargets(const Vector<Node*>& targetsToResume);

    // Steps every action of every unpaused node once with dt seconds; the scheduler calls it.
    void update(float dt);

protected:
    void removeActionAtIndex(int64_t index, _hashElement* element);
    void deleteHashElement(_hashElement* element);
    void actionAllocWithHashElement(_hashElement* element);

private:
    void finishCurrentAction(_hashElement* element);
    _hashElement* findElement(const Node* target) const;

    _hashElement* _targets = nullptr;        // uthash table keyed by node address, in insertion order
    _hashElement* _currentTarget = nullptr;  // the entry being stepped in update
    bool _currentTargetSalvaged = false;     // the entry being stepped lost all its actions
    _hashElement* _nextTarget = nullptr;     // the entry update visits next; kept valid across deletions
    bool _updating = false;
};

}  // namespace tern
