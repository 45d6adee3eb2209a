// Headless: a removable sprite hides itself when it leaves a running parent and stays hidden.
#include "game/elements/RemoveableSprite.h"

#include <gtest/gtest.h>

#include "game/base/GameLog.h"
#include "support/LogCapture.h"
#include "support/game/HeadlessDirector.h"
#include "tern/scene/Node.h"

TEST(RemoveableSprite, HidesOnLeavingARunningParentAndStaysHidden) {
    setGameDetailLog(true);  // read: its constructor and destructor
    game::test::headlessDirector();
    tern::test::LogCapture log;
    auto* sprite = new RemoveableSprite();
    ASSERT_TRUE(sprite->init());
    tern::Node* running = tern::Node::create();
    running->onEnter();
    tern::Node* idle = tern::Node::create();

    idle->addChild(sprite);
    idle->removeChild(sprite);  // no exit from a parent that is not running
    EXPECT_TRUE(sprite->isVisible());

    running->addChild(sprite);
    running->removeChild(sprite);
    EXPECT_FALSE(sprite->isVisible());
    running->addChild(sprite);
    EXPECT_FALSE(sprite->isVisible());  // entering again does not show it
    sprite->setVisible(true);
    EXPECT_TRUE(sprite->isVisible());
    running->removeChild(sprite);
    running->onExit();
    sprite->release();
    EXPECT_EQ(log.count("RemoveableSprite - constructor"), 1);
    EXPECT_EQ(log.count("RemoveableSprite - destructor"), 1);
}
