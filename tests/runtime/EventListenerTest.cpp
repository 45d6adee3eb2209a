/*
 * Checks listeners and events of the runtime by recording what callbacks receive. Listener tests
 * build objects with the create() factories, register them through Feeder where delivery matters,
 * and dispatch events that live on the stack. The dispatcher sits in an inner scope, so it is gone
 * before the recorded calls are compared and before clearPool lets go of the listeners. The Event
 * tests at the end use no dispatcher; they set data on an event or touch and read it back.
 */
#include "tern/runtime/EventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventAcceleration.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventFocus.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListenerAcceleration.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/EventListenerFocus.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/runtime/ViewCoordinates.h"

using namespace tern;

namespace {
using KeyCode = EventKeyboard::KeyCode;

// Releases what the create() calls left in the current pool. Raw listener pointers must not be
// used afterwards, so tests call this last.
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Feeds an event to a listener the way the dispatcher does for non-touch events.
struct Feeder : EventDispatcher {
    explicit Feeder(EventListener* listener) {
        setEnabled(true);
        addEventListenerWithFixedPriority(listener, 1);
    }
};
}  // namespace

TEST(EventListener, AvailabilityByKind) {
    struct Case {
        const char* name;
        std::function<EventListener*()> make;
        bool available;
    };
    // What counts as complete differs by kind: a release callback alone satisfies a keyboard
    // listener, a cancel callback alone an all-at-once touch listener, and a mouse listener needs
    // none. The custom listener without a callback is the one false case, and it reports false
    // without asserting.
    const std::vector<Case> cases = {
        {"custom with callback", [] { return EventListenerCustom::create("e", [](EventCustom*) {}); }, true},
        {"custom without callback", [] { return EventListenerCustom::create("e", nullptr); }, false},
        {"keyboard release only",
         [] {
             auto* l = EventListenerKeyboard::create();
             l->onKeyReleased = [](KeyCode, Event*) {};
             return l;
         },
         true},
        {"mouse without callbacks", [] { return EventListenerMouse::create(); }, true},
        {"touch one by one with began",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             return l;
         },
         true},
        {"touch all at once with cancelled only",
         [] {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
             return l;
         },
         true},
        {"acceleration with callback", [] { return EventListenerAcceleration::create([](Acceleration*, Event*) {}); },
         true},
    };
    for (const auto& c : cases) {
        // The check must print nothing, even when it returns false. Google Test allows one stdout
        // capture at a time, so each round reads its capture before the next starts.
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.make()->checkAvailable(), c.available) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    }
    clearPool();
}

// Each statement runs in a child process, so the failed assertion ends the child and not the test
// run. The listeners are created in that child too, which leaves nothing here for clearPool.
TEST(EventListenerDeathTest, MissingRequiredCallbacksAssert) {
    struct Case {
        std::function<EventListener*()> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[] { return EventListenerKeyboard::create(); }, "Invalid EventListenerKeyboard!"},
        {[] {
             // Has a callback, but not the one that counts: onTouchMoved without onTouchBegan is
             // still incomplete.
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchMoved = [](Touch*, Event*) {};
             return l;
         },
         "Invalid EventListenerTouchOneByOne!"},
        {[] { return EventListenerTouchAllAtOnce::create(); }, "Invalid EventListenerTouchAllAtOnce!"},
        {[] { return EventListenerFocus::create(); }, "Invalid EventListenerFocus!"},
        {[] { return EventListenerAcceleration::create(nullptr); }, "onAccelerationEvent can't be nullptr!"},
    };
    for (const auto& c : cases) {
        // The pattern is a regular expression searched for in the child's stderr; .* covers what
        // stands between the prefix and the message.
        EXPECT_DEATH(c.make()->checkAvailable(), std::string("assertion failed: .*") + c.message) << c.message;
    }
}

