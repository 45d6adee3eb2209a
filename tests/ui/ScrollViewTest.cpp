// Headless: dragging the content of a scroll view, taking a touch from a child button, edge and bounce
// events, the automatic scrolling (inertia, braking, bounce back, jumps) on a test clock, and the
// scroll bar's length, place and fading.
#include "tern/ui/UIScrollView.h"

#include <gtest/gtest.h>

#include "tern/platform/Device.h"
#include "tern/scene/Sprite.h"
#include "tern/ui/UIScrollViewBar.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;
using tern::test::joined;

namespace {

const char* eventName(ScrollView::EventType type) {
    static const char* names[] = {"toTop",        "toBottom",   "toLeft",      "toRight", "scrolling", "bounceTop",
                                  "bounceBottom", "bounceLeft", "bounceRight", "moved",   "ended"};
    return names[int(type)];
}

}  // namespace

class ScrollViewTest : public tern::test::UITest {
protected:
    // A vertical view of 200 x 200 at (100, 50) over content 200 x 1000, top aligned.
    ScrollView* makeView(bool bounce = false) {
        ScrollView* view = place(ScrollView::create(), scene, Rect(100, 50, 200, 200));
        view->setInnerContainerSize(Size(200, 1000));
        view->setBounceEnabled(bounce);
        view->addEventListener([this](Ref*, ScrollView::EventType type) {
            if (type != ScrollView::EventType::CONTAINER_MOVED) events.push_back(eventName(type));
        });
        return view;
    }
    // Runs the view's per-frame update for `seconds` in steps of 1/60 s, advancing the test clock.
    void run(ScrollView* view, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            clockMs += 16;
            view->update(1.0f / 60);
        }
    }
    // Presses at `from` and moves by `step` every 10 ms, `count` times.
    void drag(const Vec2& from, const Vec2& step, int count, int intervalMs = 10) {
        press(from);
        Vec2 at = from;
        for (int i = 0; i < count; ++i) {
            clockMs += intervalMs;
            at += step;
            move(at);
        }
        last = at;
    }

    std::vector<std::string> events;
    Vec2 last;
};

TEST_F(ScrollViewTest, ADragPastTheStealDistanceTakesTheTouchFromAChildButton) {
    // The distance in points that makes 7/160 inch at this screen's density.
    const float threshold = 7.0f / 160.0f * float(Device::getDPI());
    struct Case {
        const char* what;
        std::vector<Vec2> moves;  // offsets from the press
        bool scrolled;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"within the distance", {{0, threshold * 0.8f}}, false, "BEGAN MOVED ENDED click"},
        {"beyond the distance", {{0, threshold * 1.5f}}, true, "BEGAN MOVED CANCELED"},
        {"beyond and back", {{0, threshold * 1.5f}, {0, threshold * 0.5f}}, true, "BEGAN MOVED MOVED ENDED click"},
        {"sideways, however far", {{threshold * 10, 0}}, false, "BEGAN MOVED ENDED click"},
    };
    for (const Case& c : cases) {
        ScrollView* view = makeView();
        Widget* button = place(Widget::create(), view, Rect(0, 850, 200, 100));
        button->setTouchEnabled(true);
        std::vector<std::string> trace;
        button->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
            static const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            trace.push_back(names[int(type)]);
        });
        button->addClickEventListener([&](Ref*) { trace.push_back("click"); });
        const float startY = view->getInnerContainerPosition().y;
        const Vec2 pressAt(150, 150);
        press(pressAt);
        bool moved = false;
        for (const Vec2& offset : c.moves) {
            move(pressAt + offset);
            moved = moved || view->getInnerContainerPosition().y != startY;
        }
        release(pressAt + c.moves.back());
        EXPECT_EQ(moved, c.scrolled) << c.what;
        EXPECT_EQ(joined(trace), c.expected) << c.what;
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsAtTheEdge) {
    ScrollView* view = makeView();
    view->setInnerContainerSize(Size(200, 300));
    // Content top-aligned: a drag down is stopped at once and moves nothing.
    drag(Vec2(200, 100), Vec2(0, -30), 2);
    release(last);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -100));
    EXPECT_EQ(joined(events), "");

    events.clear();
    drag(Vec2(200, 60), Vec2(0, 60), 2);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(joined(events), "scrolling scrolling toBottom");
    events.clear();
    move(last + Vec2(0, 60));
    EXPECT_EQ(joined(events), "");
}

TEST_F(ScrollViewTest, WithBounceAnOverscrolledDragMovesHalfAndSpringsBack) {
    ScrollView* view = makeView(true);
    drag(Vec2(200, 100), Vec2(0, -20), 1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -820));
    move(last + Vec2(0, -20));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -830));
    EXPECT_EQ(joined(events), "bounceTop scrolling toTop bounceTop scrolling toTop");
    release(last + Vec2(0, -20));
    ASSERT_TRUE(view->isAutoScrolling());
    run(view, 1.2f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -800));
}

