// Headless: list items laid out in a line, insertion and removal with the selected index, the closest
// item, selection events from taps and drags, and magnetic snapping; the page view's turns and its
// indicator.
#include "tern/ui/UIListView.h"

#include <gtest/gtest.h>

#include "tern/platform/Device.h"
#include "tern/scene/Sprite.h"
#include "tern/ui/UIPageView.h"
#include "tern/ui/UIPageViewIndicator.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;
using tern::test::joined;

// Shared fixture for the list and page tests. run() stands in for the frame loop by calling the
// view's update itself, and makeList() ends with refreshView(), so a test can read positions
// without a frame being drawn.
class ListViewTest : public tern::test::UITest {
protected:
    // A vertical list of 200 x 200 at (0, 0).
    ListView* makeList(int items, bool touchableItems = true) {
        ListView* list = place(ListView::create(), scene, Rect(0, 0, 200, 200));
        list->setItemsMargin(10);
        for (int i = 0; i < items; ++i) {
            Widget* widget = item(50, i);
            // item() switches touch on, so this call has to come after it to be able to switch
            // touch off.
            widget->setTouchEnabled(touchableItems);
            list->pushBackCustomItem(widget);
        }
        // Lays the items out now, so the boundaries and world positions a test reads next are
        // already set.
        list->refreshView();
        return list;
    }
    static Widget* item(float height, int tag) {
        Widget* widget = Widget::create();
        // Turned off so that the size set next is the one the widget has; the expected positions
        // rest on these exact heights.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(200, height));
        widget->setTag(tag);
        widget->setTouchEnabled(true);
        return widget;
    }
    static std::string tags(ListView* list) {
        std::string all;
        // There is no separator, so "9012" reads as four items in order. Tags must stay single
        // digits to be told apart.
        for (Widget* w : list->getItems()) all += std::to_string(w->getTag());
        return all;
    }
    void run(ScrollView* view, float seconds) {
        // The view is told 1/60 s per step while the clock moves 16 whole milliseconds, so 1.5 s
        // of updates advance the clock by about 1.44 s.
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            clockMs += 16;
            view->update(1.0f / 60);
        }
    }
};

TEST_F(ListViewTest, ItemsStackWithTheirMarginsInAContainerOfTheirHeight) {
    ListView* list = makeList(3);
    list->setContentSize(Size(200, 100));
    list->refreshView();
    // Three items of 50 and two gaps of 10 make 170, which exceeds the view's 100, so the
    // container takes the items' height. Item 0 ends at 170, item 1 at 170 - 60 = 110, and item 2
    // rests on 0.
    EXPECT_TRUE(list->getInnerContainerSize().equals(Size(200, 170)));
    EXPECT_FLOAT_EQ(list->getItem(0)->getTopBoundary(), 170);
    EXPECT_FLOAT_EQ(list->getItem(1)->getTopBoundary(), 110);
    EXPECT_FLOAT_EQ(list->getItem(2)->getBottomBoundary(), 0);

    test::LogCapture logs;
    // Made after the log capture starts, since the message is written while the list is being
    // built. With no items the container is raised to the view's own 200 x 200.
    ListView* empty = makeList(0);
    EXPECT_TRUE(empty->getInnerContainerSize().equals(Size(200, 200)));
    EXPECT_TRUE(logs.contains("Inner height <= scrollview height, it will be force sized!"));
}

