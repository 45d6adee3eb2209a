// Headless: the debris showcase lays out its fifty elements on the real map's physics world, which
// it keeps alive until the layer goes.
#include "game/app/CharAnimationTest.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/elements/DefaultElementLayer.h"
#include "game/world/MapLayer.h"
#include "game/world/WorldTestSupport.h"
#include "tern/base/AutoreleasePool.h"

using game::test::WorldTest;

namespace {

struct CharAnimationTestTest : WorldTest {};

}  // namespace

TEST_F(CharAnimationTestTest, FiftyTurnedDebrisLiveInTheKeptMapWorld) {
    CharAnimationTest* layer = CharAnimationTest::create();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    MapLayer* map = layer->getMapLayer();
    ASSERT_NE(map, nullptr);
    // The map is autoreleased when made: the layer's hold is what keeps its world alive now.
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    b2World* world = map->getWorld();
    const int walls = world->GetBodyCount();

    runningScene()->addChild(layer);
    clock.runFrames(2);

    ASSERT_EQ(layer->getChildrenCount(), int64_t(CharAnimationTest::kDebrisCount));
    for (int i = 0; i < CharAnimationTest::kDebrisCount; ++i) {
        auto* debris = dynamic_cast<DefaultElementLayer*>(layer->getChildren().at(size_t(i)));
        ASSERT_NE(debris, nullptr);
        EXPECT_EQ(debris->getWorld(), world);
        EXPECT_FLOAT_EQ(debris->getRotation(), 20.0f * float(i));
        EXPECT_EQ(debris->getPosition(), tern::Vec2(200.0f + 10.0f * float(i), 200.0f)) << i;
    }
    EXPECT_EQ(world->GetBodyCount(), walls + CharAnimationTest::kDebrisCount);

    layer->removeFromParent();
    EXPECT_EQ(world->GetBodyCount(), walls);
    layer->release();
}
