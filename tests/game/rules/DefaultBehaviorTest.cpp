// Headless: the game-mode base's requests to the match layer, posted as events at once.
#include <gtest/gtest.h>

#include <functional>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/PickupElements.h"
#include "game/net/ElementData.h"
#include "game/rules/DefaultBehavior.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

namespace {

// Runs the game-mode base through a subclass that overrides nothing and checks that its requests
// arrive as named events on the headless director's dispatcher. A Listener subscribes a callback
// for its own lifetime, and the callback copies what it needs from the event into locals of the
// test. Those locals are read right after the request, so the test holds only while events are
// posted synchronously.
class PlainRules : public DefaultBehavior {};

// Calls `seen` with every event of that name while it lives.
struct Listener {
    Listener(const char* name, std::function<void(tern::EventCustom*)> seen) {
        listener = game::test::headlessDirector()->getEventDispatcher()->addCustomEventListener(name, seen);
    }
    ~Listener() { game::test::headlessDirector()->getEventDispatcher()->removeEventListener(listener); }
    tern::EventListenerCustom* listener;
};

}  // namespace

TEST(DefaultBehavior, RequestsReachTheListenersBeforeTheCallReturns) {
    game::test::headlessDirector();
    PlainRules rules;
    rules.start();
    rules.update(0.5f);
    rules.stop();

    ExplosionData seen;
    int explosions = 0;
    // Declared after the locals its callback captures by reference, so it is destroyed, and
    // unsubscribed, before they are. A failed ASSERT inside the callback leaves only the callback,
    // not the test.
    Listener explosionsHeard(EventNames::CREATE_EXPLOSION_BY_HOST, [&](tern::EventCustom* event) {
        ASSERT_NE(event->getUserData(), nullptr);
        seen = QVEventData::read(EventNames::CREATE_EXPLOSION_BY_HOST, event);
        ++explosions;
    });
    ExplosionData plain;
    rules.addExplosionByHost(plain);
    // The count proves delivery: a default `seen` could match the default `plain` even if no event
    // had come.
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(seen.operatorElementUID, -1);
    EXPECT_EQ(seen.pos, tern::Vec2::ZERO);
    EXPECT_EQ(int(seen.explosionSize), 0);
    EXPECT_EQ(seen.delaySec, 0.0f);

    float delay = -1.0f;
    int recordUID = 0;
    Listener addsHeard(EventNames::ADD_ELEMENT_2_HOST, [&](tern::EventCustom* event) {
        DelayedElementData* delayed = QVEventData::read(EventNames::ADD_ELEMENT_2_HOST, event);
        ASSERT_NE(delayed, nullptr);
        delay = delayed->getDelay();
        recordUID = delayed->getData()->getElementUID();
    });
    CollectableElementLayer* item = CollectableElementLayer::createCollectionWithType(501, COLLECTABLE_BOOSTER, 0);
    // The event arrives at once although the delay is one second: the delay travels as data and
    // does not hold back the posting.
    rules.addElement2Host(item, 1.0f);
    EXPECT_EQ(delay, 1.0f);
    EXPECT_EQ(recordUID, 501);
}
