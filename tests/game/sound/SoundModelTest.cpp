// Headless: the sound table, and the sound model over a recording output.
#include "game/sound/SoundModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/base/GameLog.h"
#include "game/sound/SoundOutput.h"
#include "support/LogCapture.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Scene.h"

namespace {

// Records every call as text; loops take the next handle, or fail with `failLoops`.
class RecordingOutput : public SoundOutput {
public:
    void setEffectsVolume(float v) override { add("effectsVolume " + number(v)); }
    void setBackgroundMusicVolume(float v) override { add("musicVolume " + number(v)); }
    // Preloads go to a list of their own, outside `calls`, so the setup test can compare the
    // volume and music calls exactly without listing the effect files.
    void preloadEffect(const char* path) override { preloadedEffects.push_back(path); }
    void preloadBackgroundMusic(const char* path) override { add(std::string("preloadMusic ") + path); }
    void playBackgroundMusic(const char* path, bool loop) override {
        add(std::string("music ") + path + (loop ? " loop" : ""));
    }
    void stopBackgroundMusic(bool) override { add("stopMusic"); }
    // The gain is kept apart from the call text, and the two unnamed floats are dropped. A gain is
    // recorded even when the loop is then refused.
    uint32_t playEffect(const char* path, bool loop, float, float, float gain) override {
        add(std::string("effect ") + path + (loop ? " loop" : ""));
        gains.push_back(gain);
        // A refused loop returns before the counter moves, so it uses up no handle: the next
        // effect that starts after a first failure still gets 101.
        if (loop && failLoops) return kNoSource;
        return ++lastHandle;
    }
    void stopEffect(uint32_t handle) override { add("stopEffect " + std::to_string(handle)); }
    void stopAllEffects() override { add("stopAllEffects"); }

    // Hands over the calls since the last take and empties that list. `gains`, `preloadedEffects`
    // and `lastHandle` are left as they are, so handles keep counting through a test and gains
    // must be cleared by hand.
    std::vector<std::string> take() {
        std::vector<std::string> result = calls;
        calls.clear();
        return result;
    }
    std::vector<std::string> calls;
    std::vector<std::string> preloadedEffects;
    std::vector<float> gains;
    // Incremented before it is returned, so the first effect of a test is 101, the second 102.
    // Music takes no handle.
    uint32_t lastHandle = 100;
    bool failLoops = false;

private:
    void add(const std::string& call) { calls.push_back(call); }
    // Levels are compared as whole hundredths, 0.25 becoming "25", so rounding noise in a float
    // cannot break a text comparison.
    static std::string number(float v) { return std::to_string(std::lround(v * 100)); }
};

// The call that sets the music channel for the track, at the row's level.
std::string musicVolumeOf(SoundID id) {
    // The row is dereferenced unchecked, so the identifier must have one.
    return "musicVolume " + std::to_string(std::lround(mixGain(*findSoundRow(id)) * 100));
}

// `output` must stay declared before `model`: members are built in that order, and the model's
// constructor already calls the output. Those setup calls are then taken, so each test starts from
// an empty record.
struct SoundModelTest : testing::Test {
    SoundModelTest() : model(new SoundModel(&output)) { output.take(); }
    // This body runs before the members are destroyed, so the output is still alive while the
    // model is released.
    ~SoundModelTest() override { model->release(); }
    RecordingOutput output;
    SoundModel* model;
};

}  // namespace

