// Headless: a node kept in place against its parent by margins, percentages and stretching.
#include "tern/ui/UILayoutComponent.h"

#include <gtest/gtest.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/ui/UIWidget.h"

using namespace tern;
using namespace tern::ui;
using H = LayoutComponent::HorizontalEdge;

namespace {

// A plain struct rather than a GoogleTest fixture, so the table test can build a fresh one for
// each case and no margin or flag leaks into the next.
struct Fixture {
    Fixture() {
        parent = Node::create();
        parent->setContentSize(Size(400, 200));
        owner = Node::create();
        owner->setContentSize(Size(100, 50));
        parent->addChild(owner);
        component = LayoutComponent::bindLayoutComponent(owner);
    }
    // The nodes belong to the autorelease pool, so all three pointers become invalid here and must
    // not outlive the struct.
    ~Fixture() { PoolManager::getInstance()->getCurrentPool()->clear(); }
    Node* parent;
    Node* owner;
    LayoutComponent* component;
};

}  // namespace

// Position and size are set while the parent is 400 wide, and the component derives margins and
// percentages from them. The parent is then resized and the layout refreshed. At 800 the right
// edge gives 800 - 240 - 100 = 460, the percent width 0.25 * 800 = 200, and stretching 800 - 60 -
// 240 = 500. At 200 stretching would give -100, which is held at 0.
TEST(UILayoutComponent, RefreshReappliesEdgesPercentagesAndStretching) {
    struct Case {
        const char* what;
        H edge;
        bool stretch, percentWidth, percentOnly;
        float parentWidth;
        float expectedX, expectedWidth;
    };
    // Placed at x 60 (anchor 0) with width 100 in a parent 400 wide: margins 60 and 240, 25 % wide.
    const std::vector<Case> cases = {
        {"left edge keeps its margin", H::Left, false, false, false, 800, 60, 100},
        {"right edge keeps its margin", H::Right, false, false, false, 800, 460, 100},
        {"left edge with percent width", H::Left, false, true, false, 800, 60, 200},
        {"centre stretched between margins", H::Center, true, false, false, 800, 60, 500},
        {"centre stretched past the parent", H::Center, true, false, false, 200, 60, 0},
        {"percent only leaves the edges alone", H::Left, false, true, true, 800, 60, 100},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.component->setHorizontalEdge(c.edge);
        f.component->setStretchWidthEnabled(c.stretch);
        f.component->setPercentWidthEnabled(c.percentWidth);
        f.component->setPercentOnlyEnabled(c.percentOnly);
        f.component->setPosition(Vec2(60, 0));
        f.component->setSize(Size(100, 50));
        // Confirms the starting margin, 400 - 60 - 100, before the resize, so a wrong result later
        // can be traced to the refresh.
        EXPECT_FLOAT_EQ(f.component->getRightMargin(), 240) << c.what;
        f.parent->setContentSize(Size(c.parentWidth, 200));
        f.component->refreshLayout();
        EXPECT_FLOAT_EQ(f.owner->getPositionX(), c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(f.owner->getContentSize().width, c.expectedWidth) << c.what;
    }
}

// The setting made last wins. Stretching clears the percent width, choosing an edge clears the
// percent position, and turning the percent position on resets the edge to None.
TEST(UILayoutComponent, FlagsExcludeEachOther) {
    Fixture f;
    f.component->setPercentWidthEnabled(true);
    f.component->setStretchWidthEnabled(true);
    EXPECT_FALSE(f.component->isPercentWidthEnabled());
    f.component->setPositionPercentXEnabled(true);
    f.component->setHorizontalEdge(H::Left);
    EXPECT_FALSE(f.component->isPositionPercentXEnabled());
    f.component->setPositionPercentXEnabled(true);
    EXPECT_EQ(f.component->getHorizontalEdge(), H::None);
    f.component->setActiveEnabled(false);
    // Moves the node directly, behind the component's back. With the component inactive, the
    // refresh must leave that position alone.
    f.owner->setPosition(Vec2(5, 5));
    f.component->refreshLayout();
    EXPECT_EQ(f.owner->getPosition(), Vec2(5, 5));
}

// The percentage is position divided by parent width, so a zero width needs its own answer. It is
// stored as 0, and the owner then lands at 0 instead of the requested 30; the width behaves the
// same way.
TEST(UILayoutComponent, AZeroWidthParentGivesZeroPercentages) {
    Fixture f;
    f.parent->setContentSize(Size(0, 200));
    f.component->setPositionPercentXEnabled(true);
    f.component->setPosition(Vec2(30, 20));
    EXPECT_FLOAT_EQ(f.component->getPositionPercentX(), 0);
    EXPECT_FLOAT_EQ(f.owner->getPositionX(), 0);
    f.component->setPercentWidthEnabled(true);
    f.component->setSize(Size(50, 50));
    EXPECT_FLOAT_EQ(f.owner->getContentSize().width, 0);
}

TEST(UILayoutComponent, AWidgetUsesItsComponentForPercentSizes) {
    Widget* parent = Widget::create();
    parent->setContentSize(Size(400, 200));
    Widget* child = Widget::create();
    child->setLayoutComponentEnabled(true);
    parent->addChild(child);
    child->ignoreContentAdaptWithSize(false);
    // The child already sits in a parent of known size, so the fractions take effect at once: 0.5
    // * 400 = 200 and 0.25 * 200 = 50.
    child->setSizePercent(Vec2(0.5f, 0.25f));
    EXPECT_TRUE(child->getContentSize().equals(Size(200, 50)));
    EXPECT_EQ(child->getSizePercent(), Vec2(0.5f, 0.25f));
    PoolManager::getInstance()->getCurrentPool()->clear();
}