TEST_F(ListViewTest, InsertionsAndRemovalsKeepTheSelectedItem) {
    struct Case {
        const char* what;
        char op;  // i insert, r remove, a remove all
        int index;
        // The tap always lands on item 1, so each row has 1 here; another value would fail the
        // ASSERT below.
        int selectedBefore;
        const char* items;
        int selectedAfter;
    };
    const std::vector<Case> cases = {
        {"insert before the selection", 'i', 0, 1, "9012", 2},
        {"insert at the selection", 'i', 1, 1, "0912", 2},
        {"insert after the selection", 'i', 2, 1, "0192", 1},
        {"remove before the selection", 'r', 0, 1, "12", 0},
        {"remove the selection", 'r', 1, 1, "02", -1},
        {"remove out of range", 'r', 5, 1, "012", 1},
        {"remove all", 'a', 0, 1, "", -1},
    };
    for (const Case& c : cases) {
        ListView* list = makeList(3);
        // A tap on item 1 selects it.
        const Vec2 onItem1 = list->getItem(1)->convertToWorldSpace(Vec2(100, 25));
        tap(onItem1);
        ASSERT_EQ(list->getCurSelectedIndex(), c.selectedBefore) << c.what;
        // Tag 9 tells the new item from 0, 1 and 2. Inserted at index 1 it takes the selected
        // item's place, giving "0912", and the selection follows tag 1 to index 2.
        if (c.op == 'i') list->insertCustomItem(item(50, 9), c.index);
        // Index 5 is past the three items: neither the items nor the selection may change.
        // Removing the selected item itself leaves -1 instead of passing the selection to a
        // neighbour.
        if (c.op == 'r') list->removeItem(c.index);
        if (c.op == 'a') list->removeAllItems();
        EXPECT_EQ(tags(list), c.items) << c.what;
        EXPECT_EQ(list->getCurSelectedIndex(), c.selectedAfter) << c.what;
        // The next list is placed on the same rectangle, so this one must leave the scene before
        // the next tap.
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, DefaultItemsNeedAModel) {
    ListView* list = makeList(0);
    // Without a model both calls leave the list empty.
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    EXPECT_TRUE(list->getItems().empty());
    test::LogCapture logs;
    list->setItemModel(nullptr);
    EXPECT_TRUE(logs.contains("Can't set a nullptr to item model!"));
    list->setItemModel(item(30, 7));
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    // Both items come from the one model and carry its tag 7, so this checks their number but not
    // their order.
    EXPECT_EQ(tags(list), "77");
}

TEST_F(ListViewTest, ATapSelectsAndADragOnlyStartsASelection) {
    // 7/160 inch in points: 7 at 160 dpi. The drag covers twice that in a single move, so it
    // passes the threshold at any density.
    const float threshold = 7.0f / 160.0f * float(Device::getDPI());
    for (bool drag : {false, true}) {
        ListView* list = makeList(6);
        std::vector<std::string> events;
        list->addEventListener([&](Ref*, ListView::EventType type) {
            events.push_back(type == ListView::EventType::SELECTION_STARTED ? "started" : "ended");
        });
        const Vec2 onItem2 = list->getItem(2)->convertToWorldSpace(Vec2(100, 25));
        press(onItem2);
        if (drag) move(onItem2 + Vec2(0, threshold * 2));
        release(onItem2 + Vec2(0, drag ? threshold * 2 : 0));
        EXPECT_EQ(joined(events), drag ? "started" : "started ended");
        // The index is 2 even after the drag, which reported no end: the selection is made when it
        // starts, not when it ends.
        EXPECT_EQ(list->getCurSelectedIndex(), 2);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, TheClosestItemIsFoundByBisection) {
    ListView* list = makeList(20);
    for (int i : {0, 7, 19}) {
        // The centre of item i, in the container's coordinates. With the centre as anchor too,
        // item i is at distance zero. Indices 0 and 19 try both ends of the search, 7 its inside.
        const Vec2 target(100, list->getItem(i)->getBottomBoundary() + 25);
        EXPECT_EQ(list->getClosestItemToPosition(target, Vec2(0.5f, 0.5f)), list->getItem(i)) << i;
    }
    // A vertical list has no leftmost item and answers null.
    EXPECT_EQ(list->getLeftmostItemInCurrentView(), nullptr);
    EXPECT_EQ(list->getTopmostItemInCurrentView(), list->getItem(0));
}

TEST_F(ListViewTest, MagneticCentreSnapsTheNearestItemAfterARelease) {
    ListView* list = makeList(10);
    list->setMagneticType(ListView::MagneticType::CENTER);
    run(list, 1.5f);
    // At the top of the list item 1's centre is at 200 - 85 = 115 and item 2's at 55. The view's
    // centre is 100, so item 1 is nearer, 15 points against 45.
    EXPECT_EQ(list->getCenterItemInCurrentView(), list->getItem(1));
    EXPECT_FLOAT_EQ(list->getItem(1)->convertToWorldSpace(Vec2(100, 25)).y, 100);
    // The first item can be centred although the content would stop at the top edge.
    list->jumpToItem(0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(list->getItem(0)->convertToWorldSpace(Vec2(100, 25)).y, 100);

    // A slow drag up by 70 points, released: the item nearest the centre is centred within 1 s.
    press(Vec2(100, 60));
    for (int i = 1; i <= 7; ++i) {
        clockMs += 100;
        move(Vec2(100, 60 + 10.0f * float(i)));
    }
    // This pause makes the gesture a slow drag and not a flick, so the choice of item rests on
    // where the content is and not on its speed.
    clockMs += 600;
    release(Vec2(100, 130));
    run(list, 1.1f);
    Widget* centred = list->getCenterItemInCurrentView();
    // Item 1 starts 60 below the centred item 0; 70 points up put it 10 above the centre, with
    // item 2 still 50 below.
    EXPECT_EQ(centred, list->getItem(1));
    EXPECT_FLOAT_EQ(centred->convertToWorldSpace(Vec2(100, 25)).y, 100);
}

TEST_F(ListViewTest, EitherEndSnapsByTheFlickDirection) {
    for (float direction : {1.0f, -1.0f}) {
        // The items take no touches here, which leaves the flick to the list.
        ListView* list = makeList(20, false);
        list->setMagneticType(ListView::MagneticType::EITHER_END);
        // Starts in the middle, with room to coast either way: 20 items make 1190 points of
        // content, 495 beyond each edge of the view.
        list->jumpToPercentVertical(50);
        press(Vec2(100, 100));
        for (int i = 1; i <= 5; ++i) {
            clockMs += 10;
            // 4 points every 10 ms is 400 points per second, fast enough to count as a flick.
            move(Vec2(100, 100 + direction * 4.0f * float(i)));
        }
        release(Vec2(100, 100 + direction * 20));
        run(list, 4.0f);
        // Upward flicks put an item's bottom on the view's bottom, downward ones an item's top on its top.
        const Vec2 edge = direction > 0 ? Vec2(100, 0) : Vec2(100, 200);
        const Vec2 anchor = direction > 0 ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 1.0f);
        Widget* snapped = list->getClosestItemToPositionInCurrentView(Vec2(0.5f, edge.y / 200), anchor);
        // anchor.y * 50 is the matching edge in the item's own coordinates: 0 for its bottom, 50
        // for its top.
        EXPECT_FLOAT_EQ(snapped->convertToWorldSpace(Vec2(100, anchor.y * 50)).y, edge.y) << direction;
        list->removeFromParent();
    }
}

// Page view

class PageViewTest : public ListViewTest {
protected:
    // Pages are given no size of their own; the tests rely on each filling the view's 200 points,
    // so page i shows when the container is at -200 * i.
    PageView* makePages(int count) {
        PageView* view = place(PageView::create(), scene, Rect(0, 0, 200, 100));
        for (int i = 0; i < count; ++i) {
            Layout* page = Layout::create();
            page->setTag(i);
            view->addPage(page);
        }
        view->refreshView();
        return view;
    }
    // A horizontal swipe of `dx` points in 50 ms, released.
    void swipe(float dx) {
        // The speed follows from dx: 40 points in 50 ms is 800 points per second, a dx of 2 only
        // 40.
        press(Vec2(100, 50));
        for (int i = 1; i <= 5; ++i) {
            clockMs += 10;
            move(Vec2(100 + dx * float(i) / 5, 50));
        }
        release(Vec2(100 + dx, 50));
    }
};

TEST_F(PageViewTest, AFastSwipeTurnsOnePageAndStopsAtTheEnds) {
    struct Case {
        const char* what;
        int start;
        float dx;
        int expected;
    };
    const std::vector<Case> cases = {
        {"fast swipe left turns forward", 0, -40, 1},
        {"fast swipe right turns back", 2, 40, 1},
        {"last page stays", 3, -40, 3},
        {"first page stays", 0, 40, 0},
        {"slow drag snaps back", 1, -2, 1},
    };
    for (const Case& c : cases) {
        PageView* view = makePages(4);
        view->setCurrentPageIndex(c.start);
        ASSERT_EQ(view->getCurPageIndex(), c.start) << c.what;
        int turns = 0;
        // Added after the start page is set, so that change is not counted.
        view->addEventListener([&](Ref*, PageView::EventType) { ++turns; });
        swipe(c.dx);
        run(view, 1.5f);
        EXPECT_EQ(view->getCurPageIndex(), c.expected) << c.what;
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -200.0f * float(c.expected)) << c.what;
        // One event is expected in each row, also where the view comes back to the page it started
        // from.
        EXPECT_EQ(turns, 1) << c.what;
        view->removeFromParent();
    }
}

TEST_F(PageViewTest, AReleaseAfterThePagesChangedStaysInTheirRange) {
    PageView* view = makePages(5);
    view->setCurrentPageIndex(4);
    // At the last move of a swipe the current page and the one before it go: the page the view
    // remembers is out of range at the release.
    int moves = 0;
    // The cast selects ScrollView's listener; called on a PageView, the name would find the one
    // that takes page events.
    static_cast<ScrollView*>(view)->addEventListener([&](Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::SCROLLING && ++moves == 5) {
            // The higher index goes first: removing 3 first would move the last page down to 3 and
            // leave nothing at 4. The count passes 5 once, so the removal happens once.
            view->removePageAtIndex(4);
            view->removePageAtIndex(3);
        }
    });
    swipe(40);
    run(view, 1.5f);
    // Pages 0, 1 and 2 remain, and the view settles on the last of them.
    EXPECT_EQ(view->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, TheIndicatorHasADotPerPageAndSkipsMissingImages) {
    PageView* view = makePages(2);
    view->setIndicatorEnabled(true);
    PageViewIndicator* indicator = view->getIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getIndexNodeCount(), 0);  // dots follow the next change of the pages
    view->addPage(Layout::create());
    ASSERT_EQ(indicator->getIndexNodeCount(), 3);
    EXPECT_TRUE(indicator->getCurrentIndexNode()->isVisible());

    test::LogCapture logs;
    view->setIndicatorIndexNodesTexture("no/such/dot.png");
    view->addPage(Layout::create());
    // Four pages but still three dots: a dot whose image cannot be loaded is left out, and the
    // earlier ones stay.
    EXPECT_EQ(indicator->getIndexNodeCount(), 3);
    EXPECT_TRUE(logs.contains("no/such/dot.png"));
    view->setCurrentPageIndex(3);  // a page without a dot: nothing to indicate
    EXPECT_EQ(view->getCurPageIndex(), 3);
}
