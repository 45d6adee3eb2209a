// Headless: widget sizes and positions, hit tests through clipping containers, press states and
// callbacks from injected touches, propagation to parents, and focus.
#include "tern/ui/UIWidget.h"

#include <gtest/gtest.h>

#include "tern/base/ObjectFactory.h"
#include "tern/runtime/EventFocus.h"
#include "tern/runtime/EventListenerFocus.h"
#include "tern/ui/UILayout.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;
using tern::test::joined;

namespace {

// Records its press-state hooks and the phases its parent intercepts.
class ProbeWidget : public Widget {
public:
    // The trace is stored before init, so hooks that init reaches are recorded too. Tests that
    // compare a trace clear it after making the widget. The result is autoreleased: without a
    // parent or a retain it lives until the pool is cleared.
    static ProbeWidget* make(std::vector<std::string>* trace) {
        auto* widget = new ProbeWidget();
        widget->_trace = trace;
        EXPECT_TRUE(widget->init());
        widget->autorelease();
        return widget;
    }
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override {
        // The phase is written as its number, so intercept0, intercept1 and intercept2 stand for
        // BEGAN, MOVED and ENDED. The base call keeps the normal handling going after the record
        // is made.
        if (_trace) _trace->push_back("intercept" + std::to_string(int(event)));
        Widget::interceptTouchEvent(event, sender, touch);
    }

protected:
    void onPressStateChangedToNormal() override {
        if (_trace) _trace->push_back("normal");
    }
    void onPressStateChangedToPressed() override {
        if (_trace) _trace->push_back("pressed");
    }
    void onPressStateChangedToDisabled() override {
        if (_trace) _trace->push_back("disabled");
    }

private:
    std::vector<std::string>* _trace = nullptr;
};

// The value indexes the table directly, so the names must stay in the order of the enumerators,
// with BEGAN at 0.
const char* phaseName(Widget::TouchEventType type) {
    static const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
    return names[int(type)];
}

}  // namespace

class WidgetTest : public tern::test::UITest {
protected:
    // A touch-enabled probe of 100 x 50 at (100, 100) inside a probe parent filling the screen.
    ProbeWidget* makeButtonLike() {
        // Parent and child write into one trace, so the order between the child's look, the
        // parent's interception and the callbacks can be compared. Touch is enabled on the child
        // only; a press elsewhere on the parent is expected to leave the trace empty.
        parent = place(ProbeWidget::make(&trace), scene, Rect(0, 0, kScreenWidth, kScreenHeight));
        ProbeWidget* widget = place(ProbeWidget::make(&trace), parent, Rect(100, 100, 100, 50));
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([this](Ref*, Widget::TouchEventType type) { trace.push_back(phaseName(type)); });
        widget->addClickEventListener([this](Ref*) { trace.push_back("click"); });
        // Cleared last, so that entries made while building the two probes don't show up in the
        // expected strings.
        trace.clear();
        return widget;
    }

    std::vector<std::string> trace;
    // Not owned: it points to the probe of the latest makeButtonLike call, which the scene holds
    // until the test removes it.
    ProbeWidget* parent = nullptr;
};

TEST_F(WidgetTest, TouchPhasesDrivePressLookPropagationAndCallbacks) {
    struct Step {
        char kind;  // p press, m move, r release, c cancel
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* expected;
    };
    // The widget spans x 100 to 200 and y 100 to 150. The first point is its centre; the second is
    // 100 past its right edge but still on the parent.
    const Vec2 inside(150, 125), outside(300, 125);
    // The look changes before the parent is told, and the parent is told before the widget's own
    // callback. On release the parent sees ENDED (intercept2) even when the finger has slid off,
    // while the callback gets CANCELED and no click follows. A cancelled touch changes the look
    // and reaches the callback, but the parent gets no intercept entry for it.
    const std::vector<Case> cases = {
        {"tap inside", {{'p', inside}, {'r', inside}}, "pressed intercept0 BEGAN intercept2 normal ENDED click"},
        {"slide out and release",
         {{'p', inside}, {'m', outside}, {'r', outside}},
         "pressed intercept0 BEGAN normal intercept1 MOVED intercept2 CANCELED"},
        {"slide out and back in",
         {{'p', inside}, {'m', outside}, {'m', inside}, {'r', inside}},
         "pressed intercept0 BEGAN normal intercept1 MOVED pressed intercept1 MOVED intercept2 normal ENDED click"},
        {"cancelled", {{'p', inside}, {'c', inside}}, "pressed intercept0 BEGAN normal CANCELED"},
        {"press outside", {{'p', outside}, {'r', outside}}, ""},
    };
    for (const Case& c : cases) {
        ProbeWidget* widget = makeButtonLike();
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case 'p':
                press(step.at);
                break;
            case 'm':
                move(step.at);
                break;
            case 'r':
                release(step.at);
                break;
            case 'c':
                cancel(step.at);
                break;
            }
        }
        EXPECT_EQ(joined(trace), c.expected) << c.what;
        EXPECT_FALSE(widget->isHighlighted()) << c.what;
        // Each case builds its own pair of probes. Left in the scene, the old pair would share the
        // screen area and the trace with the next one.
        parent->removeFromParent();
    }
}

