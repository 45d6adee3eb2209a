// Headless: the spawn schedule of the spawning actions against a recording world and the host's
// batch, broken wave records, and the level-flow actions.
#include <gtest/gtest.h>

#include <set>

#include "game/base/EventNames.h"
#include "game/base/NumberUtils.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/CampaignTestSupport.h"
#include "game/campaign/LevelFlowActions.h"
#include "game/campaign/LevelSpawnActions.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/SpeechModel.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/HandedRoles.h"
#include "support/game/TempFolder.h"
#include "tern/deprecated/Integer.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventListenerCustom.h"

using game::test::RecordingWorld;
using game::test::SentCommand;
using game::test::TestHost;

namespace {

constexpr float kFixed = 10000.0f;  // the records' fixed point

// gtest builds a new fixture for each test, so the world, the host and its batch belong to one
// test alone. The shared models reached through sharedInstance() are not members; tests that use
// them set the values they depend on or read a baseline first.
struct LevelActionsTest : testing::Test {
    game::test::TempFolder folder;
    RecordingWorld world;
    TestHost host;

    // With a fixed seed the draws made through NumberUtils repeat from run to run. The tests still
    // check ranges, not the exact values this seed gives.
    void SetUp() override { NumberUtils::setSeed(7); }

    // Creates the action and hands it the world, match, host, models and properties, but does not
    // run it. Each test calls run() itself, since updating an action that never ran is a case of
    // its own.
    template <class T>
    T* action(const tern::ValueMap& properties = {}) {
        T* made = T::create();
        made->setupWithProperties(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                  game::test::HandedModels(), properties);
        return made;
    }
    // Flushing takes the whole batch, so each call returns only what was sent since the previous
    // flush, and other kinds of command are dropped with it. That is why a call that expects
    // nothing can directly follow one that has read a spawn step.
    std::vector<SentCommand> spawned() { return TestHost::named(host.flush(), "NewElementCommand"); }
    // Builds the properties of a valid wave: one entry per strength, in the given order, each
    // carrying 1.5 coins. The broken-record test starts from this map and damages one part of it.
    static tern::ValueMap spawnProperties(std::vector<int> strengths, int delay = 0) {
        NpcWaveData wave;
        for (int s : strengths) wave.npcs4Wave.push_back({s, 1.5f, 0});
        return {{"value", tern::Value(wave.toMap())}, {"delay", tern::Value(delay)}};
    }
};

// The door id of every "LevelModel EVENT_OPEN_DOORS", read while it is delivered.
class DoorEvents {
public:
    // The lambda captures this, so the object must stay where it was built for as long as the
    // listener is registered.
    DoorEvents() {
        _listener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EventNames::LEVELMODEL_OPEN_DOORS, [this](tern::EventCustom* event) {
                ids.push_back(QVEventData::read(EventNames::LEVELMODEL_OPEN_DOORS, event));
            });
    }
    // Without the removal the dispatcher would keep calling a lambda that writes into a destroyed
    // ids vector. The door test creates one of these per case, so the next case would already
    // trigger it.
    ~DoorEvents() { tern::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener); }
    std::vector<int> ids;

private:
    tern::EventListenerCustom* _listener;
};

}  // namespace

