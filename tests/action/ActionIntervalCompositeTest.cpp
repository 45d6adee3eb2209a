/*
 * Checks how composite actions share out their progress among their parts, by comparing the exact
 * order of start, update and stop calls. The parts write these calls with their name and progress
 * into the fixture's journal, and take() empties it, so each expectation covers what happened
 * since the last one. Each run() list opens with a zero delta to record the state at progress 0
 * before time passes. Since run() doesn't stop the action, the tests can see which stops a
 * composite makes by itself.
 */
#include "tern/action/ActionIntervalComposite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::JournalInstant;
using tern::testing_support::JournalInterval;

namespace {

using Journal = std::vector<std::string>;

class CompositeTest : public ::testing::Test {
protected:
    void TearDown() override { clearPool(); }
    // The actions keep a pointer to the fixture's journal, so they must not be used after the
    // test.
    JournalInterval* interval(float d, const std::string& name) { return JournalInterval::create(d, &journal, name); }
    JournalInstant* instant(const std::string& name) { return JournalInstant::create(&journal, name); }
    // Starts the action on a node and steps it with each delta in turn.
    void run(ActionInterval* action, std::initializer_list<float> deltas) {
        action->startWithTarget(node);
        for (float dt : deltas) action->step(dt);
    }
    Journal take() {
        Journal j;
        j.swap(journal);
        return j;
    }

    Journal journal;
    // Nothing retains this node; it lives in the autorelease pool until TearDown() clears it, so a
    // test in this fixture must not clear the pool earlier.
    Node* node = Node::create();
};

}  // namespace

TEST_F(CompositeTest, SequenceListsNestAsPairsAndOneActionIsPadded) {
    // The list is built as ((a, b), c). The inner pair lasts 2 of the 4 seconds, which puts the
    // outer split at 0.5.
    Sequence* abc = Sequence::create(interval(1, "a"), interval(1, "b"), interval(2, "c"), nullptr);
    EXPECT_FLOAT_EQ(abc->getDuration(), 4.0f);
    run(abc, {0.0f, 2.0f, 2.0f});
    // t = 0.5 is the outer split: the inner pair (a, b) is run to its end at once, then c starts.
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 0", "a:update 1", "a:stop", "b:start", "b:update 1", "b:stop",
                               "c:start", "c:update 0", "c:update 1"}));
    // Reaching the end does not stop the last part; that takes a stop() of the sequence itself.
    abc->stop();
    EXPECT_EQ(take(), (Journal{"c:stop"}));

    Sequence* one = Sequence::create(interval(1, "a"), nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 1.0f);
    run(one, {0.0f, 0.5f, 0.5f});
    // Here "a:stop" appears without a call to stop(), because the padding behind the single action
    // takes over at progress 1.
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 0", "a:update 0.5", "a:update 1", "a:stop"}));
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Sequence::create(nullptr, nullptr), nullptr);
}

TEST_F(CompositeTest, SequenceFromVectorMatchesTheListForm) {
    Vector<FiniteTimeAction*> actions;
    actions.pushBack(interval(1, "a"));
    actions.pushBack(interval(1, "b"));
    actions.pushBack(interval(2, "c"));
    Sequence* seq = Sequence::create(actions);
    EXPECT_FLOAT_EQ(seq->getDuration(), 4.0f);
    // All 4 seconds pass in one step, so b and c go straight to progress 1 without an update at 0.
    run(seq, {0.0f, 4.0f});
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 0", "a:update 1", "a:stop", "b:start", "b:update 1", "b:stop",
                               "c:start", "c:update 1"}));
}

TEST_F(CompositeTest, BigDeltaCrossesSeveralPartsRunningEachToItsEnd) {
    Sequence* seq = Sequence::create(interval(1, "a"), interval(1, "b"), nullptr);
    run(seq, {0.0f, 0.8f});  // t = 0.4
    take();
    // 0.8 + 0.6 = 1.4 of 2 seconds is 0.7, which is (0.7 - 0.5) / 0.5 = 0.4 of b. Before that, a
    // must still be brought to its end and stopped.
    seq->step(0.6f);  // t = 0.7: the split is crossed in one frame
    EXPECT_EQ(take(), (Journal{"a:update 1", "a:stop", "b:start", "b:update 0.4"}));
}