TEST(EventListener, FreshListenerStateAndIdentifiers) {
    struct Case {
        // Created together with the table and not by a factory in the loop, so the pool must stay
        // uncleared until the loop is done.
        EventListener* listener;
        EventListener::Type type;
        std::string id;
    };
    // A custom listener uses its event name as ID, the other kinds a fixed string. Creating an
    // acceleration listener with a null callback works; it is checkAvailable that asserts.
    const std::vector<Case> cases = {
        {EventListenerCustom::create("game_event", [](EventCustom*) {}), EventListener::Type::CUSTOM, "game_event"},
        {EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__tn_keyboard"},
        {EventListenerMouse::create(), EventListener::Type::MOUSE, "__tn_mouse"},
        {EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE, "__tn_touch_one_by_one"},
        {EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE, "__tn_touch_all_at_once"},
        {EventListenerAcceleration::create(nullptr), EventListener::Type::ACCELERATION, "__tn_acceleration"},
        {EventListenerFocus::create(), EventListener::Type::FOCUS, "__tn_focus_event"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.listener->getType(), c.type) << c.id;
        EXPECT_EQ(c.listener->getListenerID(), c.id);
        EXPECT_FALSE(c.listener->isRegistered());
        // Paused and enabled are separate flags. Registering with a fixed priority lifts the
        // pause, as the clone test asserts.
        EXPECT_TRUE(c.listener->isPaused());
        EXPECT_TRUE(c.listener->isEnabled());
        EXPECT_EQ(c.listener->getFixedPriority(), 0);
        EXPECT_EQ(c.listener->getAssociatedNode(), nullptr);
    }
    clearPool();
}

TEST(EventListener, CloneIsFreshAndCarriesTheCallbacks) {
    std::vector<std::string> calls;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode code, Event*) { calls.push_back("pressed " + std::to_string(int(code))); };
    keyboard->onKeyReleased = [&](KeyCode, Event*) { calls.push_back("released"); };
    {
        Feeder dispatcher(keyboard);
        ASSERT_TRUE(keyboard->isRegistered());
        ASSERT_FALSE(keyboard->isPaused());

        // Copied while the original is registered, running and at priority 1, so state leaking
        // into the copy would show: its priority would read 1, not 0.
        auto* copy = keyboard->clone();
        EXPECT_FALSE(copy->isRegistered());
        EXPECT_TRUE(copy->isPaused());
        EXPECT_EQ(copy->getFixedPriority(), 0);
        EXPECT_EQ(copy->getAssociatedNode(), nullptr);
        EXPECT_EQ(copy->getListenerID(), keyboard->getListenerID());

        // The original has to go first; with both registered, each key event would be recorded
        // twice.
        dispatcher.removeEventListener(keyboard);
        dispatcher.addEventListenerWithFixedPriority(copy, 3);
        EventKeyboard press(KeyCode::KEY_A, true);
        EventKeyboard release(KeyCode::KEY_A, false);
        dispatcher.dispatchEvent(&press);
        dispatcher.dispatchEvent(&release);
    }
    // 124 is the integer value of KEY_A, so renumbering the KeyCode enum breaks this line.
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed 124", "released"}));

    auto* custom = EventListenerCustom::create("name", [&](EventCustom* e) { calls.push_back(e->getEventName()); });
    // This copy is never dispatched to. A custom listener without a callback reports false, so a
    // true checkAvailable shows that the callback was carried over.
    auto* customCopy = custom->clone();
    EXPECT_EQ(customCopy->getListenerID(), "name");
    EXPECT_TRUE(customCopy->checkAvailable());

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    auto* touchCopy = touch->clone();
    EXPECT_TRUE(touchCopy->isSwallowTouches());
    clearPool();
}

// With no onKeyPressed set, the press must pass without effect. A count of 1 shows that it did not
// end up in the release callback.
TEST(EventListener, KeyboardHandlerCallsOnlyTheCallbackOfThePhase) {
    int released = 0;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](KeyCode code, Event*) {
        EXPECT_EQ(code, KeyCode::KEY_ESCAPE);
        ++released;
    };
    {
        Feeder dispatcher(listener);
        EventKeyboard press(KeyCode::KEY_ESCAPE, true);
        EventKeyboard release(KeyCode::KEY_ESCAPE, false);
        dispatcher.dispatchEvent(&press);
        dispatcher.dispatchEvent(&release);
    }
    EXPECT_EQ(released, 1);
    clearPool();
}

TEST(EventListener, MouseHandlerPicksTheCallbackByKind) {
    std::string calls;
    auto* listener = EventListenerMouse::create();
    listener->onMouseDown = [&](EventMouse*) { calls += "D"; };
    listener->onMouseUp = [&](EventMouse*) { calls += "U"; };
    listener->onMouseMove = [&](EventMouse*) { calls += "M"; };
    listener->onMouseScroll = [&](EventMouse* e) { calls += "S" + std::to_string(int(e->getScrollY())); };
    {
        Feeder dispatcher(listener);
        // Raw numbers let the test send kinds that have no callback: six events go in, four
        // callbacks fire, and the other two events must be ignored. Scroll data is set on each
        // event, but the scroll callback alone reads it.
        for (int kind : {0, 1, 2, 3, 4, 9}) {
            EventMouse event(static_cast<EventMouse::MouseEventType>(kind));
            event.setScrollData(0, 2);
            dispatcher.dispatchEvent(&event);
        }
    }
    EXPECT_EQ(calls, "DUMS2");
    clearPool();
}

