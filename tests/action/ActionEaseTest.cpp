/*
 * Checks the ease actions by wrapping a ProgressProbe, an inner action that records the progress
 * values it is handed, and comparing that record with the expected curve. A table of ease classes
 * drives the tests for curves, reversing and cloning; later tests cover what single classes do
 * differently, such as ending short of 1, overshooting, Bezier values, zero rates and nesting. An
 * ease is first started on a node, then stepped with 0 to record progress 0, and only then stepped
 * through time. Nodes and actions are autoreleased, so a pool has to be alive while they are in
 * use. The last tests run real moves under an ActionManager and check the calls that must abort.
 */
#include "tern/action/ActionEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "action/ActionTestProbe.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/action/TweenFunction.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::ProgressProbe;

namespace {

namespace tf = tweenfunc;

// Gives null when the ease wraps something other than a probe, for example another ease. Callers
// dereference the result directly, so use it only on an ease built straight around a
// ProgressProbe.
ProgressProbe* innerOf(ActionEase* ease) { return dynamic_cast<ProgressProbe*>(ease->getInnerAction()); }

// Starts the ease on the node and steps it to its end in quarters of its duration: the ease sees
// progress 0, 0.25, 0.5, 0.75, 1. Returns what the inner action was handed.
std::vector<float> runInQuarters(ActionEase* ease, Node* node) {
    ease->startWithTarget(node);
    ease->step(0);  // first tick: progress 0
    // A quarter of the durations used here, 1 and 2, is exact in binary floating point, so four
    // steps reach the end without rounding. The bound of 8 keeps an ease that never reports done
    // from hanging the test; the surplus values then show up in the size of the result.
    for (int i = 0; i < 8 && !ease->isDone(); ++i) ease->step(ease->getDuration() / 4);
    // Copied out by value, so stepping the probe again does not change a result already taken.
    return innerOf(ease)->updates;
}

// The parameter of a rate or elastic ease, NaN for the others.
float parameterOf(const ActionEase* ease) {
    // The casts go to the shared bases, so subclasses such as EaseIn or EaseElasticOut match
    // without being named here.
    if (auto* rate = dynamic_cast<const EaseRateAction*>(ease)) return rate->getRate();
    if (auto* elastic = dynamic_cast<const EaseElastic*>(ease)) return elastic->getPeriod();
    return NAN;
}

// One row of the table behind the curve, reverse and clone tests. The name only labels failures.
// The type_info members are references because type_info cannot be copied; the objects they refer
// to live until the program ends, so rows can be copied into a vector freely but not assigned to
// one another.
struct EaseCase {
    const char* name;
    // Builds a fresh ease around the given inner action, so one row can serve several tests
    // without sharing state.
    std::function<ActionEase*(ActionInterval*)> make;
    // The expected mapping from linear progress to the value handed on, with a rate or period
    // already bound in.
    std::function<float(float)> curve;
    const std::type_info& type;
    const std::type_info& reverseType;
    // The rate or period expected after reverse(), not the one the ease was made with: EaseIn with
    // rate 2 lists 0.5.
    float reverseParameter;  // NaN where the class has none
};

// Eleven families of In, Out and InOut. Reversing does not follow one rule: EaseIn and EaseOut
// keep their class and invert the rate (3 becomes 1/3), and EaseInOut keeps both class and rate.
// The exponential, sine, elastic, bounce and back families swap In with Out, elastic keeping its
// period. The quadratic, quartic, quintic, circle and cubic families reverse to their own class. A
// new ease needs a row here and a new count in the curve test.
std::vector<EaseCase> allEases() {
    return {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, [](float t) { return tf::easeIn(t, 2); },
         typeid(EaseIn), typeid(EaseIn), 0.5f},
        {"EaseOut 3", [](ActionInterval* a) { return EaseOut::create(a, 3); },
         [](float t) { return tf::easeOut(t, 3); }, typeid(EaseOut), typeid(EaseOut), 1.0f / 3},
        {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); },
         [](float t) { return tf::easeInOut(t, 2); }, typeid(EaseInOut), typeid(EaseInOut), 2},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, tf::expoEaseIn,
         typeid(EaseExponentialIn), typeid(EaseExponentialOut), NAN},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, tf::expoEaseOut,
         typeid(EaseExponentialOut), typeid(EaseExponentialIn), NAN},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, tf::expoEaseInOut,
         typeid(EaseExponentialInOut), typeid(EaseExponentialInOut), NAN},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, tf::sineEaseIn, typeid(EaseSineIn),
         typeid(EaseSineOut), NAN},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, tf::sineEaseOut, typeid(EaseSineOut),
         typeid(EaseSineIn), NAN},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, tf::sineEaseInOut,
         typeid(EaseSineInOut), typeid(EaseSineInOut), NAN},
        {"EaseElasticIn 0.4", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.4f); },
         [](float t) { return tf::elasticEaseIn(t, 0.4f); }, typeid(EaseElasticIn), typeid(EaseElasticOut), 0.4f},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](float t) { return tf::elasticEaseOut(t, 0.3f); }, typeid(EaseElasticOut), typeid(EaseElasticIn), 0.3f},
        {"EaseElasticInOut 0.5", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.5f); },
         [](float t) { return tf::elasticEaseInOut(t, 0.5f); }, typeid(EaseElasticInOut), typeid(EaseElasticInOut),
         0.5f},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, tf::bounceEaseIn,
         typeid(EaseBounceIn), typeid(EaseBounceOut), NAN},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, tf::bounceEaseOut,
         typeid(EaseBounceOut), typeid(EaseBounceIn), NAN},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, tf::bounceEaseInOut,
         typeid(EaseBounceInOut), typeid(EaseBounceInOut), NAN},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, tf::backEaseIn, typeid(EaseBackIn),
         typeid(EaseBackOut), NAN},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, tf::backEaseOut, typeid(EaseBackOut),
         typeid(EaseBackIn), NAN},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, tf::backEaseInOut,
         typeid(EaseBackInOut), typeid(EaseBackInOut), NAN},
        {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, tf::quadraticIn,
         typeid(EaseQuadraticActionIn), typeid(EaseQuadraticActionIn), NAN},
        {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); },
         tf::quadraticOut, typeid(EaseQuadraticActionOut), typeid(EaseQuadraticActionOut), NAN},
        {"EaseQuadraticActionInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         tf::quadraticInOut, typeid(EaseQuadraticActionInOut), typeid(EaseQuadraticActionInOut), NAN},
        {"EaseQuarticActionIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, tf::quartEaseIn,
         typeid(EaseQuarticActionIn), typeid(EaseQuarticActionIn), NAN},
        {"EaseQuarticActionOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }, tf::quartEaseOut,
         typeid(EaseQuarticActionOut), typeid(EaseQuarticActionOut), NAN},
        {"EaseQuarticActionInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         tf::quartEaseInOut, typeid(EaseQuarticActionInOut), typeid(EaseQuarticActionInOut), NAN},
        {"EaseQuinticActionIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); }, tf::quintEaseIn,
         typeid(EaseQuinticActionIn), typeid(EaseQuinticActionIn), NAN},
        {"EaseQuinticActionOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); }, tf::quintEaseOut,
         typeid(EaseQuinticActionOut), typeid(EaseQuinticActionOut), NAN},
        {"EaseQuinticActionInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); },
         tf::quintEaseInOut, typeid(EaseQuinticActionInOut), typeid(EaseQuinticActionInOut), NAN},
        {"EaseCircleActionIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, tf::circEaseIn,
         typeid(EaseCircleActionIn), typeid(EaseCircleActionIn), NAN},
        {"EaseCircleActionOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, tf::circEaseOut,
         typeid(EaseCircleActionOut), typeid(EaseCircleActionOut), NAN},
        {"EaseCircleActionInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); }, tf::circEaseInOut,
         typeid(EaseCircleActionInOut), typeid(EaseCircleActionInOut), NAN},
        {"EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, tf::cubicEaseIn,
         typeid(EaseCubicActionIn), typeid(EaseCubicActionIn), NAN},
        {"EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, tf::cubicEaseOut,
         typeid(EaseCubicActionOut), typeid(EaseCubicActionOut), NAN},
        {"EaseCubicActionInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }, tf::cubicEaseInOut,
         typeid(EaseCubicActionInOut), typeid(EaseCubicActionInOut), NAN},
    };
}

