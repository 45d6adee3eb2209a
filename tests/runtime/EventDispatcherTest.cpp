/*
 * Checks the dispatcher by letting listeners append their names to a shared list, dispatching
 * events synchronously and comparing the joined list with an expected string. The fixture supplies
 * one dispatcher, one scene entered by hand and helpers that build nodes and keyboard listeners;
 * custom, mouse and touch listeners are mostly built inside the tests. Later tests change the
 * registry from inside callbacks, so the outcome depends on which changes wait until the outermost
 * dispatch ends. Lifetimes matter throughout: objects from create() belong to the autorelease
 * pool, and emptying it leaves the scene, the dispatcher or an explicit retain() as the remaining
 * owner.
 */
#include "tern/runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

using KeyCode = EventKeyboard::KeyCode;

// The separator is added only once the output holds text, so {"A", "B"} gives "A B" and an empty
// list gives "". Comparing one string shows order, missing calls and extra calls in a single
// failure message.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
}

// Fixture with a fresh dispatcher and scene per test. Callbacks registered through the helpers
// capture the fixture itself, so the dispatcher must not deliver anything after the fixture is
// gone.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
        // The default is set before the scene and any node is created, so that nodes and the
        // listeners registered through this dispatcher work with the same object.
        Node::setDefaultEventDispatcher(dispatcher);
        scene = Scene::create();
        scene->retain();
        // The dispatcher asks this function for the scene, and the flag is read at call time.
        // Clearing sceneRuns therefore hides the scene from the dispatcher without calling
        // onExit(), so the nodes stay entered and their listeners are not paused.
        dispatcher->setRunningSceneSource([this]() -> Scene* { return sceneRuns ? scene : nullptr; });
        // The scene is entered by hand since no main loop does it here. Nodes added afterwards
        // enter at once, which is what leaves their listeners unpaused.
        scene->onEnter();
    }

    // The scene goes first and the pool is emptied next, so nodes and listeners are let go while
    // the dispatcher still exists. The default pointer is reset before the dispatcher's own
    // reference is given up.
    void TearDown() override {
        if (scene->isRunning()) scene->onExit();
        scene->release();
        clearPool();
        Node::setDefaultEventDispatcher(nullptr);
        dispatcher->release();
    }

    // Drops the references that create() left in the pool. Tests call it before they count
    // references or expect a node to be destroyed; afterwards a raw pointer is valid only while a
    // parent, the dispatcher or a retain() still holds the object.
    static void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // With a null parent the node is held by the pool alone and must not be used after
    // clearPool().
    Node* addNode(Node* parent, int localZ = 0) {
        Node* node = Node::create();
        if (parent) parent->addChild(node, localZ);
        return node;
    }

    // Returns an unregistered listener. The name is recorded before extra runs, so extra already
    // finds its own entry in calls, and a listener that stops the event still shows up in the
    // result.
    EventListenerKeyboard* keyboardListener(const std::string& name, std::function<void(Event*)> extra = nullptr) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, name, extra](KeyCode, Event* event) {
            calls.push_back(name);
            if (extra) extra(event);
        };
        return listener;
    }
    EventListenerKeyboard* onNode(Node* node, const std::string& name, std::function<void(Event*)> extra = nullptr) {
        auto* listener = keyboardListener(name, std::move(extra));
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    EventListenerKeyboard* fixed(int priority, const std::string& name, std::function<void(Event*)> extra = nullptr) {
        auto* listener = keyboardListener(name, std::move(extra));
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // The event can live on the stack because the dispatch is finished when dispatchEvent()
    // returns; calls is complete at that point.
    void press() {
        EventKeyboard event(KeyCode::KEY_A, true);
        dispatcher->dispatchEvent(&event);
    }
    // Clears the record first, so the result covers this one key press and not earlier ones.
    std::string pressAndTake() {
        calls.clear();
        press();
        return join(calls);
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    // What the running-scene source reports: true gives the scene, false gives null.
    bool sceneRuns = true;
    // Names in the order their callbacks ran; dispatches within a test keep appending until
    // someone clears it.
    std::vector<std::string> calls;
};

}  // namespace

// ---- Delivery order ----

TEST_F(DispatcherTest, OrderOfFixedPrioritiesAndSceneGraph) {
    // parent "" = the scene, "-" = not in any tree.
    struct NodeSpec {
        std::string name;
        // A named parent has to be listed before its children, because the node map is filled in
        // list order and at() throws for a name it does not hold yet.
        std::string parent;
        int localZ;
        float globalZ;
    };
    struct Case {
        const char* what;
        std::vector<NodeSpec> nodes;
        std::vector<int> priorities;
        const char* expected;
    };
    const float nan = std::nanf("");
    // Expected order is negative priorities ascending, then nodes from topmost to bottommost, then
    // positive priorities ascending. In the first case 2, -1, 7, -5 splits into -5, -1 before the
    // nodes and 2, 7 after them, and B precedes A because a later sibling of equal Z is drawn on
    // top. In the nested case the drawing order is C, G, P, Q, since a negative child is drawn
    // before its parent, and delivery runs through it backwards.
    const std::vector<Case> cases = {
        {"negatives, nodes top-down, positives",
         {{"A", "", 0, 0}, {"B", "", 0, 0}},
         {2, -1, 7, -5},
         "p-5 p-1 B A p2 p7"},
        {"all fixed negative", {{"A", "", 0, 0}}, {-3, -9}, "p-9 p-3 A"},
        {"all fixed positive", {{"A", "", 0, 0}}, {4, 1}, "A p1 p4"},
        {"higher local Z is drawn on top", {{"A", "", 1, 0}, {"B", "", 0, 0}}, {}, "A B"},
        {"children around their parent", {{"P", "", 0, 0}, {"C", "P", -1, 0}, {"D", "P", 1, 0}}, {}, "D P C"},
        {"nested negative child",
         {{"P", "", 0, 0}, {"C", "P", -1, 0}, {"G", "C", 0, 0}, {"Q", "", 0, 0}},
         {},
         "Q P G C"},
        {"higher global Z is drawn later", {{"A", "", 0, 1}, {"B", "", 0, 0}}, {}, "A B"},
        {"node outside the running scene comes last", {{"O", "-", 0, 0}, {"A", "", 0, 0}}, {}, "A O"},
        {"NaN global Z sorts after every number", {{"A", "", 0, nan}, {"B", "", 0, 5}, {"C", "", 0, 0}}, {}, "A B C"},
    };
    for (const auto& c : cases) {
        std::map<std::string, Node*> nodes;
        for (const auto& spec : c.nodes) {
            Node* parent = spec.parent.empty() ? scene : spec.parent == "-" ? nullptr : nodes.at(spec.parent);
            Node* node = addNode(parent, spec.localZ);
            node->setGlobalZOrder(spec.globalZ);
            nodes[spec.name] = node;
        }
        // Registration waits until the whole tree stands and follows the list order. A result such
        // as "B A" can then come only from the drawing order, not from the order of registration.
        for (const auto& spec : c.nodes) {
            onNode(nodes[spec.name], spec.name);
            // A node outside the scene never enters; resume its listener by hand.
            if (spec.parent == "-") dispatcher->resumeEventListenersForTarget(nodes[spec.name]);
        }
        for (int p : c.priorities) fixed(p, "p" + std::to_string(p));

        EXPECT_EQ(pressAndTake(), c.expected) << c.what;

        // Fixed and node listeners here are all keyboard listeners, so removing by type clears
        // both kinds before the next case reuses the scene.
        dispatcher->removeEventListenersForType(EventListener::Type::KEYBOARD);
        scene->removeAllChildren();
    }
}

TEST_F(DispatcherTest, ZOrderChangesReorderAtTheNextDispatch) {
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    onNode(a, "A");
    onNode(b, "B");
    EXPECT_EQ(pressAndTake(), "B A");
    // Local Z 5 lifts A above its sibling B. The global Z of 1 given to B afterwards outweighs
    // that 5, so B comes first again.
    a->setLocalZOrder(5);
    EXPECT_EQ(pressAndTake(), "A B");
    b->setGlobalZOrder(1);
    EXPECT_EQ(pressAndTake(), "B A");
}

TEST_F(DispatcherTest, WithoutRunningSceneNodeListenersKeepTheirOrderAndMissMouseEvents) {
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    onNode(a, "A");
    onNode(b, "B");
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseDown = [this](EventMouse*) { calls.push_back("mouse"); };
    dispatcher->addEventListenerWithSceneGraphPriority(mouse, a);

    // With no scene there is no drawing order to sort by, so key events go out in registration
    // order. Mouse events reach node listeners through the cameras of the running scene, and
    // without one the mouse listener on A gets nothing.
    sceneRuns = false;
    EXPECT_EQ(pressAndTake(), "A B");
    calls.clear();
    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    dispatcher->dispatchEvent(&down);
    EXPECT_TRUE(calls.empty());

    sceneRuns = true;
    // No node or listener changed since the last key press, so this passes only if the order is
    // worked out anew once the scene is back.
    EXPECT_EQ(pressAndTake(), "B A");
}

TEST_F(DispatcherTest, StopPropagationEndsTheDelivery) {
    struct Case {
        const char* stopper;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"p-1", "p-1"}, {"B", "p-1 B"}, {"A", "p-1 B A"}, {"p2", "p-1 B A p2"}, {"none", "p-1 B A p2 p3"}};
    for (const auto& c : cases) {
        const std::string stopper = c.stopper;
        // Builds the extra callback for one listener; it holds copies of both names and stops the
        // event only when they match. "none" matches no listener, so the last case shows the full,
        // unstopped order.
        auto stopIf = [stopper](const std::string& name) {
            return [stopper, name](Event* e) {
                if (name == stopper) e->stopPropagation();
            };
        };
        Node* a = addNode(scene);
        Node* b = addNode(scene);
        onNode(a, "A", stopIf("A"));
        onNode(b, "B", stopIf("B"));
        fixed(-1, "p-1", stopIf("p-1"));
        fixed(2, "p2", stopIf("p2"));
        fixed(3, "p3", stopIf("p3"));
        EXPECT_EQ(pressAndTake(), c.expected) << c.stopper;
        dispatcher->removeEventListenersForType(EventListener::Type::KEYBOARD);
        scene->removeAllChildren();
    }
}

