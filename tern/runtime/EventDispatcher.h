#pragma once
// The event dispatcher hands every event (touch, mouse, keyboard, focus, acceleration and named
// custom events) synchronously to the listeners of its listener identifier, in this order:
// fixed priorities below 0 ascending, then listeners bound to nodes from the node drawn on top
// down to the node drawn first, then fixed priorities above 0 ascending. A listener that stops
// the event ends the delivery. Touch and mouse events reach node-bound listeners once per
// visible camera of the running scene, highest render order first, filtered by camera mask.
//
// Callbacks may register and remove listeners and dispatch further events from inside a
// delivery: while any delivery runs, the listener lists neither grow nor shrink. Additions wait
// until the outermost delivery ends; a removed listener is unregistered at once (so it is not
// called again) and released when the outermost delivery ends.
//
// Main thread only. The director owns the dispatcher; nodes reach it through Node.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/runtime/EventListener.h"

namespace tern {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;
class Scene;

class EventDispatcher : public Ref {
public:
    // Dispatch is switched off until setEnabled(true); the director does that when it gets its view.
    EventDispatcher();
    // Removes every listener, those under the internal identifiers included.
    ~EventDispatcher() override;

    // Registers a listener whose callbacks run in the scene-graph order of the node. The
    // listener stays paused until the node is running. Retains the listener; a listener whose
    // checkAvailable() is false is left untouched and not registered.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers an unbound listener; 0 is reserved for scene-graph priority and asserts.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Creates a custom listener for the name and registers it at fixed priority 1. The listener is
    // autoreleased: the dispatcher keeps it alive while it is registered. Keep the pointer to
    // remove it again.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // Null, or a listener the dispatcher does not hold, is ignored.
    void removeEventListener(EventListener* listener);
    // Only the kinds 1 to 5 (touches, keyboard, mouse, acceleration); any other asserts.
    void removeEventListenersForType(EventListener::Type listenerType);
    // Every listener bound to the node, pending ones included; with recursive, its subtree's too.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    // Keeps the listeners of "event_come_to_foreground", "event_come_to_background" and
    // "event_renderer_recreated".
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    // Also marks the node's whole subtree for re-ordering, whatever recursive says.
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Changes the priority of a stored fixed-priority listener; any other listener is left alone.
    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool isEnabled) { _enabled = isEnabled; }
    bool isEnabled() const { return _enabled; }

    // Delivers the event to its listeners; nothing while dispatch is switched off.
    void dispatchEvent(Event* event);
    // Builds a custom event with the name and user data, dispatches it and destroys it.
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // The node or one of its ancestors changed its Z order: re-sort the node's subtree's listeners
    // at the next dispatch.
    void setDirtyForNode(Node* node);

    // Whether the identifier has an entry (listeners stored, or lists awaiting clean-up).
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

    // Where the dispatcher finds the running scene, for the scene-graph order and the per-camera
    // delivery. The director installs its getRunningScene here; without a source there is no
    // running scene, so node-bound listeners get no touch or mouse event and stay unsorted.
    using RunningSceneSource = std::function<Scene*()>;
    void setRunningSceneSource(RunningSceneSource source) { _runningSceneSource = std::move(source); }
    Scene* getRunningScene() const { return _runningSceneSource ? _runningSceneSource() : nullptr; }

protected:
    // The listeners of one identifier, in two lists that are created on first use.
    // Neither the lists nor this class retain the listeners.
    class EventListenerVector {
    public:
        EventListenerVector() = default;
        ~EventListenerVector();
        EventListenerVector(const EventListenerVector&) = delete;
        EventListenerVector& operator=(const EventListenerVector&) = delete;

