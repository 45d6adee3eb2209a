// The registry half of the dispatcher: storing, removing, pausing and re-prioritising listeners.
// Delivery, sorting and the after-dispatch pass are in EventDispatcherDispatch.cpp.
#include "tern/runtime/EventDispatcher.h"

#include <algorithm>

#include "tern/base/Macros.h"
#include "tern/runtime/EventListenerAcceleration.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventNodeGraph.h"

namespace tern {

namespace {
constexpr size_t kListenerListCapacity = 100;
constexpr size_t kPendingCapacity = 50;

// Gives back one reference per entry, so a listener entered twice loses two. Callers collect first
// and call this last, when their lists and maps are consistent again, because a final release can
// destroy the listener.
void releaseAll(std::vector<EventListener*>& listeners) {
    for (auto* listener : listeners) listener->release();
    listeners.clear();
}
}  // namespace

EventDispatcher::EventListenerVector::~EventListenerVector() {
    delete _sceneGraphListeners;
    delete _fixedListeners;
}

size_t EventDispatcher::EventListenerVector::size() const {
    size_t count = 0;
    if (_sceneGraphListeners) count += _sceneGraphListeners->size();
    if (_fixedListeners) count += _fixedListeners->size();
    return count;
}

bool EventDispatcher::EventListenerVector::empty() const {
    // A list that has not been created yet counts as empty.
    return (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty()) &&
           (_fixedListeners == nullptr || _fixedListeners->empty());
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener) {
    // A reference to the member pointer, so that the list created below is stored in the object.
    // The priority picks the list and must therefore be set before the listener is stored.
    auto*& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (list == nullptr) {
        list = new std::vector<EventListener*>();
        list->reserve(kListenerListCapacity);
    }
    list->push_back(listener);
}

std::vector<EventListener*>::iterator EventDispatcher::EventListenerVector::erase(
    std::vector<EventListener*>* list, std::vector<EventListener*>::iterator position) {
    // Keeps the index on the first positive priority. With priorities -5, -1, 3 the index is 2:
    // erasing position 0 lowers it to 1, where the 3 now sits, while erasing position 2 leaves it
    // at 2, the end of the list. Tested before the erase, which invalidates position.
    if (list == _fixedListeners && position - list->begin() < _gt0Index) --_gt0Index;
    return list->erase(position);
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners() {
    delete _sceneGraphListeners;
    _sceneGraphListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clearFixedListeners() {
    delete _fixedListeners;
    _fixedListeners = nullptr;
    // The index referred to the list just deleted; a new list starts from 0 again.
    _gt0Index = 0;
}

void EventDispatcher::EventListenerVector::clear() {
    clearSceneGraphListeners();
    clearFixedListeners();
}

EventDispatcher::EventDispatcher() {
    _pendingAdds.reserve(kPendingCapacity);
    _pendingRemovals.reserve(kPendingCapacity);
    // The platform's own listeners survive removeAllEventListeners (a director reset).
    _internalCustomIDs.insert("event_come_to_foreground");
    _internalCustomIDs.insert("event_come_to_background");
    _internalCustomIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // removeAllEventListeners skips the identifiers in this set. Emptied first, it makes that call
    // cover the internal ones too, so their references are given back as well.
    _internalCustomIDs.clear();
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    TN_ASSERT(listener && node, "Invalid parameters.");
    TN_ASSERT(!listener->isRegistered(), "The listener has been registered.");
    if (!listener->checkAvailable()) return;
    // Node and priority are set before addEventListener, which uses them to choose the list and to
    // bind the node. The paused flag is left as it is: forceAddEventListener clears it if the node
    // is running.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    TN_ASSERT(listener, "Invalid parameters.");
    TN_ASSERT(!listener->isRegistered(), "The listener has been registered.");
    TN_ASSERT(fixedPriority != 0,
              "0 priority is forbidden for fixed priority since it's used for scene graph based priority.");
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // There is no node whose resume could unpause this listener later, so it is made ready here.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    auto* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 is above 0, so these listeners are called after the node-bound ones. When create
    // returns null, nothing is registered and the caller gets that null.
    if (listener) addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // Retained first: storing may drop a stale slot of the same listener and its reference.
    listener->retain();
    // The reference taken above belongs to whichever container receives the listener, the list
    // slot or the pending queue. A queued listener already counts as registered, which is why the
    // removal and priority methods look in the queue as well.
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _pendingAdds.push_back(listener);
}

// Takes over the reference made by addEventListener instead of retaining again. The listener is
// appended whatever its priority, so the dirty flag set below is what gets the list sorted before
// it is relied on.
void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const auto& listenerID = listener->getListenerID();
    auto it = _listenersByID.find(listenerID);
    if (it == _listenersByID.end()) it = _listenersByID.emplace(listenerID, new EventListenerVector()).first;
    EventListenerVector* listeners = it->second;

    ListenerList released;
    dropStaleSlots(listeners, listener, released);
    listeners->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        setDirty(listenerID, DirtyFlag::SCENE_GRAPH_DIRTY);
        Node* node = listener->getAssociatedNode();
        TN_ASSERT(node != nullptr, "Invalid scene graph priority!");
        // Bound before the resume below, which finds the node's listeners through this map.
        associateNodeAndEventListener(node, listener);
        // Unpauses every listener of the node, not only this one.
        if (EventNodeGraph::get()->isRunning(node)) resumeEventListenersForTarget(node);
    } else {
        setDirty(listenerID, DirtyFlag::FIXED_DIRTY);
    }
    // Gives back the references of dropped slots. The new slot holds its own, so the listener
    // itself survives this.
    releaseAll(released);
}

void EventDispatcher::dropStaleSlots(EventListenerVector* listeners, EventListener* listener, ListenerList& released) {
    // Both lists are searched because the new registration may be of the other kind: a listener
    // taken out at fixed priority 5 and then bound to a node has its old slot in the fixed list
    // and its new one in the scene-graph list.
    for (auto* list : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
        if (list == nullptr) continue;
        auto it = std::find(list->begin(), list->end(), listener);
        if (it == list->end()) continue;
        listeners->erase(list, it);
        // The pending removal belonged to the old slot. Left in place, it would make
        // removeEventListener take the new registration for one already removed and ignore the
        // call.
        auto pending = std::find(_pendingRemovals.begin(), _pendingRemovals.end(), listener);
        if (pending != _pendingRemovals.end()) _pendingRemovals.erase(pending);
        released.push_back(listener);
    }
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    _listenersByNode[node].push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    auto found = _listenersByNode.find(node);
    if (found == _listenersByNode.end()) return;
    auto& listeners = found->second;
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
    // Keeps the rule that a node in the map has at least one listener. This also destroys the list
    // itself, so a caller that removes listeners while walking a node's list must walk a copy.
    if (listeners.empty()) _listenersByNode.erase(found);
}

void EventDispatcher::releaseListener(EventListener* listener) {
    if (listener) listener->release();
}

// Looks for the listener in three places, in this order: additions still waiting, removals already
// waiting, then the stored lists. Outside a dispatch the slot is erased and its reference released
// here; during one the listener is only unregistered and unbound, and its slot waits.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) return;