TEST_F(ScrollViewTest, AQuickFlickCoastsAndASlowDragDoesNot) {
    struct Case {
        const char* what;
        int intervalMs;
        float expectedY;
    };
    // Five moves of 5 points: 500 points per second coast 350 points; at 150 ms per move the history
    // spans 0.5 s or more and gives no velocity.
    const std::vector<Case> cases = {{"flick", 10, -800 + 25 + 350}, {"slow drag", 150, -800 + 25}};
    for (const Case& c : cases) {
        ScrollView* view = makeView();
        events.clear();
        drag(Vec2(200, 100), Vec2(0, 5), 5, c.intervalMs);
        release(last);
        run(view, 4.0f);
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.expectedY) << c.what;
        EXPECT_EQ(events.back() == "ended", c.intervalMs == 10) << c.what;
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, InertiaStopsAtTheEdgeWithoutBounceAndSpringsBackWithIt) {
    for (bool bounce : {false, true}) {
        ScrollView* view = makeView(bounce);
        view->jumpToPercentVertical(90);  // 80 points from the bottom edge
        events.clear();
        drag(Vec2(200, 100), Vec2(0, 10), 5);  // 1000 points per second: 700 points of coasting
        release(last);
        run(view, 0.5f);
        if (!bounce) {
            // Stopped at the edge in the step that reached it.
            EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
            EXPECT_FALSE(view->isAutoScrolling());
            EXPECT_EQ(std::count(events.begin(), events.end(), "ended"), 1);
        } else {
            // Braking past the edge, then a bounce back to it.
            EXPECT_GT(view->getInnerContainerPosition().y, 0);
            run(view, 2.0f);
            EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
            EXPECT_NE(std::find(events.begin(), events.end(), "bounceBottom"), events.end());
        }
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, APressStopsACoastWhereItIs) {
    ScrollView* view = makeView();
    drag(Vec2(200, 100), Vec2(0, 5), 5);
    release(last);
    run(view, 0.2f);
    const Vec2 stoppedAt = view->getInnerContainerPosition();
    events.clear();
    press(Vec2(200, 100));
    run(view, 1.0f);
    EXPECT_EQ(view->getInnerContainerPosition(), stoppedAt);
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, JumpsPlaceTheContainerAndCornersNeedBothDirections) {
    ScrollView* view = place(ScrollView::create(), scene, Rect(0, 0, 400, 400));
    view->setInnerContainerSize(Size(400, 1000));
    view->jumpToBottom();
    view->jumpToTop();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    view->jumpToPercentVertical(50);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -300));

    test::LogCapture logs;
    view->scrollToTopLeft(1, true);
    EXPECT_TRUE(logs.contains("Scroll direction is not both!"));
    EXPECT_FALSE(view->isAutoScrolling());

    view->setInnerContainerSize(Size(300, 400));
    EXPECT_TRUE(logs.contains("Inner width <= scrollview width, it will be force sized!"));
    EXPECT_FALSE(logs.contains("Inner height"));
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(400, 400)));
    // A view forced again (a list refreshed with few items) says it once.
    for (int i = 0; i < 5; ++i) view->setInnerContainerSize(Size(300, 300));
    EXPECT_EQ(logs.count("force sized"), 1);
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(400, 400)));
}

TEST_F(ScrollViewTest, TheBarShowsTheVisiblePartAndFadesAfterTheLastMove) {
    ScrollView* view = place(ScrollView::create(), scene, Rect(0, 0, 200, 400));
    view->setInnerContainerSize(Size(200, 1600));
    ScrollViewBar* bar = nullptr;
    for (Node* child : view->getProtectedChildren())
        if (auto* b = dynamic_cast<ScrollViewBar*>(child)) bar = b;
    ASSERT_NE(bar, nullptr);
    Sprite* body = nullptr;
    for (Node* child : bar->getProtectedChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getTextureRect().size.height == 1) body = sprite;
    }
    ASSERT_NE(body, nullptr);

    struct Case {
        float percent;  // 0 top, 100 bottom
        float length, y;
    };
    for (Case c : {Case{0, 90, 290}, Case{100, 90, 20}, Case{50, 90, 155}}) {
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(body->getScaleY(), c.length) << c.percent;
        EXPECT_FLOAT_EQ(bar->getPositionY(), c.y) << c.percent;
    }
    view->setBounceEnabled(true);
    view->jumpToPercentVertical(100);
    drag(Vec2(100, 200), Vec2(0, 10), 1);  // 10 points of overscroll at the bottom
    EXPECT_FLOAT_EQ(body->getScaleY(), 80);
    // Shown at full strength while the finger is down, then fading out in 0.2 s.
    bar->update(0.5f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 102);
    release(last);
    view->stopAutoScroll();
    bar->update(0.1f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 51);
    bar->update(0.2f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
    EXPECT_EQ(bar->getOpacity(), 102);
}
