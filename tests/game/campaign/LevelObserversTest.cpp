// Headless: the five observers, the bases' firing rules and the factories.
#include "game/campaign/LevelObservers.h"

#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/campaign/CampaignTestSupport.h"
#include "game/campaign/LevelFactories.h"
#include "game/campaign/LevelFlowActions.h"
#include "game/campaign/LevelSpawnActions.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "support/LogCapture.h"
#include "tern/deprecated/Integer.h"

using game::test::RecordingWorld;
using game::test::TestHost;

namespace {

// Stands where the wave stands: counts the firings and keeps the last parameter's number.
class FireCounter : public tern::Ref {
public:
    // The sender must be the observer itself, since the cast is unchecked. The parameter is read
    // during the call, and -999 stands for a missing one or one that is not an integer.
    void onFire(tern::Ref* sender) {
        ++fired;
        auto* observer = static_cast<DefaultLevelObserver*>(sender);
        auto* number = dynamic_cast<tern::__Integer*>(observer->getParameterPassed2Action());
        lastNumber = number ? number->getValue() : -999;
    }
    int fired = 0;
    int lastNumber = -999;
};

// The observers get pointers to world and counter, both members of the fixture, so each test
// releases its observers before it ends.
struct LevelObserversTest : testing::Test {
    RecordingWorld world;
    FireCounter counter;

    template <class T>
    T* make(const tern::ValueMap& properties = {}, bool withAction = true) {
        // Owned by the test alone, so release destroys it.
        T* observer = new T();
        observer->setupWithProperties(&world, properties, withAction ? ActionWinGame::create() : nullptr);
        // The cast turns a member function of FireCounter into the callback type of the observers.
        // This holds because the target passed beside it is a FireCounter.
        observer->setActionAppliedCallback(
            &counter, static_cast<DefaultLevelObserver::ActionAppliedCallback>(&FireCounter::onFire));
        return observer;
    }
    // Asks the shared dispatcher about any listener of that name, not about one observer, so a
    // listener left behind by an earlier case would also be seen.
    static bool listening(const char* event) {
        return tern::Director::getInstance()->getEventDispatcher()->hasEventListener(event);
    }
};

}  // namespace

// With a value of 3 the first two kills are silent, the third fires, and so does every kill after
// it: the count is a threshold, not a period. Zero, negative, missing and unreadable values all
// act as 1.
TEST_F(LevelObserversTest, KillCounterFiresAtTheCountAndAfter) {
    struct Case {
        tern::ValueMap properties;
        std::vector<int> firedAfterKills;  // counter after kills 1, 2, 3, 4
    };
    const Case cases[] = {
        {{{"value", tern::Value(3)}}, {0, 0, 1, 2}},
        {{{"value", tern::Value(0)}}, {1, 2, 3, 4}},
        {{{"value", tern::Value(-5)}}, {1, 2, 3, 4}},
        {{}, {1, 2, 3, 4}},
        {{{"value", tern::Value(tern::ValueMap{})}}, {1, 2, 3, 4}},  // unreadable: one kill
    };
    for (const Case& c : cases) {
        counter.fired = 0;
        KillNpcObserver* observer = make<KillNpcObserver>(c.properties);
        observer->start();
        std::vector<int> seen;
        for (int kill = 0; kill < 4; ++kill) {
            game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
            seen.push_back(counter.fired);
        }
        EXPECT_EQ(seen, c.firedAfterKills);
        // Released inside the loop, because a listening observer would go on counting the next
        // case's kills into the same counter.
        observer->release();
    }
}

