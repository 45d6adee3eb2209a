// What a match writes to the log at default settings: in steady play under one line a second (goals,
// errors, what a player or an operator needs), and none of the animations it loads; the detail lines
// (sounds, animations, computer players, constructors, the commands' chatter) come back when asked for.
#include <gtest/gtest.h>

#include <string>

#include "game/base/GameLog.h"
#include "game/match/MatchTestSupport.h"
#include "support/LogCapture.h"

namespace game::test {
namespace {

// The local player (idle) and three computer players against three, with the match screen around the
// field, on the test clock.
struct MatchLogTest : MatchTest {
    void SetUp() override {
        sim.withContainer = true;
        sim.seed = 5;
    }
    static int seconds(int n) { return n * 1000 / 16; }
};

TEST_F(MatchLogTest, ASteadyMatchLogsUnderOneLineASecondByDefault) {
    tern::test::LogCapture log;
    startMatch("unnn", "nnn.", 600000);
    frames(seconds(10));  // the spawns and the first moves
    EXPECT_EQ(log.count("AnimationCacheLoader"), 0) << log.text();

    constexpr int kSteady = 60;
    log.clear();
    const int kicks = countCommands("ElementBodyUpdateCommand");
    frames(seconds(kSteady));
    EXPECT_LT(log.lines().size(), size_t(kSteady)) << log.text();
    // The match did go on: the ball was kicked about, which the detail lines tell with a sound each.
    EXPECT_GT(countCommands("ElementBodyUpdateCommand") - kicks, kSteady / 2);
}

TEST_F(MatchLogTest, TheDetailSettingBringsBackTheSoundsAnimationsAndConstructors) {
    setGameDetailLog(true);
    tern::test::LogCapture log;
    startMatch("unnn", "nnn.", 600000);
    frames(seconds(10));
    EXPECT_TRUE(log.contains("SoundModel::playSound ")) << log.text();
    EXPECT_TRUE(log.contains("AnimationTrigger::setAnimationIndex "));
    EXPECT_TRUE(log.contains("DefaultNpcBehavior::setSpeed "));
    EXPECT_TRUE(log.contains(" - constructor"));
}

}  // namespace
}  // namespace game::test
