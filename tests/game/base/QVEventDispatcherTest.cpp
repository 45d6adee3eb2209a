// Headless: the model events and their record.
#include "game/base/QVEventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

using game::test::EventRecorder;

namespace {

// Runs model events, posted payloads and their records through the real event dispatcher of a
// headless director, with no game loop behind it. A Model names itself as target, so what it
// dispatches arrives with a record that points back to it. Such records hold references to target
// and payload until the autorelease pool is cleared, which is why the tests clear the pool while
// their stack objects still live. The static post forms need no model and let go of the payload as
// soon as the listeners have run. Listeners capture locals by reference and are therefore removed
// before their test ends.
class Model : public QVEventDispatcher {
public:
    Model() { initWithTarget(this); }
};

// A plain object to carry as payload.
class Thing : public tern::Ref {};

// No frame ends in these tests, so autoreleased records stay alive until this is called.
void clearPool() { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace

TEST(QVEventDispatcher, EachFormFillsOnlyItsPayload) {
    Model model;
    // The names match the cases below one for one and in the same order, since events are compared
    // by index.
    EventRecorder recorder({"v", "l", "i", "o", "p", "none"});
    int pointee = 0;
    Thing object;
    model.dispatchEvent("v", tern::Vec2(3, 4));
    // Needs more than 32 bits: cut down to an int, 1 << 40 would arrive as 0 and fail the
    // comparison.
    model.dispatchEvent("l", int64_t(1) << 40);
    model.dispatchEvent("i", 7);
    model.dispatchEvent("o", &object);
    // The cast makes the argument exactly void*, so the choice of form does not rest on how an
    // int* converts.
    model.dispatchEvent("p", static_cast<void*>(&pointee));
    // A null payload still makes an event with the model as target; each payload field keeps its
    // default.
    model.dispatchEvent("none", nullptr);

    struct Case {
        const char* name;
        tern::Vec2 vec;
        int64_t longValue;
        int intValue;
        tern::Ref* object;
        void* ptr;
    };
    const std::vector<Case> cases = {
        {"v", tern::Vec2(3, 4), 0, 0, nullptr, nullptr},
        {"l", tern::Vec2::ZERO, int64_t(1) << 40, 0, nullptr, nullptr},
        {"i", tern::Vec2::ZERO, 0, 7, nullptr, nullptr},
        {"o", tern::Vec2::ZERO, 0, 0, &object, nullptr},
        {"p", tern::Vec2::ZERO, 0, 0, nullptr, &pointee},
        {"none", tern::Vec2::ZERO, 0, 0, nullptr, nullptr},
    };
    // Stops here on a mismatch, because the loop would otherwise read past the end of the recorded
    // events.
    ASSERT_EQ(recorder.events().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& event = recorder.events()[i];
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(event.name, cases[i].name);
        EXPECT_EQ(event.modelTarget, &model);
        EXPECT_EQ(event.vecValue, cases[i].vec);
        EXPECT_EQ(event.longValue, cases[i].longValue);
        EXPECT_EQ(event.intValue, cases[i].intValue);
        EXPECT_EQ(event.dataObject, cases[i].object);
        EXPECT_EQ(event.ptrValue, cases[i].ptr);
        EXPECT_EQ(event.floatValue, 0.0f);
    }
    recorder.clear();
    // The records still hold the model and the object, so they have to go before these leave the
    // stack.
    clearPool();
}

TEST(QVEventDispatcher, RecordHoldsTargetAndObjectUntilThePoolIsCleared) {
    Model model;
    // A baseline rather than a fixed number, so that only what the records add is measured.
    const unsigned before = model.getReferenceCount();
    std::vector<QVEventData*> seen;
    auto* listener = game::test::headlessDirector()->getEventDispatcher()->addCustomEventListener(
        "self", [&](tern::EventCustom* event) { seen.push_back(QVEventData::getDataFromEvent(event)); });
    // The model is target and payload at once; the cast selects the object form.
    model.dispatchEvent("self", static_cast<tern::Ref*>(&model));
    model.dispatchEvent("self", static_cast<tern::Ref*>(&model));
    ASSERT_EQ(seen.size(), 2u);
    // Both records are still in the pool here, so two addresses mean two records and not one piece
    // of memory used again.
    EXPECT_NE(seen[0], seen[1]);
    // Two records, each holding the model as target and as data object.
    EXPECT_EQ(model.getReferenceCount(), before + 4);
    clearPool();
    EXPECT_EQ(model.getReferenceCount(), before);
    game::test::headlessDirector()->getEventDispatcher()->removeEventListener(listener);
}

// Senders that are no model: the listener gets the payload only as the kind it was posted as, and
// the payload is held for the delivery alone.
TEST(QVEventDispatcher, PostedPayloadsAreReadBackOnlyAsTheirOwnKind) {
    Thing object;
    struct Seen {
        Thing* thing = nullptr;
        Model* model = nullptr;
        const tern::Vec2* point = nullptr;
        const int* number = nullptr;
        unsigned references = 0;
        int deliveries = 0;
    } seen;
    auto* listener = game::test::headlessDirector()->getEventDispatcher()->addCustomEventListener(
        "posted", [&](tern::EventCustom* event) {
            seen.thing = QVEventData::objectFromEvent<Thing>(event);
            seen.model = QVEventData::objectFromEvent<Model>(event);
            // The value is compared inside the listener, while the delivery lasts; afterwards the
            // test looks only at whether the pointer was null.
            const tern::Vec2* point = QVEventData::valueFromEvent<tern::Vec2>(event);
            seen.point = point;
            if (point) {
                EXPECT_EQ(*point, tern::Vec2(5, 6));
            }
            seen.number = QVEventData::valueFromEvent<int>(event);
            seen.references = object.getReferenceCount();
            ++seen.deliveries;
        });

    QVEventData::post("posted", &object);
    EXPECT_EQ(seen.thing, &object);
    EXPECT_EQ(seen.model, nullptr) << "another kind reads as none";
    EXPECT_EQ(seen.point, nullptr);
    EXPECT_EQ(seen.references, 2u) << "held while the listeners run";
    EXPECT_EQ(object.getReferenceCount(), 1u) << "and let go at once, before any pool is cleared";

    // Without the reset, the object seen in the previous delivery would still stand in seen.thing.
    seen = Seen{};
    QVEventData::postValue("posted", tern::Vec2(5, 6));
    EXPECT_NE(seen.point, nullptr);
    EXPECT_EQ(seen.number, nullptr) << "a value of another type reads as none";
    EXPECT_EQ(seen.thing, nullptr);

    seen = Seen{};
    // Nothing to carry is still an event: the listener runs once and reads none for each kind.
    QVEventData::post("posted", nullptr);
    EXPECT_EQ(seen.deliveries, 1);
    EXPECT_EQ(seen.thing, nullptr);
    EXPECT_EQ(seen.point, nullptr);
    game::test::headlessDirector()->getEventDispatcher()->removeEventListener(listener);
}

TEST(QVEventDispatcher, SettingTheSameObjectTwiceKeepsOneReference) {
    Thing object;
    {
        QVEventData* data = QVEventData::create();
        // The test's own reference, so that the record outlives any clearing of the pool until the
        // release below.
        data->retain();
        data->setDataObject(&object);
        data->setDataObject(&object);
        // One reference is the test's own and one the record's; a second retain without a release
        // would make it 3.
        EXPECT_EQ(object.getReferenceCount(), 2u);
        data->release();
        clearPool();
    }
    EXPECT_EQ(object.getReferenceCount(), 1u);
}

TEST(QVEventDispatcher, NestedPostIsDeliveredBeforeTheOuterDeliveryContinues) {
    Model model;
    std::vector<std::string> order;
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    auto* first = dispatcher->addCustomEventListener("outer", [&](tern::EventCustom*) {
        order.push_back("outer.1");
        // Runs the "inner" listener to its end before this call returns, which puts "inner"
        // between the two outer entries.
        model.dispatchEvent("inner", 1);
    });
    auto* second = dispatcher->addCustomEventListener("outer", [&](tern::EventCustom*) { order.push_back("outer.2"); });
    auto* inner = dispatcher->addCustomEventListener("inner", [&](tern::EventCustom*) { order.push_back("inner"); });
    model.dispatchEvent("outer", 0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer.1", "inner", "outer.2"}));
    for (auto* listener : {first, second, inner}) dispatcher->removeEventListener(listener);
    clearPool();
}

TEST(QVEventDispatcherDeathTest, PostingWithoutATargetStops) {
    QVEventDispatcher dispatcher;
    // The statement runs in a child process, so the stop ends that process and the test only
    // checks its message.
    EXPECT_DEATH(dispatcher.dispatchEvent("x", 1), "target not set");
}
