/*
 * Exercises child ordering, the enter and exit sequence, removal, scene lookup, camera masks and
 * listener clean-up on bare nodes, with onEnter and onExit called by hand in place of a director.
 * Nodes come from create() and live until clearPool empties the current pool, so a test that looks
 * at an object after that must hold its own reference.
 */
#include "tern/2d/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tern/2d/Scene.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/EventDispatcher.h"
#include "tern/base/EventListenerKeyboard.h"

using namespace tern;

namespace {
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Reads the children in their stored order, so sortAllChildren has to run first for the result to
// reflect Z.
std::vector<int> tagsInOrder(Node* parent) {
    std::vector<int> tags;
    for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}
} // namespace

TEST(Node, ChildrenSortByLocalZThenArrival) {
    Node* parent = Node::create();
    int tag = 1;
    // Tags 1 to 4 get Z 0, -1, 0, -1. Sorting puts 2 and 4 first, then 1 and 3, with each pair in
    // order of arrival.
    for (int z : {0, -1, 0, -1}) parent->addChild(Node::create(), z, tag++);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 4, 1, 3}));

    // Reordering to the same Z moves the child behind its equals.
    parent->reorderChild(parent->getChildByTag(2), -1);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{4, 2, 1, 3}));

    parent->getChildByTag(3)->setLocalZOrder(-5);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{3, 4, 2, 1}));
    clearPool();
}

// Each callback records the other node's running flag, which pins the order inside the calls: the
// parent's callback comes before the child enters, the parent counts as running only after its
// children have entered, and on exit its flag drops before the children leave.
TEST(Node, EnterAndExitOrder) {
    std::vector<std::string> steps;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOnEnterCallback([&] { steps.push_back(std::string("parent enter, child running ") +
                                                     (child->isRunning() ? "yes" : "no")); });
    child->setOnEnterCallback([&] { steps.push_back(std::string("child enter, parent running ") +
                                                    (parent->isRunning() ? "yes" : "no")); });
    child->setOnExitCallback([&] { steps.push_back(std::string("child exit, parent running ") +
                                                   (parent->isRunning() ? "yes" : "no")); });
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    parent->onExit();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(steps, (std::vector<std::string>{"parent enter, child running no", "child enter, parent running no",
                                               "child exit, parent running no"}));
    clearPool();
}

TEST(Node, AddingToARunningParentEntersAndRemovingExits) {
    Node* parent = Node::create();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child, 0, 7);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getParent(), parent);
    // The extra reference keeps the child readable after removeChild, whoever else still holds it.
    child->retain();
    parent->removeChild(child);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    child->release();
    parent->onExit();
    clearPool();
}

TEST(Node, RemoveChildByTagLogsAMissingTag) {
    Node* parent = Node::create();
    // Capturing must begin before the call, and the whole output is compared, newline included.
    testing::internal::CaptureStdout();
    parent->removeChildByTag(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tern: removeChildByTag(tag = 5): child not found!\n");
    clearPool();
}

TEST(Node, GetSceneAndCameraMask) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getScene(), scene);
    // A scene is not inside itself, and a detached node has no scene either; both give null.
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(Node::create()->getScene(), nullptr);

    // The second argument decides whether descendants follow: with false b keeps its mask of 1,
    // with true it takes 4.
    a->setCameraMask(2, false);
    EXPECT_EQ(b->getCameraMask(), 1);
    a->setCameraMask(4, true);
    EXPECT_EQ(b->getCameraMask(), 4);
    clearPool();
}

TEST(Node, TakesTheDefaultDispatcherAndLeavesNoListenerBehind) {
    auto* dispatcher = new EventDispatcher();
    // Set before the node is created, because the node takes its dispatcher from the default at
    // that moment.
    Node::setDefaultEventDispatcher(dispatcher);
    Node* node = Node::create();
    EXPECT_EQ(node->getEventDispatcher(), dispatcher);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    listener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    clearPool();  // destroys the node
    EXPECT_FALSE(listener->isRegistered());
    // One reference is the test's own, so neither the pool nor the dispatcher still holds the
    // listener.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
    // Cleared before the release, so that nodes made by later tests do not pick up a destroyed
    // dispatcher.
    Node::setDefaultEventDispatcher(nullptr);
    dispatcher->release();
}