TEST_F(CompositeTest, OneDeltaAcrossSeveralPartsRunsEveryPartItPasses) {
    Sequence* seq = Sequence::create(interval(1, "a"), instant("i"), interval(1, "b"), interval(1, "c"), nullptr);
    run(seq, {0.0f});
    take();
    // The parts last 1 + 0 + 1 + 1 = 3 seconds, so 2.5 ends half-way through c. The instant takes
    // no time but must not be skipped.
    seq->step(2.5f);  // from a's start to half-way through c
    EXPECT_EQ(take(), (Journal{"a:update 1", "a:stop", "i:start", "i:update 1", "i:stop", "b:start", "b:update 1",
                               "b:stop", "c:start", "c:update 0.5"}));
    // The surplus time is cut off: c gets progress 1 and nothing beyond it.
    seq->step(10.0f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(take(), (Journal{"c:update 1"}));

    Repeat* repeat = Repeat::create(interval(1, "r"), 5);
    run(repeat, {0.0f});
    take();
    // 3.5 seconds are three full repetitions and half of the fourth, so there are three stops and
    // a last update at 0.5.
    repeat->step(3.5f);  // three repetitions end in one frame
    Journal j = take();
    int stops = 0;
    for (const auto& line : j) stops += line == "r:stop";
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(j.back(), "r:update 0.5");
    repeat->step(3.0f);
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(CompositeTest, SequencesOfZeroDurationPartsRunEachPartOnce) {
    // instant then interval: split 0, the instant runs in the first step.
    Sequence* s1 = Sequence::create(instant("i"), interval(1, "b"), nullptr);
    run(s1, {0.0f});
    EXPECT_EQ(take(), (Journal{"i:start", "i:update 1", "i:stop", "b:start", "b:update 0"}));

    // interval then instant: split 1, the instant runs when t reaches 1.
    Sequence* s2 = Sequence::create(interval(1, "a"), instant("i"), nullptr);
    run(s2, {0.0f, 0.5f});
    take();
    // The instant has no "i:stop" yet, since the last part stays current until the sequence is
    // stopped.
    s2->step(0.5f);
    EXPECT_EQ(take(), (Journal{"a:update 1", "a:stop", "i:start", "i:update 1"}));

    // Two instants: duration FLT_EPSILON; both run in the first step, nothing runs in the second.
    Sequence* s3 = Sequence::create(instant("x"), instant("y"), nullptr);
    // A duration of 0 would make progress a division by zero, so the smallest step above it takes
    // its place.
    EXPECT_EQ(s3->getDuration(), FLT_EPSILON);
    run(s3, {0.0f});
    // Both parts have run, but no time has passed and the duration is just above 0, so the
    // sequence needs one more step to count as done.
    EXPECT_FALSE(s3->isDone());
    // An instant action ignores the progress it is given.
    EXPECT_EQ(take(), (Journal{"x:start", "x:update 1", "x:stop", "y:start", "y:update 0"}));
    s3->step(0.016f);
    EXPECT_TRUE(s3->isDone());
    EXPECT_TRUE(take().empty());
}

TEST_F(CompositeTest, ReverseTimeOfASequenceRunsItBackwards) {
    ReverseTime* back = ReverseTime::create(Sequence::create(interval(1, "a"), interval(1, "b"), nullptr));
    // The reverse begins at the sequence's end: a is run through and stopped, and b is brought to
    // progress 1, all in the first step.
    run(back, {0.0f});
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 1", "a:stop", "b:start", "b:update 1"}));
    // The sequence moves back across its split at 0.5: b is taken to progress 0 and stopped, then
    // a starts again at 0.25 / 0.5 = 0.5.
    back->step(1.5f);  // t = 0.75, so the sequence is at 0.25
    EXPECT_EQ(take(), (Journal{"b:update 0", "b:stop", "a:start", "a:update 0.5"}));
    EXPECT_NE(back->reverse(), nullptr);
}

TEST_F(CompositeTest, SpawnPadsTheShorterActionAndRunsBothTogether) {
    // The short action is followed by a delay of 1.5 seconds so that both sides last 2. It
    // therefore reaches its end and is stopped at a quarter of the way, while the long one goes
    // on.
    Spawn* spawn = Spawn::create(interval(2, "long"), interval(0.5f, "short"), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.0f);
    run(spawn, {0.0f, 0.5f, 1.5f});
    EXPECT_EQ(take(), (Journal{"long:start", "long:update 0", "short:start", "short:update 0", "long:update 0.25",
                               "short:update 1", "short:stop", "long:update 1"}));
    spawn->stop();
    EXPECT_EQ(take(), (Journal{"long:stop"}));
    // The clone's members have equal durations and pad nothing more.
    Spawn* copy = spawn->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
}

TEST_F(CompositeTest, SpawnOfTwoInstantsRunsEachTwice) {
    Spawn* spawn = Spawn::create(instant("x"), instant("y"), nullptr);
    // A spawn passes its progress to both members in every step and, unlike a sequence, doesn't
    // keep track of what has run. An instant in it thus acts in the first step and again in the
    // second.
    run(spawn, {0.0f, 0.1f});
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(take(), (Journal{"x:start", "y:start", "x:update 0", "y:update 0", "x:update 1", "y:update 1"}));
}

TEST_F(CompositeTest, RepeatRestartsItsActionAtEachRepetition) {
    Repeat* repeat = Repeat::create(interval(1, "a"), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.0f);
    // Each repetition takes a third of the progress. At 1.5 of 3 seconds the first is over and the
    // second is half done.
    run(repeat, {0.0f, 1.5f, 1.5f});
    EXPECT_TRUE(repeat->isDone());
    // After the last repetition the action is started once more and then stopped without an
    // update. Three repetitions therefore show four starts, so starts are no measure of
    // repetitions.
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 0",                                               // t = 0
                               "a:update 1", "a:stop", "a:start", "a:update 0.5",                     // t = 0.5
                               "a:update 1", "a:stop", "a:start", "a:update 1", "a:stop", "a:start",  // t = 1
                               "a:stop"}));
}