// Seven entries over three spawn points take three steps: 3, 3 and 1. The strengths run from 0 to
// 6, so the last step also shows what the highest of them becomes.
TEST_F(LevelActionsTest, WaveSpawnOnePerPointPerStepUntilTheListIsSpent) {
    const tern::Vec2 points[] = {{100, 200}, {300, 400}, {500, 600}};
    for (const tern::Vec2& p : points) world.addSpawnPoint(p);
    ActionWaveSpawn* spawn = action<ActionWaveSpawn>(spawnProperties({0, 1, 2, 3, 4, 5, 6}, 3));
    tern::test::LogCapture log;
    spawn->run();
    // Seven entries of 1.5 coins add up to 10.5, yet the total is 7: each entry counts only its
    // whole coins, 7 × 1.
    EXPECT_TRUE(
        log.contains("ActionWaveSpawn::run data debug: {getTotalNpcs:7,getTotalCoins:7,waveIndex:0,totalWaves:7}"));
    // The delay of 3 s is brought to exactly 0 here, which is not enough, because a step needs it
    // below 0. The next 0.01 s tips it over.
    spawn->update(3.0f);
    EXPECT_TRUE(spawned().empty()) << "the delay has not dropped below 0";
    spawn->update(0.01f);
    std::vector<SentCommand> step1 = spawned();
    ASSERT_EQ(step1.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(step1[i].x, static_cast<int>(points[i].x * kFixed));
        EXPECT_EQ(step1[i].y, static_cast<int>(points[i].y * kFixed));
        // The UIDs come out as 1, 101 and 201.
        EXPECT_EQ(step1[i].uid, 1 + 100 * i) << "a fresh host UID each";
        EXPECT_EQ(step1[i].type, ELEMENT_NPC_SOLDIER);
    }
    // After a step the action waits between 1 and 2 s before the next one.
    EXPECT_GE(spawn->getSpawnDelay(), 1.0f);
    EXPECT_LE(spawn->getSpawnDelay(), 2.0f);
    // The remaining wait is read back from the action, so the test can stop 1 ms short of it and
    // then go 1 ms past it, whatever length was drawn.
    spawn->update(spawn->getSpawnDelay() - 0.001f);
    EXPECT_TRUE(spawned().empty());
    spawn->update(0.002f);
    EXPECT_EQ(spawned().size(), 3u);
    // Six of the seven entries are gone by now. The one left keeps the action from being spent.
    EXPECT_FALSE(spawn->isSpent());
    // 2.01 s is longer than the longest possible wait, so the third step is due without asking for
    // the delay.
    spawn->update(2.01f);
    std::vector<SentCommand> step3 = spawned();
    ASSERT_EQ(step3.size(), 1u) << "the last entry at the first point, then the list ends";
    EXPECT_EQ(step3[0].type, ELEMENT_NPC_TANK);
    EXPECT_EQ(step3[0].payloadTypes, std::vector<int>{ELEMENT_NPC_SOLDIER}) << "the tank carries its driver";
    EXPECT_EQ(step3[0].x, static_cast<int>(points[0].x * kFixed));
    EXPECT_TRUE(spawn->isSpent());
    // Once spent, the delay is parked at kQuiet, and even 100 s more bring no further step.
    EXPECT_EQ(spawn->getSpawnDelay(), ActionWaveSpawn::kQuiet);
    spawn->update(100.0f);
    EXPECT_TRUE(spawned().empty());
}

// The limit is checked for a step as a whole. With 41 soldiers alive nothing spawns; with 40 both
// points spawn, although the first newcomer would already bring the number to 41.
TEST_F(LevelActionsTest, WaveSpawnCountsTheLivingOncePerStep) {
    world.addSpawnPoint({100, 100});
    world.addSpawnPoint({200, 100});
    // UIDs 5001 to 5041, so removing 5001 further down leaves exactly 40.
    for (int i = 0; i < 41; ++i) world.addSoldier(5001 + i, {1000.0f + i, 1000});
    // 7 and -1 lie on either side of the strengths 0 to 6 used by the schedule test. Entries like
    // these must still produce a soldier and not stop the wave.
    ActionWaveSpawn* spawn = action<ActionWaveSpawn>(spawnProperties({7, -1, 0}));
    spawn->run();
    spawn->update(0.01f);
    EXPECT_TRUE(spawned().empty()) << "41 alive";
    world.removeElement(world.getElementLayerByUID(5001));
    spawn->update(2.0f);
    std::vector<SentCommand> sent = spawned();
    ASSERT_EQ(sent.size(), 2u) << "40 alive: every point spawns";
    EXPECT_EQ(sent[0].type, ELEMENT_NPC_SOLDIER) << "unknown strengths give idle soldiers";
    EXPECT_EQ(sent[1].type, ELEMENT_NPC_SOLDIER);
}