TEST(EventListener, FocusAndAccelerationHandlersPassTheirRecords) {
    // Made-up addresses are enough because the pointers are just passed on and compared; nothing
    // here may dereference them.
    auto* a = reinterpret_cast<ui::Widget*>(0x10);
    auto* b = reinterpret_cast<ui::Widget*>(0x20);
    std::vector<ui::Widget*> seen;
    auto* focus = EventListenerFocus::create();
    focus->onFocusChange = [&](ui::Widget* lost, ui::Widget* gained) { seen = {lost, gained}; };
    double x = 0;
    auto* acc = EventListenerAcceleration::create([&](Acceleration* record, Event*) { x = record->x; });
    {
        Feeder dispatcher(focus);
        dispatcher.addEventListenerWithFixedPriority(acc, -1);
        EventFocus event(a, b);
        dispatcher.dispatchEvent(&event);
        EventAcceleration accEvent(Acceleration{0.5, 0, 0, 0});
        dispatcher.dispatchEvent(&accEvent);
    }
    EXPECT_EQ(seen, (std::vector<ui::Widget*>{a, b}));
    EXPECT_EQ(x, 0.5);
    clearPool();
}

TEST(EventListener, CallbackAssignedAfterRegistrationTakesEffectWithTheNextEvent) {
    std::string calls;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](KeyCode, Event*) { calls += "r"; };
    {
        Feeder dispatcher(listener);
        EventKeyboard press(KeyCode::KEY_A, true);
        dispatcher.dispatchEvent(&press);
        // The same press goes out before and after this assignment. The result "p", not "pp",
        // shows that the callback is looked up per event and that the earlier press was not kept
        // for later.
        listener->onKeyPressed = [&](KeyCode, Event*) { calls += "p"; };
        dispatcher.dispatchEvent(&press);
    }
    EXPECT_EQ(calls, "p");
    clearPool();
}

TEST(Event, CustomEventCarriesNameAndUnownedUserData) {
    EventCustom event("model_changed");
    EXPECT_EQ(event.getType(), Event::Type::CUSTOM);
    EXPECT_EQ(event.getUserData(), nullptr);
    int payload = 7;
    event.setUserData(&payload);
    EXPECT_EQ(event.getUserData(), &payload);
    EXPECT_EQ(event.getEventName(), "model_changed");
    EXPECT_FALSE(event.isStopped());
    event.stopPropagation();
    EXPECT_TRUE(event.isStopped());
}

TEST(Event, MouseCursorKeepsStartAndPreviousPoints) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    EXPECT_EQ(event.getMouseButton(), -1);
    EXPECT_EQ(event.getCursorX(), 0.0f);
    EXPECT_EQ(event.getCursorY(), 0.0f);

    // The first position becomes the start point, while the previous point stays at (0, 0).
    event.setCursorPosition(10, 20);
    EXPECT_EQ(event.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(event.getPreviousLocationInView(), Vec2(0, 0));
    // Now the old position becomes the previous point and the start stays put. Delta is current
    // minus previous: (30 - 10, 40 - 20) = (20, 20).
    event.setCursorPosition(30, 40);
    EXPECT_EQ(event.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(event.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(event.getLocationInView(), Vec2(30, 40));
    EXPECT_EQ(event.getCursorX(), 30.0f);
    EXPECT_EQ(event.getDelta(), Vec2(20, 20));
}

TEST(Event, LocationsGoThroughTheInstalledViewConversion) {
    // Installed globally, not per event. It flips y, so view point (5, 30) reads as (5, 70) and
    // (8, 10) as (8, 90), while the InView getters keep returning raw points.
    setViewToSceneConverter([](const Vec2& p) { return Vec2(p.x, 100 - p.y); });
    EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
    event.setCursorPosition(5, 30);
    EXPECT_EQ(event.getLocation(), Vec2(5, 70));
    auto* touch = new Touch();
    touch->setTouchInfo(3, 5, 30);
    EXPECT_EQ(touch->getID(), 3);
    EXPECT_EQ(touch->getDelta(), Vec2(0, 0));
    touch->setTouchInfo(3, 8, 10);
    EXPECT_EQ(touch->getLocation(), Vec2(8, 90));
    EXPECT_EQ(touch->getStartLocationInView(), Vec2(5, 30));
    // Delta is taken between converted points: (8 - 5, 90 - 70) = (3, 20). The raw points would
    // give -20 for y.
    EXPECT_EQ(touch->getDelta(), Vec2(3, 20));
    touch->release();
    // Keeps the flip from reaching later tests. The event then answers (5, 30) for the same
    // cursor, because the conversion is applied at each getLocation call and not stored.
    setViewToSceneConverter(nullptr);
    EXPECT_EQ(event.getLocation(), Vec2(5, 30));
}
