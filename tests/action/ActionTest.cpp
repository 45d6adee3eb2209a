#include "tern/scene/Action.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionInterval.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::JournalInstant;
using tern::testing_support::JournalInterval;

namespace {

using Journal = std::vector<std::string>;

class PlainAction : public Action {
public:
    static PlainAction* create() {
        auto* a = new PlainAction();
        a->autorelease();
        return a;
    }
};

}  // namespace

TEST(Action, FreshActionDescribesItsInvalidTagAndDefaultsAreDone) {
    PlainAction* action = PlainAction::create();
    EXPECT_EQ(action->description(), "<Action | Tag = -1");
    EXPECT_EQ(action->getTag(), Action::INVALID_TAG);
    EXPECT_EQ(action->getFlags(), 0u);
    EXPECT_TRUE(action->isDone());
    testing::internal::CaptureStdout();
    action->step(0.1f);
    action->update(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Action step]. override me\n[Action update]. override me\n");
    clearPool();
}

TEST(Action, StopKeepsTheOriginalTarget) {
    Node* node = Node::create();
    PlainAction* action = PlainAction::create();
    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);
    clearPool();
}

TEST(Action, BaseClassesRefuseCloneAndReverse) {
    PlainAction* action = PlainAction::create();
    EXPECT_DEATH(action->clone(), "assertion failed");
    EXPECT_DEATH(action->reverse(), "assertion failed");
    clearPool();
}

TEST(ActionInterval, StepsGiveProgressFromZeroAndClampAtOne) {
    Journal journal;
    Node* node = Node::create();
    JournalInterval* action = JournalInterval::create(1.0f, &journal, "a");
    action->startWithTarget(node);
    // The first tick ignores its dt: update 0 whatever the frame's delta.
    for (float dt : {0.7f, 0.25f, 0.25f, 0.25f}) {
        action->step(dt);
        EXPECT_FALSE(action->isDone());
    }
    action->step(5.0f);  // overshoot still gives 1, never more
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(journal,
              (Journal{"a:start", "a:update 0", "a:update 0.25", "a:update 0.5", "a:update 0.75", "a:update 1"}));
    clearPool();
}

TEST(ActionInterval, ZeroOrNegativeDurationBecomesEpsilonAndTakesTwoSteps) {
    for (float d : {0.0f, -3.0f, FLT_EPSILON / 2}) {
        Journal journal;
        Node* node = Node::create();
        JournalInterval* action = JournalInterval::create(d, &journal, "z");
        EXPECT_EQ(action->getDuration(), FLT_EPSILON) << d;
        action->startWithTarget(node);
        action->step(1.0f);
        EXPECT_FALSE(action->isDone()) << d;
        action->step(FLT_EPSILON);
        EXPECT_TRUE(action->isDone()) << d;
        EXPECT_EQ(journal, (Journal{"z:start", "z:update 0", "z:update 1"})) << d;
        clearPool();
    }
}

TEST(ActionInterval, DurationSetToZeroLaterStillGivesANumber) {
    Journal journal;
    Node* node = Node::create();
    JournalInterval* action = JournalInterval::create(1.0f, &journal, "z");
    action->setDuration(0.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(0.0f);
    EXPECT_EQ(journal, (Journal{"z:start", "z:update 0", "z:update 0"}));
    clearPool();
}

TEST(ActionInterval, RestartBeginsAgainFromProgressZero) {
    Journal journal;
    Node* node = Node::create();
    JournalInterval* action = JournalInterval::create(1.0f, &journal, "r");
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(0.5f);
    action->startWithTarget(node);
    EXPECT_EQ(action->getElapsed(), 0.0f);
    action->step(0.5f);
    EXPECT_EQ(journal.back(), "r:update 0");
    EXPECT_DEATH(action->setAmplitudeRate(1.0f), "Subclass should implement this method!");
    clearPool();
}

TEST(ActionInstant, StepUpdatesWithOneAndIsAlwaysDone) {
    Journal journal;
    Node* node = Node::create();
    JournalInstant* action = JournalInstant::create(&journal, "i");
    EXPECT_EQ(action->getDuration(), 0.0f);
    EXPECT_TRUE(action->isDone());
    action->startWithTarget(node);
    action->step(0.3f);
    EXPECT_EQ(journal, (Journal{"i:start", "i:update 1"}));
    clearPool();
}