TEST_F(LevelObserversTest, EventObserversListenWhileRunningAndNotAfterDestruction) {
    struct Case {
        const char* event;
        // A plain function pointer lets one table create observers of different types; lambdas
        // without captures convert to it.
        DefaultLevelObserver* (*make)(LevelObserversTest*);
    };
    const Case cases[] = {
        {EventNames::LEVELMODEL_KILL_NPC,
         [](LevelObserversTest* t) -> DefaultLevelObserver* { return t->make<KillNpcObserver>(); }},
        {EventNames::SPEECHMODEL_SPEECH_STOP,
         [](LevelObserversTest* t) -> DefaultLevelObserver* { return t->make<SpeechStopObserver>(); }},
        {"LevelModel EVENT_TELEPORT",
         [](LevelObserversTest* t) -> DefaultLevelObserver* { return t->make<TeleportObserver>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        counter.fired = 0;
        DefaultLevelObserver* observer = c.make(this);
        // Being set up is not enough to listen; only start() registers.
        EXPECT_FALSE(listening(c.event));
        observer->start();
        game::test::postEvent(c.event);
        game::test::postEvent(c.event);
        EXPECT_EQ(counter.fired, 2);
        observer->pause(true);
        EXPECT_FALSE(listening(c.event));
        game::test::postEvent(c.event);
        EXPECT_EQ(counter.fired, 2);
        observer->pause(false);
        // Resuming a second time must not add a second listener, or the next event would fire
        // twice and give 4.
        observer->pause(false);
        game::test::postEvent(c.event);
        EXPECT_EQ(counter.fired, 3) << "one listener after resuming twice";
        // The wave releases its observers without pausing them.
        observer->release();
        // Destruction has to unregister the listener, or the event posted next would reach a dead
        // object.
        EXPECT_FALSE(listening(c.event));
        game::test::postEvent(c.event);
        EXPECT_EQ(counter.fired, 3);
    }
}

// The observer must be armed by onWaveFinish(). Before that an empty world means that the wave has
// not appeared yet, not that it is beaten.
TEST_F(LevelObserversTest, KillAllFiresOnlyOnceArmedAndWhileNoEnemyIsLeft) {
    KillAllNpcsObserver* observer = make<KillAllNpcsObserver>();
    observer->start();
    for (int i = 0; i < 10; ++i) observer->update(1.0f);
    EXPECT_EQ(counter.fired, 0) << "never armed";

    world.addSoldier(501, tern::Vec2(100, 100));
    observer->onWaveFinish();
    // The check falls due after 2 s and finds the soldier, which starts a new wait.
    observer->update(2.5f);
    EXPECT_EQ(counter.fired, 0) << "a soldier is left";
    world.killAllEnemies();
    world.addElement(BossNpcElementLayer::createBossNpc(601, &world), 0);
    // The new wait is a full 2 s: had the surplus 0.5 s of the last update been carried over, 1.9
    // s would already fire. The next 0.2 s makes 2.1 s.
    observer->update(1.9f);
    EXPECT_EQ(counter.fired, 0);
    observer->update(0.2f);
    EXPECT_EQ(counter.fired, 1) << "a boss alone does not count";
    observer->update(2.1f);
    EXPECT_EQ(counter.fired, 2) << "and again every 2 s";
    // The world still has no soldier at this point, so only the lost arming can keep the counter
    // at 2.
    observer->start();
    observer->update(5.0f);
    EXPECT_EQ(counter.fired, 2) << "starting again disarms";
    observer->release();
}

// Covers the first check after 1 s, the shorter wait between later checks, the strict limit of 200
// and the filter by map id.
TEST_F(LevelObserversTest, DistanceCheckTimingRangeAndMapID) {
    world.addPlayer(11, tern::Vec2(1000, 1000));
    Soldier1Element* far = world.addSoldier(501, tern::Vec2(1200, 1000), 4);  // exactly 200 away
    world.addSoldier(601, tern::Vec2(1010, 1000), 5);                         // near, other map id
    NpcDistanceObserver* observer = make<NpcDistanceObserver>({{"elementMapID", tern::Value(4)}});
    observer->start();
    // 0.9 s is too early for the first check; with 0.2 s more it takes place and finds nobody,
    // because the distance must be below 200, not equal to it.
    observer->update(0.9f);
    observer->update(0.2f);  // first check after 1 s
    EXPECT_EQ(counter.fired, 0) << "200 points is not near, the other soldier has another map id";
    far->setPosition(tern::Vec2(1199.9f, 1000));
    // The next check comes later than 0.4 s and no later than 0.6 s after the first one, so the
    // soldier, now 199.9 away, is noticed only by the second update.
    observer->update(0.4f);
    EXPECT_EQ(counter.fired, 0);
    observer->update(0.2f);
    EXPECT_EQ(counter.fired, 1);
    EXPECT_EQ(counter.lastNumber, 4) << "the map id goes with the action";
    EXPECT_TRUE(observer->isDone());
    observer->update(100.0f);
    EXPECT_EQ(counter.fired, 1) << "once per start";
    observer->release();

    counter.fired = 0;
    // Without a map id any soldier will do. Both are in range now, at 199.9 and 10 from the
    // player.
    NpcDistanceObserver* any = make<NpcDistanceObserver>();
    any->start();
    any->update(1.5f);  // one delta larger than the timer fires the check at once
    EXPECT_EQ(counter.fired, 1);
    EXPECT_EQ(counter.lastNumber, -999) << "no parameter without a map id";
    any->release();
}

// A check without a player is neither a hit nor an error. The observer is not done and goes on
// checking, so it fires once a player stands near: (50, 50) is about 71 from the soldier.
TEST_F(LevelObserversTest, DistanceCheckWithoutAPlayerWaitsForOne) {
    world.addSoldier(501, tern::Vec2(0, 0));
    NpcDistanceObserver* observer = make<NpcDistanceObserver>();
    observer->start();
    tern::test::LogCapture log;
    observer->update(1.5f);
    observer->update(0.6f);
    EXPECT_EQ(counter.fired, 0);
    EXPECT_FALSE(observer->isDone());
    EXPECT_FALSE(log.contains("Assert failed"));
    world.addPlayer(11, tern::Vec2(50, 50));
    observer->update(0.6f);
    EXPECT_EQ(counter.fired, 1);
    observer->release();
}

// Takes away the action first and the callback second; in both cases nothing fires. The rest
// covers how an observer finds a player.
TEST_F(LevelObserversTest, FiringNeedsTargetCallbackAndAction) {
    KillNpcObserver* observer = make<KillNpcObserver>({}, false);
    tern::Ref* kept = tern::__Integer::create(1);
    observer->setParameterPassed2Action(kept);
    observer->applyDefinedAction(tern::__Integer::create(2));
    EXPECT_EQ(counter.fired, 0);
    // The parameter is replaced only when the action can really be applied, so the earlier one is
    // still there.
    EXPECT_EQ(observer->getParameterPassed2Action(), kept) << "nothing changes without an action";
    // The same action again keeps one reference.
    DefaultLevelAction* action = ActionWinGame::create();
    observer->setPassedAction(action);
    // Setting the action it already holds must neither add a reference, which would leak, nor drop
    // one, which could destroy the action while it is in use.
    const unsigned count = action->getReferenceCount();
    observer->setPassedAction(action);
    EXPECT_EQ(action->getReferenceCount(), count);
    observer->setActionAppliedCallback(nullptr, nullptr);
    // The action is set by now, so it is the missing target and callback that stop the firing.
    observer->applyDefinedAction(nullptr);
    EXPECT_EQ(counter.fired, 0);
    observer->release();

    DefaultLevelObserver* empty = make<KillNpcObserver>();
    // In an empty world the result is null, so callers have to check it.
    EXPECT_EQ(empty->getSomePlayer(), nullptr);
    empty->release();
    world.addPlayer(11, tern::Vec2(0, 0));
    // A second candidate, added after the first, so the result shows which of the two is taken.
    PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(21);
    world.addElement(tank, 0);
    DefaultLevelObserver* probe = make<KillNpcObserver>();
    EXPECT_EQ(probe->getSomePlayer()->getElementUID(), 11) << "the first in the world's order";
    probe->release();
}

// Names come from data as text, so a name unknown to a factory has to give null. Each name is also
// tried on the other factory, which must not know it.
TEST(LevelFactories, NamesAreExactAndTheTablesSeparate) {
    for (const char* name : {"ActionSquadSpawn", "ActionWaveSpawn", "ActionSpeech", "ActionWinGame", "ActionNextLevel",
                             "ActionNextWave", "ActionOpenDoors", "ActionNpcSpawn"}) {
        EXPECT_NE(LevelActionFactory::createActionByName(name), nullptr) << name;
        EXPECT_EQ(LevelObserverFactory::createObserverByName(name), nullptr) << name;
    }
    for (const char* name :
         {"SpeechStopObserver", "KillAllNpcsObserver", "KillNpcObserver", "TeleportObserver", "NpcDistanceObserver"}) {
        EXPECT_NE(LevelObserverFactory::createObserverByName(name), nullptr) << name;
        EXPECT_EQ(LevelActionFactory::createActionByName(name), nullptr) << name;
    }
    // A non-null result does not show that the name leads to the right class; the casts check that
    // for one name from each table.
    EXPECT_NE(dynamic_cast<ActionOpenDoors*>(LevelActionFactory::createActionByName("ActionOpenDoors")), nullptr);
    EXPECT_NE(dynamic_cast<NpcDistanceObserver*>(LevelObserverFactory::createObserverByName("NpcDistanceObserver")),
              nullptr);
    // Wrong case, a trailing space and an empty name all fail: the lookup neither trims nor folds
    // case.
    for (const char* name : {"actionwavespawn", "ActionWaveSpawn ", "", "killNpcObserver"}) {
        EXPECT_EQ(LevelActionFactory::createActionByName(name), nullptr) << name;
        EXPECT_EQ(LevelObserverFactory::createObserverByName(name), nullptr) << name;
    }
}
