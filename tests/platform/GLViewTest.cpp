// Headless: the design-resolution maths and the touch slots of GLView, on a view without a window.
#include "tern/platform/GLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"

using namespace tern;
using tern::test::HeadlessView;

namespace {

// One expected result for a 1000 x 500 frame asked for an 800 x 600 design. The design field is
// the size the view reports afterwards, which two of the policies change, so it is not the input.
struct PolicyCase {
    const char* name;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    Size design;
    Rect viewport;
    Size visibleSize;
    Vec2 visibleOrigin;
};

// Compares within float tolerance, since edges such as 166.66669 come from divisions. The checks
// don't stop at the first mismatch, and since a failure is reported at a line in here, the label
// is what tells the caller's case.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x) << what;
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y) << what;
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width) << what;
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height) << what;
}

}  // namespace

TEST(GLView, PoliciesTurnFrameAndDesignIntoScalesViewportAndVisibleArea) {
    // The axis ratios are 1000 / 800 = 1.25 and 500 / 600 = 0.8333. STRETCH keeps both, COVER
    // takes the larger and FIT the smaller for both axes. COVER's viewport is 600 * 1.25 = 750
    // high, centred at (500 - 750) / 2 = -125, which leaves 500 / 1.25 = 400 design units visible
    // from (600 - 400) / 2 = 100. KEEP_HEIGHT widens the design to 1000 / 0.8333 = 1200, and
    // KEEP_WIDTH lowers it to 500 / 1.25 = 400.
    const PolicyCase cases[] = {
        {"STRETCH", ResolutionPolicy::STRETCH, 1.25f, 0.8333333f, {800, 600}, {0, 0, 1000, 500}, {800, 600}, {0, 0}},
        {"COVER", ResolutionPolicy::COVER, 1.25f, 1.25f, {800, 600}, {0, -125, 1000, 750}, {800, 400}, {0, 100}},
        {"FIT",
         ResolutionPolicy::FIT,
         0.8333333f,
         0.8333333f,
         {800, 600},
         {166.66669f, 0, 666.66663f, 500},
         {800, 600},
         {0, 0}},
        {"KEEP_HEIGHT",
         ResolutionPolicy::KEEP_HEIGHT,
         0.8333333f,
         0.8333333f,
         {1200, 600},
         {0, 0, 1000, 500},
         {1200, 600},
         {0, 0}},
        {"KEEP_WIDTH", ResolutionPolicy::KEEP_WIDTH, 1.25f, 1.25f, {800, 400}, {0, 0, 1000, 500}, {800, 400}, {0, 0}},
    };
    for (const PolicyCase& c : cases) {
        // A new view for each case keeps one policy's scales and adjusted design size out of the
        // next.
        auto* view = new HeadlessView();
        // The frame has to be set first: scales come from frame divided by design, and setting the
        // frame later would overwrite the design size.
        view->setFrameSize(1000, 500);
        view->setDesignResolutionSize(800, 600, c.policy);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY) << c.name;
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.design.width) << c.name;
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.design.height) << c.name;
        expectRect(view->getViewPortRect(), c.viewport, c.name);
        expectRect(view->getVisibleRect(), Rect(c.visibleOrigin, c.visibleSize), c.name);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        view->release();
    }
}

TEST(GLView, CoverOnTheGameWindowsGivesFullFrameViewports) {
    auto* view = new HeadlessView();
    view->setFrameSize(2560, 1440);
    // Both ratios are 1.5 (2560 / 1706.6666 and 1440 / 960), so COVER has nothing to crop and the
    // viewport gets no offset.
    view->setDesignResolutionSize(1706.6666f, 960, ResolutionPolicy::COVER);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
    expectRect(view->getViewPortRect(), Rect(0, 0, 2560, 1440), "2560 x 1440");

    // The same view is set up again, so this also checks that nothing of the 1.5 scale survives.
    view->setFrameSize(1600, 900);
    view->setDesignResolutionSize(1600, 900, ResolutionPolicy::COVER);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.0f);
    expectRect(view->getViewPortRect(), Rect(0, 0, 1600, 900), "1600 x 900");
    view->release();
}

