#include "tern/scene/ActionManager.h"

#include <uthash.h>

#include <cstdlib>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/tnArray.h"
#include "tern/scene/Action.h"
#include "tern/scene/Node.h"

namespace tern {

struct _hashElement {
    _tnArray* actions;
    Node* target;  // retained while the entry exists
    int64_t actionIndex;
    Action* currentAction;
    bool currentActionSalvaged;  // removed during its own step; held by one extra retain
    bool paused;
    UT_hash_handle hh;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

_hashElement* ActionManager::findElement(const Node* target) const {
    _hashElement* element = nullptr;
    HASH_FIND_PTR(_targets, &target, element);
    return element;
}

// Entries

void ActionManager::actionAllocWithHashElement(_hashElement* element) {
    if (element->actions == nullptr) {
        element->actions = tnArrayNew(4);
    } else if (element->actions->num == element->actions->max) {
        tnArrayDoubleCapacity(element->actions);
    }
}

void ActionManager::deleteHashElement(_hashElement* element) {
    if (element == _nextTarget) _nextTarget = static_cast<_hashElement*>(element->hh.next);
    if (element == _currentTarget) _currentTarget = nullptr;
    // Out of the table before anything is released: destructors that run from here (an action's,
    // the node's) may look the node up or remove other entries.
    HASH_DEL(_targets, element);
    tnArrayFree(element->actions);
    Node* target = element->target;
    std::free(element);
    target->release();
}

void ActionManager::removeActionAtIndex(int64_t index, _hashElement* element) {
    Action* action = static_cast<Action*>(element->actions->arr[index]);
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    // Bookkeeping first, the release last: the action's destructor may run code of its own.
    tnArrayRemoveObjectAtIndex(element->actions, index, false);
    if (element->actionIndex >= index) element->actionIndex--;
    if (element->actions->num == 0) {
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            deleteHashElement(element);
        }
    }
    action->release();
}

// Adding

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    TN_ASSERT(action != nullptr, "action can't be nullptr!");
    TN_ASSERT(target != nullptr, "target can't be nullptr!");

    _hashElement* element = findElement(target);
    if (element == nullptr) {
        element = static_cast<_hashElement*>(std::calloc(1, sizeof(_hashElement)));
        element->paused = paused;
        target->retain();
        element->target = target;
        HASH_ADD_PTR(_targets, target, element);
    }

    actionAllocWithHashElement(element);
    TN_ASSERT(!tnArrayContainsObject(element->actions, action), "action already be added!");
    tnArrayAppendObject(element->actions, action);

    action->startWithTarget(target);
}

// Removing

void ActionManager::removeAllActions() {
    // Hold the nodes while their entries go: a node destroyed by its last release could take another
    // entry with it, so no entry pointer is kept across a removal.
    Vector<Node*> targets;
    for (_hashElement* element = _targets; element != nullptr; element = static_cast<_hashElement*>(element->hh.next))
        targets.pushBack(element->target);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) return;
    _hashElement* element = findElement(target);
    if (element == nullptr) return;

    if (element->currentAction && !element->currentActionSalvaged &&
        tnArrayContainsObject(element->actions, element->currentAction)) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
        tnArrayRemoveAllObjects(element->actions);
    } else {
        deleteHashElement(element);  // releases the actions, then the node
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    _hashElement* element = findElement(action->getOriginalTarget());
    if (element == nullptr) return;
    int64_t i = tnArrayGetIndexOfObject(element->actions, action);
    if (i != TN_INVALID_INDEX) removeActionAtIndex(i, element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TN_ASSERT(tag != Action::INVALID_TAG, "Invalid tag value!");
    TN_ASSERT(target != nullptr, "target can't be nullptr!");
    _hashElement* element = findElement(target);
    if (element == nullptr) return;
    for (int64_t i = 0; i < element->actions->num; ++i) {
        auto* action = static_cast<Action*>(element->actions->arr[i]);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
            return;
        }
    }
}