class ActionEaseTest : public ::testing::Test {
protected:
    // Declared before _node because members are constructed in declaration order: the pool has to
    // exist when Node::create runs. It is also destroyed after the _node pointer, at the end of
    // the test.
    AutoreleasePool _pool;
    Node* _node = Node::create();
};

// Captures logged lines while alive.
class LogLines {
public:
    // Empties the shared store first, since lines from an earlier instance outlive it. Only one
    // instance should be alive at a time: a second one would clear the lines of the first, and its
    // destructor would end the capture for both.
    LogLines() {
        lines().clear();
        // The lambda captures nothing and reaches the lines through the static accessor, so the
        // forwarder does not depend on this object's address.
        setLogForwarder([](const char* line) { lines().push_back(line); });
    }
    // Detaches the forwarder, so messages logged after the scope ends are no longer collected.
    ~LogLines() { setLogForwarder(nullptr); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
};

}  // namespace

// The comparison of values is exact on purpose. Steps of 0.5 over a duration of 2 give progress 0,
// 0.25, 0.5, 0.75 and 1 without rounding, and the expected value comes from calling the curve with
// those same floats.
TEST_F(ActionEaseTest, EveryEaseHandsItsCurveToTheInnerAction) {
    const std::vector<EaseCase> cases = allEases();
    EXPECT_EQ(cases.size(), 33u);  // with EaseBezierAction, tested on its own, the 34 concrete eases
    for (const EaseCase& c : cases) {
        ProgressProbe* probe = ProgressProbe::create(2);
        ActionEase* ease = c.make(probe);
        // ASSERT leaves the whole test, not just this round of the loop, so the rows after a
        // failing one are not run.
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_EQ(typeid(*ease), c.type) << c.name;
        const std::vector<float> handed = runInQuarters(ease, _node);
        // One value from the step with 0 plus four from the quarters. It must be an ASSERT,
        // because the loop below indexes up to 4.
        ASSERT_EQ(handed.size(), 5u) << c.name;
        for (int i = 0; i <= 4; ++i) EXPECT_EQ(handed[size_t(i)], c.curve(float(i) / 4)) << c.name << " " << i;
        EXPECT_TRUE(ease->isDone()) << c.name;
        EXPECT_EQ(probe->starts, 1) << c.name;
        EXPECT_EQ(probe->timingCalls, 0) << c.name << ": the ease owns the timing";
    }
}

