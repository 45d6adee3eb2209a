// Headless: layout parameters, the linear and relative layout managers, the clipping rectangle of
// nested containers, and directional focus navigation between the children of containers.
#include "tern/ui/UILayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tern/scene/LayerColor.h"
#include "tern/ui/UILayoutManager.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;
using Dir = Widget::FocusDirection;

class LayoutTest : public tern::test::UITest {
protected:
    // Attaching the widget to the layout is also what gives it a layout parameter of the layout's
    // kind. The type must therefore be set on the layout before this is called if linear or
    // relative is to follow.
    Widget* child(Layout* layout, const Vec2& anchor, const Size& size) {
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setAnchorPoint(anchor);
        widget->setContentSize(size);
        layout->addChild(widget);
        return widget;
    }
    // Edits the parameter the layout supplied and does not create one, so it needs a vertical or
    // horizontal layout. The ASSERT leaves only this helper when it fails; the calling test
    // carries on.
    static void linear(Widget* widget, Gravity gravity, const Margin& margin) {
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        parameter->setGravity(gravity);
        parameter->setMargin(margin);
    }
    // The name is what siblings use to refer to this widget, and an empty target means it is
    // placed without one. The layout must be of the relative type, or the cast gives null.
    static void relative(Widget* widget, Align align, const std::string& name, const std::string& to,
                         const Margin& margin = Margin()) {
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        parameter->setAlign(align);
        parameter->setRelativeName(name);
        parameter->setRelativeToWidgetName(to);
        parameter->setMargin(margin);
    }
};

TEST_F(LayoutTest, ParametersCloneAndCopyByKind) {
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(Gravity::CENTER_VERTICAL);
    linear->setMargin(Margin(1, 2, 3, 4));
    auto* copy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGravity(), Gravity::CENTER_VERTICAL);
    EXPECT_TRUE(copy->getMargin().equals(Margin(1, 2, 3, 4)));

    RelativeLayoutParameter* rel = RelativeLayoutParameter::create();
    rel->setAlign(Align::BELOW_LEFT);
    // Copying from a parameter of another kind takes over what both share, the margin, and leaves
    // the alignment as it was.
    rel->copyProperties(linear);
    EXPECT_EQ(rel->getAlign(), Align::BELOW_LEFT);
    EXPECT_TRUE(rel->getMargin().equals(Margin(1, 2, 3, 4)));
    // The margin comparison has no tolerance that would hide a difference of 1e-7.
    EXPECT_FALSE(Margin(0, 0, 0, 0).equals(Margin(0, 0, 0, 1e-7f)));
}