    // A listener taken out and registered again during one dispatch waits in _pendingAdds while
    // its old, unregistered slot is still in a list: the live registration is the pending one.
    auto pending = std::find(_pendingAdds.begin(), _pendingAdds.end(), listener);
    // A waiting addition has not been bound in _listenersByNode yet, so there is no node entry to
    // undo; the reference given back is the one addEventListener took.
    if (pending != _pendingAdds.end()) {
        listener->setRegistered(false);
        _pendingAdds.erase(pending);
        releaseListener(listener);
        return;
    }
    // Already taken out during the current dispatch.
    if (std::find(_pendingRemovals.begin(), _pendingRemovals.end(), listener) != _pendingRemovals.end()) return;

    ListenerList released;
    // Set by the loop before each takeOut call, so that the erase goes through the entry being
    // searched.
    EventListenerVector* owner = nullptr;
    auto takeOut = [&](ListenerList* list) {
        if (list == nullptr) return false;
        auto it = std::find(list->begin(), list->end(), listener);
        if (it == list->end()) return false;
        // Keeps the listener usable for the getListenerID calls after the take-out. Starting from
        // the slot's single reference, the count goes to 2; outside a dispatch both are released
        // at the end, during one it returns to 1 and the slot keeps that one.
        listener->retain();
        listener->setRegistered(false);
        if (Node* node = listener->getAssociatedNode()) {
            dissociateNodeAndEventListener(node, listener);
            listener->setAssociatedNode(nullptr);
        }
        if (_inDispatch == 0) {
            owner->erase(list, it);
            released.push_back(listener);
        } else {
            // The delivery may be walking this list: the slot stays until the outermost dispatch ends.
            _pendingRemovals.push_back(listener);
        }
        return true;
    };