TEST_F(WidgetTest, HitTestsGoThroughEveryClippingAncestor) {
    struct Case {
        const char* what;
        Vec2 point;
        bool outerClips, innerClips, plainNodeBetween, outerVisible, outerEnabled;
        bool claimed;
    };
    // Outer clipping layout (0,0)-(200,200); inner clipping layout (100,100)-(300,300) inside it; the
    // widget (150,150)-(250,250) inside the inner one.
    const std::vector<Case> cases = {
        {"inside all", {175, 175}, true, true, false, true, true, true},
        {"inside the widget, outside the outer clip", {225, 225}, true, true, false, true, true, false},
        {"outer clip off", {225, 225}, false, true, false, true, true, true},
        {"outside the widget", {120, 120}, true, true, false, true, true, false},
        {"plain node between still clips", {225, 225}, true, true, true, true, true, false},
        {"invisible ancestor", {175, 175}, true, true, true, false, true, false},
        {"disabled ancestor across a plain node", {175, 175}, false, false, true, true, false, false},
    };
    // The points pick out one reason at a time. (225, 225) lies in the widget and the inner layout
    // but beyond the outer edge at 200, so only the outer clip can refuse it. (175, 175) lies
    // inside all three, so a refusal there comes from the ancestor being invisible or disabled.
    for (const Case& c : cases) {
        Layout* outer = place(Layout::create(), scene, Rect(0, 0, 200, 200));
        outer->setClippingEnabled(c.outerClips);
        outer->setClippingType(Layout::ClippingType::SCISSOR);
        outer->setVisible(c.outerVisible);
        outer->setEnabled(c.outerEnabled);
        Node* holder = outer;
        // The plain node shifts nothing, so the coordinates stay the same. It checks that the
        // search for clipping, hidden or disabled ancestors carries on past a parent that is not a
        // widget.
        if (c.plainNodeBetween) {
            holder = Node::create();
            outer->addChild(holder);
        }
        Layout* inner = place(Layout::create(), holder, Rect(100, 100, 200, 200));
        inner->setClippingEnabled(c.innerClips);
        Widget* widget = place(Widget::create(), inner, Rect(50, 50, 100, 100));
        widget->setTouchEnabled(true);
        bool began = false;
        widget->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) began = true;
        });
        press(c.point);
        // Sent for unclaimed presses as well, so every case ends its touch before the tree is
        // removed.
        release(c.point);
        EXPECT_EQ(began, c.claimed) << c.what;
        outer->removeFromParent();
    }
}

TEST_F(WidgetTest, OnlyTheTopSwallowingWidgetTakesATouchUnlessItLetsItThrough) {
    for (bool swallow : {true, false}) {
        Widget* below = place(Widget::create(), scene, Rect(0, 0, 100, 100));
        // Same frame as the widget below and added later, so it is on top and gets the touch
        // first. With swallowing off the tap runs both clicks, top one first: "above below ".
        Widget* above = place(Widget::create(), scene, Rect(0, 0, 100, 100));
        std::string order;
        below->setTouchEnabled(true);
        above->setTouchEnabled(true);
        above->setSwallowTouches(swallow);
        below->addClickEventListener([&](Ref*) { order += "below "; });
        above->addClickEventListener([&](Ref*) { order += "above "; });
        tap(Vec2(50, 50));
        EXPECT_EQ(order, swallow ? "above " : "above below ");
        below->removeFromParent();
        above->removeFromParent();
    }
}