// Gravity works only across the stacking direction. BOTTOM in a column and RIGHT in a row do not
// move the widget, which stays at the left or the top edge. Margin values are in the order left,
// top, right, bottom.
TEST_F(LayoutTest, LinearManagersStackChildrenWithGravityAndMargins) {
    struct Child {
        Vec2 anchor;
        Size size;
        Gravity gravity;
        Margin margin;
        Vec2 expected;
    };
    struct Case {
        const char* what;
        Layout::Type type;
        std::vector<Child> children;
    };
    // In the column, the first child takes 30 from the top, giving y 70. The second loses 5 for
    // its margin and 20 for its height, so its lower edge is at 45 and its centred anchor at 55.
    // The next two follow at 35 and 25. In the row, the first child ends at 50 plus a margin of
    // 10, the second starts at 60 + 4 = 64, and the others at 84 and 94.
    const std::vector<Case> cases = {
        {"vertical",
         Layout::Type::VERTICAL,
         {{{0, 0}, {50, 30}, Gravity::NONE, Margin(), {0, 70}},
          {{0.5f, 0.5f}, {40, 20}, Gravity::CENTER_HORIZONTAL, Margin(0, 5, 0, 0), {100, 55}},
          {{0, 0}, {10, 10}, Gravity::RIGHT, Margin(), {190, 35}},
          {{0, 0}, {10, 10}, Gravity::BOTTOM, Margin(), {0, 25}}}},
        {"horizontal",
         Layout::Type::HORIZONTAL,
         {{{0, 0}, {50, 30}, Gravity::BOTTOM, Margin(0, 0, 10, 0), {0, 0}},
          {{0, 1}, {20, 20}, Gravity::TOP, Margin(4, 0, 0, 0), {64, 100}},
          {{0, 0}, {10, 10}, Gravity::CENTER_VERTICAL, Margin(), {84, 45}},
          {{0, 0}, {10, 10}, Gravity::RIGHT, Margin(), {94, 90}}}},
    };
    for (const Case& c : cases) {
        Layout* layout = place(Layout::create(), scene, Rect(0, 0, 200, 100));
        layout->setLayoutType(c.type);
        std::vector<Widget*> widgets;
        for (const Child& spec : c.children) {
            widgets.push_back(child(layout, spec.anchor, spec.size));
            linear(widgets.back(), spec.gravity, spec.margin);
        }
        // A plain node takes no part.
        Node* plain = Node::create();
        // A position no stacking step would produce, so any move by the manager shows up.
        plain->setPosition(Vec2(7, 7));
        layout->addChild(plain);
        // Runs the layout at once, so the positions can be read without drawing a frame.
        layout->forceDoLayout();
        for (size_t i = 0; i < widgets.size(); ++i)
            EXPECT_EQ(widgets[i]->getPosition(), c.children[i].expected) << c.what << " child " << i;
        EXPECT_EQ(plain->getPosition(), Vec2(7, 7)) << c.what;
        layout->removeFromParent();
    }
}

// A widget can be placed only after the one it refers to, so the order of adding must not matter.
// Two widgets that refer to each other can never be resolved and keep the positions they had.
TEST_F(LayoutTest, RelativeManagerResolvesChainsInAnyOrderAndLeavesCyclesAlone) {
    Layout* layout = place(Layout::create(), scene, Rect(0, 0, 200, 100));
    layout->setLayoutType(Layout::Type::RELATIVE);
    Widget* b = child(layout, Vec2::ZERO, Size(20, 10));  // added before the widget it refers to
    Widget* a = child(layout, Vec2::ZERO, Size(30, 20));
    Widget* orphan = child(layout, Vec2::ZERO, Size(10, 10));
    Widget* cycleOne = child(layout, Vec2::ZERO, Size(10, 10));
    Widget* cycleTwo = child(layout, Vec2::ZERO, Size(10, 10));
    // Resolved after "a", whose corner is at 200 - 30 - 5 = 165 and 6. This one then sits at 165 +
    // 2 = 167 and 6 + 20 + 3 = 29.
    relative(b, Align::ABOVE_LEFT, "b", "a", Margin(2, 0, 0, 3));
    relative(a, Align::PARENT_BOTTOM_RIGHT, "a", "", Margin(0, 0, 5, 6));
    // The named target does not exist. The widget is still placed, starting from the origin, so
    // only its top margin shows: y is 0 - 4.
    relative(orphan, Align::BELOW_CENTER, "", "nobody", Margin(0, 4, 0, 0));
    relative(cycleOne, Align::ABOVE_LEFT, "one", "two");
    relative(cycleTwo, Align::ABOVE_LEFT, "two", "one");
    // The two positions differ from each other and from zero, so a widget that was reset or placed
    // against the other would be noticed.
    cycleOne->setPosition(Vec2(11, 11));
    cycleTwo->setPosition(Vec2(22, 22));
    layout->forceDoLayout();

    EXPECT_EQ(a->getPosition(), Vec2(165, 6));
    EXPECT_EQ(b->getPosition(), Vec2(167, 29));
    EXPECT_EQ(orphan->getPosition(), Vec2(0, -4));
    EXPECT_EQ(cycleOne->getPosition(), Vec2(11, 11));
    EXPECT_EQ(cycleTwo->getPosition(), Vec2(22, 22));
}

