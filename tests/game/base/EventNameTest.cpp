// Headless: events posted and read with their payload's type.
#include "game/base/EventName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/ternGeometry.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

class Poster : public QVEventDispatcher {
public:
    // The poster names itself as the model target, which a listener later gets back as
    // modelTarget.
    Poster() { initWithTarget(this); }
};

class Carried : public tern::Ref {};
class SpecialCarried : public Carried {};
// An interface that a Ref also derives from, second, as the elements' interface is.
class Shape {
public:
    virtual ~Shape() = default;
    virtual int corners() const = 0;
};
// Shape is the second base, so a Shape pointer to a Square generally does not hold the same
// address as its Ref pointer. An event that carries the interface has to convert between them
// properly, not reinterpret one as the other.
class Square : public tern::Ref, public Shape {
public:
    int corners() const override { return 4; }
};

// What a poster may hand an event of each payload type; anything else does not compile.
static_assert(PayloadFor<int, int> && PayloadFor<const int&, int>);
// C++ would convert each of these pairs silently. The concept refuses them, so a bool cannot end
// up in an int event, nor a double lose precision in a float one.
static_assert(!PayloadFor<bool, int> && !PayloadFor<int, bool> && !PayloadFor<double, float>);
static_assert(!PayloadFor<tern::Vec2, int> && !PayloadFor<int, tern::Vec2>);
// A derived object's pointer and a null pointer are accepted where the base pointer is expected.
static_assert(PayloadFor<SpecialCarried*, Carried*> && PayloadFor<std::nullptr_t, Carried*>);
// Going from base to derived is refused, as is dropping const; the next line shows that adding
// const is fine.
static_assert(!PayloadFor<tern::Ref*, Carried*> && !PayloadFor<int, const int*> && !PayloadFor<const int*, int*>);
static_assert(PayloadFor<int*, const int*>);

// Emptying the autorelease pool drops the references still waiting there, so that reference counts
// can be checked afterwards.
void drainPool() { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

// Posts `value` under `name` (through a model, or with no model target) and reads it back typed
// while it is delivered.
template <typename P>
P roundTrip(const EventName<P>& name, const P& value, bool fromModel) {
    // An event that is never delivered leaves this default, so callers post values that differ
    // from it, such as -3, true or a non-null pointer.
    P seen{};
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(
        name, [&](tern::EventCustom* event) { seen = QVEventData::read(name, event); });
    Poster model;
    if (fromModel) {
        model.dispatchEvent(name, value);
    } else {
        QVEventData::post(name, value);
    }
    // The listener writes to the local variable seen by reference, so it must be gone before this
    // function returns.
    dispatcher->removeEventListener(listener);
    drainPool();
    return seen;
}

// Reads `name` typed from whatever `post` delivers under `posted`.
template <typename P>
void readWhilePosting(const char* posted, const EventName<P>& name, const std::function<void()>& post) {
    // The listener is registered under posted but reads as name. Keeping the two apart lets a test
    // deliver an event and then read it under the wrong name or type.
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    auto* listener =
        dispatcher->addCustomEventListener(posted, [&](tern::EventCustom* event) { QVEventData::read(name, event); });
    post();
    dispatcher->removeEventListener(listener);
}

}  // namespace

TEST(EventName, EachPayloadTypeComesBackAsPosted) {
    Carried thing;
    SpecialCarried special;
    int count = 5;
    for (bool fromModel : {true, false}) {
        SCOPED_TRACE(fromModel ? "model" : "no model");
        EXPECT_EQ(roundTrip(EventName<int>{"i"}, -3, fromModel), -3);
        EXPECT_TRUE(roundTrip(EventName<bool>{"b"}, true, fromModel));
        // The value 2^40 does not fit in 32 bits, so a payload cut to an int on the way would come
        // back changed.
        EXPECT_EQ(roundTrip(EventName<int64_t>{"l"}, int64_t(1) << 40, fromModel), int64_t(1) << 40);
        EXPECT_EQ(roundTrip(EventName<float>{"f"}, 0.25f, fromModel), 0.25f);
        EXPECT_EQ(roundTrip(EventName<tern::Vec2>{"v"}, tern::Vec2(3, 4), fromModel), tern::Vec2(3, 4));
        EXPECT_EQ(roundTrip(EventName<Carried*>{"o"}, &thing, fromModel), &thing);
        // The type is spelled out because &special is a SpecialCarried pointer, and deducing P
        // from both arguments would conflict. The const int pointer below needs it for the same
        // reason.
        EXPECT_EQ(roundTrip<Carried*>(EventName<Carried*>{"o"}, &special, fromModel), &special);
        EXPECT_EQ(roundTrip<const int*>(EventName<const int*>{"p"}, &count, fromModel), &count);
        EXPECT_TRUE(roundTrip(EventName<tern::Rect>{"r"}, tern::Rect(1, 2, 3, 4), fromModel).equals({1, 2, 3, 4}));
    }
    // After all the posts and drained pools only the creating reference is left, so every hold
    // taken for a delivery was given back.
    EXPECT_EQ(thing.getReferenceCount(), 1u);
}

