// The delivering half of the dispatcher: the two delivery orders, the touch protocol, sorting by
// priority and by scene-graph drawing order, and the pass that applies the changes callbacks made.
#include <algorithm>
#include <cmath>

#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerAcceleration.h"
#include "tern/runtime/EventListenerFocus.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventNodeGraph.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"

namespace tern {

namespace {

// Counts the dispatches in progress, however the dispatch is left.
class DispatchGuard {
public:
    explicit DispatchGuard(int& count) : _count(count) { ++_count; }
    ~DispatchGuard() { --_count; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& _count;
};

const EventListener::ListenerID& listenerIDForEvent(Event* event) {
    static const EventListener::ListenerID none;
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return EventListenerFocus::LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::TOUCH:
        TN_ASSERT(false, "Don't call this method if the event is for touch.");
        break;
    default:
        TN_ASSERT(false, "Invalid type!");
        break;
    }
    return none;
}

}  // namespace

bool EventDispatcher::isLive(const EventListener* listener) const {
    if (!listener->isRegistered()) return false;
    return _pendingAdds.empty() || std::find(_pendingAdds.begin(), _pendingAdds.end(), listener) == _pendingAdds.end();
}

bool EventDispatcher::takesPart(const EventListener* listener) const {
    return listener->isEnabled() && !listener->isPaused() && isLive(listener);
}

bool EventDispatcher::GlobalZLess::operator()(float a, float b) const {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled) return;

    updateDirtyFlagForSceneGraph();
    DispatchGuard guard(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const EventListener::ListenerID& listenerID = listenerIDForEvent(event);
    sortEventListeners(listenerID);

    if (EventListenerVector* listeners = getListeners(listenerID)) {
        auto onEvent = [event](EventListener* listener) {
            // Only touch kinds lack the generic callback; a custom listener filed under a touch
            // identifier would otherwise meet them here.
            if (!listener->_onEvent) return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            listener->_onEvent(event);
            return event->isStopped();
        };
        if (event->getType() == Event::Type::MOUSE)
            dispatchTouchEventToListeners(listeners, onEvent);
        else
            dispatchEventToListeners(listeners, onEvent);
    }
    updateListeners(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const {
    auto found = _listenersByID.find(listenerID);
    return found == _listenersByID.end() ? nullptr : found->second;
}

// The lists do not change size while a dispatch runs (removals only mark, additions wait), so
// they can be walked by index while callbacks change the registry.
void EventDispatcher::dispatchInPriorityOrder(EventListenerVector* listeners, const PerListener& onEvent,
                                              const SceneGraphWalk& walkSceneGraph) {
    bool shouldStopPropagation = false;
    ListenerList* fixedPriorityListeners = listeners->getFixedPriorityListeners();
    ListenerList* sceneGraphPriorityListeners = listeners->getSceneGraphPriorityListeners();

    int64_t i = 0;
    if (fixedPriorityListeners) {
        TN_ASSERT(listeners->getGt0Index() <= static_cast<int64_t>(fixedPriorityListeners->size()),
                  "Out of range exception!");
        if (!fixedPriorityListeners->empty()) {
            for (; i < listeners->getGt0Index(); ++i) {
                EventListener* l = (*fixedPriorityListeners)[static_cast<size_t>(i)];
                if (takesPart(l) && onEvent(l)) {
                    shouldStopPropagation = true;
                    break;
                }
            }
        }
    }

    if (sceneGraphPriorityListeners && !shouldStopPropagation)
        shouldStopPropagation = walkSceneGraph(*sceneGraphPriorityListeners);

    if (fixedPriorityListeners && !shouldStopPropagation) {
        const auto size = static_cast<int64_t>(fixedPriorityListeners->size());
        for (; i < size; ++i) {
            EventListener* l = (*fixedPriorityListeners)[static_cast<size_t>(i)];
            if (takesPart(l) && onEvent(l)) break;
        }
    }
}

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, const PerListener& onEvent) {
    dispatchInPriorityOrder(listeners, onEvent, [&](const ListenerList& sceneGraphListeners) {
        for (size_t j = 0; j < sceneGraphListeners.size(); ++j) {
            EventListener* l = sceneGraphListeners[j];
            if (takesPart(l) && onEvent(l)) return true;
        }
        return false;
    });
}

void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners, const PerListener& onEvent) {
    dispatchInPriorityOrder(listeners, onEvent, [&](const ListenerList& sceneGraphListeners) {
        Scene* scene = getRunningScene();
        if (!scene) return false;
        // Tested once, before the cameras; a listener taken out during the walk is skipped from
        // then on.
        ListenerList sceneListeners;
        sceneListeners.reserve(sceneGraphListeners.size());
        for (auto* l : sceneGraphListeners) {
            if (takesPart(l)) sceneListeners.push_back(l);
        }

        EventNodeGraph* graph = EventNodeGraph::get();
        return graph->forEachVisibleCamera(scene, [&](uint16_t cameraFlag) {
            for (auto* l : sceneListeners) {
                Node* node = l->getAssociatedNode();
                if (!isLive(l) || node == nullptr || (graph->getCameraMask(node) & cameraFlag) == 0) continue;
                if (onEvent(l)) return true;
            }
            return false;
        });
    });
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOneListeners == nullptr && allAtOnceListeners == nullptr) return;

