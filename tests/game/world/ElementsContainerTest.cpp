// Headless: the element container: delayed additions and hidings on the server clock, the depth
// order, the sweep of hidden children, lists by kind and look-ups.
#include "game/world/ElementsContainer.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/StaticPieces.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "tern/scene/Node.h"

using game::test::WorldTest;

namespace {

class Piece : public DefaultElementLayer {
public:
    static Piece* make(int uid, GameElementType type) {
        auto* piece = new Piece();
        piece->_type = type;
        EXPECT_TRUE(piece->initDefault(uid));
        piece->autorelease();
        return piece;
    }
    GameElementType getType() override { return _type; }
    void createBody() override {
        b2BodyDef def;
        ElementPhysics::setElement(def, this);
        setBody(_world->CreateBody(&def));
    }
    GameElementType _type = GameElementType(0);
};

struct ElementsContainerTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        container = ElementsContainer::createWithWorld(&world);
        container->retain();
        container->onEnter();
    }
    void TearDown() override {
        container->onExit();
        container->removeAll();
        container->release();
        WorldTest::TearDown();
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    ElementsContainer* container = nullptr;
};

}  // namespace

TEST_F(ElementsContainerTest, DelayedAdditionFallsDueStrictlyAfterItsServerTime) {
    tern::Node* node = tern::Node::create();
    node->setLocalZOrder(20000);  // outside the depth order, so the check below sees the given z
    container->addChildWithDelay(0.25f, node, 0);
    EXPECT_TRUE(container->hasChildInDelay(node));
    clock.advance(250);
    container->update(0.016f);
    EXPECT_EQ(node->getParent(), nullptr);  // due at 250 ms, compared strictly
    clock.advance(1);
    container->update(0.016f);
    EXPECT_EQ(node->getParent(), container);
    EXPECT_EQ(node->getLocalZOrder(), 20000);  // z 0 keeps the node's own
    EXPECT_FALSE(container->hasChildInDelay(node));
}

