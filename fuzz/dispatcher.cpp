// Drives the event dispatcher and the scheduler with random sequences of registrations, removals,
// pauses, node moves and destructions, Z-order changes, timers and nested dispatches, most of them
// issued from inside listener and timer callbacks while a delivery or an update runs.
//
// The input is a byte program. Each step reads an opcode and its operands; a listener or timer
// callback reads a control byte (how many steps to run from inside the callback, whether to stop
// the event) and runs those steps, up to a nesting depth. The program ends when the bytes do.
// Nodes here have no scheduler of their own, so the program does what a node's pause, resume and
// destruction would do with it: pause and resume its target, unschedule it before it goes.
//
// Checks beyond the sanitizers: a callback only ever runs for a registered listener, and never
// for one registered during the dispatch in progress; a registered listener is held by the
// dispatcher; after tear-down no listener is left alive and no camera is left as the visiting
// camera.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/MutedLog.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Scheduler.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

#define FUZZ_CHECK(cond)                                                                            \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "fuzz_dispatcher: check failed: %s (line %d)\n", #cond, __LINE__); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

constexpr int kNodes = 8;
constexpr int kListeners = 12;
constexpr int kMaxDepth = 4;
const char* const kNames[] = {"alpha", "beta", "event_come_to_background"};
const char* const kTimerKeys[] = {"t0", "t1", "t2"};

// Counts the callbacks alive, so that tear-down can tell whether every listener was freed.
int g_liveCallbacks = 0;
struct Alive {
    Alive() { ++g_liveCallbacks; }
    Alive(const Alive&) { ++g_liveCallbacks; }
    Alive& operator=(const Alive&) = default;
    ~Alive() { --g_liveCallbacks; }
};

