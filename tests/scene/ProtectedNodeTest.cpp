/*
 * Checks that ProtectedNode keeps its protected children in a list apart from the normal ones, yet
 * still draws, tints, enters, exits and unlinks them with itself. Drawing is observed through
 * recording nodes that write to a shared journal, and enter and exit through callbacks that append
 * to a list of steps. Nodes are autoreleased, so clearPool is what lets go of a test's tree; a
 * node used after that needs its own retain.
 */
#include "tern/scene/ProtectedNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/NodeTestSupport.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::RecordingNode;
using tern::testing_support::RecordingProtectedNode;

TEST(ProtectedNode, ProtectedChildrenAreHiddenFromTheNormalChildOperations) {
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    // Tag 3 goes into the protected list and tag 4 into the normal one, so each lookup below can
    // be tried with the other list's tag.
    node->addProtectedChild(part, 0, 3);
    node->addChild(Node::create(), 0, 4);

    EXPECT_EQ(part->getParent(), node);
    EXPECT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(node->getChildByTag(3), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(3), part);
    EXPECT_EQ(node->getProtectedChildByTag(4), nullptr);
    // The part is not among the normal children, so this leaves it attached.
    node->removeChild(part);
    node->removeAllChildren();
    EXPECT_EQ(node->getProtectedChildByTag(3), part);
    EXPECT_EQ(part->getParent(), node);

    // The part already has a parent, which is what trips this check. Each death statement runs in
    // a child process, so the node here keeps its state.
    EXPECT_DEATH(node->addProtectedChild(part), "child already added");
    EXPECT_DEATH(node->addProtectedChild(nullptr), "Argument must be non-nil");
    EXPECT_DEATH(node->reorderProtectedChild(nullptr, 0), "Child must be non-nil");
    EXPECT_DEATH(node->getProtectedChildByTag(Node::INVALID_TAG), "Invalid tag");
    clearPool();
}

TEST(ProtectedNode, VisitMergesTheTwoListsAroundTheNodesOwnDraw) {
    std::vector<std::string> journal;
    auto* node = RecordingProtectedNode::make(&journal, "node");
    // The z values are added out of order, so visit has to sort both lists before drawing.
    for (int z : {3, -1, 0, -5}) node->addChild(RecordingNode::make(&journal, "normal " + std::to_string(z)), z);
    for (int z : {10, 0, -1})
        node->addProtectedChild(RecordingNode::make(&journal, "protected " + std::to_string(z)), z);
    // A null renderer will do because the recording draw never uses it.
    node->visit(nullptr, Mat4::IDENTITY, 0);
    // Z orders children only within one list. Negative z comes before the node's own draw, normal
    // children first; after it the protected ones come first, so "protected 10" is drawn before
    // "normal 0".
    EXPECT_EQ(journal, (std::vector<std::string>{"normal -5", "normal -1", "protected -1", "node", "protected 0",
                                                 "protected 10", "normal 0", "normal 3"}));

    journal.clear();
    // Hiding the node silences its whole subtree, protected children included.
    node->setVisible(false);
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_TRUE(journal.empty());
    clearPool();
}

TEST(ProtectedNode, EqualLocalZDrawsInArrivalOrderAndReorderMovesBehind) {
    std::vector<std::string> journal;
    auto* node = RecordingProtectedNode::make(&journal, "node");
    auto* a = RecordingNode::make(&journal, "a");
    auto* b = RecordingNode::make(&journal, "b");
    node->addProtectedChild(a, 1);
    node->addProtectedChild(b, 1);
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"node", "a", "b"}));

    journal.clear();
    // The z stays 1, but the call counts as a new arrival, so a now draws after b.
    node->reorderProtectedChild(a, 1);
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"node", "b", "a"}));

    // A changed Z also goes through the child's parent link; the protected list still sorts right.
    journal.clear();
    node->reorderProtectedChild(a, -2);
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "node", "b"}));
    // Reordering through the parent link must not put the child into the normal list.
    EXPECT_EQ(node->getChildrenCount(), 0);
    clearPool();
}