TEST_F(ElementsContainerTest, DelayedHidingRemovesTheChildInTheSameUpdate) {
    tern::Node* node = tern::Node::create();
    container->addChild(node, 5);
    container->removeChildWithDelay(node, 1.5f);
    clock.advance(1500);
    container->update(0.016f);
    EXPECT_EQ(node->getParent(), container);
    clock.advance(1);
    container->update(0.016f);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(ElementsContainerTest, ANodeWithAQueuedChangeIsNotQueuedForAddition) {
    tern::Node* node = tern::Node::create();
    container->removeChildWithDelay(node, 1.0f);
    container->addChildWithDelay(0.5f, node, 0);
    EXPECT_EQ(container->getElementsWithDelay().size(), 1);
}

TEST(ElementsContainerDeathTest, DelaysOutsideTheOpenRangeAreProgrammingErrors) {
    game::test::installHeadlessResources();
    b2World world(b2Vec2(0.0f, 0.0f));
    ElementsContainer* container = ElementsContainer::createWithWorld(&world);
    for (float delay : {0.0f, 500.0f, -1.0f}) {
        EXPECT_DEATH(container->addChildWithDelay(delay, tern::Node::create(), 0), "may invalid delay") << delay;
    }
    container->addChildWithDelay(499.9f, tern::Node::create(), 0);
    EXPECT_EQ(container->getElementsWithDelay().size(), 1);
}

TEST_F(ElementsContainerTest, RemovingAnElementDestroysItsBodyAtOnceAndSweepsItNextUpdate) {
    Piece* piece = Piece::make(101, ELEMENT_DECORATION);
    container->addElement(piece, 0);
    ASSERT_NE(piece->getBody(), nullptr);
    container->removeChildWithDelay(piece, 3.0f);
    container->removeChildWithDelay(piece, 4.0f);
    container->removeElement(piece);
    EXPECT_EQ(piece->getBody(), nullptr);
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_FALSE(piece->isVisible());
    EXPECT_EQ(container->getElementsWithDelay().size(), 1);  // only the first queued entry goes
    EXPECT_EQ(piece->getParent(), container);
    container->update(0.016f);
    EXPECT_EQ(piece->getParent(), nullptr);
}

TEST_F(ElementsContainerTest, ChildrenLowerOnScreenDrawAbove) {
    struct Case {
        float y;
        int z;
        int wantZ;
    };
    const std::vector<Case> cases = {{250, 0, 9750}, {10200, 0, -200}, {100, -1200, -1200}, {100, 20000, 20000}};
    std::vector<tern::Node*> nodes;
    for (const Case& c : cases) {
        tern::Node* node = tern::Node::create();
        node->setPositionY(c.y);
        node->setLocalZOrder(c.z);
        container->addChild(node);
        nodes.push_back(node);
    }
    container->update(0.016f);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(nodes[i]->getLocalZOrder(), cases[i].wantZ) << i;
    nodes[1]->setPositionY(0);  // out of the range now: never sorted again
    container->update(0.016f);
    EXPECT_EQ(nodes[1]->getLocalZOrder(), -200);
}

TEST_F(ElementsContainerTest, ListsByKindAndLookUps) {
    Piece* ball = Piece::make(101, ELEMENT_SOCCER_BALL);
    Piece* kindless = Piece::make(201, GameElementType(0));
    Piece* expired = Piece::make(301, ELEMENT_SOCCER_BALL);
    expired->setTTL(-1.0f);
    for (Piece* p : {ball, kindless, expired}) container->addElement(p, 0);
    SensorElement* goal = SensorElement::createSensorWithType(tern::Vec2(10, 10), ELEMENT_SENSOR_GOAL_TEAM0);
    WallElement* wall = WallElement::createWallWithProperties(
        {{"x", tern::Value(0)}, {"y", tern::Value(0)}, {"width", tern::Value(64)}, {"height", tern::Value(64)}});
    container->addElement(goal, 0);
    container->addStaticElement(wall);
    container->addStaticElement(wall);  // once only, one body
    EXPECT_EQ(container->getStaticElements().size(), 2);
    EXPECT_EQ(world.GetBodyCount(), 3 + 2);

    const GameElementType none = GameElementType(0);
    auto every = container->getElementLayerListCopyByType(none, none, none, none, none);
    EXPECT_EQ(every.size(), 2);  // the kindless one too, not the expired one
    EXPECT_EQ(container->getElementLayerListCopyByType(ELEMENT_SOCCER_BALL, none, none, none, none).size(), 1);
    EXPECT_EQ(
        container->getStaticElementListCopyByType(ELEMENT_WALL, ELEMENT_SENSOR_GOAL_TEAM0, none, none, none).size(), 2);
    EXPECT_EQ(container->getAllElementsDataList().size(), 1 + 2);  // kind 0 and expired left out
    EXPECT_EQ(container->getElementByUID(101), ball);
    EXPECT_EQ(container->getElementByUID(0), goal);  // static elements all report UID 0
    EXPECT_EQ(container->getElementByUID(999), nullptr);

    container->removeStaticElement(goal);
    EXPECT_EQ(container->getStaticElements().size(), 1);
    container->removeStaticElement(goal);  // no longer there: nothing
    EXPECT_EQ(container->getElementByUID(0), wall);
}

TEST_F(ElementsContainerTest, AStaticElementCannotBeQueuedAndIsLeftOutWithALogLine) {
    SensorElement* sensor = SensorElement::createSensorWithType(tern::Vec2(10, 10), ELEMENT_SENSOR_SPAWN_TEAM0);
    tern::test::LogCapture log;
    container->addElementLayerWithDelay(0.5f, static_cast<qvDefaultElement*>(sensor));
    EXPECT_TRUE(log.contains("not supported for static elements"));
    EXPECT_TRUE(container->getElementsWithDelay().empty());
    EXPECT_TRUE(container->getStaticElements().empty());
}

// A bounded container (a joining game's world) counts the nodes queued to join it as held: effects
// past the bound are left out and counted, whether added now or queued, while an element layer
// (bounded before its record is built) is not; a queued addition that falls due or is removed leaves
// the count as it was, and room frees once hidden children are swept.
TEST_F(ElementsContainerTest, ABoundCountsQueuedNodesAndLeavesOutEffectsPastIt) {
    container->setNodeBound(4);
    tern::Node* now = tern::Node::create();
    container->addChild(now, 1);
    std::vector<tern::Node*> queued;
    for (int i = 0; i < 2; ++i) {
        queued.push_back(tern::Node::create());
        container->addChildWithDelay(0.25f, queued.back(), 1);
        // Its hiding later is no further node.
        container->removeChildWithDelay(queued.back(), 10.0f);
    }
    tern::Node* removed = tern::Node::create();
    container->addChildWithDelay(0.25f, removed, 1);
    EXPECT_EQ(container->countHeldNodes(), 4u);
    // Full: effects are left out, an element layer is not.
    tern::Node* late = tern::Node::create();
    container->addChild(late, 1);
    container->addChildWithDelay(0.5f, tern::Node::create(), 1);
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(container->refusedNodes(), 2u);
    Piece* piece = Piece::make(101, ELEMENT_DECORATION);
    container->addElement(piece, 0);
    EXPECT_EQ(piece->getParent(), container);
    EXPECT_EQ(container->countHeldNodes(), 5u);
    // A queued addition given up frees its place; those falling due keep theirs as children.
    container->removeChild(removed);
    EXPECT_FALSE(container->hasChildInDelay(removed));
    EXPECT_EQ(container->countHeldNodes(), 4u);
    clock.advance(251);
    container->update(0.016f);
    for (tern::Node* node : queued) {
        EXPECT_EQ(node->getParent(), container);
        EXPECT_TRUE(container->hasChildInDelay(node));  // its hiding
    }
    EXPECT_EQ(container->countHeldNodes(), 4u);
    // Hidden and swept: room for an effect again.
    clock.advance(10000);
    container->update(0.016f);
    EXPECT_EQ(container->countHeldNodes(), 2u);
    container->addChild(late, 1);
    EXPECT_EQ(late->getParent(), container);
    EXPECT_EQ(container->refusedNodes(), 2u);
}
