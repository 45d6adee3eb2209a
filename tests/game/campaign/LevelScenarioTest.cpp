// Headless scenarios: a generated level played wave by wave (spawns reach the world as the host's
// commands would bring them, kills clear it, the kill-all observer moves to the next wave and at
// last opens the doors), and a hand-made wave driven by kill, distance and speech events.
#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/base/NumberUtils.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/CampaignTestSupport.h"
#include "game/campaign/LevelDataGenerator.h"
#include "game/campaign/LevelScript.h"
#include "game/campaign/LevelWave.h"
#include "game/models/SpeechModel.h"
#include "support/game/HandedRoles.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventListenerCustom.h"

using game::test::RecordingWorld;
using game::test::SentCommand;
using game::test::TestHost;

namespace {

// The fixture plays the host. Enemies that a script spawns exist at first only as queued commands,
// and frame() turns them into soldiers in the world and notes their UIDs in alive. killAll() works
// from that list, so a test that updates a script without frame() would leave it with nothing to
// kill. The doors vector records the value of each open-doors event in the order of arrival.
struct LevelScenarioTest : testing::Test {
    game::test::TempFolder folder;
    RecordingWorld world;
    TestHost host;
    std::vector<int> doors;
    std::vector<int> alive;  // UIDs the host's commands brought in
    tern::EventListenerCustom* doorListener = nullptr;

    void SetUp() override {
        // Seeding comes before any test body, so the generator's random draws start from the same
        // state in each test.
        NumberUtils::setSeed(11);
        // The dispatcher belongs to the director and outlives the fixture, while the lambda holds
        // this. TearDown must therefore remove the listener, or a later open-doors event would
        // write into a destroyed vector.
        doorListener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EventNames::LEVELMODEL_OPEN_DOORS, [this](tern::EventCustom* event) {
                doors.push_back(QVEventData::read(EventNames::LEVELMODEL_OPEN_DOORS, event));
            });
    }
    void TearDown() override { tern::Director::getInstance()->getEventDispatcher()->removeEventListener(doorListener); }

    // One frame of the host: the script, then the batch, whose new enemies join the world.
    std::vector<SentCommand> frame(LevelScript* script, float dt = 0.1f) {
        // The script runs before the flush, so commands queued in this step are returned by this
        // same call and not one frame late.
        script->update(dt);
        std::vector<SentCommand> sent = host.flush();
        for (const SentCommand& c : TestHost::named(sent, "NewElementCommand")) {
            // Commands carry coordinates multiplied by 10000, so an x of 2000000 puts the soldier
            // at 200.
            world.addSoldier(c.uid, tern::Vec2(c.x / 10000.0f, c.y / 10000.0f));
            alive.push_back(c.uid);
        }
        return sent;
    }
    void killAll() {
        for (int uid : alive) {
            // The soldier leaves the world before its kill event is posted, so a listener that
            // looks at the world then no longer finds it.
            world.removeElement(world.getElementLayerByUID(uid));
            game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
        }
        // The UIDs are spent now. Without clearing them, the next killAll() would look up soldiers
        // that have already been removed.
        alive.clear();
    }
};

}  // namespace

TEST_F(LevelScenarioTest, GeneratedLevelFromSpawnsToOpenDoors) {
    LevelDataGenerator* generator = new LevelDataGenerator();
    ASSERT_TRUE(generator->initWithData());
    // The records are held in a vector of the test's own, so the generator can be released on the
    // next line.
    const std::vector<NpcWaveData> records = generator->getNpcsWaves(1);
    generator->release();
    const tern::ValueMap file =
        tern::FileUtils::getInstance()->getValueMapFromFile(LevelDataGenerator::getGeneratedFileName());
    // The script gets the level as read back from the generated file, while the records come
    // straight from the generator, so the counts below compare the two. Both must use index 1. The
    // reference points into file, which has to stay in scope.
    const tern::ValueMap& level1 = file.at("levels").asValueVector().at(1).asValueMap();

    world.addSpawnPoint({200, 200});
    world.addSpawnPoint({600, 200});
    world.addPlayer(11, {400, 1000});
    LevelScript* script = LevelScript::createWithLevel(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                                       game::test::sharedModels(), level1);
    ASSERT_EQ(script->getTotalWaves(), 2);
    script->start();

    for (size_t wave = 0; wave < records.size(); ++wave) {
        SCOPED_TRACE(wave);
        ASSERT_EQ(script->getCurrentWaveIndex(), static_cast<int>(wave));
        // Spawns until the wave's record is spent, two enemies (one per point) per step.
        size_t sent = 0;
        // The limit of 200 steps, 20 s of level time, makes a stalled spawn fail at the count
        // below and not loop forever.
        for (int i = 0; i < 200 && sent < records[wave].npcs4Wave.size(); ++i) {
            sent += TestHost::named(frame(script), "NewElementCommand").size();
        }
        EXPECT_EQ(sent, records[wave].npcs4Wave.size());
        // While enemies live the kill-all observer holds still.
        for (int i = 0; i < 50; ++i) frame(script);
        // Fifty more frames, 5 s of level time, have passed with the enemies alive, so a wave
        // change that depended on time alone would show here.
        EXPECT_EQ(script->getCurrentWaveIndex(), static_cast<int>(wave));
        EXPECT_TRUE(doors.empty());
        killAll();
        // The kill-all observer gets up to 2.5 s to notice the empty world. The loop ends at the
        // first sign of progress: a new index for a wave that has a successor, an open-doors event
        // for the last one, whose index doesn't move.
        for (int i = 0; i < 25 && script->getCurrentWaveIndex() == static_cast<int>(wave) && doors.empty(); ++i) {
            frame(script);
        }
    }
    EXPECT_EQ(script->getCurrentWaveIndex(), 1);
    EXPECT_EQ(doors, std::vector<int>{-1}) << "the last wave opens every door";
}