// Reversing and cloning must each build a new inner action derived from the probe, which the probe
// records in reverseOf and cloneOf. An ease that reused its inner action would leave those fields
// without a link back to the probe.
TEST_F(ActionEaseTest, EveryEaseReversesAndClonesAroundNewInnerActions) {
    for (const EaseCase& c : allEases()) {
        ProgressProbe* probe = ProgressProbe::create(2);
        ActionEase* ease = c.make(probe);

        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr) << c.name;
        EXPECT_EQ(typeid(*reversed), c.reverseType) << c.name;
        EXPECT_EQ(innerOf(reversed)->reverseOf, probe) << c.name;
        // NaN compares unequal to itself, so a class without a parameter needs its own check
        // instead of an equality.
        if (std::isnan(c.reverseParameter)) {
            EXPECT_TRUE(std::isnan(parameterOf(reversed))) << c.name;
        } else {
            // A reversed rate is a computed reciprocal such as 1/3, hence the comparison that
            // allows for rounding; the clone below copies its parameter and is held to exact
            // equality.
            EXPECT_FLOAT_EQ(parameterOf(reversed), c.reverseParameter) << c.name;
        }

        // Through the Clonable interface as through the action: same class, same parameter, own inner.
        const Clonable* asClonable = ease;
        // Calling through the interface checks that clone() is reached by virtual dispatch from
        // that side too. The cast brings the result back to ActionEase and gives null if it is
        // some other class.
        auto* copy = dynamic_cast<ActionEase*>(asClonable->clone());
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(typeid(*copy), c.type) << c.name;
        EXPECT_EQ(innerOf(copy)->cloneOf, probe) << c.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), 2) << c.name;
        const float parameter = parameterOf(ease);
        if (std::isnan(parameter)) {
            EXPECT_TRUE(std::isnan(parameterOf(copy))) << c.name;
        } else {
            EXPECT_EQ(parameterOf(copy), parameter) << c.name;
        }
    }
}

