#include "tern/action/ActionSpeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::JournalInterval;

namespace {
using Journal = std::vector<std::string>;
}

TEST(Speed, ScalesTheFrameTimeOfItsInnerAction) {
    struct Case {
        float speed;
        int framesOfQuarterSecond;
        bool done;
        float elapsed;
    };
    // After the first tick (which ignores the frame time) each 0.25 s frame adds speed x 0.25.
    const Case cases[] = {
        {2.0f, 3, true, 1.0f}, {1.0f, 3, false, 0.5f}, {0.0f, 10, false, 0.0f}, {-1.0f, 3, false, -0.5f}};
    for (const Case& c : cases) {
        Journal journal;
        auto* manager = new ActionManager();
        Node* node = Node::create();
        JournalInterval* inner = JournalInterval::create(1.0f, &journal, "a");
        Speed* speed = Speed::create(inner, c.speed);
        speed->retain();
        manager->addAction(speed, node, false);
        for (int i = 0; i < c.framesOfQuarterSecond; ++i) manager->update(0.25f);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), c.done ? 0 : 1) << c.speed;
        EXPECT_FLOAT_EQ(inner->getElapsed(), c.elapsed) << c.speed;
        EXPECT_EQ(speed->isDone(), c.done) << c.speed;
        // A backward run stops its progress at 0.
        if (c.speed < 0) {
            EXPECT_EQ(journal.back(), "a:update 0");
        }
        if (c.done) {
            EXPECT_EQ(journal.back(), "a:stop");
        }
        speed->release();
        manager->release();
        clearPool();
    }
}

TEST(Speed, CopiesNeedAnInnerActionAndBareOnesAreDone) {
    Journal journal;
    Speed* speed = Speed::create(JournalInterval::create(1.0f, &journal, "a"), 3.0f);
    Speed* copy = speed->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpeed(), 3.0f);
    EXPECT_NE(copy->getInnerAction(), speed->getInnerAction());
    speed->setInnerAction(nullptr);
    EXPECT_EQ(speed->clone(), nullptr);
    EXPECT_EQ(speed->reverse(), nullptr);
    EXPECT_TRUE(speed->isDone());
    speed->step(1.0f);  // nothing to step
    testing::internal::CaptureStdout();
    speed->startWithTarget(Node::create());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Speed::startWithTarget error"), std::string::npos);
    EXPECT_DEATH(Speed::create(nullptr, 1.0f), "action must not be NULL");
    clearPool();
}