TEST(SoundTable, RowsHoldTheirFilesInOrder) {
    const SoundTable& table = getSoundTable();
    // Equal sizes, with the strictly ascending identifiers below, mean that no two rows fall on
    // one table entry.
    EXPECT_EQ(table.size(), std::size(kSoundRows));
    int previous = 0;
    for (const SoundRow& row : kSoundRows) {
        // Strictly greater, so a duplicate identifier fails as well as one out of order, and the
        // first must be above 0.
        EXPECT_GT(int(row.id), previous) << "rows ascend, one per identifier";
        previous = int(row.id);
        ASSERT_EQ(table.at(row.id).size(), size_t(row.count)) << row.id;
        for (int v = 0; v < row.count; ++v) EXPECT_EQ(table.at(row.id)[size_t(v)], row.file(v));
        // Both predicates are checked on every row, so a one-shot has to answer false to each.
        EXPECT_EQ(isMusicSound(row.id), row.kind == SoundKind::Music) << row.id;
        EXPECT_EQ(isLoopingSound(row.id), row.kind == SoundKind::Loop) << row.id;
        EXPECT_GT(row.gain, 0.0f) << row.id;
    }
    // Only the looping tank and the three tracks run until stopped.
    EXPECT_TRUE(isLoopingSound(SOUND_TANK_ROLLING));
    for (SoundID id : {SOUND_MUSIC_MAIN_MENU, SOUND_MUSIC_MATCH, SOUND_MUSIC_SCORE_SCREEN})
        EXPECT_TRUE(isMusicSound(id)) << id;
    // The loop above compares the table with the rows it should mirror; these literal names also
    // catch a change made to the row itself.
    EXPECT_EQ(table.at(SOUND_DROP_ITEM), std::vector<std::string>{"sounds/drop_item.wav"});
    EXPECT_EQ(table.at(SOUND_COLLECT_BOOSTER), std::vector<std::string>{"sounds/collect_booster1.wav"});
    EXPECT_EQ(table.at(SOUND_WHISTLE3), std::vector<std::string>{"sounds/whistle3.wav"});
    for (int id : {0, 1, 7, 37}) EXPECT_EQ(table.count(SoundID(id)), 0u) << id;
    EXPECT_EQ(table.at(SOUND_BALL_JUMP), std::vector<std::string>{"sounds/kick_ball1.wav"});
    EXPECT_EQ(table.at(SOUND_BALL_WALL), std::vector<std::string>{"sounds/kick_ball2.wav"});
    EXPECT_EQ(table.at(SOUND_MUSIC_MATCH), std::vector<std::string>{"sounds/Epicwar_bgmusic_120bpm_1m_3s.wav"});
    // The last entry carrying the number 12 pins the end of a long list of variants.
    EXPECT_EQ(table.at(SOUND_NAZI1_REACTION).back(), "sounds/nazi1_reaction12.wav");
}

TEST(SoundModelSetup, PreloadsEveryEffectRowThenTheMusic) {
    RecordingOutput output;
    SoundModel* model = new SoundModel(&output);
    size_t entries = 0;
    // Counts files, not rows: a row with three variants adds three, a music row none.
    for (const SoundRow& row : kSoundRows) entries += row.kind == SoundKind::Music ? 0 : size_t(row.count);
    EXPECT_EQ(output.take(),
              (std::vector<std::string>{
                  "effectsVolume " + std::to_string(std::lround(SoundModel::kEffectsVolume * 100)),
                  "musicVolume " + std::to_string(std::lround(SoundModel::kMusicVolume * 100)),
                  "preloadMusic sounds/main_menu.wav", "preloadMusic sounds/Epicwar_bgmusic_120bpm_1m_3s.wav",
                  "preloadMusic sounds/score_screen.wav"}));
    // Once per row entry: the two files shared by rows are loaded twice.
    EXPECT_EQ(output.preloadedEffects.size(), entries);
    // The first and last preloads show that the effects are loaded from the first row's file
    // through to the last row's.
    EXPECT_EQ(output.preloadedEffects.front(), "sounds/drop_item.wav");
    EXPECT_EQ(output.preloadedEffects.back(), "sounds/whistle_gameEnds1.wav");
    model->release();
}

TEST_F(SoundModelTest, RunningSoundsAreNotStartedTwice) {
    // Two requests for the track and two for the loop leave one start of each, since the second
    // finds the sound already running. The tank gets handle 101 because music takes none.
    model->playSound(SOUND_MUSIC_MATCH);
    model->playSound(SOUND_MUSIC_MATCH);
    model->playSound(SOUND_TANK_ROLLING);
    model->playSound(SOUND_TANK_ROLLING);
    EXPECT_EQ(output.take(), (std::vector<std::string>{musicVolumeOf(SOUND_MUSIC_MATCH),
                                                       "music sounds/Epicwar_bgmusic_120bpm_1m_3s.wav loop",
                                                       "effect sounds/tank_rolling.wav loop"}));
    model->stopSound(SOUND_TANK_ROLLING);
    model->stopSound(SOUND_MUSIC_MATCH);
    // Stopping has removed the track's entry, so this request starts it again and sets the music
    // level anew.
    model->playSound(SOUND_MUSIC_MATCH);
    EXPECT_EQ(output.take(), (std::vector<std::string>{"stopEffect 101", "stopMusic", musicVolumeOf(SOUND_MUSIC_MATCH),
                                                       "music sounds/Epicwar_bgmusic_120bpm_1m_3s.wav loop"}));
}