TEST_F(DispatcherTest, EqualFixedPrioritiesKeepRegistrationOrder) {
    // addCustomEventListener() registers with fixed priority 1, so the four listeners tie and only
    // their registration order can separate them.
    for (const char* name : {"a", "b", "c", "d"})
        dispatcher->addCustomEventListener("e", [this, name](EventCustom*) { calls.push_back(name); });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(join(calls), "a b c d");
}

TEST_F(DispatcherTest, SetPriorityMovesOnlyStoredFixedListeners) {
    auto* first = fixed(1, "first");
    fixed(2, "second");
    Node* node = addNode(scene);
    auto* bound = onNode(node, "node");
    EXPECT_EQ(pressAndTake(), "node first second");
    dispatcher->setPriority(first, 3);
    // A listener bound to a node has no fixed priority to change: the call is ignored, its
    // priority stays 0 and its place still comes from the node. Meanwhile first moves from 1 to 3,
    // behind second at 2, and later to -2, ahead of the node.
    dispatcher->setPriority(bound, 5);
    EXPECT_EQ(bound->getFixedPriority(), 0);
    EXPECT_EQ(pressAndTake(), "node second first");
    dispatcher->setPriority(first, -2);
    EXPECT_EQ(pressAndTake(), "first node second");
}

TEST_F(DispatcherTest, SetPriorityIgnoresTheOldSlotOfAListenerTakenOutDuringADispatch) {
    Node* node = addNode(scene);
    auto* moved = fixed(3, "moved");
    fixed(1, "driver", [&](Event*) {
        // Lets the body run on the first key press only. Once re-registered on the node, moved has
        // priority 0, so the second press returns here.
        if (moved->getFixedPriority() != 3) return;
        // The pool still holds a reference, so moved remains valid after the dispatcher lets it go
        // and can be registered again below.
        dispatcher->removeEventListener(moved);
        dispatcher->setPriority(moved, 7);  // taken out: no change
        dispatcher->addEventListenerWithSceneGraphPriority(moved, node);
        dispatcher->setPriority(moved, 5);  // pending, bound to a node: no change
    });
    EXPECT_EQ(pressAndTake(), "driver");
    EXPECT_EQ(moved->getFixedPriority(), 0);
    EXPECT_EQ(moved->getAssociatedNode(), node);
    // Now that the dispatch has ended the pending registration counts, and a node listener runs
    // before the driver at priority 1.
    EXPECT_EQ(pressAndTake(), "moved driver");
}

