#include "tern/scene/SceneUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/Node.h"

using namespace tern;

namespace {

// A tree built from autoreleased nodes; the root holds the rest and is released by the fixture.
struct NodeTree : ::testing::Test {
    Node* root = nullptr;
    NodeTree() {
        root = Node::create();
        root->retain();
    }
    ~NodeTree() override {
        root->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static Node* add(Node* parent, const std::string& name, int tag = Node::INVALID_TAG) {
        Node* node = Node::create();
        node->setName(name);
        if (tag != Node::INVALID_TAG) node->setTag(tag);
        parent->addChild(node);
        return node;
    }
};

}  // namespace

TEST_F(NodeTree, FindChildLooksAtAllDirectChildrenBeforeDescending) {
    // root -> a -> x -> n(deep)    and    root -> b -> n(shallow)
    Node* a = add(root, "a", 1);
    Node* x = add(a, "x", 2);
    Node* deep = add(x, "n", 7);
    Node* b = add(root, "b", 3);
    Node* shallow = add(b, "n", 7);
    // A whole subtree is searched before the next sibling: the deep match under a comes first.
    EXPECT_EQ(utils::findChild(root, "n"), deep);
    EXPECT_EQ(utils::findChild(root, 7), deep);
    // A direct child wins over any grandchild.
    b->setName("n");
    b->setTag(7);
    EXPECT_EQ(utils::findChild(root, "n"), b);
    EXPECT_EQ(utils::findChild(root, 7), b);
    EXPECT_EQ(utils::findChild(b, "n"), shallow);

    // The root never matches itself; a miss and a null root give null.
    root->setName("root");
    EXPECT_EQ(utils::findChild(root, "root"), nullptr);
    EXPECT_EQ(utils::findChild(root, "missing"), nullptr);
    EXPECT_EQ(utils::findChild(root, 99), nullptr);
    EXPECT_EQ(utils::findChild(nullptr, "n"), nullptr);
    EXPECT_EQ(utils::findChild(nullptr, 7), nullptr);
}

TEST_F(NodeTree, FindChildrenReportsEveryMatchInEnumerationOrder) {
    Node* a = add(root, "item1");
    Node* b = add(root, "item2");
    add(root, "other");
    Node* nested = add(a, "item3");
    struct Case {
        const char* pattern;
        std::vector<Node*> expected;
    };
    const Case cases[] = {
        {"item[0-9]", {a, b}},
        // Each node's own children are matched before its children's subtrees.
        {"//item[0-9]", {a, b, nested}},
        {"item1/item3", {nested}},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(utils::findChildren(*root, c.pattern), c.expected) << c.pattern;
}

TEST_F(NodeTree, CascadeBoundingBoxCoversVisibleDescendantsInWorldSpace) {
    // Nothing with a size: the empty rectangle.
    Rect empty = utils::getCascadeBoundingBox(root);
    EXPECT_EQ(empty.origin.x, 0);
    EXPECT_EQ(empty.size.width, 0);

    root->setPosition(Vec2(100, 50));
    Node* a = add(root, "a");
    a->setContentSize(Size(10, 20));
    a->setPosition(Vec2(5, 5));
    Node* b = add(root, "b");
    b->setContentSize(Size(4, 4));
    b->setScale(2);
    b->setPosition(Vec2(-20, 30));
    Node* hiddenChild = add(b, "hidden");
    hiddenChild->setContentSize(Size(1000, 1000));
    hiddenChild->setVisible(false);

    struct Expect {
        float x, y, w, h;
    };
    auto check = [](const Rect& r, Expect e, const char* what) {
        EXPECT_NEAR(r.origin.x, e.x, 1e-4) << what;
        EXPECT_NEAR(r.origin.y, e.y, 1e-4) << what;
        EXPECT_NEAR(r.size.width, e.w, 1e-4) << what;
        EXPECT_NEAR(r.size.height, e.h, 1e-4) << what;
    };
    // a spans (105, 55)-(115, 75); b, scaled 2 about its anchor at (0, 0), (80, 80)-(88, 88); the
    // invisible child hides its whole box.
    check(utils::getCascadeBoundingBox(root), {80, 55, 35, 33}, "root");
    check(utils::getCascadeBoundingBox(b), {80, 80, 8, 8}, "b");
    // The node asked about counts even when it is invisible itself.
    check(utils::getCascadeBoundingBox(hiddenChild), {80, 80, 2000, 2000}, "invisible leaf");
    // A parent without size whose only child is invisible has the empty box.
    Node* c = add(root, "c");
    Node* cChild = add(c, "cChild");
    cChild->setContentSize(Size(3, 3));
    cChild->setVisible(false);
    check(utils::getCascadeBoundingBox(c), {0, 0, 0, 0}, "parent of an invisible child");
}