TEST_F(ActionEaseTest, DurationIsTheInnersAtCreation) {
    ProgressProbe* probe = ProgressProbe::create(2);
    EaseSineIn* ease = EaseSineIn::create(probe);
    EXPECT_FLOAT_EQ(ease->getDuration(), 2);
    EXPECT_EQ(ease->getInnerAction(), probe);
    EXPECT_EQ(probe->getReferenceCount(), 2u);  // the pool's and the ease's
    // Changing the inner duration afterwards must not reach the ease, which goes on timing itself
    // with the 2 it took at creation.
    probe->setDuration(5);
    EXPECT_FLOAT_EQ(ease->getDuration(), 2);
}

// The missing last bit is expected behaviour, so these checks keep anyone from rounding the end up
// to 1 unnoticed.
TEST_F(ActionEaseTest, ExponentialInStopsShortOfTheEnd) {
    // A move of 100 points eased exponentially in ends 0.1 points short: the curve ends at 0.999.
    ProgressProbe* probe = ProgressProbe::create(1);
    runInQuarters(EaseExponentialIn::create(probe), _node);
    EXPECT_FLOAT_EQ(probe->updates.back(), 0.999f);
    // The probe moves its node 100 points for a progress of 1, so 0.999 puts it at 99.9.
    EXPECT_NEAR(_node->getPosition().x, 99.9f, 1e-4f);

    ProgressProbe* inOut = ProgressProbe::create(1);
    runInQuarters(EaseExponentialInOut::create(inOut), _node);
    // The two ends lie symmetrically inside the range: 0.00048828125 is 1/2048 and 0.99951171875
    // is 1 - 1/2048. Both are exact in a float, which allows EXPECT_EQ.
    EXPECT_EQ(inOut->updates.front(), 0.00048828125f);
    EXPECT_EQ(inOut->updates.back(), 0.99951171875f);
}

// Uses a thousand small steps instead of quarters, because the peak lies between the quarter
// points and would be missed.
TEST_F(ActionEaseTest, ElasticOutOvershootsAndSettlesExactly) {
    ProgressProbe* probe = ProgressProbe::create(1);
    EaseElasticOut* ease = EaseElasticOut::create(probe);
    ease->startWithTarget(_node);
    ease->step(0);
    for (int i = 0; i < 1000; ++i) ease->step(0.001f);
    // Adding 0.001f a thousand times need not give exactly 1, so the loop alone could stop just
    // short of the end.
    ease->step(0.01f);  // past the end, whatever rounding left
    float highest = 0;
    for (float v : probe->updates) highest = std::max(highest, v);
    EXPECT_NEAR(highest, 1.3731f, 1e-3f);  // the linear inner passes its end by about 37%
    // Exact, although the curve swings above 1 on the way: the last value must not carry a
    // remainder of the oscillation.
    EXPECT_EQ(probe->updates.back(), 1.0f);
    EXPECT_FLOAT_EQ(_node->getPosition().x, 100);

    // With the period given as 0.3 it is the same ease.
    ProgressProbe* a = ProgressProbe::create(1);
    ProgressProbe* b = ProgressProbe::create(1);
    // The vectors are compared element by element without tolerance. New nodes keep the two runs
    // independent of the position _node was left in.
    EXPECT_EQ(runInQuarters(EaseElasticOut::create(a), Node::create()),
              runInQuarters(EaseElasticOut::create(b, 0.3f), Node::create()));
}

