/*
 * Checks how an ActionManager starts, steps, stops and releases actions, above all when an action
 * changes the manager from inside its own step. The test actions write their events to a journal,
 * such as "a:update 0.5", and their hooks make the changes in mid-step. An interval's first step
 * reports 0 whatever the delta, and later steps report the elapsed share of its duration. Many
 * tests empty the autorelease pool after adding actions, so that the manager holds the last
 * reference and a reference count or destroyed flag shows exactly when it lets go.
 */
#include "tern/scene/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::JournalInstant;
using tern::testing_support::JournalInterval;

namespace {

using Journal = std::vector<std::string>;

// A private manager driven with explicit deltas; nodes keep the director's for their own calls.
class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = new ActionManager(); }
    void TearDown() override {
        // The manager goes first, while the held nodes and the journal still exist; the destructor
        // releases the nodes only after this.
        manager->release();
        clearPool();
    }
    // A node only the test (and the manager) holds.
    Node* heldNode() {
        // The reference from create belongs to the pool and the retained one to the test. After
        // clearPool a node without actions therefore counts 1, the figure the tests compare with.
        Node* node = Node::create();
        node->retain();
        held.push_back(node);
        return node;
    }
    void releaseHeld() {
        for (Node* n : held) n->release();
        // Emptying the list keeps a second call from releasing the nodes again.
        held.clear();
    }
    ~ActionManagerTest() override { releaseHeld(); }

    ActionManager* manager = nullptr;
    std::vector<Node*> held;
    Journal journal;
};

}  // namespace

TEST_F(ActionManagerTest, AddStartsAtOnceAndPausedEntriesAreNotStepped) {
    Node* node = heldNode();
    manager->addAction(JournalInterval::create(1.0f, &journal, "a"), node, true);
    // Starting does not wait for the first step, so even a paused action has its target set up
    // when addAction returns.
    EXPECT_EQ(journal, (Journal{"a:start"}));
    manager->update(0.5f);
    EXPECT_EQ(journal.size(), 1u);
    // An existing paused entry stays paused whatever the new registration asks.
    manager->addAction(JournalInterval::create(1.0f, &journal, "b"), node, false);
    manager->update(0.5f);
    EXPECT_EQ(journal, (Journal{"a:start", "b:start"}));
    // Paused actions are counted as well, despite the method's name.
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2);

    // The paused flag belongs to the node's entry, not to single actions, so one call wakes both.
    manager->resumeTarget(node);
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_EQ(journal, (Journal{"a:start", "b:start", "a:update 0", "b:update 0", "a:update 0.5", "b:update 0.5"}));
}

