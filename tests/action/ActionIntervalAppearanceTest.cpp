/*
 * Checks fading, tinting, blinking and a callback-driven number on bare nodes, with no manager set
 * up here. The helper runToEnd() plays an action through in steps of a given length, while at()
 * starts it and takes it to one progress value, leaving stop() to the caller. The start values are
 * read from the node when an action starts, so a node has to be prepared before that. Many
 * expected numbers depend on how opacity and colour bytes truncate and wrap.
 */
#include "tern/action/ActionIntervalAppearance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/ActionRunSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::at;
using tern::testing_support::clearPool;
using tern::testing_support::runToEnd;

TEST(AppearanceActions, ReachTheirEndValuesExactly) {
    // TintBy adds to each colour byte and wraps: 200 + 100 = 300 becomes 44, 10 - 20 = -10 becomes
    // 246, and 128 + 127 = 255 still fits.
    struct Case {
        std::string name;
        std::function<ActionInterval*()> make;
        uint8_t opacity;
        Color3B color;
    };
    // Every case starts at opacity 100 and colour (200, 10, 128).
    const Case cases[] = {
        {"FadeTo", [] { return FadeTo::create(1, 33); }, 33, Color3B(200, 10, 128)},
        {"FadeIn", [] { return FadeIn::create(1); }, 255, Color3B(200, 10, 128)},
        {"FadeOut", [] { return FadeOut::create(1); }, 0, Color3B(200, 10, 128)},
        {"TintTo", [] { return TintTo::create(1, 1, 2, 3); }, 100, Color3B(1, 2, 3)},
        {"TintTo colour", [] { return TintTo::create(1, Color3B(255, 255, 0)); }, 100, Color3B(255, 255, 0)},
        {"TintBy wraps", [] { return TintBy::create(1, 100, -20, 127); }, 100, Color3B(44, 246, 255)},
        {"TintBy", [] { return TintBy::create(1, -200, 0, -128); }, 100, Color3B(0, 10, 0)},
    };
    for (const Case& c : cases) {
        // Steps of 0.3 don't add up to the duration of 1 and 5.0 passes it at once; the end values
        // must come out the same.
        for (float dt : {0.3f, 0.1f, 5.0f}) {
            // Needs a fresh node for each step size, because a relative tint would otherwise be
            // added to the result of the previous run.
            Node* node = Node::create();
            node->setOpacity(100);
            node->setColor(Color3B(200, 10, 128));
            runToEnd(node, c.make(), dt);
            EXPECT_EQ(node->getOpacity(), c.opacity) << c.name;
            EXPECT_EQ(node->getColor(), c.color) << c.name;
        }
    }
    clearPool();
}

TEST(AppearanceActions, FadeAndTintHalfWayTruncate) {
    Node* node = Node::create();
    node->setOpacity(0);
    at(FadeTo::create(1, 255), node, 0.5f);
    EXPECT_EQ(node->getOpacity(), 127);
    at(FadeTo::create(1, 0), node, 0.0f);
    node->setOpacity(255);
    // Half of the way is 127.5 in both directions, and both give 127, so the fraction is cut off
    // rather than rounded.
    at(FadeTo::create(1, 0), node, 0.5f);
    EXPECT_EQ(node->getOpacity(), 127);

    node->setColor(Color3B(0, 0, 255));
    at(TintTo::create(1, 255, 0, 0), node, 0.5f);
    EXPECT_EQ(node->getColor(), Color3B(127, 0, 127));

    // Eased progress past the ends wraps the byte instead of overflowing.
    node->setOpacity(0);
    // 200 * 1.5 = 300, which leaves 44 in a byte.
    at(FadeTo::create(1, 200), node, 1.5f);
    EXPECT_EQ(node->getOpacity(), 300 - 256);
    // No value is expected here; the step just has to cope with a result far outside the integer
    // range.
    at(FadeTo::create(1, 200), node, 1e30f);
    clearPool();
}