// A widget holds one parameter per kind, and the lookup without an argument returns the one for
// its current layout. Switching the type adds the missing relative parameter, while the linear one
// remains the same object with its settings.
TEST_F(LayoutTest, ChangingTheTypeSuppliesMissingParametersAndKeepsTheOthers) {
    Layout* layout = place(Layout::create(), scene, Rect(0, 0, 200, 100));
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* widget = child(layout, Vec2::ZERO, Size(10, 10));
    LayoutParameter* linearParameter = widget->getLayoutParameter();
    ASSERT_NE(dynamic_cast<LinearLayoutParameter*>(linearParameter), nullptr);
    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_NE(dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter()), nullptr);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::LINEAR), linearParameter);
}

// The visible part is the overlap with the clipping container. The box from 150 to 250 is cut at
// 200, leaving 50; the one from -20 to 80 starts at 0 and keeps 80. Without any overlap the origin
// stays and the size becomes 0, never negative. A plain node in between ends the upward search, so
// the outer container does not cut the inner one.
TEST_F(LayoutTest, ClippingRectIsCutByTheClippingContainerAbove) {
    struct Case {
        const char* what;
        Rect inner;
        bool plainNodeBetween;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {"overlapping", Rect(150, 150, 100, 100), false, Rect(150, 150, 50, 50)},
        {"left and below", Rect(-20, -30, 100, 100), false, Rect(0, 0, 80, 70)},
        {"wholly outside", Rect(300, 300, 50, 50), false, Rect(300, 300, 0, 0)},
        {"plain node between", Rect(150, 150, 100, 100), true, Rect(150, 150, 100, 100)},
    };
    for (const Case& c : cases) {
        Layout* outer = place(Layout::create(), scene, Rect(0, 0, 200, 200));
        outer->setClippingType(Layout::ClippingType::SCISSOR);
        outer->setClippingEnabled(true);
        Node* holder = outer;
        if (c.plainNodeBetween) {
            holder = Node::create();
            outer->addChild(holder);
        }
        Layout* inner = place(Layout::create(), holder, c.inner);
        inner->setClippingType(Layout::ClippingType::SCISSOR);
        inner->setClippingEnabled(true);
        EXPECT_TRUE(inner->getClippingRect().equals(c.expected)) << c.what;
        outer->removeFromParent();
    }
}

// The layout remembers its clipping parent between calls. After a move that memory must be
// dropped, or the rectangle would be worked out from a container that no longer exists.
TEST_F(LayoutTest, ClippingParentIsSearchedAgainAfterTheLayoutMoves) {
    Layout* first = place(Layout::create(), scene, Rect(0, 0, 100, 100));
    first->setClippingEnabled(true);
    first->setClippingType(Layout::ClippingType::SCISSOR);
    Layout* inner = place(Layout::create(), first, Rect(50, 50, 100, 100));
    // Keeps the layout alive while it has no parent. The matching release comes only after the
    // second container has taken it over.
    inner->retain();
    // Also sets up the case: this call makes the layout look up and remember its first clipping
    // parent. The inner box runs from 50 to 150 and is cut at 100.
    EXPECT_TRUE(inner->getClippingRect().equals(Rect(50, 50, 50, 50)));

    // The old clipping parent is destroyed; the layout now sits in a container that does not clip.
    inner->removeFromParent();
    first->removeFromParent();
    PoolManager::getInstance()->getCurrentPool()->clear();
    Layout* second = place(Layout::create(), scene, Rect(0, 0, 400, 300));
    second->addChild(inner);
    inner->release();
    inner->setContentSize(Size(120, 100));  // marks the rectangle for recomputation
    EXPECT_TRUE(inner->getClippingRect().equals(Rect(50, 50, 120, 100)));
}

// Each type owns at most one layer, which the layout keeps among its protected children. Changing
// the type has to remove the old layer before adding the new, so the count stays at 1 and falls to
// 0 for NONE.
TEST_F(LayoutTest, BackgroundColourTypeSwapsTheLayers) {
    Layout* layout = place(Layout::create(), scene, Rect(0, 0, 100, 100));
    layout->setBackGroundColor(Color3B::RED, Color3B::BLUE);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(layout->getProtectedChildren().size(), 1);
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(layout->getProtectedChildren().size(), 1);
    EXPECT_NE(dynamic_cast<LayerGradient*>(layout->getProtectedChildren().at(0)), nullptr);
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_TRUE(layout->getProtectedChildren().empty());
}