TEST_F(LevelActionsTest, BrokenWaveRecordsSpawnNothing) {
    world.addSpawnPoint({100, 100});
    tern::ValueMap missingKey = spawnProperties({0});
    missingKey["value"].asValueMap()["npcs4Wave"].asValueVector()[0].asValueMap().erase("index");
    tern::ValueMap notAList = spawnProperties({0});
    notAList["value"].asValueMap()["npcs4Wave"] = tern::Value(5);
    // In order: no record at all, text in place of the record, an entry without its index, a
    // number in place of the entry list, and a wave index that is a list.
    const tern::ValueMap cases[] = {
        {{"delay", tern::Value(0)}},
        {{"value", tern::Value("wave")}},
        missingKey,
        notAList,
        {{"value", tern::Value(tern::ValueMap{{"waveIndex", tern::Value(tern::ValueVector{})}})}},
    };
    for (const tern::ValueMap& properties : cases) {
        // A new capture for each case, so a message logged for one record cannot satisfy the check
        // for the next.
        tern::test::LogCapture log;
        ActionWaveSpawn* spawn = action<ActionWaveSpawn>(properties);
        spawn->run();
        // 15 s in all, far past the zero delay and the 2 s that can lie between steps, so a record
        // that was still accepted would show itself.
        for (int i = 0; i < 5; ++i) spawn->update(3.0f);
        EXPECT_TRUE(spawned().empty());
        EXPECT_TRUE(log.contains("ActionWaveSpawn::run broken wave record")) << log.text();
        EXPECT_FALSE(log.contains("Assert failed"));
        // A broken record leaves the action spent, just like a wave whose list has run out.
        EXPECT_TRUE(spawn->isSpent());
    }
}

// Only run() starts the schedule. 100 s of updates before it send nothing, and the wave action
// does not count as spent either, because its list was never begun.
TEST_F(LevelActionsTest, ActionsUpdatedBeforeTheyRanSpawnNothing) {
    world.addSpawnPoint({100, 100});
    ActionWaveSpawn* wave = action<ActionWaveSpawn>(spawnProperties({0}));
    ActionNpcSpawn* single = action<ActionNpcSpawn>();
    for (int i = 0; i < 100; ++i) {
        wave->update(1.0f);
        single->update(1.0f);
    }
    EXPECT_TRUE(spawned().empty());
    EXPECT_FALSE(wave->isSpent());
}

TEST_F(LevelActionsTest, NpcSpawnOnceBesideTheFirstPoint) {
    // Without a spawn point the due time passes and nothing is sent. The points are added only
    // afterwards, for a second action.
    ActionNpcSpawn* alone = action<ActionNpcSpawn>();
    alone->run();
    alone->update(1.5f);
    EXPECT_TRUE(spawned().empty()) << "no spawn point";

    world.addSpawnPoint({400, 300});
    world.addSpawnPoint({900, 300});
    ActionNpcSpawn* spawn = action<ActionNpcSpawn>();
    spawn->run();
    // The spawn is due after 1 s: 0.99 s is too early, and 0.02 s more makes 1.01 s.
    spawn->update(0.99f);
    EXPECT_TRUE(spawned().empty());
    spawn->update(0.02f);
    std::vector<SentCommand> sent = spawned();
    ASSERT_EQ(sent.size(), 1u);
    // The soldier stands 100 to the left of the first point, 400 - 100 = 300, at the same height.
    // The second point at 900 plays no part.
    EXPECT_EQ(sent[0].x, static_cast<int>(300 * kFixed));
    EXPECT_EQ(sent[0].y, static_cast<int>(300 * kFixed));
    spawn->update(100.0f);
    EXPECT_TRUE(spawned().empty());
    // run() starts the 1 s wait anew, so one action can be used more than once.
    spawn->run();
    spawn->update(1.01f);
    EXPECT_EQ(spawned().size(), 1u) << "running again spawns again";
}