// Posted as its interface, an object comes back as that interface and is held while delivered.
TEST(EventName, AnInterfacePayloadKeepsItsObjectWhileDelivered) {
    const EventName<Shape*> name{"shape"};
    Square square;
    unsigned heldDuring = 0;
    int corners = 0;
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(name, [&](tern::EventCustom* event) {
        Shape* shape = QVEventData::read(name, event);
        corners = shape ? shape->corners() : 0;
        // The count is read inside the listener, the one moment when the event's own reference
        // adds to the creating one and makes two.
        heldDuring = square.getReferenceCount();
    });
    QVEventData::post(name, static_cast<Shape*>(&square));
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(heldDuring, 2u);
    // The pool is not drained before this check, so the extra reference must already have been
    // released without its help.
    EXPECT_EQ(square.getReferenceCount(), 1u);
}

// Listeners not yet typed read the same fields they read before.
TEST(EventName, TypedPostsFillTheFieldsUntypedListenersRead) {
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_INGAME_MENU, EventNames::LEVELMODEL_COLLECT_KEY,
                                      EventNames::LEVELMODEL_ON_ENTER_MY_TANK});
    Poster model;
    Carried tank;
    model.dispatchEvent(EventNames::LEVELMODEL_SHOW_INGAME_MENU, true);
    model.dispatchEvent(EventNames::LEVELMODEL_COLLECT_KEY, tern::Vec2(7, 8));
    model.dispatchEvent(EventNames::LEVELMODEL_ON_ENTER_MY_TANK, &tank);
    // A bool payload is stored in the integer field, so an untyped listener reads true as 1.
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_INGAME_MENU).intValue, 1);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_COLLECT_KEY).vecValue, tern::Vec2(7, 8));
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_ON_ENTER_MY_TANK).dataObject, &tank);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_ON_ENTER_MY_TANK).modelTarget, &model);
    // The tank lives on the stack, so the recorded events and pooled references are cleared while
    // it still exists.
    events.clear();
    drainPool();
}

// A bare engine event (no record at all) reads as the payload type's default.
TEST(EventName, AnEventWithoutARecordReadsAsTheDefault) {
    // Starting from 9 separates the two outcomes: 0 means the listener ran and read the default,
    // while 9 would mean it never ran.
    int door = 9;
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_OPEN_DOORS, [&](tern::EventCustom* e) {
        door = QVEventData::read(EventNames::LEVELMODEL_OPEN_DOORS, e);
    });
    dispatcher->dispatchCustomEvent(EventNames::LEVELMODEL_OPEN_DOORS);
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(door, 0);
}

TEST(EventNameDeathTest, ReadingAnotherPayloadTypeStops) {
    Poster model;
    // The same event name is paired with another payload type. The compiler accepts this, so only
    // the type recorded with the post can reveal the mismatch when it is read.
    const EventName<tern::Vec2> asVector{EventNames::LEVELMODEL_SCORE_UPDATE.name};
    // The statement runs in a child process, so the stop ends only that process, and the message
    // is matched against its error output.
    EXPECT_DEATH(readWhilePosting(EventNames::LEVELMODEL_SCORE_UPDATE, asVector,
                                  [&] { model.dispatchEvent(EventNames::LEVELMODEL_SCORE_UPDATE, 1); }),
                 "EVENT_SCORE_UPDATE carries int, read as tern::Vec2");
}

TEST(EventNameDeathTest, ReadingAnEventUnderAnotherNameStops) {
    Poster model;
    // The event is delivered because the listener is registered under the posted name; it is the
    // read with the other name that stops.
    EXPECT_DEATH(readWhilePosting(EventNames::LEVELMODEL_SCORE_UPDATE, EventNames::LEVELMODEL_HP_CHANGE,
                                  [&] { model.dispatchEvent(EventNames::LEVELMODEL_SCORE_UPDATE, 1); }),
                 "event LevelModel EVENT_SCORE_UPDATE read as LevelModel EVENT_HP_CHANGE");
}

// Posted through the untyped forms the record carries no type, whatever field it fills.
TEST(EventNameDeathTest, ReadingAnUntypedPostStops) {
    Poster model;
    // Wrapping the name in std::string drops its payload type and selects the untyped dispatch.
    // The name and the int value are both right, yet the read still stops, since the record does
    // not say what it carries.
    EXPECT_DEATH(readWhilePosting(EventNames::LEVELMODEL_SCORE_UPDATE, EventNames::LEVELMODEL_SCORE_UPDATE,
                                  [&] { model.dispatchEvent(std::string(EventNames::LEVELMODEL_SCORE_UPDATE), 1); }),
                 "EVENT_SCORE_UPDATE carries an untyped payload, read as int");
}