TEST_F(WidgetTest, AnEndedCallbackMayRemoveItsWidgetAndTheClickStillRuns) {
    Widget* widget = place(Widget::create(), scene, Rect(0, 0, 100, 100));
    widget->setTouchEnabled(true);
    std::vector<std::string> calls;
    // ENDED is delivered before the click, so by the time the click callback runs its sender has
    // already lost its parent. Comparing the whole vector also checks that the click comes exactly
    // once.
    widget->addTouchEventListener([&](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) static_cast<Widget*>(sender)->removeFromParent();
    });
    widget->addClickEventListener(
        [&](Ref* sender) { calls.push_back(static_cast<Widget*>(sender)->getParent() ? "attached" : "detached"); });
    tap(Vec2(50, 50));
    EXPECT_EQ(calls, std::vector<std::string>{"detached"});
}

TEST_F(WidgetTest, SizesAndPositionsFollowTheParentInPercent) {
    Widget* parentWidget = place(Widget::create(), scene, Rect(0, 0, 400, 200));
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.25f, 0.5f));
    parentWidget->addChild(child);
    // Half of 400 by a quarter of 200 gives 200 x 50, and a quarter of 400 by half of 200 gives
    // (100, 100). The percentages were set before there was a parent, so they have to be resolved
    // by the time addChild returns.
    EXPECT_TRUE(child->getContentSize().equals(Size(200, 50)));
    EXPECT_EQ(child->getPosition(), Vec2(100, 100));

    parentWidget->setContentSize(Size(800, 400));
    EXPECT_TRUE(child->getContentSize().equals(Size(400, 100)));

    Widget* absolute = Widget::create();
    parentWidget->addChild(absolute);
    absolute->setPosition(Vec2(200, 100));
    // An absolute position is turned back into a share of the parent: 200 / 800 and 100 / 400 are
    // both 0.25.
    EXPECT_EQ(absolute->getPositionPercent(), Vec2(0.25f, 0.25f));
    // With a parent width of 0 no share can be computed. Both parts are then expected to be zero,
    // even though the height of 400 alone would give 10 / 400.
    parentWidget->setContentSize(Size(0, 400));
    absolute->setPosition(Vec2(10, 10));
    EXPECT_EQ(absolute->getPositionPercent(), Vec2::ZERO);
}

TEST_F(WidgetTest, FlippingKeepsTheScaleAndUnequalScalesGiveTheXScale) {
    Widget* widget = Widget::create();
    widget->setScale(2);
    widget->setFlippedX(true);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2);
    // The qualified call reads the scale the node really holds, where flipping is a negative sign.
    // The widget's own getter hides that sign, and a later setScale(3) must keep it, giving -3.
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), -2);
    widget->setScale(3);
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), -3);

    test::LogCapture logs;
    // Now x is 3 and y is 5, so there is no single scale to return: getScale gives the x value and
    // logs a message.
    widget->setScaleY(5);
    EXPECT_FLOAT_EQ(widget->getScale(), 3);
    EXPECT_TRUE(logs.contains("scaleX should be equal to scaleY."));
}

TEST_F(WidgetTest, DisablingShowsTheDisabledLookAndHighlightStaysDisabled) {
    std::vector<std::string> hooks;
    ProbeWidget* widget = ProbeWidget::make(&hooks);
    // From here four calls give four entries. Highlighting a disabled widget shows the disabled
    // look again instead of the pressed one, and enabling an enabled widget still runs the normal
    // hook.
    hooks.clear();
    widget->setEnabled(false);
    widget->setHighlighted(true);
    widget->setEnabled(true);
    widget->setEnabled(true);
    EXPECT_EQ(joined(hooks), "disabled disabled normal normal");
}

TEST_F(WidgetTest, CloneCopiesWidgetChildrenAndTheTouchCallback) {
    Widget* model = Widget::create();
    int calls = 0;
    model->addTouchEventListener([&](Ref*, Widget::TouchEventType) { ++calls; });
    model->addChild(Widget::create());
    model->addChild(Node::create());
    model->setLayoutParameter(LinearLayoutParameter::create());
    Widget* copy = model->clone();
    // Two children went in, but the plain node is not copied.
    EXPECT_EQ(copy->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter()), nullptr);
    // Fires the callback on the copy alone, so the count of 1 shows that the copy carries the
    // model's callback.
    copy->pushDownEvent();
    EXPECT_EQ(calls, 1);
}