namespace {
// Removes, in order, every action of the target's entry that matches; the entry is looked up again
// after each removal because the last one deletes it (and a destructor may delete it too).
template <class Match, class Find, class Remove>
void removeMatching(Node* target, _hashElement* element, Match match, Find find, Remove remove) {
    int64_t limit = element->actions->num;
    int64_t i = 0;
    while (i < limit) {
        auto* action = static_cast<Action*>(element->actions->arr[i]);
        if (match(action) && action->getOriginalTarget() == target) {
            remove(i, element);
            --limit;
            element = find(target);
            if (element == nullptr || element->actions == nullptr) return;
            if (limit > element->actions->num) limit = element->actions->num;
        } else {
            ++i;
        }
    }
}
}  // namespace

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TN_ASSERT(tag != Action::INVALID_TAG, "Invalid tag value!");
    TN_ASSERT(target != nullptr, "target can't be nullptr!");
    _hashElement* element = findElement(target);
    if (element == nullptr) return;
    removeMatching(
        target, element, [tag](Action* a) { return a->getTag() == tag; },
        [this](const Node* t) { return findElement(t); },
        [this](int64_t i, _hashElement* e) { removeActionAtIndex(i, e); });
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    if (flags == 0) return;
    TN_ASSERT(target != nullptr, "target can't be nullptr!");
    _hashElement* element = findElement(target);
    if (element == nullptr) return;
    removeMatching(
        target, element, [flags](Action* a) { return (a->getFlags() & flags) != 0; },
        [this](const Node* t) { return findElement(t); },
        [this](int64_t i, _hashElement* e) { removeActionAtIndex(i, e); });
}

// Queries

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TN_ASSERT(tag != Action::INVALID_TAG, "Invalid tag value!");
    _hashElement* element = findElement(target);
    if (element == nullptr || element->actions == nullptr) return nullptr;
    for (int64_t i = 0; i < element->actions->num; ++i) {
        auto* action = static_cast<Action*>(element->actions->arr[i]);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

int64_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    _hashElement* element = findElement(target);
    return element && element->actions ? element->actions->num : 0;
}

// Pausing

void ActionManager::pauseTarget(Node* target) {
    if (_hashElement* element = findElement(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (_hashElement* element = findElement(target)) element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (_hashElement* element = _targets; element != nullptr; element = static_cast<_hashElement*>(element->hh.next)) {
        if (!element->paused) {
            element->paused = true;
            paused.pushBack(element->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume) {
    for (Node* node : targetsToResume) resumeTarget(node);
}

// Stepping

void ActionManager::finishCurrentAction(_hashElement* element) {
    Action* action = element->currentAction;
    action->stop();
    if (element->currentActionSalvaged) {
        // Its own stop removed it; only the salvage retain is left to give back.
        action->release();
        return;
    }
    element->currentAction = nullptr;
    // Removed from this entry by index: the action may have been started elsewhere in its step.
    int64_t i = tnArrayGetIndexOfObject(element->actions, action);
    if (i != TN_INVALID_INDEX) removeActionAtIndex(i, element);
}

void ActionManager::update(float dt) {
    if (_updating) {
        log("ActionManager::update: called again from inside an action's step; ignored");
        return;
    }
    _updating = true;

    for (_hashElement* element = _targets; element != nullptr; element = _nextTarget) {
        _currentTarget = element;
        _currentTargetSalvaged = false;

        if (!element->paused) {
            // The count is read anew each time: actions added to this node now step in this frame.
            for (element->actionIndex = 0; element->actionIndex < element->actions->num; ++element->actionIndex) {
                element->currentAction = static_cast<Action*>(element->actions->arr[element->actionIndex]);
                if (element->currentAction == nullptr) continue;

                element->currentActionSalvaged = false;
                element->currentAction->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its own step: never asked isDone, never stopped.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    finishCurrentAction(element);
                }
                element->currentAction = nullptr;
            }
        }

        // The successor is read only now, so an entry added during this turn is visited too.
        _nextTarget = static_cast<_hashElement*>(element->hh.next);
        const bool emptied = _currentTargetSalvaged && element->actions->num == 0;
        _currentTarget = nullptr;
        // An entry that alone still holds its node goes with all its actions, paused or not.
        if (emptied || element->target->getReferenceCount() == 1) deleteHashElement(element);
    }

    _nextTarget = nullptr;
    _updating = false;
}

}  // namespace tern