TEST(ProtectedNode, ProtectedChildrenFollowOpacityAndColourEvenWithoutCascade) {
    ProtectedNode* node = ProtectedNode::create();
    Node* normal = Node::create();
    Node* part = Node::create();
    node->addChild(normal);
    node->addProtectedChild(part);
    // Both cascade flags are still off here, so only the protected child takes on the node's
    // values; the normal one stays at 255 and white.
    node->setOpacity(128);
    node->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(part->getDisplayedOpacity(), 128);
    EXPECT_EQ(part->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(normal->getDisplayedOpacity(), 255);
    EXPECT_EQ(normal->getDisplayedColor(), Color3B::WHITE);

    // Turning cascade on passes the current opacity down at once, with no new setOpacity call.
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128);
    // Turning it off resets the displayed values in both lists. The part goes back from 128 to 255
    // although the node's own opacity was not changed.
    node->setCascadeOpacityEnabled(false);
    node->setCascadeColorEnabled(false);
    EXPECT_EQ(normal->getDisplayedOpacity(), 255);
    EXPECT_EQ(part->getDisplayedOpacity(), 255);
    EXPECT_EQ(part->getDisplayedColor(), Color3B::WHITE);

    // With false the mask stops at the node and the part keeps 1; with true it reaches both lists.
    node->setCameraMask(2, false);
    EXPECT_EQ(part->getCameraMask(), 1);
    node->setCameraMask(4, true);
    EXPECT_EQ(part->getCameraMask(), 4);
    EXPECT_EQ(normal->getCameraMask(), 4);
    clearPool();
}

TEST(ProtectedNode, ProtectedChildrenEnterAndLeaveWithTheNode) {
    std::vector<std::string> steps;
    ProtectedNode* node = ProtectedNode::create();
    Node* normal = Node::create();
    normal->setOnEnterCallback([&] { steps.push_back("normal enter"); });
    node->addChild(normal);
    Node* part = Node::create();
    part->setOnEnterCallback([&] { steps.push_back("part enter"); });
    part->setOnExitTransitionDidStartCallback([&] { steps.push_back("part exit starts"); });
    part->setOnExitCallback([&] { steps.push_back("part exit"); });
    // The empty task is there only so that its removal can show that cleanup ran.
    part->schedule([&](float) {}, "t");
    node->addProtectedChild(part, 0, 9);
    // Called by hand because the node is not in a running scene. Normal children enter before
    // protected ones.
    node->onEnter();
    EXPECT_TRUE(part->isRunning());
    EXPECT_EQ(steps, (std::vector<std::string>{"normal enter", "part enter"}));

    steps.clear();
    Node* later = Node::create();
    later->setOnEnterCallback([&] { steps.push_back("later enter"); });
    // The node is already running, so the new child enters during this call.
    node->addProtectedChild(later);
    EXPECT_EQ(steps, (std::vector<std::string>{"later enter"}));

    steps.clear();
    // The extra reference keeps the part alive for the checks below, whatever the list and the
    // pool do.
    part->retain();
    node->removeProtectedChild(part, true);
    EXPECT_EQ(steps, (std::vector<std::string>{"part exit starts", "part exit"}));
    EXPECT_FALSE(part->isScheduled("t"));  // cleaned up
    EXPECT_EQ(part->getParent(), nullptr);
    EXPECT_FALSE(node->getProtectedChildren().contains(part));
    part->release();

    testing::internal::CaptureStdout();
    // Tag 9 left with the part, so nothing is removed and only the message appears. The text is
    // compared exactly, so a change of wording breaks this test.
    node->removeProtectedChildByTag(9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tern: removeChildByTag(tag = 9): child not found!\n");
    EXPECT_EQ(node->getProtectedChildren().size(), 1);
    EXPECT_EQ(node->getChildrenCount(), 1);

    // Must come before the removal below, so that it is the node's exit that stops the later
    // child.
    node->onExit();
    EXPECT_FALSE(later->isRunning());
    node->removeAllProtectedChildren();
    EXPECT_TRUE(node->getProtectedChildren().empty());
    clearPool();
}

TEST(ProtectedNode, DestructionUnlinksProtectedChildrenHeldElsewhere) {
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    part->retain();
    node->addProtectedChild(part);
    // Drops the pool's references, which destroys the node, while the part lives on. Its count
    // goes from 3 (creation, retain, protected list) to 1, as the pool and the dying node each
    // give one up.
    clearPool();
    // The parent link must be cleared, or the surviving part would point at a destroyed node.
    EXPECT_EQ(part->getParent(), nullptr);
    EXPECT_EQ(part->getReferenceCount(), 1u);
    part->release();
}