// The squad bypasses the host: run() alone, with no update, puts the soldiers straight into the
// world's delayed list, each with a start delay of at most 0.1 s.
TEST_F(LevelActionsTest, SquadOfIdleSoldiersIntoTheLocalWorld) {
    action<ActionSquadSpawn>()->run();
    EXPECT_TRUE(host.flush().empty()) << "nothing is sent";
    ASSERT_EQ(world.delayed.size(), 120u);
    std::set<int> uids;
    const float left = 2048.0f / 2.5f, bottom = 1024.0f;
    for (const auto& [delay, element] : world.delayed) {
        EXPECT_GE(delay, 0.0f);
        EXPECT_LE(delay, 0.1f);
        uids.insert(element->getElementUID());
        const tern::Vec2 p = element->getPosition();
        EXPECT_GE(p.x, left);
        // 25 is the shift of the middle row and 1 the tolerance for scatter. The upper bound for y
        // is made the same way: two row steps of 35 plus 1.
        EXPECT_LE(p.x, left + 1560.0f + 25.0f + 1.0f);
        EXPECT_GE(p.y, bottom);
        EXPECT_LE(p.y, bottom + 71.0f);
    }
    EXPECT_EQ(uids.size(), 120u) << "each soldier has a UID of its own";
    EXPECT_EQ(uids.count(0), 0u);
    // This relies on the order of insertion: the first two soldiers are neighbours from the first
    // and the middle row.
    const tern::Vec2 first = world.delayed[0].element->getPosition(), middle = world.delayed[1].element->getPosition();
    EXPECT_NEAR(middle.x - first.x, 25.0f, 1.0f) << "the middle row is shifted";
    EXPECT_NEAR(middle.y - first.y, 35.0f, 1.0f);
}

// In the event -1 means every door, and it is sent only when no id is given. An explicit negative
// id is refused and logged, so a wrong record cannot open all the doors by accident.
TEST_F(LevelActionsTest, OpenDoorsByMapID) {
    struct Case {
        const char* what;
        tern::ValueMap properties;
        std::vector<int> opened;
        bool logged;
    };
    const Case cases[] = {
        {"no id: every door", {}, {-1}, false},
        {"id 0", {{"elementMapID", tern::Value(0)}}, {0}, false},
        {"id as text", {{"elementMapID", tern::Value("3")}}, {3}, false},
        {"negative id", {{"elementMapID", tern::Value(-2)}}, {}, true},
        {"unreadable id", {{"elementMapID", tern::Value(tern::ValueVector{})}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoorEvents doors;
        tern::test::LogCapture log;
        action<ActionOpenDoors>(c.properties)->run();
        EXPECT_EQ(doors.ids, c.opened);
        EXPECT_EQ(log.contains("if mapID is defined, it should be greater or equal 0"), c.logged);
        EXPECT_FALSE(log.contains("Assert failed"));
    }
}

// No parameter, or -1, picks the first soldier, 501. A map id picks the soldier that carries it,
// so 4 gives 601, and an id nobody has, or a parameter that is not an integer, sends no command.
TEST_F(LevelActionsTest, SpeechPicksItsSpeakerByMapID) {
    world.addSoldier(501, {0, 0}, 7);
    world.addSoldier(601, {0, 0}, 4);
    struct Case {
        tern::Ref* parameter;
        int speaker;  // 0: nobody
    };
    const Case cases[] = {{nullptr, 501},
                          {tern::__Integer::create(4), 601},
                          {tern::__Integer::create(9), 0},
                          {tern::__Integer::create(-1), 501},
                          {QVEventData::create(), 0}};
    for (const Case& c : cases) {
        ActionSpeech* speech = action<ActionSpeech>();
        // The parameter has to be in place before run(), which chooses the speaker.
        speech->setAdditionalParameterFromObservers(c.parameter);
        speech->run();
        std::vector<SentCommand> sent = TestHost::named(host.flush(), "GameModeCommand");
        if (c.speaker == 0) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].gameModeAction, "speechStart");
        EXPECT_EQ(sent[0].values.at("elementUID"), c.speaker);
        EXPECT_EQ(sent[0].values.at("currentLevel"), 5);
    }
    // Winning the game sends no command to the host.
    action<ActionWinGame>()->run();
    EXPECT_TRUE(host.flush().empty());
}