TEST_F(DispatcherTest, CustomEventReachesItsNameOnlyWithTheSameUserData) {
    int payload = 0;
    std::vector<void*> seen;
    dispatcher->addCustomEventListener("hit", [&](EventCustom* e) { seen.push_back(e->getUserData()); });
    dispatcher->addCustomEventListener("hit", [&](EventCustom* e) {
        EXPECT_EQ(e->getEventName(), "hit");
        seen.push_back(e->getUserData());
    });
    // Would add a null entry if "hit" also reached listeners of another name; the expected list
    // has exactly two entries, both the payload's address.
    dispatcher->addCustomEventListener("miss", [&](EventCustom*) { seen.push_back(nullptr); });
    dispatcher->dispatchCustomEvent("hit", &payload);
    EXPECT_EQ(seen, (std::vector<void*>{&payload, &payload}));
}

TEST_F(DispatcherTest, DisabledDispatcherCallsNobody) {
    fixed(1, "f");
    // Disabling suppresses delivery but keeps the registrations: after enabling again, "f" is
    // called without being added anew.
    dispatcher->setEnabled(false);
    EXPECT_EQ(pressAndTake(), "");
    dispatcher->setEnabled(true);
    EXPECT_EQ(pressAndTake(), "f");
}

// ---- Cameras ----