TEST_F(ActionEaseTest, BounceOutStartsAtZeroAndEndsAtOne) {
    ProgressProbe* probe = ProgressProbe::create(1);
    runInQuarters(EaseBounceOut::create(probe), _node);
    EXPECT_EQ(probe->updates.front(), 0.0f);
    EXPECT_EQ(probe->updates.back(), 1.0f);
}

// The curve need not span 0 to 1: progress 0 yields the first value and progress 1 the fourth,
// with the middle two shaping the way between.
TEST_F(ActionEaseTest, BezierEaseRunsFromItsFirstToItsFourthValue) {
    ProgressProbe* probe = ProgressProbe::create(2);
    EaseBezierAction* ease = EaseBezierAction::create(probe);
    // Set before the run, so the values are in place when the first step is made.
    ease->setBezierParamer(0.1f, 0.2f, 0.9f, 0.7f);
    const std::vector<float> handed = runInQuarters(ease, _node);
    EXPECT_FLOAT_EQ(handed.front(), 0.1f);
    EXPECT_FLOAT_EQ(handed[2], tf::bezieratFunction(0.1f, 0.2f, 0.9f, 0.7f, 0.5f));
    EXPECT_FLOAT_EQ(handed.back(), 0.7f);

    // Reversed, the values run backwards around the reversed inner action.
    EaseBezierAction* forward = EaseBezierAction::create(ProgressProbe::create(2));
    forward->setBezierParamer(0, 0.2f, 0.9f, 1);
    EaseBezierAction* reversed = forward->reverse();
    EXPECT_EQ(innerOf(reversed)->reverseOf, forward->getInnerAction());
    const std::vector<float> back = runInQuarters(reversed, Node::create());
    EXPECT_FLOAT_EQ(back.front(), 1);
    // The four values in opposite order, 1, 0.9, 0.2, 0. The middle pair has to swap as well as
    // the ends, and the value at a quarter is what shows it, since the first and last values
    // depend on the ends alone.
    EXPECT_FLOAT_EQ(back[1], tf::bezieratFunction(1, 0.9f, 0.2f, 0, 0.25f));
    EXPECT_FLOAT_EQ(back.back(), 0);

    // A clone keeps the values.
    EaseBezierAction* copy = forward->clone();
    EXPECT_EQ(innerOf(copy)->cloneOf, forward->getInnerAction());
    const std::vector<float> copied = runInQuarters(copy, Node::create());
    EXPECT_FLOAT_EQ(copied[1], tf::bezieratFunction(0, 0.2f, 0.9f, 1, 0.25f));
}

// Without a call to setBezierParamer the progress passes through as a straight line, here within a
// small tolerance.
TEST_F(ActionEaseTest, BezierEaseWithoutValuesRunsUneased) {
    const std::vector<float> handed = runInQuarters(EaseBezierAction::create(ProgressProbe::create(1)), _node);
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(handed[size_t(i)], float(i) / 4, 1e-6f) << i;
}

// The base class stores a rate but does not apply it: rates 0, 0.5 and 3 give the same untouched
// progress. Bending the curve is left to subclasses such as EaseIn.
TEST_F(ActionEaseTest, PlainRateActionRunsUneased) {
    for (float rate : {0.0f, 0.5f, 3.0f}) {
        const std::vector<float> handed =
            runInQuarters(EaseRateAction::create(ProgressProbe::create(1), rate), Node::create());
        EXPECT_EQ(handed, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1})) << rate;
    }
}

// Stopping the ease stops the inner action once and clears the target of both. The original target
// stays readable afterwards.
TEST_F(ActionEaseTest, StopStopsTheInnerFirstAndClearsTheTarget) {
    ProgressProbe* probe = ProgressProbe::create(1);
    EaseSineOut* ease = EaseSineOut::create(probe);
    ease->startWithTarget(_node);
    EXPECT_EQ(probe->getTarget(), _node);
    ease->step(0);
    ease->stop();
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->getTarget(), nullptr);
    EXPECT_EQ(ease->getTarget(), nullptr);
    EXPECT_EQ(ease->getOriginalTarget(), _node);
}