// Focus navigation

class LayoutFocusTest : public LayoutTest {
protected:
    Layout* box(Node* parent, Layout::Type type, const Rect& frame) {
        Layout* layout = place(Layout::create(), parent, frame);
        layout->setLayoutType(type);
        return layout;
    }
    Widget* item(Layout* parent, const Rect& frame) { return place(Widget::create(), parent, frame); }
    // The focused widget is held statically and would carry over into the next test. It is cleared
    // before the base class tears down, while the widget can still be used.
    void TearDown() override {
        if (Widget* focused = Widget::getCurrentFocusedWidget()) focused->setFocused(false);
        LayoutTest::TearDown();
    }
};

// A successful search both returns the new widget and focuses it, so both are checked. Where there
// is nowhere to go, the starting widget is returned and keeps the focus.
TEST_F(LayoutFocusTest, MovesInsideAContainerLoopAndSkipDisabledWidgets) {
    struct Case {
        const char* what;
        bool loop;
        bool secondDisabled;
        int from;
        Dir direction;
        int expected;
    };
    // The from and expected values index the widgets from top, 0, to bottom, 2, which is also the
    // order they were added in. DOWN therefore raises the index, and looping joins 2 to 0.
    const std::vector<Case> cases = {
        {"down", false, false, 1, Dir::DOWN, 2},
        {"up", false, false, 1, Dir::UP, 0},
        {"down at the end stays", false, false, 2, Dir::DOWN, 2},
        {"down at the end loops", true, false, 2, Dir::DOWN, 0},
        {"up at the start loops", true, false, 0, Dir::UP, 2},
        {"a disabled widget is skipped", false, true, 0, Dir::DOWN, 2},
        {"sideways stays without a container above", false, false, 1, Dir::LEFT, 1},
    };
    for (const Case& c : cases) {
        Layout* column = box(scene, Layout::Type::VERTICAL, Rect(0, 0, 100, 300));
        column->setLoopFocus(c.loop);
        std::vector<Widget*> widgets = {item(column, Rect(0, 200, 100, 100)), item(column, Rect(0, 100, 100, 100)),
                                        item(column, Rect(0, 0, 100, 100))};
        widgets[1]->setFocusEnabled(!c.secondDisabled);
        widgets[c.from]->setFocused(true);
        Widget* next = widgets[c.from]->findNextFocusedWidget(c.direction, widgets[c.from]);
        EXPECT_EQ(next, widgets[c.expected]) << c.what;
        EXPECT_TRUE(widgets[c.expected]->isFocused()) << c.what;
        // Focus is taken away before the column is removed, so no widget of this case is still the
        // focused one when the next begins.
        for (Widget* w : widgets) w->setFocused(false);
        column->removeFromParent();
    }
}

// A container handles only moves along its own direction. RIGHT means nothing to the column, so it
// is handed up to the row, which steps to its next child.
TEST_F(LayoutFocusTest, MovesPassBetweenNestedHorizontalAndVerticalContainers) {
    // A row holding a column on the left (two widgets) and a plain widget on the right.
    Layout* row = box(scene, Layout::Type::HORIZONTAL, Rect(0, 0, 300, 200));
    Layout* column = box(row, Layout::Type::VERTICAL, Rect(0, 0, 100, 200));
    Widget* top = item(column, Rect(0, 100, 100, 100));
    Widget* bottom = item(column, Rect(0, 0, 100, 100));
    // Its centre is level with the middle of the column, so both column widgets are equally far
    // away: 200 across and 50 up or down. The tie on the way back goes to the first one added,
    // which is the top.
    Widget* right = item(row, Rect(200, 50, 100, 100));

    bottom->setFocused(true);
    EXPECT_EQ(bottom->findNextFocusedWidget(Dir::RIGHT, bottom), right);
    EXPECT_TRUE(right->isFocused());
    // Into the column from the right: the nearest child (by centre distance) takes the focus.
    EXPECT_EQ(right->findNextFocusedWidget(Dir::LEFT, right), top);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), top);
    EXPECT_EQ(top->findNextFocusedWidget(Dir::DOWN, top), bottom);
}