TEST_F(DispatcherTest, MouseReachesNodeListenersOncePerVisibleCamera) {
    // One extra camera beside the scene's default one. A camera delivers to the node only if it is
    // visible and its flag shares a bit with the node's mask: flag 2 with mask 1 shares none, flag
    // 2 with mask 3 does.
    struct Case {
        const char* what;
        uint16_t flag;
        int8_t depth;
        bool visible;
        unsigned short mask;
        bool stopFirst;
        const char* expected;
    };
    // Cameras are walked from the last rendered to the first, so depth 1 puts the second camera
    // ahead of the default one and depth -1 behind it. Stopping in the first pass ends the whole
    // delivery: the default camera's pass and the listener at priority 1 are both dropped.
    const std::vector<Case> cases = {
        {"second camera renders later", 1, 1, true, 1, false, "p-1 second default p1"},
        {"second camera renders earlier", 1, -1, true, 1, false, "p-1 default second p1"},
        {"mask excludes the second camera", 2, 1, true, 1, false, "p-1 default p1"},
        {"mask includes both flags", 2, 1, true, 3, false, "p-1 second default p1"},
        {"invisible camera is skipped", 1, 1, false, 1, false, "p-1 default p1"},
        {"stop in the first pass", 1, 1, true, 1, true, "p-1 second"},
    };
    for (const auto& c : cases) {
        Camera* second = Camera::create();
        second->setCameraFlag(c.flag);
        second->setDepth(c.depth);
        second->setVisible(c.visible);
        scene->addChild(second);
        Node* node = addNode(scene);
        node->setCameraMask(c.mask);

        // Turns the visiting camera into a name. Looking up a null or unknown camera yields an
        // empty name, which makes the comparison below fail.
        std::map<Camera*, std::string> names = {{scene->getDefaultCamera(), "default"}, {second, "second"}};
        auto* onNodeListener = EventListenerMouse::create();
        onNodeListener->onMouseDown = [&, stop = c.stopFirst](EventMouse* e) {
            calls.push_back(names[Camera::getVisitingCamera()]);
            if (stop) e->stopPropagation();
        };
        dispatcher->addEventListenerWithSceneGraphPriority(onNodeListener, node);
        // One fixed listener on either side of the node listeners. They belong to no camera, so
        // they run once however many cameras there are, and no visiting camera may be set while
        // they do.
        for (int p : {-1, 1}) {
            auto* l = EventListenerMouse::create();
            l->onMouseDown = [this, p](EventMouse*) {
                EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
                calls.push_back("p" + std::to_string(p));
            };
            dispatcher->addEventListenerWithFixedPriority(l, p);
        }

        calls.clear();
        EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
        dispatcher->dispatchEvent(&down);
        EXPECT_EQ(join(calls), c.expected) << c.what;
        // The visiting camera is global state, so it must be reset after the walk, also when a
        // callback stopped the event in the middle of it.
        EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

        dispatcher->removeEventListenersForType(EventListener::Type::MOUSE);
        scene->removeAllChildren();
    }
}