TEST_F(ActionEaseTest, StartWithoutATargetLogsAndStartsNothing) {
    ProgressProbe* probe = ProgressProbe::create(1);
    EaseSineOut* ease = EaseSineOut::create(probe);
    {
        // The inner scope limits the capture to the failing start, so the steps further down run
        // with the forwarder removed.
        LogLines log;
        ease->startWithTarget(nullptr);
        // An ASSERT because the next line reads element 0, which does not exist if nothing was
        // logged.
        ASSERT_EQ(LogLines::lines().size(), 1u);
        EXPECT_EQ(LogLines::lines()[0], "ActionEase::startWithTarget error: target or _inner is nullptr!\n");
    }
    EXPECT_EQ(probe->starts, 0);
    EXPECT_EQ(ease->getTarget(), nullptr);
    // Stepped anyway, the unstarted ease hands nothing to its unstarted inner action.
    ease->step(0);
    ease->step(0.5f);
    EXPECT_TRUE(probe->updates.empty());
}

// A zero rate or period is accepted rather than rejected, so the curves have to cope with it:
// finite values throughout and exactly 1 at the end.
TEST_F(ActionEaseTest, RatesAndPeriodsOfZeroGiveNumbersThatEndAtTheEnd) {
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
    };
    const Case cases[] = {
        {"EaseIn 0", [](ActionInterval* a) { return EaseIn::create(a, 0); }},
        {"EaseOut 0", [](ActionInterval* a) { return EaseOut::create(a, 0); }},
        {"EaseInOut 0", [](ActionInterval* a) { return EaseInOut::create(a, 0); }},
        {"reverse of EaseIn 0", [](ActionInterval* a) { return EaseIn::create(a, 0)->reverse(); }},
        {"reverse of EaseOut 0", [](ActionInterval* a) { return EaseOut::create(a, 0)->reverse(); }},
        {"EaseElasticIn 0", [](ActionInterval* a) { return EaseElasticIn::create(a, 0); }},
        {"EaseElasticOut 0", [](ActionInterval* a) { return EaseElasticOut::create(a, 0); }},
        {"EaseElasticInOut 0", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0); }},
    };
    for (const Case& c : cases) {
        ActionEase* ease = c.make(ProgressProbe::create(1));
        // A new node for each case, so a position that is not finite can only come from the ease
        // being tested.
        Node* node = Node::create();
        ease->startWithTarget(node);
        ease->step(0);
        for (int i = 0; i < 10; ++i) ease->step(0.1f);
        // One step beyond the ten, so the end is reached even if ten times 0.1f adds up to
        // slightly less than 1.
        ease->step(0.1f);
        const std::vector<float>& handed = innerOf(ease)->updates;
        for (float v : handed) EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_EQ(handed.back(), 1.0f) << c.name;
        EXPECT_TRUE(std::isfinite(node->getPosition().x)) << c.name;
    }
    // The reverse of a zero rate is an infinite one, not a division by zero; and back again.
    EaseIn* zero = EaseIn::create(ProgressProbe::create(1), 0);
    auto* reversed = dynamic_cast<EaseIn*>(zero->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(std::isinf(reversed->getRate()));
    // The rate is inverted once more, and one over infinity is 0, so two reversals give back the
    // original rate exactly.
    EXPECT_EQ(dynamic_cast<EaseIn*>(reversed->reverse())->getRate(), 0.0f);
}

