// Headless: building a wave from its entry (broken entries are logged and skipped), starting,
// pausing, and the actions the observers apply.
#include "game/campaign/LevelWave.h"

#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/campaign/CampaignTestSupport.h"
#include "game/campaign/LevelObservers.h"
#include "game/campaign/LevelSpawnActions.h"
#include "support/LogCapture.h"
#include "support/game/HandedRoles.h"
#include "tern/deprecated/Integer.h"

using game::test::RecordingWorld;
using game::test::TestHost;

namespace {

// With these three helpers the nested entries below read like the data they stand for. An empty
// list({}) and an empty map({}) are still values of different kinds, which the wrong-kind cases
// rely on.
tern::Value list(std::initializer_list<tern::Value> items) { return tern::Value(tern::ValueVector(items)); }
tern::Value map(tern::ValueMap m) { return tern::Value(std::move(m)); }
tern::Value str(const char* s) { return tern::Value(s); }

// Counts what the wave asks of an action.
class RecordingAction : public DefaultLevelAction {
public:
    void run() override { ++runs; }
    // One call raises exactly one of the two counters. None of the overrides calls the base class,
    // so counting is all that happens.
    void pause(bool paused) override { (paused ? pauses : resumes)++; }
    void update(float) override { ++updates; }
    int runs = 0, pauses = 0, resumes = 0, updates = 0;
};

// An observer the test fires by hand, wired to a wave as the wave wires its own.
class HandObserver : public DefaultLevelObserver {
public:
    // The base class does the applying and then reports to the callback set in handObserverFor(),
    // which is how the action reaches the wave.
    void fire(tern::Ref* parameter = nullptr) { applyDefinedAction(parameter); }
};

struct LevelWaveTest : testing::Test {
    RecordingWorld world;
    // The fixture owns this reference and gives it up in TearDown, so a test must not release the
    // wave itself.
    LevelWave* wave = new LevelWave();
    void TearDown() override { wave->release(); }

    // The observer is tied to the wave only through the callback and never enters the wave's
    // observer list. It can therefore fire while the wave is paused, which the tests below use.
    HandObserver* handObserverFor(RecordingAction* action) {
        auto* observer = new HandObserver();
        observer->autorelease();
        observer->setupWithProperties(&world, {}, action);
        observer->setActionAppliedCallback(
            wave, static_cast<DefaultLevelObserver::ActionAppliedCallback>(&LevelWave::onObserverAppliedNewAction));
        return observer;
    }
};

}  // namespace

