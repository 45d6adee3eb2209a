/*
 * Runs instant actions in two ways: through an ActionManager, where frames, removal and lifetime
 * matter, and by a bare start and step, where just the effect on the target counts. MortalNode
 * serves both as a node that reports its end and as the receiver of member-function callbacks,
 * which it records. Several tests empty the autorelease pool part-way, so that from then on
 * objects live purely on the references held by parent, manager and actions. Destruction flags and
 * the journal then show who let go of what, and in which order.
 */
#include "tern/action/ActionInstant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"
#include "tern/scene/Sprite.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::JournalInterval;

namespace {

using Journal = std::vector<std::string>;

// A node that reports its destruction.
class MortalNode : public Node {
public:
    // The node comes back autoreleased, so it must be retained or added to a parent before the
    // pool is cleared. A non-null flag has to outlive the node, because the destructor writes to
    // it.
    static MortalNode* make(bool* destroyed, ActionManager* manager) {
        auto* node = new MortalNode();
        node->_destroyed = destroyed;
        (void)node->init();
        node->setActionManager(manager);
        node->autorelease();
        return node;
    }
    ~MortalNode() override {
        if (_destroyed) *_destroyed = true;
    }
    // These methods match the callback signatures, and each records what it was given so that a
    // test can compare the arguments afterwards.
    void noteCall() { ++calls; }
    void noteNode(Node* node) { nodes.push_back(node); }
    void noteData(Node* node, void* data) {
        nodes.push_back(node);
        datas.push_back(data);
    }
    void noteObject(Ref* object) { objects.push_back(object); }

    int calls = 0;
    std::vector<Node*> nodes;
    std::vector<void*> datas;
    std::vector<Ref*> objects;

private:
    bool* _destroyed = nullptr;
};

class InstantTest : public ::testing::Test {
protected:
    // The parent is retained because tests clear the pool while still using it. It is entered so
    // that children added later are running and their actions are not paused.
    void SetUp() override {
        manager = new ActionManager();
        parent = MortalNode::make(nullptr, manager);
        parent->retain();
        parent->onEnter();
    }
    // The parent and the pooled nodes go first and the manager last, since the nodes were given
    // that manager and may still have actions in it.
    void TearDown() override {
        parent->onExit();
        parent->cleanup();
        parent->release();
        clearPool();
        manager->release();
    }
    // Runs the action once through a bare start and step.
    void stepOnce(Action* action, Node* target) {
        action->startWithTarget(target);
        action->step(0.0f);
    }

    ActionManager* manager = nullptr;
    MortalNode* parent = nullptr;
};

}  // namespace