// Inner curves that take a square root or a fractional power are the ones at risk: in floating
// point, the root of a negative number and a negative number raised to 2.5 are both NaN. A back
// curve dips below 0 and an elastic one also passes 1, which drives the inner curves into those
// ranges.
TEST_F(ActionEaseTest, NestedEasesPassValuesOutsideTheRangeWithoutNaN) {
    // The outer curves overshoot; the inner curves get times below 0 and above 1.
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
    };
    const Case cases[] = {
        {"back around circle out",
         [](ActionInterval* a) { return EaseBackIn::create(EaseCircleActionOut::create(a)); }},
        {"elastic around circle in",
         [](ActionInterval* a) { return EaseElasticOut::create(EaseCircleActionIn::create(a)); }},
        {"back around fractional power",
         [](ActionInterval* a) { return EaseBackInOut::create(EaseIn::create(a, 2.5f)); }},
        {"elastic around power out", [](ActionInterval* a) { return EaseElasticInOut::create(EaseOut::create(a, 3)); }},
    };
    for (const Case& c : cases) {
        // Kept in a variable because the direct inner action of the outer ease is another ease;
        // innerOf(outer) would give null here, and runInQuarters cannot be used either.
        ProgressProbe* probe = ProgressProbe::create(1);
        ActionEase* outer = c.make(probe);
        outer->startWithTarget(_node);
        outer->step(0);
        for (int i = 0; i < 100; ++i) outer->step(0.01f);
        outer->step(0.01f);
        ASSERT_FALSE(probe->updates.empty()) << c.name;
        // ASSERT stops at the first bad value instead of reporting a failure for every later step.
        for (float v : probe->updates) ASSERT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_FLOAT_EQ(probe->updates.back(), 1) << c.name;
    }
}

TEST_F(ActionEaseTest, EasedMovesUnderTheActionManager) {
    // Real property actions, stepped by a manager frame by frame.
    auto* manager = new ActionManager();
    Node* expo = Node::create();
    Node* elastic = Node::create();
    Node* reversed = Node::create();
    manager->addAction(EaseExponentialIn::create(MoveBy::create(1, Vec2(100, 0))), expo, false);
    manager->addAction(EaseElasticOut::create(MoveBy::create(1, Vec2(100, 0))), elastic, false);
    // Out and back: the reverse wraps MoveBy's reverse, so the node comes home.
    EaseSineIn* there = EaseSineIn::create(MoveBy::create(0.5f, Vec2(0, 40)));
    // The two halves of 0.5 seconds make the sequence last 1 second like the other moves. The
    // nullptr ends the argument list.
    manager->addAction(Sequence::create(there, there->reverse(), nullptr), reversed, false);
    float farthest = 0;
    // Makes the first tick at progress 0, as the step with 0 does in the tests above.
    manager->update(0);
    // 64 frames of 1/60 come to about 1.07 seconds, enough for the three actions of 1 second to
    // finish in spite of rounding.
    for (int i = 0; i < 64; ++i) {
        manager->update(1.0f / 60);
        // Sampled once per frame, so the true peak near 137 can fall between two frames; the check
        // below therefore asks only for more than 130.
        farthest = std::max(farthest, elastic->getPosition().x);
    }
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(expo), 0);
    EXPECT_NEAR(expo->getPosition().x, 99.9f, 1e-3f);  // 0.1 points short: the curve ends at 0.999
    EXPECT_GT(farthest, 130);                          // passed its end by about a third on the way
    EXPECT_FLOAT_EQ(elastic->getPosition().x, 100);
    EXPECT_NEAR(reversed->getPosition().y, 0, 1e-4f);
    manager->release();
}

// EXPECT_DEATH runs its statement in a child process and matches the text against its error
// output, so the test carries on afterwards and rate stays usable for the second check. A plain
// rate action can be created, but cloning or reversing it aborts; subclasses have to supply both.
TEST(ActionEaseDeathTest, NullActionAndBaseClassCopiesAreProgrammingErrors) {
    AutoreleasePool pool;
    EXPECT_DEATH(EaseSineIn::create(nullptr), "action couldn't be nullptr!");
    EXPECT_DEATH(EaseIn::create(nullptr, 2), "action couldn't be nullptr!");
    EaseRateAction* rate = EaseRateAction::create(ProgressProbe::create(1), 2);
    EXPECT_DEATH(rate->clone(), "EaseRateAction::clone");
    EXPECT_DEATH(rate->reverse(), "EaseRateAction::reverse");
}