TEST_F(LevelScenarioTest, KillsDistanceAndSpeechEventsDriveAHandMadeWave) {
    using V = tern::Value;
    NpcWaveData enemies;
    // Only the number of entries matters to this test: three enemies are expected in alive later
    // on.
    enemies.npcs4Wave = {{1, 2.0f, 0}, {2, 3.0f, 0}, {3, 4.0f, 0}};
    // Three observers wait side by side. The kill observer needs three kills and passes its action
    // as a dictionary, since the action needs a door id of its own. The distance observer watches
    // map id 4, which is the id given to soldier 9001 below. The speech observer names its action
    // with a plain string.
    const tern::ValueMap level = {
        {"waves",
         V(tern::ValueVector{V(tern::ValueMap{
             {"actions", V(tern::ValueVector{V(tern::ValueMap{
                             {"name", V("ActionWaveSpawn")}, {"delay", V(0)}, {"value", V(enemies.toMap())}})})},
             {"observers",
              V(tern::ValueVector{
                  V(tern::ValueMap{
                      {"name", V("KillNpcObserver")},
                      {"value", V(3)},
                      {"action", V(tern::ValueMap{{"name", V("ActionOpenDoors")}, {"elementMapID", V(2)}})}}),
                  V(tern::ValueMap{
                      {"name", V("NpcDistanceObserver")}, {"elementMapID", V(4)}, {"action", V("ActionSpeech")}}),
                  V(tern::ValueMap{{"name", V("SpeechStopObserver")}, {"action", V("ActionNextLevel")}})})}})})}};
    world.addSpawnPoint({2000, 2000});
    world.addPlayer(11, {100, 100});
    world.addSoldier(9001, {900, 100}, 4);  // a placed soldier the level talks through
    LevelScript* script = LevelScript::createWithLevel(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                                       game::test::sharedModels(), level);
    script->start();

    std::vector<SentCommand> speeches;
    // Each frame() empties the host's batch, so the speech commands are gathered frame by frame.
    // Sixty frames give the spawn action 6 s to bring in its three enemies.
    for (int i = 0; i < 60; ++i) {
        for (const SentCommand& c : TestHost::named(frame(script), "GameModeCommand")) speeches.push_back(c);
    }
    EXPECT_EQ(alive.size(), 3u);
    EXPECT_TRUE(speeches.empty()) << "the speaker is still far away";
    // The speaker jumps from 800 units away from the player to 50.
    world.getElementLayerByUID(9001)->setPosition(tern::Vec2(150, 100));
    for (int i = 0; i < 6; ++i) {
        for (const SentCommand& c : TestHost::named(frame(script), "GameModeCommand")) speeches.push_back(c);
    }
    // Six frames ran after the move, so exactly one command also shows that the observer doesn't
    // repeat itself while the speaker stays near.
    ASSERT_EQ(speeches.size(), 1u);
    EXPECT_EQ(speeches[0].gameModeAction, "speechStart");
    EXPECT_EQ(speeches[0].values.at("elementUID"), 9001) << "the soldier whose map id the observer watched";

    // No soldier is removed here: the observer counts events and doesn't look at the world. Two of
    // the three kills leave the doors shut, and the third opens door 2 inside the post itself,
    // with no frame in between.
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    EXPECT_TRUE(doors.empty());
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    EXPECT_EQ(doors, std::vector<int>{2});

    tern::FileUtils::getInstance()->addSearchPath(std::string(TERN_RESOURCES_DIR) + "common");
    SpeechModel::sharedInstance()->startSpeech(9001, 1);
    // The match model is shared, so the level is compared with its value just before the speech
    // stops and not with a fixed number.
    const int level0 = ServerModel::sharedInstance()->match().getCurrentLevel();
    SpeechModel::sharedInstance()->stopSpeech();
    EXPECT_EQ(ServerModel::sharedInstance()->match().getCurrentLevel(), level0 + 1)
        << "the speech's end closes the level";

    // Paused, the wave hears nothing.
    script->pause(true);
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    EXPECT_EQ(doors.size(), 1u);
    script->pause(false);
    // The three kills were already reached before the pause, so one further kill is enough to fire
    // the action again. The total of two shows that the kill posted during the pause was not
    // delivered late.
    game::test::postEvent(EventNames::LEVELMODEL_KILL_NPC);
    EXPECT_EQ(doors.size(), 2u);
}

TEST_F(LevelScenarioTest, ALevelWithoutWavesDoesNothing) {
    // The "waves" entry is a number where a list is expected. The script is still created, and
    // both start() and update() must cope with having no current wave, which shows as index -1 and
    // a null wave.
    LevelScript* script = LevelScript::createWithLevel(&world, game::test::sharedMatch(), game::test::sharedHost(),
                                                       game::test::sharedModels(), {{"waves", tern::Value(3)}});
    script->start();
    script->update(1.0f);
    EXPECT_EQ(script->getCurrentWaveIndex(), -1);
    EXPECT_EQ(script->getCurrentWave(), nullptr);
}