    bool isFound = false;
    for (auto iter = _listenersByID.begin(); iter != _listenersByID.end();) {
        EventListenerVector* listeners = iter->second;
        owner = listeners;
        if (takeOut(listeners->getSceneGraphPriorityListeners())) {
            isFound = true;
            setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_DIRTY);
        } else if (takeOut(listeners->getFixedPriorityListeners())) {
            isFound = true;
            setDirty(listener->getListenerID(), DirtyFlag::FIXED_DIRTY);
        }
        // Empty entries are purged only outside a dispatch: a delivery in progress may hold this
        // entry (the touch path holds both touch entries while callbacks run).
        if (_inDispatch == 0 && listeners->empty()) {
            // Comes after the setDirty calls above, so that a flag just set for this entry goes
            // with it. The purge applies to empty entries met on the way too, not just to the one
            // that held the listener.
            _dirtyFlagsByID.erase(iter->first);
            iter = _listenersByID.erase(iter);
            delete listeners;
        } else {
            ++iter;
        }
        // A listener has at most one stored slot, so the first hit ends the search.
        if (isFound) break;
    }

    if (isFound) released.push_back(listener);  // the take-out's own retain
    releaseAll(released);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Both containers are keyed by the bare node pointer, so a node about to go away must not be
    // left in them.
    _nodeVisitOrder.erase(target);
    _dirtyNodeSet.erase(target);

    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        // Each removal unbinds the listener from the node's own list, which goes with its last one.
        const ListenerList copy = found->second;
        for (auto* listener : copy) removeEventListener(listener);
    }

    ListenerList released;
    // Additions still waiting are not in _listenersByNode, so they are found by their associated
    // node. Their release is put off until the loop is done, so that no listener is destroyed
    // while the queue is being walked.
    for (auto iter = _pendingAdds.begin(); iter != _pendingAdds.end();) {
        EventListener* listener = *iter;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            released.push_back(listener);
            iter = _pendingAdds.erase(iter);
        } else {
            ++iter;
        }
    }
    releaseAll(released);

    if (recursive) {
        EventNodeGraph::get()->forEachChild(target,
                                            [this](Node* child) { removeEventListenersForTarget(child, true); });
    }
}