TEST_F(CompositeTest, RepeatOfAnInstantRunsEveryRepetitionInTheFirstStep) {
    Repeat* repeat = Repeat::create(instant("i"), 3);
    run(repeat, {0.0f});
    EXPECT_TRUE(repeat->isDone());
    int runs = 0;
    // Counts updates rather than starts, since an action may be started without being run.
    for (const auto& line : take()) runs += line == "i:update 1";
    EXPECT_EQ(runs, 3);

    Repeat* none = Repeat::create(interval(1, "z"), 0);
    run(none, {0.0f});
    // Zero repetitions are done after the first step, yet the inner action has been started and
    // given progress 0.
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(take(), (Journal{"z:start", "z:update 0"}));
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(CompositeTest, ZeroDurationPartsInsideARepeatRunOncePerRepetition) {
    auto* manager = new ActionManager();
    int x = 0;
    int y = 0;
    // Every part has no duration of its own, so the whole repeat passes within a few frames. A
    // part skipped or run twice would change the counts.
    auto* pair =
        Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++x; }), CallFunc::create([&] { ++y; }), nullptr);
    manager->addAction(Repeat::create(pair, 3), node, false);
    // More frames than the repeat needs; the extra ones must add no calls.
    for (int frame = 0; frame < 5; ++frame) manager->update(0.016f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
    manager->release();
}

TEST_F(CompositeTest, RepeatForeverCarriesTheOvershootIntoTheNextRun) {
    JournalInterval* inner = interval(1, "a");
    RepeatForever* forever = RepeatForever::create(inner);
    run(forever, {0.0f, 0.9f});
    take();
    // 0.9 + 0.3 = 1.2, so 0.2 is carried over. The inner action is finished and started again
    // without a stop in between, unlike in Repeat.
    forever->step(0.3f);
    EXPECT_EQ(take(), (Journal{"a:update 1", "a:start", "a:update 0", "a:update 0.2"}));
    EXPECT_NEAR(inner->getElapsed(), 0.2f, 1e-6f);
    forever->step(5.5f);  // 5.7 elapsed: the remainder 0.7 of the 4.7 overshoot is kept
    EXPECT_NEAR(inner->getElapsed(), 0.7f, 1e-5f);
    EXPECT_FALSE(forever->isDone());
    take();
    forever->stop();  // the inner action is not stopped
    EXPECT_TRUE(take().empty());
}