    // Swallowed touches are taken out of the working list only when all-at-once listeners exist
    // to be spared them.
    const bool isNeedsMutableSet = oneByOneListeners && allAtOnceListeners;
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches(originalTouches);
    size_t mutableIndex = 0;
    const EventTouch::EventCode eventCode = event->getEventCode();

    // The list update that a stop calls for runs after the walk, never inside it: it may free the
    // lists being walked.
    if (oneByOneListeners) {
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;
            auto onTouchEvent = [&](EventListener* l) {
                if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) return false;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                if (!isLive(listener)) return false;
                event->setCurrentTarget(listener->getAssociatedNode());

                bool isClaimed = false;
                auto& claimed = listener->_claimedTouches;
                if (eventCode == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        if (isClaimed && isLive(listener)) claimed.push_back(touch);
                    }
                } else if (!claimed.empty() && std::find(claimed.begin(), claimed.end(), touch) != claimed.end()) {
                    isClaimed = true;
                    // Searched again after the callback: a nested dispatch may have changed the claims.
                    auto forget = [&] {
                        if (!isLive(listener)) return;
                        auto it = std::find(claimed.begin(), claimed.end(), touch);
                        if (it != claimed.end()) claimed.erase(it);
                    };
                    switch (eventCode) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                        forget();
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                        forget();
                        break;
                    default:
                        TN_ASSERT(false, "The eventcode is invalid.");
                        break;
                    }
                }

                if (event->isStopped()) return true;

                TN_ASSERT(
                    mutableIndex < mutableTouches.size() && touch->getID() == mutableTouches[mutableIndex]->getID(),
                    "touchesIter ID should be equal to mutableTouchesIter's ID.");
                if (isClaimed && isLive(listener) && listener->isSwallowTouches()) {
                    if (isNeedsMutableSet) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(mutableIndex));
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };

            dispatchTouchEventToListeners(oneByOneListeners, onTouchEvent);
            if (event->isStopped()) {
                updateListeners(event);
                return;
            }
            if (!isSwallowed) ++mutableIndex;
        }
    }

    if (allAtOnceListeners && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) {
            if (l->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE) return false;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            if (!isLive(listener)) return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (eventCode) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan) listener->onTouchesBegan(mutableTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved) listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded) listener->onTouchesEnded(mutableTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled) listener->onTouchesCancelled(mutableTouches, event);
                break;
            default:
                TN_ASSERT(false, "The eventcode is invalid.");
                break;
            }
            return event->isStopped();
        };
        dispatchTouchEventToListeners(allAtOnceListeners, onTouchesEvent);
    }

    updateListeners(event);
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag) {
    auto iter = _dirtyFlagsByID.find(listenerID);
    if (iter == _dirtyFlagsByID.end())
        _dirtyFlagsByID.emplace(listenerID, flag);
    else
        iter->second = static_cast<DirtyFlag>(static_cast<uint32_t>(iter->second) | static_cast<uint32_t>(flag));
}

void EventDispatcher::setDirtyForNode(Node* node) {
    if (_listenersByNode.find(node) != _listenersByNode.end()) _dirtyNodeSet.insert(node);
    EventNodeGraph::get()->forEachChild(node, [this](Node* child) { setDirtyForNode(child); });
}

void EventDispatcher::updateDirtyFlagForSceneGraph() {
    if (_dirtyNodeSet.empty()) return;
    for (Node* node : _dirtyNodeSet) {
        auto found = _listenersByNode.find(node);
        if (found == _listenersByNode.end()) continue;
        for (auto* listener : found->second) setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_DIRTY);
    }
    _dirtyNodeSet.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID) {
    auto found = _dirtyFlagsByID.find(listenerID);
    if (found == _dirtyFlagsByID.end() || found->second == DirtyFlag::CLEAN) return;

    const auto dirtyFlag = static_cast<uint32_t>(found->second);
    found->second = DirtyFlag::CLEAN;

    if (dirtyFlag & static_cast<uint32_t>(DirtyFlag::FIXED_DIRTY)) sortEventListenersOfFixedPriority(listenerID);
    if (dirtyFlag & static_cast<uint32_t>(DirtyFlag::SCENE_GRAPH_DIRTY)) {
        if (Scene* rootNode = getRunningScene())
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        else
            setDirty(listenerID, DirtyFlag::SCENE_GRAPH_DIRTY);  // retried at a later dispatch
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID) {
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr) return;
    ListenerList* fixedListeners = listeners->getFixedPriorityListeners();
    if (fixedListeners == nullptr) return;

    // Stable, so that listeners of equal priority keep their order of registration.
    std::stable_sort(fixedListeners->begin(), fixedListeners->end(),
                     [](const EventListener* l1, const EventListener* l2) {
                         return l1->getFixedPriority() < l2->getFixedPriority();
                     });

    int64_t index = 0;
    for (auto* listener : *fixedListeners) {
        if (listener->getFixedPriority() >= 0) break;
        ++index;
    }
    listeners->setGt0Index(index);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Scene* rootNode) {
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr) return;
    ListenerList* sceneGraphListeners = listeners->getSceneGraphPriorityListeners();
    if (sceneGraphListeners == nullptr) return;

    _nodeVisitCounter = 0;
    _nodeVisitOrder.clear();
    visitTarget(rootNode);

    // The node drawn on top (highest number) first; nodes outside the running scene count as 0.
    std::stable_sort(sceneGraphListeners->begin(), sceneGraphListeners->end(),
                     [this](EventListener* l1, EventListener* l2) {
                         return _nodeVisitOrder[l1->getAssociatedNode()] > _nodeVisitOrder[l2->getAssociatedNode()];
                     });
}