TEST(GLView, ZeroSizesChangeNothing) {
    auto* view = new HeadlessView();
    view->setFrameSize(1000, 500);
    view->setDesignResolutionSize(800, 600, ResolutionPolicy::COVER);
    // One zero side rejects the whole call: neither the other side nor the new policy is stored.
    view->setDesignResolutionSize(0, 300, ResolutionPolicy::FIT);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::COVER);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 800);

    // setFrameSize alone makes design = frame and keeps scales and viewport.
    view->setFrameSize(300, 200);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 300);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.25f);
    expectRect(view->getViewPortRect(), Rect(0, -125, 1000, 750), "kept");

    // A zero frame at update time keeps the previous scales.
    auto* empty = new HeadlessView();
    // No frame size was given to this view, so the scale of 1 and the empty viewport are its
    // starting values.
    empty->setDesignResolutionSize(800, 600, ResolutionPolicy::FIT);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.0f);
    expectRect(empty->getViewPortRect(), Rect::ZERO, "no frame");
    empty->release();
    view->release();
}

TEST(GLView, UnknownPolicyIsAProgrammingError) {
    auto* view = new HeadlessView();
    // The death test runs the call in a child process, so the view in this process is untouched
    // and still has to be released.
    EXPECT_DEATH(view->setDesignResolutionSize(800, 600, ResolutionPolicy::UNKNOWN), "should set resolutionPolicy");
    view->release();
}

TEST(GLView, ViewportInPointsBecomesTheDefaultViewportInPixels) {
    auto* view = new HeadlessView();
    view->setFrameSize(1000, 500);
    view->setDesignResolutionSize(800, 600, ResolutionPolicy::COVER);
    // Points are multiplied by the scale and shifted by the viewport origin: the bottom is 0 *
    // 1.25 - 125 = -125, the size 800 * 1.25 = 1000 by 600 * 1.25 = 750.
    view->setViewPortInPoints(0, 0, 800, 600);
    const experimental::Viewport& vp = GLView::getDefaultViewport();
    EXPECT_FLOAT_EQ(vp._left, 0);
    EXPECT_FLOAT_EQ(vp._bottom, -125);
    EXPECT_FLOAT_EQ(vp._width, 1000);
    EXPECT_FLOAT_EQ(vp._height, 750);
    view->release();
}

TEST(GLView, ContextAttributesAreCopiedInAndOut) {
    // The attributes are static and shared by all views in the process, so the earlier values are
    // kept here and put back at the end.
    GLContextAttrs before = GLView::getGLContextAttrs();
    GLContextAttrs game = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(game);
    game.depthBits = 0;  // a copy was taken
    GLContextAttrs now = GLView::getGLContextAttrs();
    EXPECT_EQ(now.redBits, 8);
    EXPECT_EQ(now.depthBits, 24);
    EXPECT_EQ(now.stencilBits, 8);
    GLView::setGLContextAttrs(before);
}

// Touches

namespace {

// One dispatched event. Entry i of ids and of points describe the same touch; the values are
// copied out because a Touch changes with later moves.
struct Delivered {
    EventTouch::EventCode code;
    std::vector<int> ids;
    std::vector<Vec2> points;
};

// Feeds raw frame coordinates to a view and records what reaches a listener through the director's
// dispatcher. Each test must end or cancel the touches it begins, or TearDown fails.
class GLViewTouches : public testing::Test {
protected:
    void SetUp() override {
        _view = new HeadlessView();
        _view->setFrameSize(1000, 500);
        _view->setDesignResolutionSize(800, 600, ResolutionPolicy::COVER);  // scales 1.25, viewport y -125
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->setEnabled(true);
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds a handler for one event code, so four callbacks share a body. The code is
        // captured by value because this parameter is gone when the handler runs.
        auto record = [this](EventTouch::EventCode code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                Delivered d{code, {}, {}};
                for (Touch* t : touches) {
                    d.ids.push_back(t->getID());
                    d.points.push_back(t->getLocationInView());
                }
                _delivered.push_back(d);
            };
        };
        listener->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        EXPECT_TRUE(_view->getAllTouches().empty()) << "a test left touches alive";
        _view->release();
        // end() takes effect in the next mainLoop(), which purges the director. The listener
        // captured this fixture, so it must not stay registered after the fixture is destroyed.
        Director::getInstance()->end();
        Director::getInstance()->mainLoop();
    }
    // The by-value parameters serve as arrays of length one.
    void begin(intptr_t id, float x, float y) { _view->handleTouchesBegin(1, &id, &x, &y); }
    void move(intptr_t id, float x, float y) { _view->handleTouchesMove(1, &id, &x, &y); }
    void endTouch(intptr_t id, float x, float y) { _view->handleTouchesEnd(1, &id, &x, &y); }