// Plain nodes stand on both sides of the only widget, so a search in either direction meets one
// and has to pass it. With looping on, the search must also stop once it has come round to its
// start instead of running forever.
TEST_F(LayoutFocusTest, SearchesEndOverChildrenThatAreNotWidgets) {
    Layout* column = box(scene, Layout::Type::VERTICAL, Rect(0, 0, 100, 300));
    column->addChild(Node::create());
    Widget* only = item(column, Rect(0, 100, 100, 100));
    column->addChild(Node::create());
    only->setFocused(true);
    EXPECT_EQ(only->findNextFocusedWidget(Dir::UP, only), only);
    EXPECT_EQ(only->findNextFocusedWidget(Dir::DOWN, only), only);
    column->setLoopFocus(true);
    EXPECT_EQ(only->findNextFocusedWidget(Dir::UP, only), only);
}

// The returned widget and the focus can differ. The search gives back a non-null result for the
// container it entered, yet nothing there can take the focus, so callers should ask for the
// focused widget instead of relying on the return value.
TEST_F(LayoutFocusTest, EnteringAContainerWithoutPlainWidgetsFallsBackToTheNearestChild) {
    Layout* row = box(scene, Layout::Type::HORIZONTAL, Rect(0, 0, 300, 100));
    Widget* left = item(row, Rect(0, 0, 100, 100));
    Layout* empty = box(row, Layout::Type::VERTICAL, Rect(200, 0, 100, 100));
    Layout* innerEmpty = box(empty, Layout::Type::VERTICAL, Rect(0, 0, 100, 100));
    (void)innerEmpty;
    left->setFocused(true);
    test::LogCapture logs;
    // The move enters the containers and, finding no widget to focus, leaves the focus where it is.
    Widget* next = left->findNextFocusedWidget(Dir::RIGHT, left);
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), left);
}

namespace {
// Reaches the search's internal steps.
class LayoutProbe : public Layout {
public:
    // The pool owns the result, so callers need not release it but must not keep it past the next
    // clearing of the pool.
    static LayoutProbe* make() {
        auto* probe = new LayoutProbe();
        EXPECT_TRUE(probe->init());
        probe->autorelease();
        return probe;
    }
    using Layout::findProperSearchingFunctor;
    using Layout::getLayoutAccumulatedSize;
};
}  // namespace

// Both helpers work from the widget children, an average size in one and a distance comparison in
// the other, so a layout without plain widgets leaves them nothing to divide by or compare.
TEST_F(LayoutFocusTest, SearchHelpersCopeWithContainersWithoutWidgets) {
    LayoutProbe* probe = LayoutProbe::make();
    probe->setLayoutType(Layout::Type::VERTICAL);
    probe->setContentSize(Size(80, 60));
    // No widget children: the layout's own size, not a division by zero.
    EXPECT_TRUE(probe->getLayoutAccumulatedSize().equals(Size(80, 60)));

    // Only a container inside: no plain widget to compare the side with; the nearest child is chosen.
    Layout* inner = Layout::create();
    probe->addChild(inner);
    Widget* outside = place(Widget::create(), scene, Rect(300, 0, 10, 10));
    // Chooses the search strategy for this direction and stores it in onPassFocusToChild. It has
    // to run before that member is called, which is why the next check is an ASSERT.
    probe->findProperSearchingFunctor(Dir::LEFT, outside);
    ASSERT_TRUE(probe->onPassFocusToChild);
    test::LogCapture logs;
    // The result is an index among the children, and the inner container is the only child, so it
    // must be 0.
    EXPECT_EQ(probe->onPassFocusToChild(Dir::LEFT, outside), 0);
}