// One moment, one sound: a one-shot asked for again within 50 ms (the kick's sprite and the ball's
// turn both report a kick) plays once; another sound, or the same one later, plays on top.
TEST_F(SoundModelTest, TheSameOneShotAskedAgainWithin50MsPlaysOnce) {
    game::test::GameClock clock;
    struct Request {
        int64_t afterMs;
        SoundID id;
        bool plays;
    };
    // Each time is the gap since the request before it. The wall sound plays at 0, is refused at
    // 0, 30 and 49, and plays at 50: the window is already over at exactly 50 ms, and a refused
    // request does not extend it. The ball's jump at 0 plays beside the wall sound, so each sound
    // has its own window.
    const Request requests[] = {
        {0, SOUND_BALL_WALL, true},   {0, SOUND_BALL_WALL, false},  {0, SOUND_BALL_JUMP, true},
        {30, SOUND_BALL_WALL, false}, {19, SOUND_BALL_WALL, false}, {1, SOUND_BALL_WALL, true},
        {49, SOUND_BALL_JUMP, true},  {10, SOUND_EXPLOSION, true},  {10, SOUND_EXPLOSION, false},
        {200, SOUND_EXPLOSION, true},
    };
    for (const Request& r : requests) {
        clock.advance(r.afterMs);
        model->playSound(r.id);
        // Taking after each request makes the size count that request alone. The number of calls
        // is compared, not the file name, so the choice of variant does not matter.
        EXPECT_EQ(output.take().size(), r.plays ? 1u : 0u) << r.id << " at " << clock.nowMs() - clock.kStartMs;
    }
}

// The press that changes the screen starts a chime; the new screen's arrival stops every sound but
// that chime, which is heard whole. A chime that has had its time goes with the rest.
TEST_F(SoundModelTest, StopAllLetsAChimeJustStartedFinish) {
    game::test::GameClock clock;
    // The explosion gets handle 101, the chime 102 and the tank 103. The stop below names 103 and
    // 101 one by one, because stopping all effects at once would cut off 102 too.
    model->playSound(SOUND_EXPLOSION);
    model->playSound(SOUND_UI_MENU_CONFIRM);
    model->playSound(SOUND_TANK_ROLLING);
    clock.advance(7);
    output.take();
    model->stopAll();
    EXPECT_EQ(output.take(), (std::vector<std::string>{"stopEffect 103", "stopMusic", "stopEffect 101"}));
    model->playSound(SOUND_UI_MENU_ESCAPE);
    // At exactly `kChimeMs` the chime counts as finished, so nothing needs sparing and one call
    // stops all effects. The tank is not stopped again, as the first stop took it off the running
    // list.
    clock.advance(SoundModel::kChimeMs);
    output.take();
    model->stopAll();
    EXPECT_EQ(output.take(), (std::vector<std::string>{"stopMusic", "stopAllEffects"}));
}

TEST_F(SoundModelTest, StoppingTouchesOnlyWhatRuns) {
    setGameDetailLog(true);  // read: the stops and plays
    tern::test::LogCapture log;
    // Stopping a loop that is not running is logged but sends nothing to the output.
    model->stopSound(SOUND_TANK_ROLLING);
    EXPECT_TRUE(output.take().empty());
    EXPECT_TRUE(log.contains("SoundModel::stopSound 21"));
    // A loop that failed to start still runs in the list with the failure code: later requests are not
    // retried, and its stop hands that code on.
    output.failLoops = true;
    model->playSound(SOUND_TANK_ROLLING);
    output.failLoops = false;
    model->playSound(SOUND_TANK_ROLLING);
    // Counted before the loop is started again below, which would log further lines. The second
    // request added none, as the failed loop still holds its entry.
    EXPECT_EQ(log.count("SoundModel::playSound 21"), 2);  // the request and its failure, once
    model->stopSound(SOUND_TANK_ROLLING);
    model->playSound(SOUND_TANK_ROLLING);
    EXPECT_EQ(output.take(), (std::vector<std::string>{"effect sounds/tank_rolling.wav loop",
                                                       "stopEffect " + std::to_string(SoundOutput::kNoSource),
                                                       "effect sounds/tank_rolling.wav loop"}));
    // The restarted loop has handle 101. The second call finds no running loop, yet still stops
    // the music and all effects, so repeating it is harmless to the list but not silent at the
    // output.
    model->stopAll();
    model->stopAll();
    EXPECT_EQ(output.take(), (std::vector<std::string>{"stopEffect 101", "stopMusic", "stopAllEffects", "stopMusic",
                                                       "stopAllEffects"}));
}

TEST_F(SoundModelTest, MusicReplacedWithoutStopKeepsItsEntry) {
    model->playSound(SOUND_MUSIC_SCORE_SCREEN);
    model->playSound(SOUND_MUSIC_MAIN_MENU);
    // Sends nothing: the score track's entry is still in the list although the menu track has
    // taken the channel. To hear it again, a caller has to stop it first.
    model->playSound(SOUND_MUSIC_SCORE_SCREEN);
    model->stopSound(SOUND_MUSIC_MAIN_MENU);
    EXPECT_EQ(output.take(),
              (std::vector<std::string>{musicVolumeOf(SOUND_MUSIC_SCORE_SCREEN), "music sounds/score_screen.wav loop",
                                        musicVolumeOf(SOUND_MUSIC_MAIN_MENU), "music sounds/main_menu.wav loop",
                                        "stopMusic"}));
    ASSERT_EQ(model->getRunningSounds().size(), 1u);
    EXPECT_EQ(model->getRunningSounds()[0].id, SOUND_MUSIC_SCORE_SCREEN);
}