TEST_F(DispatcherTest, CameraRemovedByACallbackDuringTheWalkStaysValid) {
    Camera* second = Camera::create();
    second->setDepth(-1);  // walked after the default camera
    scene->addChild(second);
    Node* node = addNode(scene);
    auto* listener = EventListenerMouse::create();
    // On the first call the scene drops its children. The node and the second camera had no other
    // owner on the test's side, yet the walk still has that camera ahead of it, and this very
    // callback must outlive the removal of its listener.
    listener->onMouseDown = [&](EventMouse*) {
        calls.push_back("call");
        // The camera of the pass after this one goes away with the tree.
        if (calls.size() == 1) scene->removeAllChildren();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    // Without this the pool would keep the camera and the node alive, and their removal would
    // destroy nothing.
    clearPool();

    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    dispatcher->dispatchEvent(&down);
    // The node lost its listener when it was destroyed, so the second pass skips it.
    EXPECT_EQ(join(calls), "call");
}

// ---- Touches ----

namespace {
// One scenario for listeners X and Y, both one-by-one, and A, which takes all touches at once. In
// the expected trace "Xb0" means X got the began phase of touch 0, with m for moved and e for
// ended, and "A[0,1]" means A got touches 0 and 1 in one call.
struct TouchCase {
    const char* what;
    std::set<int> xClaims;  // touch ids X claims in onTouchBegan
    bool xSwallows;
    bool withAllAtOnce;
    // X stops the event on any began callback, whether or not it claims the touch.
    bool xStopsOnBegan;
    const char* expected;
};
}  // namespace

TEST_F(DispatcherTest, TouchClaimSwallowAndAllAtOnce) {
    // In the first case X claims and swallows touch 0, so neither Y nor A sees it; X declines
    // touch 1, Y claims it, and A still receives it. When both touches are swallowed A is not
    // called at all, rather than called with an empty list. In the last case the stop ends the
    // began event before touch 1 and before Y, but X's claim on touch 0 still holds, so X alone
    // gets its later phases beside A.
    const std::vector<TouchCase> cases = {
        {"X swallows touch 0",
         {0},
         true,
         true,
         false,
         "B: Xb0 Xb1 Yb1 A[1] | M: Xm0 Ym1 A[1] | E: Xe0 Ye1 A[1] | M: A[0,1]"},
        {"X claims without swallowing",
         {0},
         false,
         true,
         false,
         "B: Xb0 Yb0 Xb1 Yb1 A[0,1] | M: Xm0 Ym0 Ym1 A[0,1] | E: Xe0 Ye0 Ye1 A[0,1] | M: A[0,1]"},
        {"X swallows both touches", {0, 1}, true, true, false, "B: Xb0 Xb1 | M: Xm0 Xm1 | E: Xe0 Xe1 | M: A[0,1]"},
        {"only one-by-one listeners, X swallows",
         {0},
         true,
         false,
         false,
         "B: Xb0 Xb1 Yb1 | M: Xm0 Ym1 | E: Xe0 Ye1 | M:"},
        {"X stops the began event", {0}, false, true, true, "B: Xb0 | M: Xm0 A[0,1] | E: Xe0 A[0,1] | M: A[0,1]"},
    };
    for (const auto& c : cases) {
        Node* yNode = addNode(scene);
        Node* xNode = addNode(scene, 1);  // drawn on top of Y
        std::string trace;
        auto* x = EventListenerTouchOneByOne::create();
        x->setSwallowTouches(c.xSwallows);
        x->onTouchBegan = [&](Touch* t, Event* e) {
            trace += " Xb" + std::to_string(t->getID());
            if (c.xStopsOnBegan) e->stopPropagation();
            return c.xClaims.count(t->getID()) > 0;
        };
        x->onTouchMoved = [&](Touch* t, Event*) { trace += " Xm" + std::to_string(t->getID()); };
        x->onTouchEnded = [&](Touch* t, Event*) { trace += " Xe" + std::to_string(t->getID()); };
        // Y claims whatever it is offered and keeps the default swallow setting; "Yb1 A[1]" in the
        // first case shows that a claim by Y does not hide the touch from A.
        auto* y = EventListenerTouchOneByOne::create();
        y->onTouchBegan = [&](Touch* t, Event*) {
            trace += " Yb" + std::to_string(t->getID());
            return true;
        };
        y->onTouchMoved = [&](Touch* t, Event*) { trace += " Ym" + std::to_string(t->getID()); };
        y->onTouchEnded = [&](Touch* t, Event*) { trace += " Ye" + std::to_string(t->getID()); };
        dispatcher->addEventListenerWithSceneGraphPriority(x, xNode);
        dispatcher->addEventListenerWithSceneGraphPriority(y, yNode);
        if (c.withAllAtOnce) {
            auto* all = EventListenerTouchAllAtOnce::create();
            // Serves all three phases. The phase is not recorded here; it can be read from the
            // label written to the trace before each dispatch.
            auto record = [&](const std::vector<Touch*>& touches, Event*) {
                std::string ids;
                for (Touch* t : touches) ids += (ids.empty() ? "" : ",") + std::to_string(t->getID());
                trace += " A[" + ids + "]";
            };
            all->onTouchesBegan = record;
            all->onTouchesMoved = record;
            all->onTouchesEnded = record;
            dispatcher->addEventListenerWithFixedPriority(all, 1);
        }

        Touch t0, t1;
        t0.setTouchInfo(0, 1, 1);
        t1.setTouchInfo(1, 2, 2);
        // The second moved phase comes after the ended one and checks that the claims are gone: X
        // and Y get nothing and A, where present, receives both touches again.
        const std::pair<EventTouch::EventCode, const char*> phases[] = {{EventTouch::EventCode::BEGAN, "B:"},
                                                                        {EventTouch::EventCode::MOVED, " | M:"},
                                                                        {EventTouch::EventCode::ENDED, " | E:"},
                                                                        {EventTouch::EventCode::MOVED, " | M:"}};
        for (const auto& [code, label] : phases) {
            trace += label;
            // A new event for each phase, so that a stop requested in one phase cannot carry over
            // into the next.
            EventTouch event;
            event.setEventCode(code);
            event.setTouches({&t0, &t1});
            dispatcher->dispatchEvent(&event);
        }
        EXPECT_EQ(trace, c.expected) << c.what;
        EXPECT_TRUE(x->getClaimedTouches().empty()) << c.what;

        dispatcher->removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
        dispatcher->removeEventListenersForType(EventListener::Type::TOUCH_ALL_AT_ONCE);
        scene->removeAllChildren();
    }
}

TEST_F(DispatcherTest, TouchCallbackDestroyingANodeKeepsTheOtherTouchEntryAlive) {
    // An all-at-once entry whose lists were emptied after an earlier dispatch stays in the table
    // until the next clean-up; a removal from a one-by-one callback must not free it under the
    // touch dispatch, which goes on to the all-at-once listeners.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { calls.push_back("all"); };
    dispatcher->addEventListenerWithFixedPriority(all, 1);
    // Removing the listener from inside a dispatch is what leaves the emptied entry behind; the
    // assertion below confirms that this starting state was reached.
    dispatcher->addCustomEventListener("drop", [&](EventCustom*) { dispatcher->removeEventListener(all); });
    dispatcher->dispatchCustomEvent("drop");
    ASSERT_TRUE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));

    Node* victim = addNode(scene);
    auto* victimListener = EventListenerMouse::create();
    dispatcher->addEventListenerWithSceneGraphPriority(victimListener, victim);
    // Keeps the listener readable after its node is destroyed, so that the test can check that it
    // was unregistered.
    victimListener->retain();
    Node* holder = addNode(scene);
    // Never registered, so removing it finds no match in any entry. It is retained further down
    // because clearPool() would otherwise destroy it before the callback uses it.
    auto* stray = EventListenerMouse::create();
    auto* touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("began");
        victim->removeFromParent();              // the last reference: the node is destroyed here
        dispatcher->removeEventListener(stray);  // not held: walks every entry
        // Leaves the touch unclaimed, so the dispatch goes on to the all-at-once listeners and
        // uses the entry that had to stay alive.
        return false;
    };
    stray->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, holder);
    clearPool();

    Touch touch;
    touch.setTouchInfo(0, 0, 0);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.addTouch(&touch);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(join(calls), "began");
    // Once the touch dispatch has ended the emptied entry may go, and by now it has.
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
    EXPECT_FALSE(victimListener->isRegistered());
    victimListener->release();
    stray->release();
}

// ---- Changes during a dispatch ----