TEST_F(ActionManagerTest, FinishedActionIsStoppedAndReleased) {
    Node* node = heldNode();
    bool destroyed = false;
    JournalInterval* action = JournalInterval::create(0.5f, &journal, "a");
    action->destroyed = &destroyed;
    manager->addAction(action, node, false);
    // Drops the pool's reference, so the manager's release at the end of the action is the one
    // that destroys it.
    clearPool();
    manager->update(0.0f);
    // 0.5 of 0.5 seconds gives progress 1. In this same update the action is found done, stopped
    // and released.
    manager->update(0.5f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(journal, (Journal{"a:start", "a:update 0", "a:update 1", "a:stop"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getReferenceCount(), 1u);  // the entry went with its last action
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsReleasedOnceAfterItsStep) {
    Node* node = heldNode();
    bool destroyed = false;
    JournalInterval* self = JournalInterval::create(0.1f, &journal, "self");
    self->destroyed = &destroyed;
    JournalInterval* after = JournalInterval::create(1.0f, &journal, "after");
    self->onUpdate = [&](float) {
        // The manager holds the only reference at this point. Releasing it straight away would
        // destroy the action, and this very callback with it, while both are still running.
        manager->removeAction(self);
        EXPECT_FALSE(destroyed);  // the salvage retain keeps it while it steps
        // Touches the action after its removal, which is valid only while something still retains
        // it.
        self->getReferenceCount();
    };
    manager->addAction(self, node, false);
    manager->addAction(after, node, false);
    clearPool();
    manager->update(0.0f);
    EXPECT_TRUE(destroyed);
    // There is no "self:stop", since removal is not completion, and "after" still gets its step
    // although it moved up in the list.
    EXPECT_EQ(journal, (Journal{"self:start", "after:start", "self:update 0", "after:update 0"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
}

TEST_F(ActionManagerTest, RemovedActionIsNotAskedIsDoneNorStopped) {
    Node* node = heldNode();
    JournalInterval* action = JournalInterval::create(0.1f, &journal, "a");
    // The test's own reference keeps the action readable after the manager has dropped it, and is
    // the 1 expected at the end.
    action->retain();
    action->onUpdate = [&](float) { manager->removeAllActionsFromTarget(node); };
    manager->addAction(action, node, false);
    clearPool();
    manager->update(0.0f);
    // Once the step has removed the action, the manager must not use it further, not even to ask
    // whether it is done.
    EXPECT_EQ(action->isDoneCalls, 0);
    EXPECT_EQ(journal, (Journal{"a:start", "a:update 0"}));
    EXPECT_EQ(action->getReferenceCount(), 1u);
    EXPECT_EQ(node->getReferenceCount(), 1u);  // the emptied entry went at the end of the turn
    action->release();
}

TEST_F(ActionManagerTest, RemovalBeforeOrAfterTheSteppingActionSkipsNothingElse) {
    // Actions a, b, c, d: b removes a (before it) and d (after it); c still steps, d does not.
    Node* node = heldNode();
    JournalInterval* a = JournalInterval::create(1.0f, &journal, "a");
    JournalInterval* b = JournalInterval::create(1.0f, &journal, "b");
    JournalInterval* c = JournalInterval::create(1.0f, &journal, "c");
    JournalInterval* d = JournalInterval::create(1.0f, &journal, "d");
    b->onUpdate = [&](float) {
        manager->removeAction(a);
        manager->removeAction(d);
    };
    for (auto* x : {a, b, c, d}) manager->addAction(x, node, false);
    // Throws away the four start events, so that only the steps are compared.
    journal.clear();
    // The order is a, b, c, d, with b stepping at index 1. Removing a moves b to 0 and c to 1, so
    // a position that was not corrected would go on to 2 and miss c. Removing d only shortens the
    // list, and the pass has to notice the new end.
    manager->update(0.0f);
    EXPECT_EQ(journal, (Journal{"a:update 0", "b:update 0", "c:update 0"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2);
}

TEST_F(ActionManagerTest, ActionsAddedDuringUpdateStepWhenTheirNodeIsStillToCome) {
    Node* first = heldNode();
    Node* second = heldNode();
    JournalInterval* a = JournalInterval::create(1.0f, &journal, "a");
    JournalInterval* b = JournalInterval::create(1.0f, &journal, "b");
    bool added = false;
    b->onUpdate = [&](float) {
        // The callback runs again in the second update, where further additions would spoil the
        // expected journal.
        if (added) return;
        added = true;
        manager->addAction(JournalInterval::create(1.0f, &journal, "same"), second, false);
        manager->addAction(JournalInterval::create(1.0f, &journal, "earlier"), first, false);
        manager->addAction(JournalInterval::create(1.0f, &journal, "fresh"), heldNode(), false);
    };
    manager->addAction(a, first, false);
    manager->addAction(b, second, false);
    journal.clear();
    // "same" joins the list being walked and "fresh" gets a new entry behind it, so both still
    // step in this pass. "earlier" belongs to a node whose turn is over and has to wait.
    manager->update(0.0f);
    EXPECT_EQ(journal, (Journal{"a:update 0", "b:update 0", "same:start", "earlier:start", "fresh:start",
                                "same:update 0", "fresh:update 0"}));
    journal.clear();
    // "earlier" now takes its first step and reports 0, while the two that already stepped report
    // 0.5.
    manager->update(0.5f);
    EXPECT_EQ(journal,
              (Journal{"a:update 0.5", "earlier:update 0", "b:update 0.5", "same:update 0.5", "fresh:update 0.5"}));
}

TEST_F(ActionManagerTest, NodeHeldOnlyByTheManagerGoesAtTheEndOfItsTurn) {
    // A paused entry is not stepped but still has its turn, so the node must go in both cases.
    for (bool paused : {false, true}) {
        journal.clear();
        Node* node = Node::create();
        bool destroyed = false;
        JournalInterval* action = JournalInterval::create(1.0f, &journal, "a");
        action->destroyed = &destroyed;
        manager->addAction(action, node, paused);
        clearPool();  // the manager's entry is the node's last owner now
        // Ending the turn drops the entry, and with it the node and the action. The node pointer
        // dangles from here on, so the checks read only the flag and the journal.
        manager->update(0.0f);
        EXPECT_TRUE(destroyed) << paused;
        // Stepped once more when not paused, never stopped.
        EXPECT_EQ(journal, (paused ? Journal{"a:start"} : Journal{"a:start", "a:update 0"})) << paused;
    }
}

TEST_F(ActionManagerTest, StepMayRemoveTheNextNodesEntryAndItsLastOwner) {
    Node* first = heldNode();
    Node* second = Node::create();
    Node* third = heldNode();
    JournalInterval* a = JournalInterval::create(1.0f, &journal, "a");
    bool secondActionGone = false;
    JournalInterval* b = JournalInterval::create(1.0f, &journal, "b");
    b->destroyed = &secondActionGone;
    // Deletes the entry that would come next, along with its node and action. A pass that had
    // picked its next entry before this step would go on with freed memory.
    a->onUpdate = [&](float) { manager->removeAllActionsFromTarget(second); };
    manager->addAction(a, first, false);
    manager->addAction(b, second, false);
    manager->addAction(JournalInterval::create(1.0f, &journal, "c"), third, false);
    clearPool();  // second now lives only through its entry, which a removes
    journal.clear();
    manager->update(0.0f);
    EXPECT_TRUE(secondActionGone);
    // The pass goes from the first node straight to the third, and b never steps.
    EXPECT_EQ(journal, (Journal{"a:update 0", "c:update 0"}));
}

TEST_F(ActionManagerTest, TagAndFlagLookupsAndRemovals) {
    Node* node = heldNode();
    Node* other = heldNode();
    JournalInterval* foreign = JournalInterval::create(1.0f, &journal, "foreign");
    foreign->setTag(7);
    foreign->setFlags(1);
    manager->addAction(foreign, node, false);
    // The action stays listed under node while its original target becomes other. This is how the
    // test tells methods that compare the original target from those that do not.
    foreign->startWithTarget(other);  // its original target is now another node
    JournalInterval* t7 = JournalInterval::create(1.0f, &journal, "t7");
    t7->setTag(7);
    t7->setFlags(3);
    JournalInterval* t7b = JournalInterval::create(1.0f, &journal, "t7b");
    t7b->setTag(7);
    t7b->setFlags(4);
    manager->addAction(t7, node, false);
    manager->addAction(t7b, node, false);

    // The look-up does not check the original target; the removals do.
    EXPECT_EQ(manager->getActionByTag(7, node), foreign);
    EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(7, other), nullptr);
    // An action matches when it shares a bit with the mask: 3 & 2 is 2, so t7 goes, while 4 & 2
    // and 1 & 2 are both 0, so t7b and foreign stay.
    manager->removeActionsByFlags(2, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2);
    // Only t7b goes. The foreign action has the same tag, but its original target is another node.
    manager->removeAllActionsByTag(7, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    EXPECT_EQ(manager->getActionByTag(7, node), foreign);
    manager->removeActionsByFlags(0, node);  // nothing for no flags
    EXPECT_DEATH(manager->removeActionByTag(Action::INVALID_TAG, node), "Invalid tag value!");
    // The action is still in this node's list, and adding it a second time aborts.
    EXPECT_DEATH(manager->addAction(foreign, node, false), "action already be added!");
    EXPECT_DEATH(manager->addAction(nullptr, node, false), "action can't be nullptr!");
}

TEST_F(ActionManagerTest, RemoveAllByTagEmptyingTheEntryDeletesIt) {
    Node* node = heldNode();
    for (const char* name : {"x", "y"}) {
        JournalInterval* a = JournalInterval::create(1.0f, &journal, name);
        a->setTag(3);
        manager->addAction(a, node, false);
    }
    clearPool();
    // Removing the second of the two empties the list. No update runs here, so the entry and its
    // reference to the node have to go within this call.
    manager->removeAllActionsByTag(3, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST_F(ActionManagerTest, PauseAllRunningActionsReturnsOnlyTheNodesItPaused) {
    Node* running = heldNode();
    Node* paused = heldNode();
    manager->addAction(JournalInterval::create(1.0f, &journal, "r"), running, false);
    manager->addAction(JournalInterval::create(1.0f, &journal, "p"), paused, true);
    // The node that was paused beforehand is left out, so that passing the list to resumeTargets
    // later does not wake it by mistake.
    Vector<Node*> nodes = manager->pauseAllRunningActions();
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.at(0), running);
    journal.clear();
    manager->update(0.0f);
    EXPECT_TRUE(journal.empty());
    manager->resumeTargets(nodes);
    manager->update(0.0f);
    // The other node's action is still waiting, which shows that resuming touched only the listed
    // node.
    EXPECT_EQ(journal, (Journal{"r:update 0"}));
}

TEST_F(ActionManagerTest, UpdateCalledFromInsideAStepIsRefused) {
    Node* node = heldNode();
    JournalInterval* a = JournalInterval::create(1.0f, &journal, "a");
    // An inner pass would step the same lists while the outer one is in the middle of them. The
    // call returns after printing its message, and the action steps once.
    a->onUpdate = [&](float) { manager->update(1.0f); };
    manager->addAction(a, node, false);
    testing::internal::CaptureStdout();
    manager->update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ActionManager::update: called again from inside an action's step; ignored\n");
    EXPECT_EQ(journal, (Journal{"a:start", "a:update 0"}));
}

TEST_F(ActionManagerTest, EmptiedEntryRefilledDuringItsTurnSurvivesIt) {
    Node* node = heldNode();
    bool destroyed = false;
    JournalInterval* a = JournalInterval::create(1.0f, &journal, "a");
    a->destroyed = &destroyed;
    a->onUpdate = [&](float) {
        // Empties the entry during its own turn; the next call refills it. Deleting the entry at
        // the end of the turn merely because it was once empty would lose "b".
        manager->removeAllActionsFromTarget(node);
        manager->addAction(JournalInterval::create(1.0f, &journal, "b"), node, false);
        // Removed by its own step, yet still alive until that step has returned.
        EXPECT_FALSE(destroyed);
    };
    manager->addAction(a, node, false);
    manager->addAction(JournalInterval::create(1.0f, &journal, "gone"), node, false);
    clearPool();
    manager->update(0.0f);
    // The turn ended with the removal: neither the removed action nor the new one stepped in it.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(journal, (Journal{"a:start", "gone:start", "a:update 0", "b:start"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    // One reference is the test's and one the entry's; a deleted entry would leave 1.
    EXPECT_EQ(node->getReferenceCount(), 2u);  // the entry stayed
    manager->update(0.5f);
    EXPECT_EQ(journal.back(), "b:update 0");
}

TEST_F(ActionManagerTest, StopThatRemovesItsOwnActionReleasesItOnce) {
    Node* node = heldNode();
    bool destroyed = false;
    JournalInstant* action = JournalInstant::create(&journal, "i");
    action->destroyed = &destroyed;
    // Runs while the manager is finishing this action and is about to remove it itself. The hook
    // gets there first, so the manager must not remove or release it a second time.
    action->onStop = [&] { manager->removeAllActionsFromTarget(node); };
    manager->addAction(action, node, false);
    manager->addAction(JournalInterval::create(1.0f, &journal, "next"), node, false);
    clearPool();
    manager->update(0.0f);
    EXPECT_TRUE(destroyed);
    // An instant action reports 1 on its only step and is done. The hook also removed "next",
    // which therefore never steps.
    EXPECT_EQ(journal, (Journal{"i:start", "next:start", "i:update 1", "i:stop"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST(ActionManagerDirector, DirectorStepsActionsFirstAndNodesPauseThroughExitAndEnter) {
    Director* director = Director::getInstance();
    ActionManager* manager = director->getActionManager();
    ASSERT_NE(manager, nullptr);
    Journal journal;
    Node* node = Node::create();
    node->retain();
    // Goes to the director's manager, not to a private one. The node has not been entered, so the
    // action starts at once but is not stepped.
    node->runAction(JournalInterval::create(1.0f, &journal, "a"));  // not running: paused
    director->getScheduler()->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a:start"}));
    node->onEnter();
    // onEnter has resumed the node. This is the first real step, so it reports 0 and its 0.1 does
    // not count.
    director->getScheduler()->update(0.1f);
    director->getScheduler()->update(0.25f);
    node->onExit();
    // Passes while the node is outside, so its 0.25 is lost. The next step reports 0.25 + 0.25 =
    // 0.5, not 0.75.
    director->getScheduler()->update(0.25f);
    node->onEnter();
    director->getScheduler()->update(0.25f);
    EXPECT_EQ(journal, (Journal{"a:start", "a:update 0", "a:update 0.25", "a:update 0.5"}));
    node->onExit();
    // The action holds a pointer to the local journal, and the director's manager outlives this
    // test, so the action has to be removed before the function returns.
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->release();
    clearPool();
}