TEST_F(CompositeTest, RepeatForeverOfZeroDurationStaysFinite) {
    JournalInterval* inner = interval(0, "z");
    RepeatForever* forever = RepeatForever::create(inner);
    // The overshoot is reduced to a remainder of the inner duration, which would be not-a-number
    // for a duration of 0. The huge last delta tests the same sum at the other extreme.
    run(forever, {0.0f, 0.016f, 0.016f, 1e9f});
    for (const auto& line : take()) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    // Both comparisons are false for not-a-number, so they catch that case too. The remainder must
    // stay below the duration, which is FLT_EPSILON here.
    EXPECT_GE(inner->getElapsed(), 0.0f);
    EXPECT_LT(inner->getElapsed(), FLT_EPSILON);
}

TEST_F(CompositeTest, DelayTimeOfZeroCompletesAfterTwoSteps) {
    DelayTime* delay = DelayTime::create(0.0f);
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    run(delay, {0.0f});
    EXPECT_FALSE(delay->isDone());
    // The first step passed no time, so the delay still had its whole tiny duration ahead; this
    // step covers exactly that.
    delay->step(FLT_EPSILON);
    EXPECT_TRUE(delay->isDone());
}

TEST_F(CompositeTest, TargetedActionRunsOnItsForcedNodeAndKeepsItsOwnTarget) {
    Node* forced = Node::create();
    JournalInterval* inner = interval(1, "a");
    TargetedAction* targeted = TargetedAction::create(forced, inner);
    run(targeted, {0.0f, 1.0f});
    EXPECT_EQ(inner->getTarget(), forced);
    // Stopping reaches the inner action and clears its target, while the wrapper still knows the
    // node it was started on.
    targeted->stop();
    EXPECT_EQ(targeted->getTarget(), node);
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_EQ(take(), (Journal{"a:start", "a:update 0", "a:update 1", "a:stop"}));
    // The clone points to the same forced node; the node itself is not copied.
    EXPECT_EQ(targeted->clone()->getForcedTarget(), forced);
}

TEST_F(CompositeTest, ReversesAndClonesKeepTheShape) {
    Sequence* seq = Sequence::create(interval(1, "a"), interval(1, "b"), nullptr);
    Sequence* rev = seq->reverse();
    // The mark after each name shows a reversed part. Both the order and the parts themselves are
    // reversed, so b' runs before a'.
    run(rev, {0.0f, 2.0f});
    EXPECT_EQ(take(), (Journal{"b':start", "b':update 0", "b':update 1", "b':stop", "a':start", "a':update 1"}));
    Repeat* rep = Repeat::create(interval(1, "a"), 2)->reverse();
    EXPECT_FLOAT_EQ(rep->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(DelayTime::create(3)->reverse()->getDuration(), 3.0f);
}

TEST_F(CompositeTest, ManagerRunsSequenceAcrossFramesAndRemovesIt) {
    auto* manager = new ActionManager();
    Sequence* seq = Sequence::create(interval(0.5f, "a"), instant("i"), interval(0.5f, "b"), nullptr);
    manager->addAction(seq, node, false);
    // Ten frames of 0.25 make 2.5 seconds for a sequence of 1 second, so it must end and be
    // removed on the way.
    for (int frame = 0; frame < 10; ++frame) manager->update(0.25f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    Journal j = take();
    int instantRuns = 0;
    for (const auto& line : j) instantRuns += line == "i:update 1";
    EXPECT_EQ(instantRuns, 1);
    // The manager stops a finished action before dropping it, and that gives the last part its
    // stop.
    EXPECT_EQ(j.back(), "b:stop");
    manager->release();
}