TEST_F(InstantTest, ShowRunsInTheNextUpdateAndLeavesTheManager) {
    Node* node = MortalNode::make(nullptr, manager);
    parent->addChild(node);
    node->setVisible(false);
    // Handing over the action changes nothing yet; the node becomes visible in the manager's next
    // update, which also drops the finished action.
    node->runAction(Show::create());
    EXPECT_FALSE(node->isVisible());
    manager->update(0.016f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(Hide::create());
    manager->update(0.016f);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(InstantTest, VisibilityActionsAndTheirReverses) {
    Node* node = Node::create();
    ToggleVisibility* toggle = ToggleVisibility::create();
    stepOnce(toggle, node);
    EXPECT_FALSE(node->isVisible());
    // The reverse of a toggle toggles again, so two runs bring the node back to visible.
    stepOnce(toggle->reverse(), node);
    EXPECT_TRUE(node->isVisible());
    stepOnce(Show::create()->reverse(), node);
    EXPECT_FALSE(node->isVisible());
    stepOnce(Hide::create()->reverse(), node);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(InstantTest, PlaceAndItsReversePutTheNodeAtTheSamePosition) {
    Node* node = Node::create();
    Place* place = Place::create(Vec2(3, 4));
    stepOnce(place, node);
    // Moves the node away first, or a reverse that did nothing would pass as well.
    node->setPosition(Vec2(10, 10));
    stepOnce(place->reverse(), node);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

TEST_F(InstantTest, FlipActionsOnSpritesAndOtherNodes) {
    Sprite* sprite = Sprite::create();
    FlipX* flip = FlipX::create(true);
    stepOnce(flip, sprite);
    EXPECT_TRUE(sprite->isFlippedX());
    // The reverse flips to the opposite value, here false, while the clone below repeats the
    // original value.
    stepOnce(flip->reverse(), sprite);
    EXPECT_FALSE(sprite->isFlippedX());
    stepOnce(flip->clone(), sprite);
    EXPECT_TRUE(sprite->isFlippedX());
    stepOnce(FlipY::create(true), sprite);
    EXPECT_TRUE(sprite->isFlippedY());

    // The whole output is compared, so the message must appear once and nothing else may be
    // printed during the step.
    testing::internal::CaptureStdout();
    stepOnce(FlipX::create(true), Node::create());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FlipX: the target is not a Sprite; nothing flipped\n");
}

TEST_F(InstantTest, RemoveSelfWithCleanupAtTheEndOfASequenceRemovesTheRunningSequence) {
    bool destroyed = false;
    bool sequenceGone = false;
    Journal journal;
    Node* node = MortalNode::make(&destroyed, manager);
    parent->addChild(node);
    JournalInterval* wait = JournalInterval::create(0.5f, &journal, "wait");
    wait->destroyed = &sequenceGone;  // lives exactly as long as the sequence holds it
    node->runAction(Sequence::create(wait, RemoveSelf::create(true), nullptr));
    // This action starts as soon as it is handed over, whereas a sequence starts its parts during
    // its updates. That is why the journal has "other:start" before "wait:start" although the
    // sequence was added first.
    node->runAction(JournalInterval::create(5.0f, &journal, "other"));
    // Without this the pool would keep the node and the sequence alive, and neither flag could be
    // set during the updates.
    clearPool();

    manager->update(0.0f);
    manager->update(0.5f);  // the sequence ends: the node leaves and its actions go
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(sequenceGone);
    // The second action was removed before its turn in that frame.
    EXPECT_EQ(journal,
              (Journal{"other:start", "wait:start", "wait:update 0", "other:update 0", "wait:update 1", "wait:stop"}));
}

TEST_F(InstantTest, RemoveSelfWithoutCleanupPausesAndTheManagerLetsTheNodeGo) {
    bool destroyed = false;
    Journal journal;
    Node* node = MortalNode::make(&destroyed, manager);
    parent->addChild(node);
    node->runAction(
        Sequence::create(RemoveSelf::create(false), JournalInterval::create(1.0f, &journal, "after"), nullptr));
    clearPool();
    // The removal comes first in the sequence, but the sequence still finishes its step, so
    // "after" starts and gets progress 0 on a node that has already left its parent. It gets no
    // stop, as the journal shows.
    manager->update(0.0f);
    // Nothing but the manager held the node: its entry went at the end of its turn, and the node too.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(journal, (Journal{"after:start", "after:update 0"}));
}

TEST_F(InstantTest, CallbackRemovingTheNodeAndItsActionsInsideASequence) {
    bool destroyed = false;
    int calls = 0;
    Node* node = MortalNode::make(&destroyed, manager);
    parent->addChild(node);
    Node* sibling = MortalNode::make(nullptr, manager);
    parent->addChild(sibling);
    // The callback removes its own node (cleaning it up) and a sibling that has actions too.
    auto* callback = CallFunc::create([&] {
        ++calls;
        sibling->removeFromParentAndCleanup(true);
        // Removes the node from within its own running action, so the manager and the sequence
        // must both survive losing it in the middle of an update.
        node->removeFromParentAndCleanup(true);
    });
    node->runAction(Sequence::create(DelayTime::create(0.1f), callback, DelayTime::create(0.1f), nullptr));
    sibling->runAction(DelayTime::create(1.0f));
    clearPool();
    // Five frames of 0.1 cover more than the 0.2 seconds of the sequence, so a callback run twice
    // would show in the count.
    for (int frame = 0; frame < 5; ++frame) manager->update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

TEST_F(InstantTest, CallFuncRunsOnceAndItsCopiesCallTheSameThing) {
    Node* node = MortalNode::make(nullptr, manager);
    parent->addChild(node);
    int calls = 0;
    CallFunc* call = CallFunc::create([&] { ++calls; });
    node->runAction(call);
    // The action is finished after its first frame; the other two would reveal a repeated call.
    for (int frame = 0; frame < 3; ++frame) manager->update(0.016f);
    EXPECT_EQ(calls, 1);
    // The clone and the reverse add one call each to the one made by the manager: 1 + 1 + 1 = 3.
    stepOnce(call->clone(), node);
    stepOnce(call->reverse(), node);
    EXPECT_EQ(calls, 3);
}

TEST_F(InstantTest, MemberFunctionCallbacksRetainTheirObject) {
    MortalNode* receiver = MortalNode::make(nullptr, manager);
    receiver->retain();
    clearPool();
    // Taken after the pool is cleared, so that a pooled reference dropped later can't distort the
    // comparison.
    const unsigned base = receiver->getReferenceCount();
    {
        // A pointer to a member of a derived class converts to one of its base only by an explicit
        // cast, and the object passed along must really be a MortalNode.
        CallFunc* call = CallFunc::create(receiver, static_cast<SEL_CallFunc>(&MortalNode::noteCall));
        EXPECT_EQ(receiver->getReferenceCount(), base + 1);
        CallFunc* copy = call->clone();
        EXPECT_EQ(copy->getTargetCallback(), receiver);
        stepOnce(call, parent);
        stepOnce(copy->reverse(), parent);
        EXPECT_EQ(receiver->calls, 2);
        // Destroys the action, its clone and the reverse, each giving back its hold on the
        // receiver. The pointers end with this block because they are dangling from here on.
        clearPool();
    }
    EXPECT_EQ(receiver->getReferenceCount(), base);

    Node* node = Node::create();
    stepOnce(CallFuncN::create(receiver, static_cast<SEL_CallFuncN>(&MortalNode::noteNode)), node);
    int payload = 0;
    // The payload is passed through as a bare address and never read; the test compares the
    // pointer itself.
    auto* nd = __TNCallFuncND::create(receiver, static_cast<SEL_CallFuncND>(&MortalNode::noteData), &payload);
    stepOnce(nd->clone(), node);
    auto* o = __TNCallFuncO::create(receiver, static_cast<SEL_CallFuncO>(&MortalNode::noteObject), node);
    EXPECT_EQ(o->getObject(), node);
    stepOnce(o->clone(), node);
    // One entry comes from the CallFuncN and one from the CallFuncND; the object callback records
    // in a list of its own.
    EXPECT_EQ(receiver->nodes, (std::vector<Node*>{node, node}));
    EXPECT_EQ(receiver->datas, (std::vector<void*>{&payload}));
    EXPECT_EQ(receiver->objects, (std::vector<Ref*>{node}));
    // A member-function call-back without an object does nothing.
    stepOnce(CallFunc::create(nullptr, static_cast<SEL_CallFunc>(&MortalNode::noteCall)), node);
    clearPool();
    receiver->release();
}

TEST_F(InstantTest, CallFuncNGetsTheForcedNodeOfATargetedAction) {
    Node* own = Node::create();
    Node* forced = Node::create();
    std::vector<Node*> seen;
    auto* call = CallFuncN::create([&](Node* n) { seen.push_back(n); });
    TargetedAction* targeted = TargetedAction::create(forced, call);
    targeted->startWithTarget(own);
    targeted->step(0.0f);
    // Run directly, the clone reports the node it was started on, so the forced node belongs to
    // the TargetedAction and not to the callback.
    stepOnce(call->clone(), own);
    EXPECT_EQ(seen, (std::vector<Node*>{forced, own}));
}