    HeadlessView* _view = nullptr;
    std::vector<Delivered> _delivered;
};

}  // namespace

TEST_F(GLViewTouches, ClickBeginsAndEndsSlotZeroInViewCoordinates) {
    begin(0, 250, 100);
    endTouch(0, 250, 100);
    ASSERT_EQ(_delivered.size(), 2u);
    EXPECT_EQ(_delivered[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(_delivered[1].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(_delivered[1].ids, std::vector<int>{0});
    // x is 250 / 1.25 = 200; y first loses the viewport's offset: (100 + 125) / 1.25 = 180.
    EXPECT_FLOAT_EQ(_delivered[0].points[0].x, 200);
    EXPECT_FLOAT_EQ(_delivered[0].points[0].y, 180);
}

TEST_F(GLViewTouches, SlotsAreReusedLowestFirst) {
    intptr_t ids[] = {10, 11};
    float xs[] = {1, 2}, ys[] = {1, 2};
    _view->handleTouchesBegin(2, ids, xs, ys);
    ASSERT_EQ(_delivered.size(), 1u);
    EXPECT_EQ(_delivered[0].ids, (std::vector<int>{0, 1}));

    // Ending 10 frees slot 0 while 11 stays in slot 1, so 12 gets 0 rather than 2.
    endTouch(10, 1, 1);
    EXPECT_EQ(_view->getAllTouches().size(), 1u);
    begin(12, 5, 5);
    EXPECT_EQ(_delivered.back().ids, std::vector<int>{0});
    // A begin for a live identifier is ignored (and nothing is dispatched).
    testing::internal::CaptureStdout();
    begin(12, 6, 6);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("touchesBegan: size = 0"), std::string::npos);

    // The reported slots follow the order of the identifiers passed in, not slot order: 11 holds
    // slot 1 and 12 holds slot 0.
    intptr_t rest[] = {11, 12};
    _view->handleTouchesCancel(2, rest, xs, ys);
    EXPECT_EQ(_delivered.back().code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(_delivered.back().ids, (std::vector<int>{1, 0}));
}

TEST_F(GLViewTouches, SixteenthTouchIsDroppedWithALogLine) {
    intptr_t ids[16];
    float xs[16], ys[16];
    for (int i = 0; i < 16; ++i) {
        // Starting at 100 keeps the identifiers apart from slot numbers 0 to 14.
        ids[i] = 100 + i;
        xs[i] = ys[i] = float(i);
    }
    testing::internal::CaptureStdout();
    _view->handleTouchesBegin(16, ids, xs, ys);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("The touches is more than MAX_TOUCHES, unusedIndex = -1"),
              std::string::npos);
    ASSERT_EQ(_delivered.size(), 1u);
    // A full table drops the extra touch but still dispatches the rest of the batch as one event.
    EXPECT_EQ(_delivered[0].ids.size(), 15u);

    // The dropped one is unknown when it ends; the fifteen others end together.
    testing::internal::CaptureStdout();
    _view->handleTouchesEnd(16, ids, xs, ys);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("if the index doesn't exist, it is an error"),
              std::string::npos);
    EXPECT_EQ(_delivered.back().ids.size(), 15u);
}

TEST_F(GLViewTouches, MoveOfAnUnknownTouchLogsAndDispatchesNothing) {
    testing::internal::CaptureStdout();
    move(0, 10, 10);
    std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared: one line for the unknown identifier, one for the batch left
    // empty.
    EXPECT_EQ(out, "if the index doesn't exist, it is an error\ntouchesMoved: size = 0\n");
    EXPECT_TRUE(_delivered.empty());
}

TEST_F(GLViewTouches, DeltaIsZeroAtBeginThenTheMoveDifference) {
    begin(0, 250, 100);
    // The move updates this same object, so the pointer serves until the touch ends and is not
    // used after that.
    Touch* touch = _view->getAllTouches().at(0);
    EXPECT_FLOAT_EQ(touch->getDelta().x, 0);
    EXPECT_FLOAT_EQ(touch->getDelta().y, 0);
    move(0, 375, 100);
    EXPECT_FLOAT_EQ(touch->getDelta().x, 100);  // 125 frame units at scale 1.25
    // The touch is now at 375 / 1.25 = 300, but its start stays at 250 / 1.25 = 200.
    EXPECT_FLOAT_EQ(touch->getStartLocationInView().x, 200);
    endTouch(0, 375, 100);
    EXPECT_TRUE(_view->getAllTouches().empty());
}