void EventDispatcher::visitTarget(Scene* root) {
    EventNodeGraph::get()->forEachInDrawingOrder(root, [this](Node* node, float globalZ) {
        if (_listenersByNode.find(node) != _listenersByNode.end()) _nodesByGlobalZ[globalZ].push_back(node);
    });
    // Lower global Z draws first; within one global Z, the walk above is the drawing order.
    for (const auto& entry : _nodesByGlobalZ) {
        for (Node* n : entry.second) _nodeVisitOrder[n] = ++_nodeVisitCounter;
    }
    _nodesByGlobalZ.clear();
}

void EventDispatcher::updateListeners(Event* event) {
    TN_ASSERT(_inDispatch > 0, "If program goes here, there should be event in dispatch.");
    if (_inDispatch > 1) return;

    // Releases wait until the tables are consistent again: a listener's destructor may call back in.
    ListenerList released;

    auto onUpdateListeners = [this, &released](const EventListener::ListenerID& listenerID) {
        auto listenersIter = _listenersByID.find(listenerID);
        if (listenersIter == _listenersByID.end()) return;
        EventListenerVector* listeners = listenersIter->second;

        auto eraseUnregistered = [this, &released, &listenerID, listeners](ListenerList* list) {
            if (list == nullptr) return;
            for (auto iter = list->begin(); iter != list->end();) {
                EventListener* l = *iter;
                if (!l->isRegistered()) {
                    _possiblyEmptyIDs.insert(listenerID);
                    auto matchIter = std::find(_pendingRemovals.begin(), _pendingRemovals.end(), l);
                    if (matchIter != _pendingRemovals.end()) _pendingRemovals.erase(matchIter);
                    released.push_back(l);
                    iter = listeners->erase(list, iter);
                } else {
                    ++iter;
                }
            }
        };
        eraseUnregistered(listeners->getSceneGraphPriorityListeners());
        eraseUnregistered(listeners->getFixedPriorityListeners());

        if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty())
            listeners->clearSceneGraphListeners();
        if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty())
            listeners->clearFixedListeners();
    };

    if (event->getType() == Event::Type::TOUCH) {
        onUpdateListeners(EventListenerTouchOneByOne::LISTENER_ID);
        onUpdateListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        onUpdateListeners(listenerIDForEvent(event));
    }

    TN_ASSERT(_inDispatch == 1, "_inDispatch should be 1 here.");

    for (const auto& listenerID : _possiblyEmptyIDs) {
        auto iter = _listenersByID.find(listenerID);
        if (iter == _listenersByID.end() || !iter->second->empty()) continue;
        _dirtyFlagsByID.erase(iter->first);
        delete iter->second;
        _listenersByID.erase(iter);
    }
    _possiblyEmptyIDs.clear();

    if (!_pendingAdds.empty()) {
        ListenerList adds;
        adds.swap(_pendingAdds);
        for (auto* listener : adds) forceAddEventListener(listener);
    }

    if (!_pendingRemovals.empty()) cleanToRemovedListeners(released);

    for (auto* listener : released) listener->release();
}

void EventDispatcher::cleanToRemovedListeners(ListenerList& released) {
    for (EventListener* l : _pendingRemovals) {
        auto listenersIter = _listenersByID.find(l->getListenerID());
        if (listenersIter == _listenersByID.end()) {
            released.push_back(l);
            continue;
        }

        bool find = false;
        EventListenerVector* listeners = listenersIter->second;
        for (auto* list : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
            if (list == nullptr) continue;
            auto machedIter = std::find(list->begin(), list->end(), l);
            if (machedIter != list->end()) {
                find = true;
                _possiblyEmptyIDs.insert(l->getListenerID());  // purged by the next update
                released.push_back(l);
                listeners->erase(list, machedIter);
            }
        }

        if (find) {
            if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty())
                listeners->clearSceneGraphListeners();
            if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty())
                listeners->clearFixedListeners();
        } else {
            released.push_back(l);
        }
    }
    _pendingRemovals.clear();
}

}  // namespace tern