        size_t size() const;
        bool empty() const;
        // Priority 0 goes to the scene-graph list, any other to the fixed list.
        void push_back(EventListener* item);
        // Erases from one of the two lists, keeping the index of the first positive priority
        // right: the fixed list shrinks after a sort whenever a dispatch ends.
        std::vector<EventListener*>::iterator erase(std::vector<EventListener*>* list,
                                                    std::vector<EventListener*>::iterator position);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        void clear();

        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners; }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return _sceneGraphListeners; }
        // Index in the sorted fixed list of the first listener whose priority is above 0.
        int64_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(int64_t index) { _gt0Index = index; }

    private:
        std::vector<EventListener*>* _fixedListeners = nullptr;
        std::vector<EventListener*>* _sceneGraphListeners = nullptr;
        int64_t _gt0Index = 0;
    };

    enum class DirtyFlag : uint32_t {
        CLEAN = 0,
        FIXED_DIRTY = 1 << 0,
        SCENE_GRAPH_DIRTY = 1 << 1,
        ALL_DIRTY = FIXED_DIRTY | SCENE_GRAPH_DIRTY,
    };

    using ListenerList = std::vector<EventListener*>;
    using PerListener = std::function<bool(EventListener*)>;

    // Stores now, or queues while a dispatch runs; retains the listener.
    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void releaseListener(EventListener* listener);
    // A listener taken out during a dispatch and registered again may still sit in its old list
    // slot; storing it again drops that slot first so that it is never stored twice.
    void dropStaleSlots(EventListenerVector* listeners, EventListener* listener, ListenerList& released);

    // Registered and stored: a listener taken out and registered again during a dispatch still
    // has its old slot, but must wait for the dispatch to end like any other addition.
    bool isLive(const EventListener* listener) const;
    // Live, enabled and not paused.
    bool takesPart(const EventListener* listener) const;
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;
    void dispatchTouchEvent(EventTouch* event);
    // Walks the scene graph's listeners; true when the event was stopped.
    using SceneGraphWalk = std::function<bool(const ListenerList&)>;
    // Fixed priorities below 0, then the scene graph's listeners as the walk delivers them, then
    // fixed priorities above 0, ending where the step stops the event.
    void dispatchInPriorityOrder(EventListenerVector* listeners, const PerListener& onEvent,
                                 const SceneGraphWalk& walkSceneGraph);
    // The plain order. The step returns true to end the delivery.
    void dispatchEventToListeners(EventListenerVector* listeners, const PerListener& onEvent);
    // The same with the node-bound listeners delivered once per visible camera.
    void dispatchTouchEventToListeners(EventListenerVector* listeners, const PerListener& onEvent);

    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Scene* rootNode);
    // Numbers the nodes with listeners under root in drawing order, global Z included.
    void visitTarget(Scene* root);
    // Applies the changes made during a dispatch; only the outermost dispatch does any work.
    void updateListeners(Event* event);
    void cleanToRemovedListeners(ListenerList& released);

    // Orders global Z values with every NaN after all numbers, so that a NaN cannot break the sort.
    struct GlobalZLess {
        bool operator()(float a, float b) const;
    };

    std::unordered_map<EventListener::ListenerID, EventListenerVector*> _listenersByID;  // owned
    std::unordered_map<EventListener::ListenerID, DirtyFlag> _dirtyFlagsByID;
    std::unordered_map<Node*, ListenerList> _listenersByNode;  // binding order; no empty lists
    std::unordered_map<Node*, int> _nodeVisitOrder;
    std::map<float, std::vector<Node*>, GlobalZLess> _nodesByGlobalZ;  // scratch of visitTarget
    ListenerList _pendingAdds;
    ListenerList _pendingRemovals;
    std::set<Node*> _dirtyNodeSet;
    int _inDispatch = 0;
    bool _enabled = false;
    int _nodeVisitCounter = 0;
    std::set<std::string> _internalCustomIDs;
    // Identifiers whose lists lost listeners after a dispatch: the only entries that can be empty,
    // so the after-dispatch purge looks at these instead of at every identifier.
    std::set<EventListener::ListenerID> _possiblyEmptyIDs;
    RunningSceneSource _runningSceneSource;
};

}  // namespace tern