TEST_F(DispatcherTest, ListenerAddedDuringDispatchWaitsForTheNextEvent) {
    fixed(1, "adder", [this](Event*) {
        // The record is cleared before each press and adder runs first, so this holds on both
        // presses. The second press therefore adds another "late", which has to wait as well; that
        // is why only one appears in the second result.
        if (calls.size() == 1) fixed(5, "late");
    });
    EXPECT_EQ(pressAndTake(), "adder");
    EXPECT_EQ(pressAndTake(), "adder late");
}

TEST_F(DispatcherTest, ListenerRemovedDuringDispatchIsSkippedAndReleasedWhenTheOutermostEnds) {
    // Its use count shows whether the victim still exists: one reference is held here and one by
    // the copy inside the victim's callback, which makes 2 until the listener is destroyed.
    auto token = std::make_shared<int>(0);
    auto* victim = EventListenerCustom::create("e", [this, token](EventCustom*) { calls.push_back("victim"); });
    dispatcher->addEventListenerWithFixedPriority(victim, 2);
    long countInside = 0;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [&](EventCustom*) {
                                        calls.push_back("remover");
                                        dispatcher->removeEventListener(victim);
                                        dispatcher->removeEventListener(victim);  // no effect
                                        // Nobody listens to "nested". The point is that the end of
                                        // an inner dispatch must not release the victim while the
                                        // outer one is still running, so the count taken next is
                                        // still 2.
                                        dispatcher->dispatchCustomEvent("nested");
                                        countInside = token.use_count();
                                    }),
        1);
    // Leaves the dispatcher as the victim's only owner, so that the count can drop as soon as the
    // dispatcher lets go.
    clearPool();
    ASSERT_EQ(token.use_count(), 2);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(join(calls), "remover");
    EXPECT_EQ(countInside, 2);        // still held during the dispatch
    EXPECT_EQ(token.use_count(), 1);  // released when it ended
}

TEST_F(DispatcherTest, ListenerRemovedAndRegisteredAgainDuringOneDispatch) {
    struct Case {
        const char* what;
        bool removeAgain;
        bool removeByName;
        const char* nextDispatch;
    };
    const std::vector<Case> cases = {
        {"re-registered once", false, false, "driver again"},
        {"re-registered, then removed again", true, false, "driver"},
        {"removed by name, re-registered", false, true, "driver again"},
        {"removed by name, re-registered, removed again", true, true, "driver"},
    };
    for (const auto& c : cases) {
        auto token = std::make_shared<int>(0);
        auto* again = EventListenerCustom::create("x", [this, token](EventCustom*) { calls.push_back("again"); });
        // The test's own reference, which keeps the listener usable between removal and
        // re-registration. It is the 1 that the reference count must return to at the end of the
        // case.
        again->retain();
        dispatcher->addEventListenerWithFixedPriority(again, 2);
        bool done = false;
        // Listens to "y" while the listener under test sits under "x", so the changes hit an entry
        // other than the one being delivered, though still within a dispatch.
        auto* driver = EventListenerCustom::create("y", [&](EventCustom*) {
            if (done) return;
            done = true;
            if (c.removeByName)
                dispatcher->removeCustomEventListeners("x");
            else
                dispatcher->removeEventListener(again);
            EXPECT_FALSE(again->isRegistered());
            dispatcher->addEventListenerWithFixedPriority(again, 2);
            if (c.removeAgain) dispatcher->removeEventListener(again);
        });
        dispatcher->addEventListenerWithFixedPriority(driver, 1);
        clearPool();
        dispatcher->dispatchCustomEvent("y");
        calls.clear();
        // Written by hand as a fixed prefix: the driver does not listen to "x", so only "again"
        // can be added by the dispatch that follows.
        calls.push_back("driver");
        dispatcher->dispatchCustomEvent("x");
        EXPECT_EQ(join(calls), c.nextDispatch) << c.what;
        EXPECT_EQ(again->isRegistered(), !c.removeAgain) << c.what;

        dispatcher->removeCustomEventListeners("x");
        dispatcher->removeCustomEventListeners("y");
        // Removing and registering within one dispatch can involve more than one reference held by
        // the dispatcher; all of them must be gone here. The release then destroys the listener,
        // and the token's count falls to 1.
        EXPECT_EQ(again->getReferenceCount(), 1u) << c.what;
        again->release();
        EXPECT_EQ(token.use_count(), 1) << c.what << ": the dispatcher let go of every reference";
        calls.clear();
    }
}

TEST_F(DispatcherTest, ListSortedByANestedDispatchShrinksSafelyAfterIt) {
    // The nested dispatch sorts "alpha" while the removed listener still holds its slot; the
    // slot goes when the outer dispatch ends, and the next delivery must not run past the list.
    auto* removed = EventListenerCustom::create("alpha", [this](EventCustom*) { calls.push_back("removed"); });
    // The kept listener has priority -2 and sorts before this one at -1, although it is registered
    // later. The nested dispatch thus sorts a list of two slots, and the last dispatch delivers
    // from a list of one.
    dispatcher->addEventListenerWithFixedPriority(removed, -1);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("alpha", [this](EventCustom*) { calls.push_back("kept"); }), -2);
    dispatcher->addCustomEventListener("beta", [&](EventCustom*) {
        dispatcher->removeEventListener(removed);
        dispatcher->dispatchCustomEvent("alpha");
    });
    dispatcher->dispatchCustomEvent("beta");
    EXPECT_EQ(join(calls), "kept");
    calls.clear();
    dispatcher->dispatchCustomEvent("alpha");
    EXPECT_EQ(join(calls), "kept");
}