class Program {
public:
    Program(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    void run() {
        setUp();
        while (_pos < _size) step();
        tearDown();
    }

private:
    uint8_t next() { return _pos < _size ? _data[_pos++] : 0; }
    int nodeSlot() { return next() % kNodes; }
    int listenerSlot() { return next() % kListeners; }

    void setUp() {
        _scheduler = new Scheduler();
        _dispatcher = new EventDispatcher();
        _dispatcher->setEnabled(true);
        Node::setDefaultEventDispatcher(_dispatcher);
        _scene = Scene::create();
        _scene->retain();
        _dispatcher->setRunningSceneSource([this]() -> Scene* { return _sceneRuns ? _scene : nullptr; });
        _scene->onEnter();
        for (auto*& touch : _touches) touch = new Touch();
        _touches[0]->setTouchInfo(0, 1, 1);
        _touches[1]->setTouchInfo(1, 2, 2);
    }

    void tearDown() {
        _scene->onExit();
        _scheduler->unscheduleAll();
        _scheduler->release();
        for (auto*& node : _nodes) {
            if (node) node->release();
            node = nullptr;
        }
        _scene->release();
        for (auto*& listener : _listeners) {
            if (listener) listener->release();
            listener = nullptr;
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
        Node::setDefaultEventDispatcher(nullptr);
        _dispatcher->release();
        for (auto* touch : _touches) touch->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FUZZ_CHECK(g_liveCallbacks == 0);
        FUZZ_CHECK(Camera::getVisitingCamera() == nullptr);
    }

    // What every listener callback does: check, maybe stop the event, then run a few steps.
    void onCallback(EventListener* self, Event* event) {
        FUZZ_CHECK(self->isRegistered());
        FUZZ_CHECK(_addedDuringDispatch.count(self) == 0);
        if (_depth >= kMaxDepth || _pos >= _size) return;
        const uint8_t control = next();
        if (control & 0x80) event->stopPropagation();
        runNested(control & 3);
    }

    void onTimer(Node* target) {
        FUZZ_CHECK(std::find(std::begin(_nodes), std::end(_nodes), target) != std::end(_nodes));
        if (_depth >= kMaxDepth || _pos >= _size) return;
        runNested(next() & 3);
    }

    // Listeners registered while a dispatch runs must not hear from it; the record ends with the
    // outermost dispatch.
    template <class F>
    void dispatch(F&& f) {
        ++_dispatching;
        f();
        if (--_dispatching == 0) _addedDuringDispatch.clear();
    }

    void runNested(int steps) {
        ++_depth;
        for (int i = 0; i < steps; ++i) step();
        --_depth;
    }

    // What a node's pause and resume do: its timers and its listeners together.
    void pauseNode(Node* node, bool paused) {
        if (paused) {
            _scheduler->pauseTarget(node);
            _dispatcher->pauseEventListenersForTarget(node);
        } else {
            _scheduler->resumeTarget(node);
            _dispatcher->resumeEventListenersForTarget(node);
        }
    }

    EventListener* makeListener(uint8_t kind) {
        // The listener's own pointer, known only after creation.
        auto self = std::make_shared<EventListener*>(nullptr);
        Alive alive;
        EventListener* listener = nullptr;
        switch (kind % 5) {
        case 0: {
            const char* name = kNames[next() % 3];
            listener = EventListenerCustom::create(name, [this, self, alive](EventCustom* e) { onCallback(*self, e); });
            break;
        }
        case 1: {
            auto* l = EventListenerKeyboard::create();
            l->onKeyPressed = [this, self, alive](EventKeyboard::KeyCode, Event* e) { onCallback(*self, e); };
            l->onKeyReleased = l->onKeyPressed;
            listener = l;
            break;
        }
        case 2: {
            auto* l = EventListenerMouse::create();
            l->onMouseDown = [this, self, alive](EventMouse* e) { onCallback(*self, e); };
            l->onMouseMove = l->onMouseDown;
            listener = l;
            break;
        }
        case 3: {
            auto* l = EventListenerTouchOneByOne::create();
            const uint8_t claims = next();
            l->setSwallowTouches(claims & 1);
            l->onTouchBegan = [this, self, alive, claims](Touch* t, Event* e) {
                onCallback(*self, e);
                return ((claims >> (1 + t->getID() % 2)) & 1) != 0;
            };
            l->onTouchMoved = [this, self, alive](Touch*, Event* e) { onCallback(*self, e); };
            l->onTouchEnded = l->onTouchMoved;
            l->onTouchCancelled = l->onTouchMoved;
            listener = l;
            break;
        }
        default: {
            auto* l = EventListenerTouchAllAtOnce::create();
            l->onTouchesBegan = [this, self, alive](const std::vector<Touch*>& touches, Event* e) {
                FUZZ_CHECK(!touches.empty());
                onCallback(*self, e);
            };
            l->onTouchesEnded = l->onTouchesBegan;
            listener = l;
            break;
        }
        }
        *self = listener;
        return listener;
    }

    EventListener* listenerAt(int slot, uint8_t kind) {
        if (_listeners[slot] == nullptr) {
            _listeners[slot] = makeListener(kind);
            _listeners[slot]->retain();
        }
        return _listeners[slot];
    }

    // Adding an ancestor below its descendant would make a cycle.
    static bool canAdopt(Node* parent, Node* child) {
        if (child->getParent() != nullptr) return false;
        for (const Node* n = parent; n; n = n->getParent())
            if (n == child) return false;
        return true;
    }

    Node* parentFor(uint8_t selector) {
        const int slot = selector % (kNodes + 2);
        if (slot == kNodes) return _scene;
        if (slot == kNodes + 1) return nullptr;
        return _nodes[slot];
    }

    void checkRegistry() {
        for (auto* listener : _listeners) {
            if (listener && listener->isRegistered()) FUZZ_CHECK(listener->getReferenceCount() >= 2);
        }
    }

    void step() {
        const uint8_t op = next();
        switch (op % 24) {
        case 0: {  // create a node (or a camera) under a parent, or alone
            const int slot = nodeSlot();
            Node* parent = parentFor(next());
            const int z = static_cast<int8_t>(next()) % 4;
            if (_nodes[slot]) break;
            Node* node = (op & 0x40) ? static_cast<Node*>(Camera::create()) : Node::create();
            if (auto* camera = dynamic_cast<Camera*>(node)) {
                camera->setDepth(static_cast<int8_t>(z));
                camera->setCameraFlag(static_cast<uint16_t>(1u << (op >> 7)));
            }
            node->retain();
            _nodes[slot] = node;
            if (parent) parent->addChild(node, z);
            break;
        }
        case 1: {  // destroy a node: off the stage, then the last references go
            const int slot = nodeSlot();
            Node* node = _nodes[slot];
            if (!node) break;
            _nodes[slot] = nullptr;
            node->removeFromParent();
            _scheduler->unscheduleAllForTarget(node);
            node->release();
            break;
        }
        case 2: {  // add a node to a parent (enters the stage under a running parent)
            Node* child = _nodes[nodeSlot()];
            Node* parent = parentFor(next());
            const int z = static_cast<int8_t>(next()) % 4;
            if (child && parent && canAdopt(parent, child)) parent->addChild(child, z);
            break;
        }
        case 3: {  // take a node off its parent without destroying it
            if (Node* node = _nodes[nodeSlot()]) node->removeFromParentAndCleanup(next() & 1);
            break;
        }
        case 4: {  // register with scene-graph priority
            const int slot = listenerSlot();
            EventListener* listener = listenerAt(slot, next());
            Node* node = _nodes[nodeSlot()];
            if (node && !listener->isRegistered()) {
                _dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
                if (_dispatching > 0) _addedDuringDispatch.insert(listener);
            }
            break;
        }
        case 5: {  // register with a fixed priority
            const int slot = listenerSlot();
            EventListener* listener = listenerAt(slot, next());
            int priority = static_cast<int8_t>(next());
            if (priority == 0) priority = 1;
            if (!listener->isRegistered()) {
                _dispatcher->addEventListenerWithFixedPriority(listener, priority);
                if (_dispatching > 0) _addedDuringDispatch.insert(listener);
            }
            break;
        }
        case 6:
            _dispatcher->removeEventListener(_listeners[listenerSlot()]);
            break;
        case 7:
            if (Node* node = _nodes[nodeSlot()]) _dispatcher->removeEventListenersForTarget(node, next() & 1);
            break;
        case 8:
            _dispatcher->removeCustomEventListeners(kNames[next() % 3]);
            break;
        case 9: {
            const uint8_t which = next() % 6;
            if (which == 0)
                _dispatcher->removeAllEventListeners();
            else
                _dispatcher->removeEventListenersForType(static_cast<EventListener::Type>(which));
            break;
        }
        case 10: {
            Node* node = _nodes[nodeSlot()];
            const uint8_t how = next();
            if (!node) break;
            if (how & 1)
                _dispatcher->pauseEventListenersForTarget(node, how & 2);
            else
                _dispatcher->resumeEventListenersForTarget(node, how & 2);
            break;
        }
        case 11: {
            Node* node = _nodes[nodeSlot()];
            const uint8_t what = next();
            const int value = static_cast<int8_t>(next()) % 5;
            if (!node) break;
            if (what % 3 == 0)
                node->setLocalZOrder(value);
            else if (what % 3 == 1)
                node->setGlobalZOrder(static_cast<float>(value));
            else
                node->setCameraMask(static_cast<unsigned short>(what >> 2), what & 0x80);
            break;
        }
        case 12: {
            const char* name = kNames[next() % 3];
            dispatch([&] { _dispatcher->dispatchCustomEvent(name, this); });
            break;
        }
        case 13: {
            EventKeyboard event(EventKeyboard::KeyCode::KEY_SPACE, next() & 1);
            dispatch([&] { _dispatcher->dispatchEvent(&event); });
            break;
        }
        case 14: {
            EventMouse event(static_cast<EventMouse::MouseEventType>(next() % 5));
            event.setCursorPosition(1, 2);
            dispatch([&] { _dispatcher->dispatchEvent(&event); });
            break;
        }
        case 15: {
            const uint8_t how = next();
            EventTouch event;
            event.setEventCode(static_cast<EventTouch::EventCode>(how % 4));
            if (how & 4) event.addTouch(_touches[0]);
            if (how & 8) event.addTouch(_touches[1]);
            dispatch([&] { _dispatcher->dispatchEvent(&event); });
            break;
        }
        case 16:  // mostly on: the director switches dispatch off only during scene transitions
            _dispatcher->setEnabled(next() % 4 != 0);
            break;
        case 17: {  // let go of our reference (the slot gets a new listener later); clones start fresh
            const int slot = listenerSlot();
            if (EventListener* listener = _listeners[slot]) {
                // A clone shares the callbacks, whose "self" is the original: it is checked, not kept.
                EventListener* clone = listener->clone();
                FUZZ_CHECK(clone && !clone->isRegistered() && clone->isPaused() && clone->getFixedPriority() == 0 &&
                           clone->getAssociatedNode() == nullptr &&
                           clone->getListenerID() == listener->getListenerID());
                listener->release();
                _listeners[slot] = nullptr;
            }
            break;
        }
        case 18: {
            int priority = static_cast<int8_t>(next());
            if (priority == 0) priority = -1;
            _dispatcher->setPriority(_listeners[listenerSlot()], priority);
            break;
        }
        case 19: {  // what the frame loop does between events
            const uint8_t what = next();
            if (_depth > 0) break;
            if (what & 8) _scheduler->update(static_cast<float>(what >> 4) / 16.0f);
            if (what & 1) PoolManager::getInstance()->getCurrentPool()->clear();
            _sceneRuns = (what & 6) != 0;
            break;
        }
        case 20: {  // a timer on a node, which runs steps when it fires
            Node* node = _nodes[nodeSlot()];
            const uint8_t how = next();
            if (!node) break;
            const float interval = static_cast<float>(how & 3) / 8.0f;
            const unsigned int repeat = (how & 4) ? 0xFFFFFFFEu : (how >> 3) & 3;
            const float delay = (how & 0x20) ? 0.125f : 0.0f;
            _scheduler->schedule([this, node](float) { onTimer(node); }, node, interval, repeat, delay,
                                 _scheduler->isTargetPaused(node), kTimerKeys[(how >> 6) % 3]);
            break;
        }
        case 21: {
            Node* node = _nodes[nodeSlot()];
            const uint8_t how = next();
            if (!node) break;
            if (how % 3 == 0)
                _scheduler->unschedule(kTimerKeys[(how >> 2) % 3], node);
            else if (how % 3 == 1)
                _scheduler->unscheduleUpdate(node);
            else
                _scheduler->unscheduleAllForTarget(node);
            break;
        }
        case 22: {
            Node* node = _nodes[nodeSlot()];
            const uint8_t how = next();
            if (node) pauseNode(node, how & 1);
            break;
        }
        default: {  // a per-frame update on a node
            Node* node = _nodes[nodeSlot()];
            const int priority = static_cast<int8_t>(next()) % 3;
            if (node)
                _scheduler->schedulePerFrame([this, node](float) { onTimer(node); }, node, priority,
                                             _scheduler->isTargetPaused(node));
            break;
        }
        }
        if (_depth == 0) checkRegistry();
    }

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    int _depth = 0;
    int _dispatching = 0;
    bool _sceneRuns = true;
    EventDispatcher* _dispatcher = nullptr;
    Scheduler* _scheduler = nullptr;
    Scene* _scene = nullptr;
    Node* _nodes[kNodes] = {};                   // retained
    EventListener* _listeners[kListeners] = {};  // retained
    Touch* _touches[2] = {};                     // owned
    std::set<EventListener*> _addedDuringDispatch;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Long programs only repeat what short ones do, slower.
    if (size > 4096) return 0;
    Program(data, size).run();
    return 0;
}