TEST_F(LevelWaveTest, BrokenEntriesAreLoggedAndSkipped) {
    struct Case {
        const char* what;
        tern::ValueMap entry;
        size_t observers, actions;
        const char* logged;  // part of a log line, or null for none
    };
    // Names must match exactly: "KillAllNpcsobserver" with its small o and "ActionNextWave " with
    // a trailing space are both unknown. The valid entry placed after them is still built, hence
    // the counts of 1. An entry can be switched off by the boolean false or by the string "false".
    const Case cases[] = {
        {"empty lists", {{"observers", list({})}, {"actions", list({})}}, 0, 0, nullptr},
        {"no lists at all", {}, 0, 0, nullptr},
        {"lists of the wrong kind", {{"observers", str("x")}, {"actions", map({})}}, 0, 0, "is not a list"},
        {"unknown observer",
         {{"observers", list({map({{"name", str("KillAllNpcsobserver")}}), map({{"name", str("KillNpcObserver")}})})}},
         1,
         0,
         "unknown observer name found"},
        {"observer without name",
         {{"observers", list({map({{"action", str("ActionNextWave")}})})}},
         0,
         0,
         "without \"name\""},
        {"observer entry that is no dictionary",
         {{"observers", list({str("KillNpcObserver")})}},
         0,
         0,
         "not a dictionary"},
        {"inactive unknown observer",
         {{"observers", list({map({{"name", str("Nope")}, {"active", tern::Value(false)}})})}},
         0,
         0,
         nullptr},
        {"unknown and nameless actions",
         {{"actions", list({map({{"name", str("ActionNextWave ")}}), map({{"value", map({})}}),
                            map({{"name", str("ActionNextWave")}})})}},
         0,
         1,
         "unknown action name"},
        {"name of the wrong kind", {{"actions", list({map({{"name", list({})}})})}}, 0, 0, "not a plain value"},
        {"inactive action",
         {{"actions", list({map({{"name", str("ActionNextWave")}, {"active", str("false")}})})}},
         0,
         0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tern::test::LogCapture log;
        LevelWave* built = new LevelWave();
        // Building reports success for each of these entries, so a caller learns of a skipped one
        // only from the log and the list sizes.
        EXPECT_TRUE(built->initWithWaveProperties(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                                  game::test::HandedModels(), c.entry));
        EXPECT_EQ(built->getObservers().size(), static_cast<int64_t>(c.observers));
        EXPECT_EQ(built->getActions().size(), static_cast<int64_t>(c.actions));
        // For a case without an expected text only the list sizes and the absence of a failed
        // assertion are checked.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        EXPECT_FALSE(log.contains("Assert failed"));
        // Whatever was built, even a wave with both lists empty, must get through a start, an
        // update, a pause and a resume.
        built->startWave();
        built->update(0.5f);
        built->pause(true);
        built->pause(false);
        built->release();
    }
}

TEST_F(LevelWaveTest, ObserverActionsByNameOrByEntry) {
    const tern::ValueMap doorEntry = {{"name", str("ActionOpenDoors")}, {"elementMapID", tern::Value(4)}};
    // The four observers give their action as a known name, a dictionary, an unknown name and a
    // number. The last two stay in the list but hold no action, so an unusable action doesn't cost
    // the wave its observer.
    wave->initWithWaveProperties(
        &world, game::test::sharedMatch(), game::test::sharedHost(), game::test::HandedModels(),
        {{"observers", list({map({{"name", str("KillNpcObserver")}, {"action", str("ActionOpenDoors")}}),
                             map({{"name", str("TeleportObserver")}, {"action", map(doorEntry)}}),
                             map({{"name", str("SpeechStopObserver")}, {"action", str("NoSuchAction")}}),
                             map({{"name", str("SpeechStopObserver")}, {"action", tern::Value(3)}})})}});
    ASSERT_EQ(wave->getObservers().size(), 4);
    DefaultLevelAction* byName = wave->getObservers().at(0)->getPassedAction();
    ASSERT_NE(byName, nullptr);
    // An action given by name alone has no entry to take properties from, yet it still receives
    // the world.
    EXPECT_TRUE(byName->getProperties().empty());
    EXPECT_EQ(byName->getWorld(), &world);
    DefaultLevelAction* byEntry = wave->getObservers().at(1)->getPassedAction();
    ASSERT_NE(byEntry, nullptr);
    // The action keeps its complete entry, the "name" key included.
    EXPECT_EQ(byEntry->getProperties(), doorEntry);
    EXPECT_EQ(wave->getObservers().at(2)->getPassedAction(), nullptr);
    EXPECT_EQ(wave->getObservers().at(3)->getPassedAction(), nullptr);
    // The observer's property map is its whole entry.
    EXPECT_TRUE(wave->getObservers().at(0)->hasProperty("action"));
    EXPECT_TRUE(wave->getActions().empty()) << "observer actions join only when applied";
}

TEST_F(LevelWaveTest, PausingTellsEveryoneOnceAndStartingResumesFirst) {
    wave->initWithWaveProperties(
        &world, game::test::sharedMatch(), game::test::sharedHost(), game::test::HandedModels(),
        {{"observers", list({map({{"name", str("KillNpcObserver")}, {"value", tern::Value(5)}})})}});
    auto* killer = static_cast<KillNpcObserver*>(wave->getObservers().at(0));
    RecordingAction* action = new RecordingAction();
    action->autorelease();
    // Firing makes the wave take the action in, call pause(false) on it because the wave is not
    // paused, and run it. That accounts for one run and one resume before the steps below.
    handObserverFor(action)->fire();
    ASSERT_EQ(action->runs, 1);

    wave->pause(true);
    // The wave is already paused, so this second call must not be passed on, and the action still
    // counts one pause.
    wave->pause(true);
    EXPECT_EQ(action->pauses, 1);
    EXPECT_FALSE(killer->isListening());
    wave->startWave();  // resumes, then starts the observers
    EXPECT_EQ(action->resumes, 2) << "once when it joined, once now";
    EXPECT_TRUE(killer->isListening());
    EXPECT_EQ(action->runs, 2) << "starting runs every action the wave holds";
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    // The observer started with 5 kills to go, so one event leaves 4. If starting after the pause
    // had added a second listener, the same event would have been counted twice and left 3.
    EXPECT_EQ(killer->getNpcsToKill(), 4) << "one listener only";

    wave->update(0.1f);
    EXPECT_EQ(action->updates, 1);
    wave->pause(true);
    wave->update(0.1f);
    EXPECT_EQ(action->updates, 1) << "a paused wave updates nothing";
}

TEST_F(LevelWaveTest, AppliedActionsJoinOncePerFiringAndWaitWhilePaused) {
    // An empty entry gives a wave with no observers or actions of its own, so the counts below
    // come from the hand-fired observers alone.
    wave->initWithWaveProperties(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                 game::test::HandedModels(), {});
    RecordingAction* action = new RecordingAction();
    action->autorelease();
    HandObserver* observer = handObserverFor(action);
    observer->fire();
    observer->fire();
    // The wave doesn't filter duplicates: the same action object now stands in its list twice, so
    // the single update below reaches it twice.
    EXPECT_EQ(wave->getActions().size(), 2);
    EXPECT_EQ(action->runs, 2);
    wave->update(0.1f);
    EXPECT_EQ(action->updates, 2);

    RecordingAction* late = new RecordingAction();
    late->autorelease();
    wave->pause(true);
    // An action applied to a paused wave joins the list but is told to pause where it would
    // otherwise have been run.
    handObserverFor(late)->fire();
    EXPECT_EQ(late->runs, 0);
    EXPECT_EQ(late->pauses, 1);
    wave->pause(false);
    EXPECT_EQ(late->resumes, 1);
    EXPECT_EQ(late->runs, 0) << "resuming does not run it";

    // The parameter reaches the action; a later null parameter leaves the action's one.
    RecordingAction* withParameter = new RecordingAction();
    withParameter->autorelease();
    HandObserver* giver = handObserverFor(withParameter);
    tern::Ref* parameter = tern::__Integer::create(7);
    giver->fire(parameter);
    EXPECT_EQ(withParameter->getAdditionalParameterFromObservers(), parameter);
    giver->fire(nullptr);
    // The observer itself does take over the null, and only the action holds on to the earlier
    // object.
    EXPECT_EQ(giver->getParameterPassed2Action(), nullptr);
    EXPECT_EQ(withParameter->getAdditionalParameterFromObservers(), parameter);
}

TEST_F(LevelWaveTest, AnActionAppliedDuringTheObserversStepRunsAndUpdatesInThatFrame) {
    TestHost host;
    world.addSpawnPoint(tern::Vec2(300, 300));
    NpcWaveData enemies;
    enemies.npcs4Wave = {{0, 1.0f, 0}};
    // The spawn entry is given to the observer and not to the wave's own action list, so the wave
    // starts with nothing that spawns. The delay of 0 lets the enemy come in the first update the
    // action gets.
    const tern::ValueMap spawn = {
        {"name", str("ActionWaveSpawn")}, {"delay", tern::Value(0)}, {"value", map(enemies.toMap())}};
    wave->initWithWaveProperties(
        &world, game::test::sharedMatch(), game::test::sharedHost(), game::test::HandedModels(),
        {{"observers", list({map({{"name", str("KillAllNpcsObserver")}, {"action", map(spawn)}})})}});
    wave->startWave();
    auto* killAll = static_cast<KillAllNpcsObserver*>(wave->getObservers().at(0));
    wave->update(0.1f);  // no spawning action: the wave arms its kill-all observer
    EXPECT_TRUE(killAll->isArmed());
    // The batch is emptied so that the count at the end covers only the commands of the next
    // update.
    host.flush();
    // A single step of 2.5 s is long enough for the observer's check to fall due. The wave must
    // step its observers before its actions, or the new spawn action would get its first update
    // one frame later and the batch below would be empty.
    wave->update(2.5f);  // the check falls due, the spawn is applied, run and updated
    EXPECT_EQ(wave->getActions().size(), 1);
    EXPECT_EQ(TestHost::named(host.flush(), "NewElementCommand").size(), 1u);
}