// Every effect at its row's gain, under the effects volume; every track sets the music channel to
// its own level before it starts.
TEST_F(SoundModelTest, EachRowPlaysAtItsGain) {
    for (const SoundRow& row : kSoundRows) {
        // `take` leaves the gains alone, so they are cleared here to hold just this row's.
        output.gains.clear();
        model->playSound(row.id);
        const std::vector<std::string> calls = output.take();
        if (row.kind == SoundKind::Music) {
            ASSERT_EQ(calls.size(), 2u) << row.id;
            // Spelled out as the music volume times the row's gain, where `musicVolumeOf` relies
            // on `mixGain`.
            EXPECT_EQ(calls[0],
                      "musicVolume " + std::to_string(std::lround(SoundModel::kMusicVolume * row.gain * 100)));
            EXPECT_TRUE(output.gains.empty());
        } else {
            ASSERT_EQ(output.gains.size(), 1u) << row.id;
            // The row's gain arrives bare. The effects volume was given to the output once at
            // setup, and multiplying it in here too would apply it twice.
            EXPECT_FLOAT_EQ(output.gains[0], row.gain) << row.id;
        }
        model->stopAll();
        // Drops the stop calls, so the next row's record holds its own calls alone.
        output.take();
    }
}

TEST_F(SoundModelTest, IdentifiersWithoutARowPlayNothingAndLogOnce) {
    tern::test::LogCapture log;
    // Seven requests but five different identifiers: the repeated 1 and 7 add no further log line.
    // A negative identifier is refused like the others.
    for (int id : {0, 1, 7, 37, -1, 1, 7}) model->playSound(SoundID(id));
    EXPECT_TRUE(output.take().empty());
    EXPECT_EQ(log.count("has no sound"), 5);
}

TEST(SoundModelVariant, DrawPicksWithinTheRow) {
    struct Case {
        size_t count;
        float r;
        size_t index;
    };
    // The expected index is the draw times the count, rounded down and held to the last variant: 3
    // × 0.33333 is just under 1 and gives 0, 3 × 0.33334 is just over and gives 1. A draw of
    // exactly 1.0 would give 3, one past the end, and must give 2.
    for (const Case& c : std::vector<Case>{{3, 0.0f, 0},
                                           {3, 0.33333f, 0},
                                           {3, 0.33334f, 1},
                                           {3, 0.66667f, 2},
                                           {3, 0.99999f, 2},
                                           {3, 1.0f, 2},
                                           {1, 1.0f, 0},
                                           {12, 1.0f, 11}}) {
        EXPECT_EQ(SoundModel::variantIndex(c.count, c.r), c.index) << c.count << " " << c.r;
    }
}

TEST_F(SoundModelTest, DelayedSoundPlaysOnTheRunningSceneOrNotAtAll) {
    game::test::headlessDirector();
    tern::test::LogCapture log;
    // Without a scene the request is dropped, not kept for later: the record checked below still
    // covers this one, and a single whistle is heard in the end.
    model->playSoundWithDelay(SOUND_WHISTLE3, 0.5f);
    EXPECT_TRUE(log.contains("no running scene"));

    game::test::HeadlessApplication app;
    game::test::GameClock clock;
    tern::Director::getInstance()->runWithScene(tern::Scene::create());
    clock.runFrames(1);
    model->playSoundWithDelay(SOUND_WHISTLE3, 0.5f);
    // 30 frames of 16 ms make 480 ms, short of the half second. Three more bring 33 frames, of
    // which 32 count towards the delay: 512 ms.
    clock.runFrames(30, 16);
    EXPECT_TRUE(output.take().empty());
    clock.runFrames(3, 16);  // the first frame after the request only starts the delay
    EXPECT_EQ(output.take(), std::vector<std::string>{"effect sounds/whistle3.wav"});
}

TEST(SoundTable, EveryFileResolvesThroughTheGamesSearchPaths) {
    tern::FileUtils* files = tern::FileUtils::getInstance();
    // Checked by its full path, before the search paths are set, so the skip does not depend on
    // them.
    if (!files->isDirectoryExist(std::string(TERN_RESOURCES_DIR) + "common/sounds")) {
        GTEST_SKIP() << "the game's resources are not in this tree";
    }
    files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
    // The table's names start at "sounds/", so a file under "common" is found only through these
    // paths. They are set on the shared instance and stay set after this test.
    files->setSearchPaths({"ipadhd", "common"});
    for (const auto& [id, paths] : getSoundTable()) {
        for (const std::string& path : paths)
            EXPECT_FALSE(files->fullPathForFilename(path).empty()) << id << " " << path;
    }
}