// Moving on from level 3 to 4 must also unlock level 4 for the current mode, turn temporary coins
// into saved ones, clear the applied items and stop a running speech.
TEST_F(LevelActionsTest, NextLevelClosesTheLevel) {
    MatchData* match = ServerModel::sharedInstance()->match().getArenaMatchData();
    match->setCurrentLevel(3);
    match->setCurrentMode(2);
    GlobalLevelModel* global = GlobalLevelModel::sharedInstance();
    global->unlockLevel(1, 4, 50);  // another mode's entry stays
    global->addTempCoins(6);
    const int saved = global->getSavedCoins();
    ItemModel::sharedInstance()->applyItem(1);
    tern::FileUtils::getInstance()->addSearchPath(std::string(TERN_RESOURCES_DIR) + "common");
    SpeechModel::sharedInstance()->startSpeech(501, 1);
    // A speech must really be running here, or the stop event expected below would prove nothing.
    ASSERT_NE(SpeechModel::sharedInstance()->getCurrentSpeechIndex(), -1);
    game::test::EventRecorder events({EventNames::SPEECHMODEL_SPEECH_STOP}, false);

    action<ActionNextLevel>()->run();
    EXPECT_EQ(match->getCurrentLevel(), 4);
    bool unlocked = false;
    for (const tern::Value& entry : global->getUnlockedLevels()) {
        const tern::ValueMap& e = entry.asValueMap();
        // Mode and level must both match. The entry for mode 1, level 4 holds a score of 50, so
        // mistaking it for the new one would leave unlocked false.
        if (e.at("mode").asInt() == 2 && e.at("level").asInt() == 4) unlocked = e.at("score").asInt() == 0;
    }
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(global->getSavedCoins(), saved + 6);
    EXPECT_EQ(global->getTempCoins(), 0);
    EXPECT_TRUE(ItemModel::sharedInstance()->getAppliedItemList().empty());
    EXPECT_EQ(events.count(EventNames::SPEECHMODEL_SPEECH_STOP), 1u);

    // A higher score already stored for that level and mode stays.
    global->unlockLevel(2, 5, 80);
    // The match stands at level 4 now, so this run unlocks level 5, which already has a score of
    // 80.
    action<ActionNextLevel>()->run();
    // -1 would mean that the entry is missing, as opposed to one reset to 0.
    int score = -1;
    for (const tern::Value& entry : global->getUnlockedLevels()) {
        const tern::ValueMap& e = entry.asValueMap();
        if (e.at("mode").asInt() == 2 && e.at("level").asInt() == 5) score = e.at("score").asInt();
    }
    EXPECT_EQ(score, 80);
    EXPECT_EQ(match->getCurrentLevel(), 5);
}

// A harness's wave has no models: the level still moves on, but nothing is saved and no door opens.
TEST_F(LevelActionsTest, ActionsSetUpWithoutTheModelsSaveNothingAndOpenNoDoor) {
    MatchData* match = ServerModel::sharedInstance()->match().getArenaMatchData();
    match->setCurrentLevel(3);
    match->setCurrentMode(2);
    const size_t results = GlobalLevelModel::sharedInstance()->getUnlockedLevels().size();
    DoorEvents doors;
    tern::test::LogCapture log;
    for (DefaultLevelAction* made :
         std::initializer_list<DefaultLevelAction*>{ActionNextLevel::create(), ActionOpenDoors::create()}) {
        // Set up by hand because the fixture's helper always passes models. The match is a
        // separate argument, so the level still goes from 3 to 4.
        made->setupWithProperties(&world, game::test::sharedMatch(), game::test::sharedHost(), nullptr, {});
        made->run();
    }
    EXPECT_EQ(match->getCurrentLevel(), 4);
    EXPECT_EQ(GlobalLevelModel::sharedInstance()->getUnlockedLevels().size(), results);
    // With empty properties ActionOpenDoors would otherwise announce -1, so an empty list shows
    // that the missing models held it back.
    EXPECT_TRUE(doors.ids.empty());
    EXPECT_TRUE(log.contains("the next level is not unlocked"));
}