TEST(AppearanceActions, LinkedFadeReversesReturnToTheStartOpacity) {
    Node* node = Node::create();
    node->setOpacity(100);
    FadeIn* in = FadeIn::create(1);
    // The reverse is created before the fade has run, so it can't know the start opacity yet. It
    // looks it up in its source when it starts, and so returns to 100 rather than to 0.
    runToEnd(node, Sequence::create(in, in->reverse(), nullptr), 0.25f);
    EXPECT_EQ(node->getOpacity(), 100);

    Node* full = Node::create();
    FadeOut* out = FadeOut::create(1);
    runToEnd(full, Sequence::create(out, out->reverse(), nullptr), 0.25f);
    EXPECT_EQ(full->getOpacity(), 255);

    // The reverse keeps its source alive, also when run on its own later.
    Node* later = Node::create();
    later->retain();
    later->setOpacity(40);
    FadeIn* source = FadeIn::create(1);
    source->retain();
    FadeTo* back = source->reverse();
    back->retain();
    runToEnd(later, source, 0.5f);
    // After this release and the clearing of the pool, the source lives on through the reverse
    // alone, which still needs its start opacity of 40.
    source->release();
    clearPool();
    runToEnd(later, back, 0.5f);
    EXPECT_EQ(later->getOpacity(), 40);
    back->release();
    later->release();

    // A link to a fade that never ran fades to the plain end.
    Node* fresh = Node::create();
    fresh->setOpacity(10);
    runToEnd(fresh, FadeOut::create(1)->reverse(), 0.5f);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_NE(FadeIn::create(1)->clone(), nullptr);
    // The pattern is a regular expression, hence the escaped parentheses. The death happens in a
    // child process, so the test goes on afterwards.
    EXPECT_DEATH(FadeTo::create(1, 1)->reverse(), "reverse\\(\\) not supported in FadeTo");
    EXPECT_DEATH(TintTo::create(1, 1, 1, 1)->reverse(), "reverse\\(\\) not supported in TintTo");
    clearPool();
}

TEST(AppearanceActions, BlinkHidesInTheFirstHalfOfEachPeriodAndRestoresVisibility) {
    Node* node = Node::create();
    Blink* blink = Blink::create(1, 2);
    blink->startWithTarget(node);
    // Two blinks give periods of 0.5. The node is hidden up to and including 0.25 of each, so 0.75
    // is still hidden and 0.5 already belongs to the next period.
    const std::pair<float, bool> timeline[] = {{0.0f, false}, {0.25f, false}, {0.3f, true}, {0.49f, true},
                                               {0.5f, false}, {0.75f, false}, {0.8f, true}};
    for (const auto& [t, visible] : timeline) {
        blink->update(t);
        EXPECT_EQ(node->isVisible(), visible) << t;
    }
    blink->stop();
    EXPECT_TRUE(node->isVisible());

    // Stopped early, hidden at the time.
    Node* hidden = Node::create();
    hidden->setVisible(false);
    // Blinking shows the node in between, but stopping brings back the visibility found at the
    // start, which was hidden.
    runToEnd(hidden, Blink::create(1, 3), 0.1f);
    EXPECT_FALSE(hidden->isVisible());
    Node* shown = Node::create();
    Blink* early = Blink::create(1, 3);
    early->startWithTarget(shown);
    early->step(0);
    EXPECT_FALSE(shown->isVisible());
    early->stop();
    EXPECT_TRUE(shown->isVisible());

    // No blinks: hidden throughout, visible again at the end.
    Node* none = Node::create();
    Blink* zero = Blink::create(1, 0);
    at(zero, none, 0.9f);
    EXPECT_FALSE(none->isVisible());
    zero->stop();
    EXPECT_TRUE(none->isVisible());
    EXPECT_DEATH(Blink::create(1, -1), "blinks should be >= 0");
    clearPool();
}

TEST(AppearanceActions, ActionFloatFeedsItsCallbackAndLeavesTheNode) {
    std::vector<float> values;
    ActionFloat* action = ActionFloat::create(1, 0, 10, [&](float v) { values.push_back(v); });
    Node* node = Node::create();
    node->setPosition(Vec2(3, 3));
    // A run of one second in steps of 0.5 reports progress 0, 0.5 and 1, which gives three values.
    runToEnd(node, action, 0.5f);
    EXPECT_EQ(values, (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(node->getPosition(), Vec2(3, 3));
    // The reverse feeds the same callback and so the same vector, which has to be emptied first.
    values.clear();
    runToEnd(node, action->reverse(), 0.5f);
    EXPECT_EQ(values, (std::vector<float>{10, 5, 0}));
    clearPool();
}