TEST_F(DispatcherTest, NestedDispatchCompletesBeforeTheOuterContinues) {
    dispatcher->addCustomEventListener("inner", [this](EventCustom*) { calls.push_back("inner"); });
    auto* outerFirst = EventListenerCustom::create("outer", [this](EventCustom*) {
        calls.push_back("outer1");
        // Still waits when "inner" is dispatched on the next line: additions take effect after the
        // outermost dispatch, not at the start of a nested one.
        dispatcher->addCustomEventListener("inner", [this](EventCustom*) { calls.push_back("inner-late"); });
        dispatcher->dispatchCustomEvent("inner");
    });
    dispatcher->addEventListenerWithFixedPriority(outerFirst, -1);
    dispatcher->addCustomEventListener("outer", [this](EventCustom*) { calls.push_back("outer2"); });
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(join(calls), "outer1 inner outer2");
    calls.clear();
    dispatcher->dispatchCustomEvent("inner");
    // Both listeners have priority 1, so the late one follows the earlier one.
    EXPECT_EQ(join(calls), "inner inner-late");
}

TEST_F(DispatcherTest, NodeDestroyedByACallbackTakesItsListenersAlong) {
    Node* doomed = addNode(scene);
    Node* killer = addNode(scene, 1);
    bool done = false;
    onNode(doomed, "doomed");
    auto* pendingOnDoomed = keyboardListener("pending");
    // Keeps the listener valid after its node is destroyed, so that its state and reference count
    // can be checked.
    pendingOnDoomed->retain();
    fixed(-1, "adder", [&](Event*) {
        // Leaves a registration pending on doomed. When killer then destroys that node in the same
        // dispatch, the pending listener has to be dropped along with the stored one. After the
        // first press the flag also keeps this line from using the dead node.
        if (!done) dispatcher->addEventListenerWithSceneGraphPriority(pendingOnDoomed, doomed);
    });
    // killer is drawn on top: it destroys doomed before doomed's turn.
    onNode(killer, "killer", [&](Event*) {
        if (!done) doomed->removeFromParent();
        done = true;
    });
    // From here the scene is the sole owner of doomed, so removing it from its parent destroys it.
    clearPool();
    EXPECT_EQ(pressAndTake(), "adder killer");
    EXPECT_FALSE(pendingOnDoomed->isRegistered());
    EXPECT_EQ(pendingOnDoomed->getReferenceCount(), 1u);
    EXPECT_EQ(pressAndTake(), "adder killer");
    pendingOnDoomed->release();
}

// ---- Registry ----

TEST_F(DispatcherTest, SceneGraphListenerIsPausedWhileItsNodeIsOffStage) {
    Node* node = addNode(nullptr);
    auto* listener = onNode(node, "node");
    EXPECT_TRUE(listener->isPaused());
    EXPECT_EQ(pressAndTake(), "");

    scene->addChild(node);
    EXPECT_FALSE(listener->isPaused());
    EXPECT_EQ(pressAndTake(), "node");

    // Passing false skips the cleanup, so the listener stays registered and is only paused. The
    // pool still holds the node, which keeps both pointers valid.
    node->removeFromParentAndCleanup(false);
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(pressAndTake(), "");
}

TEST_F(DispatcherTest, RegisteringOnARunningNodeResumesAllItsListeners) {
    Node* node = addNode(scene);
    auto* first = onNode(node, "first");
    // The pause was explicit, yet adding another listener to the running node lifts it. Code that
    // wants a node to stay paused has to pause it again after registering on it.
    dispatcher->pauseEventListenersForTarget(node);
    EXPECT_TRUE(first->isPaused());
    onNode(node, "second");
    EXPECT_FALSE(first->isPaused());
}

TEST_F(DispatcherTest, PauseAndResumeByTargetRespectRecursion) {
    Node* parent = addNode(scene);
    Node* child = addNode(parent);
    auto* parentListener = onNode(parent, "parent");
    auto* childListener = onNode(child, "child");
    // Without recursion only the node's own listeners pause; the child's are reached by the
    // recursive calls below.
    dispatcher->pauseEventListenersForTarget(parent, false);
    EXPECT_TRUE(parentListener->isPaused());
    EXPECT_FALSE(childListener->isPaused());
    dispatcher->pauseEventListenersForTarget(parent, true);
    EXPECT_TRUE(childListener->isPaused());
    dispatcher->resumeEventListenersForTarget(parent, true);
    EXPECT_FALSE(childListener->isPaused());
}

