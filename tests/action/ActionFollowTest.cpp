/*
 * Checks where a Follow action puts its target so that the followed node stays at the centre of
 * the window, and when the action ends. The tests use a subclass that takes the window size as an
 * argument, so the expected positions are fixed numbers. An action is started on a layer and
 * stepped, directly or by an ActionManager, and the layer's position is read back; clearPool then
 * drops the autoreleased objects.
 */
#include "tern/action/ActionFollow.h"

#include <gtest/gtest.h>

#include "scene/NodeTestSupport.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::clearPool;

namespace {

// A follow made for a chosen window size instead of the director's.
class WindowFollow : public Follow {
public:
    static WindowFollow* make(Node* followed, const Rect& world, const Size& window, float dx = 0, float dy = 0) {
        auto* f = new WindowFollow();
        EXPECT_TRUE(f->initForWindow(followed, dx, dy, world, window));
        f->autorelease();
        return f;
    }
};

// The layer starts at (7, 7), a place the follow arithmetic does not produce in these cases, so an
// unmoved target can be told from one moved to the origin.
Vec2 followAt(const Rect& world, const Size& window, const Vec2& followedAt, const Vec2& targetAt = Vec2(7, 7)) {
    Node* followed = Node::create();
    Node* layer = Node::create();
    layer->setPosition(targetAt);
    followed->setPosition(followedAt);
    WindowFollow* follow = WindowFollow::make(followed, world, window);
    follow->startWithTarget(layer);
    follow->step(0.016f);
    return layer->getPosition();
}

}  // namespace

// The target goes to half the window minus the followed position: 500 - 100 = 400 and 250 - 50 =
// 200. A world of 2000 by 1000 limits that to -1000..0 and -500..0, so 400 becomes 0 and 500 -
// 5000 becomes -1000. A 600 wide world in a 1000 wide window leaves x at 200, half the spare 400.
TEST(Follow, KeepsTheFollowedNodeAtTheCentreWithinTheWorld) {
    struct Case {
        Rect world;
        Vec2 followedAt;
        Vec2 expected;
    };
    const Size window(1000, 500);
    const Case cases[] = {
        {Rect::ZERO, Vec2(100, 50), Vec2(400, 200)},                    // no boundary
        {Rect::ZERO, Vec2(-3000, 9000), Vec2(3500, -8750)},             // no boundary, far away
        {Rect(0, 0, 2000, 1000), Vec2(100, 50), Vec2(0, 0)},            // clamped at the world's corner
        {Rect(0, 0, 2000, 1000), Vec2(1000, 500), Vec2(-500, -250)},    // inside the range
        {Rect(0, 0, 2000, 1000), Vec2(5000, 5000), Vec2(-1000, -500)},  // clamped at the far corner
        {Rect(0, 0, 600, 300), Vec2(1000, 500), Vec2(7, 7)},            // fits the screen: untouched
        {Rect(0, 0, 600, 1000), Vec2(1000, 5000), Vec2(200, -500)},     // narrow world: x held mid-range
    };
    for (const Case& c : cases) {
        const Vec2 at = followAt(c.world, window, c.followedAt);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.world.size.width << " " << c.followedAt.x;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.world.size.width << " " << c.followedAt.x;
    }
    clearPool();
}

TEST(Follow, OffsetShiftsTheHeldPointAndCopiesKeepIt) {
    Node* followed = Node::create();
    Node* layer = Node::create();
    WindowFollow* follow = WindowFollow::make(followed, Rect::ZERO, Size(100, 100), 10, -20);
    follow->startWithTarget(layer);
    follow->step(0.0f);
    // Half the window is 50, the followed node is at the origin, and the offset adds 10 and -20. A
    // step of zero time is enough, as the position does not depend on elapsed time.
    EXPECT_EQ(layer->getPosition(), Vec2(60, 30));
    EXPECT_FALSE(follow->isBoundarySet());
    EXPECT_NE(follow->clone(), nullptr);
    EXPECT_NE(follow->reverse(), nullptr);
    clearPool();
}

TEST(Follow, IsDoneOnceTheFollowedNodeStopsRunning) {
    auto* manager = new ActionManager();
    Node* followed = Node::create();
    Node* layer = Node::create();
    // Marks the node as running without a scene; the follow would otherwise count as done at the
    // first update.
    followed->onEnter();
    manager->addAction(WindowFollow::make(followed, Rect::ZERO, Size(100, 100)), layer, false);
    manager->update(0.016f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(layer), 1);
    followed->onExit();
    followed->setPosition(Vec2(10, 10));
    manager->update(0.016f);  // moves the target once more, then goes
    // 50 - 10 = 40 on both axes: the position set after onExit still reaches the layer in the
    // update that removes the action.
    EXPECT_EQ(layer->getPosition(), Vec2(40, 40));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(layer), 0);
    EXPECT_DEATH(Follow::create(nullptr), "FollowedNode can't be NULL");
    manager->release();
    clearPool();
}