TEST_F(WidgetTest, TapsMoveTheFocusWithOneEventEach) {
    Widget* a = place(Widget::create(), scene, Rect(0, 0, 100, 100));
    Widget* b = place(Widget::create(), scene, Rect(200, 0, 100, 100));
    Widget* unfocusable = place(Widget::create(), scene, Rect(0, 200, 100, 100));
    for (Widget* w : {a, b, unfocusable}) w->setTouchEnabled(true);
    unfocusable->setFocusEnabled(false);
    std::vector<std::string> events;
    auto* listener = EventListenerFocus::create();
    listener->onFocusChange = [&](Widget* lost, Widget* gained) {
        events.push_back(std::string(lost == a ? "a" : lost == b ? "b" : "-") + ">" + (gained == a ? "a" : "b"));
    };
    // Focus events are listened for on the director's dispatcher, while the taps go through the
    // fixture's own. The director's one outlives this test, so its enabled state is put back and
    // the listener, which captures locals, is removed at the end.
    EventDispatcher* focusDispatcher = Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = focusDispatcher->isEnabled();
    focusDispatcher->setEnabled(true);
    focusDispatcher->addEventListenerWithFixedPriority(listener, 1);
    std::vector<std::string> handlers;
    // Assigning replaces whatever handler the member held, so the recording one passes the pair on
    // to onFocusChange itself.
    a->onFocusChanged = [&](Widget* lost, Widget* gained) {
        handlers.push_back("a");
        a->onFocusChange(lost, gained);
    };
    b->onFocusChanged = [&](Widget* lost, Widget* gained) {
        handlers.push_back("b");
        b->onFocusChange(lost, gained);
    };

    // The first tap gives "->a" and calls a's handler. The second changes nothing, as a already
    // has the focus. The third gives "a>b" and calls the gaining b before the losing a, hence "a b
    // a". The last hits the unfocusable widget and leaves the focus on b.
    tap(Vec2(50, 50));
    tap(Vec2(50, 50));
    tap(Vec2(250, 50));
    tap(Vec2(50, 250));
    EXPECT_EQ(joined(events), "->a a>b");
    EXPECT_EQ(joined(handlers), "a b a");
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), b);
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
    focusDispatcher->removeEventListener(listener);
    focusDispatcher->setEnabled(wasEnabled);
    b->removeFromParent();
    // Removal from the scene leaves the pool's reference; clearing the pool destroys b, and the
    // current focus must not keep pointing to it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

TEST_F(WidgetTest, TheNavigatorForgetsADestroyedStartWidget) {
    auto clearPool = [] { PoolManager::getInstance()->getCurrentPool()->clear(); };
    Widget* focused = Widget::create();
    // Keeps this widget alive through the first clearPool, which is meant to destroy only the
    // start widget.
    focused->retain();
    focused->setFocused(true);
    Widget::enableDpadNavigation(true);
    Widget::getFocusNavigationController()->setFirstFocusedWidget(Widget::create());
    clearPool();  // the start widget is destroyed while another widget is focused
    // An assertion that stops the test, because the lines below call through this pointer.
    ASSERT_NE(Widget::getFocusNavigationController(), nullptr);
    EXPECT_EQ(Widget::getFocusNavigationController()->getFirstFocusedWidget(), nullptr);
    // A key with no start widget does nothing.
    Widget::getFocusNavigationController()->onKeypadKeyPressed(160, nullptr);

    // The pool's reference went with the first clearPool, so this gives back the one taken by
    // retain.
    focused->release();  // the focused widget takes the navigator with it
    clearPool();
    EXPECT_EQ(Widget::getFocusNavigationController(), nullptr);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

TEST_F(WidgetTest, ContainersAndButtonsCanBeMadeByClassName) {
    for (const char* name : {"Button", "Layout", "ScrollView", "ListView", "PageView"}) {
        Ref* object = ObjectFactory::getInstance()->createObject(name);
        auto* widget = dynamic_cast<Widget*>(object);
        // The cast gives null both for a name the factory can't make and for an object that is not
        // a widget, so one check covers the two.
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), name);
    }
}