TEST_F(DispatcherTest, RemoveForTargetRecursiveAndDestructionOfTheNode) {
    Node* parent = addNode(scene);
    Node* child = addNode(parent);
    auto* parentListener = onNode(parent, "parent");
    auto* childListener = onNode(child, "child");
    // The listeners are read after their removal, which works because the pool still holds them;
    // it is not emptied until the second half of the test.
    dispatcher->removeEventListenersForTarget(parent, false);
    EXPECT_FALSE(parentListener->isRegistered());
    EXPECT_TRUE(childListener->isRegistered());
    onNode(parent, "parent2");
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_FALSE(childListener->isRegistered());
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));

    Node* lone = addNode(scene);
    auto* loneListener = onNode(lone, "lone");
    loneListener->retain();
    // Makes the scene the only owner of lone, so the removal on the next line destroys the node.
    // Its listener must then be unregistered and no longer point at it.
    clearPool();
    lone->removeFromParent();
    EXPECT_FALSE(loneListener->isRegistered());
    EXPECT_EQ(loneListener->getAssociatedNode(), nullptr);
    loneListener->release();
}

TEST_F(DispatcherTest, RegistrationResultsAndReferences) {
    auto* custom = dispatcher->addCustomEventListener("e", [](EventCustom*) {});
    EXPECT_TRUE(custom->isRegistered());
    EXPECT_EQ(custom->getFixedPriority(), 1);
    EXPECT_FALSE(custom->isPaused());

    // A listener without a callback is not available, so registering it is refused without any
    // trace: no reference is taken and the priority stays 0 instead of becoming 3.
    auto* unavailable = EventListenerCustom::create("e", nullptr);
    const auto count = unavailable->getReferenceCount();
    dispatcher->addEventListenerWithFixedPriority(unavailable, 3);
    EXPECT_FALSE(unavailable->isRegistered());
    EXPECT_EQ(unavailable->getReferenceCount(), count);
    EXPECT_EQ(unavailable->getFixedPriority(), 0);

    auto* listener = fixed(4, "f");
    EXPECT_EQ(listener->getReferenceCount(), 2u);  // the pool's and the dispatcher's
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    dispatcher->removeEventListener(listener);  // not held: no change
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    dispatcher->addEventListenerWithFixedPriority(listener, 4);  // may be registered again
    EXPECT_TRUE(listener->isRegistered());
}

TEST_F(DispatcherTest, RemoveAllKeepsInternalListenersAndDestructionRemovesThem) {
    auto token = std::make_shared<int>(0);
    dispatcher->addCustomEventListener("event_come_to_background", [token](EventCustom*) {});
    dispatcher->addCustomEventListener("game", [token](EventCustom*) {});
    fixed(1, "key");
    clearPool();
    // One reference here and one in each of the two callbacks. Removing all listeners drops "game"
    // and leaves 2, since the listener for the internal event name stays.
    EXPECT_EQ(token.use_count(), 3);
    dispatcher->removeAllEventListeners();
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_TRUE(dispatcher->hasEventListener("event_come_to_background"));
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));

    // A second dispatcher, destroyed while it holds an internal listener: the count goes from 2 to
    // 3 with the registration and back to 2, so destruction spares no listener.
    auto* other = new EventDispatcher();
    other->addCustomEventListener("event_renderer_recreated", [token](EventCustom*) {});
    clearPool();
    EXPECT_EQ(token.use_count(), 3);
    other->release();
    EXPECT_EQ(token.use_count(), 2);
}

TEST_F(DispatcherTest, RemoveByNameDuringDispatchKeepsTheEntryUntilItEnds) {
    dispatcher->addCustomEventListener("other", [this](EventCustom*) { calls.push_back("other"); });
    dispatcher->addCustomEventListener("e", [this](EventCustom*) {
        calls.push_back("first");
        dispatcher->removeCustomEventListeners("e");
        // The entry is still being delivered, so it remains until the dispatch ends even though
        // its listeners are already removed; "second" is skipped all the same.
        EXPECT_TRUE(dispatcher->hasEventListener("e"));
    });
    dispatcher->addCustomEventListener("e", [this](EventCustom*) { calls.push_back("second"); });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(join(calls), "first");
    EXPECT_FALSE(dispatcher->hasEventListener("e"));
}

TEST_F(DispatcherTest, SetEventDispatcherTakesTheNodesListenersOut) {
    Node* node = addNode(scene);
    auto* listener = onNode(node, "node");
    auto* other = new EventDispatcher();
    // Switching the dispatcher does not move the listeners: they are unregistered from the old one
    // and would have to be added to the new one again.
    node->setEventDispatcher(other);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(node->getEventDispatcher(), other);
    // Given back before the test drops its reference to other, so that the node no longer uses
    // that dispatcher.
    node->setEventDispatcher(dispatcher);
    other->release();
}

TEST_F(DispatcherTest, MisuseAsserts) {
    auto* listener = fixed(1, "f");
    // Death tests run their statement in a child process, so the listener and the dispatcher in
    // this process are unchanged for the checks that follow. The messages are regular expressions,
    // hence the escaped full stops.
    EXPECT_DEATH(dispatcher->addEventListenerWithFixedPriority(listener, 2), "The listener has been registered\\.");
    EXPECT_DEATH(dispatcher->addEventListenerWithFixedPriority(keyboardListener("z"), 0),
                 "0 priority is forbidden for fixed priority");
    EXPECT_DEATH(dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener("z"), nullptr),
                 "Invalid parameters\\.");
    // Custom listeners cannot be removed by type; removeCustomEventListeners() takes them out by
    // event name.
    EXPECT_DEATH(dispatcher->removeEventListenersForType(EventListener::Type::CUSTOM), "Invalid listener type!");
}