// Empties a whole identifier. Every stored listener is unregistered and unbound at once; slots,
// references and the entry itself go now outside a dispatch, or stay for the after-dispatch pass
// during one.
void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID) {
    ListenerList released;
    auto listenerItemIter = _listenersByID.find(listenerID);
    if (listenerItemIter != _listenersByID.end()) {
        EventListenerVector* listeners = listenerItemIter->second;
        auto clearOut = [&](ListenerList* list) {
            if (list == nullptr) return;
            for (auto iter = list->begin(); iter != list->end();) {
                EventListener* listener = *iter;
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (_inDispatch == 0) {
                    // The erase returns the next position, so iter must not be advanced as well.
                    // Going through the entry's own erase keeps its positive-priority index right.
                    iter = listeners->erase(list, iter);
                    released.push_back(listener);
                } else {
                    // Left for the after-dispatch pass, which erases unregistered listeners.
                    ++iter;
                }
            }
        };
        clearOut(listeners->getSceneGraphPriorityListeners());
        clearOut(listeners->getFixedPriorityListeners());
        _dirtyFlagsByID.erase(listenerID);
        if (_inDispatch == 0) {
            _listenersByID.erase(listenerItemIter);
            delete listeners;
        }
    }

    // Additions made during a dispatch are in no list yet. listenerID is read again here after its
    // entry may have been erased, so a caller must not pass a reference to the map's own key.
    for (auto iter = _pendingAdds.begin(); iter != _pendingAdds.end();) {
        EventListener* listener = *iter;
        if (listener->getListenerID() == listenerID) {
            listener->setRegistered(false);
            released.push_back(listener);
            iter = _pendingAdds.erase(iter);
        } else {
            ++iter;
        }
    }
    releaseAll(released);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeEventListenersForListenerID(EventListenerTouchOneByOne::LISTENER_ID);
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeEventListenersForListenerID(EventListenerTouchAllAtOnce::LISTENER_ID);
        break;
    case EventListener::Type::KEYBOARD:
        removeEventListenersForListenerID(EventListenerKeyboard::LISTENER_ID);
        break;
    case EventListener::Type::MOUSE:
        removeEventListenersForListenerID(EventListenerMouse::LISTENER_ID);
        break;
    case EventListener::Type::ACCELERATION:
        removeEventListenersForListenerID(EventListenerAcceleration::LISTENER_ID);
        break;
    // Custom listeners are filed under their event names, so no single identifier covers them;
    // removeCustomEventListeners takes the name instead.
    default:
        TN_ASSERT(false, "Invalid listener type!");
        break;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners() {
    // The identifiers are copied first because each removal can erase an entry of _listenersByID,
    // which would invalidate an iterator over that map and the key passed along. With entries
    // "score" and "event_renderer_recreated", only "score" is collected.
    std::vector<EventListener::ListenerID> types;
    types.reserve(_listenersByID.size());
    for (const auto& entry : _listenersByID) {
        if (_internalCustomIDs.find(entry.first) == _internalCustomIDs.end()) types.push_back(entry.first);
    }
    for (const auto& type : types) removeEventListenersForListenerID(type);
}

// Only the flag changes: paused listeners keep their slots, their node binding and their
// references, so a resume needs no new registration.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        for (auto* listener : found->second) listener->setPaused(true);
    }
    // Waiting additions are not bound to the node in _listenersByNode yet, so they are matched by
    // their associated node.
    for (auto* listener : _pendingAdds) {
        if (listener->getAssociatedNode() == target) listener->setPaused(true);
    }
    if (recursive) {
        EventNodeGraph::get()->forEachChild(target, [this](Node* child) { pauseEventListenersForTarget(child, true); });
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        for (auto* listener : found->second) listener->setPaused(false);
    }
    for (auto* listener : _pendingAdds) {
        if (listener->getAssociatedNode() == target) listener->setPaused(false);
    }
    // Done even when the node has no listeners of its own, since nodes below it may have some.
    setDirtyForNode(target);
    if (recursive) {
        EventNodeGraph::get()->forEachChild(target,
                                            [this](Node* child) { resumeEventListenersForTarget(child, true); });
    }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr) return;
    // A taken-out listener may still sit in a fixed list until the dispatch ends, also when it
    // has been registered again meanwhile (waiting in _pendingAdds): that slot is not its own.
    if (!listener->isRegistered()) return;
    if (std::find(_pendingAdds.begin(), _pendingAdds.end(), listener) != _pendingAdds.end()) return;
    // The search covers fixed lists alone, so a node-bound listener is not found and the method
    // ends without a change.
    for (auto& entry : _listenersByID) {
        auto* fixedListeners = entry.second->getFixedPriorityListeners();
        if (fixedListeners == nullptr) continue;
        if (std::find(fixedListeners->begin(), fixedListeners->end(), listener) == fixedListeners->end()) continue;
        TN_ASSERT(listener->getAssociatedNode() == nullptr,
                  "Can't set fixed priority with scene graph based listener.");
        // An unchanged value is skipped, which spares the list a sort. A new value leaves the slot
        // where it is: if the 5 in -1, 2, 5 becomes -3, the list reads -1, 2, -3 until it is next
        // sorted.
        if (listener->getFixedPriority() != fixedPriority) {
            listener->setFixedPriority(fixedPriority);
            setDirty(listener->getListenerID(), DirtyFlag::FIXED_DIRTY);
        }
        return;
    }
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    // Tests for the entry, not for live listeners: listeners unregistered during a dispatch still
    // count until the clean-up, while a first listener waiting in _pendingAdds does not count yet.
    return getListeners(listenerID) != nullptr;
}

}  // namespace tern
