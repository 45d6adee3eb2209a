// Headless: the match this process takes part in, made alone (no network play): the questions the
// rules, the executors and the screens ask of it, with and without a record.
#include <gtest/gtest.h>

#include "game/net/CurrentMatch.h"
#include "support/game/GameClock.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"

namespace {

// A slot of the team holding the character `charUID`.
PlayerSlotData* seat(MatchData* match, int team, int charUID) {
    PlayerSlotData* slot = match->getTeamByIndex(team)->getSlotByIndex(0);
    slot->type = SLOT_TYPE_USER;
    slot->gamepadName = "pad-" + std::to_string(team);
    slot->charElementUID = charUID;
    return slot;
}

}  // namespace

TEST(CurrentMatch, WithoutARecordEveryQuestionHasItsAnswerForNone) {
    const CurrentMatch match;
    EXPECT_FALSE(match.isHost());
    EXPECT_FALSE(match.isInLevel());
    EXPECT_FALSE(match.isOnlineMultiplayer());
    EXPECT_FALSE(match.isPaused());
    EXPECT_FALSE(match.isInCooldown());
    EXPECT_EQ(match.getCurrentLevel(), -1);
    EXPECT_EQ(match.getCurrentMode(), 1);
    EXPECT_FALSE(match.hasGamepadInSlot("pad-0"));
    EXPECT_EQ(match.getPlayerStatByCharUID(7), nullptr);
    EXPECT_EQ(match.getCountingStatsByCharUID(7), nullptr);
    EXPECT_FALSE(match.canStartHost());
    EXPECT_EQ(match.didTeamWin(0), 0);
}

// The host counts goals, kills and fouls only while the match runs, so that the record sent at the
// whistle holds the final figures; a paused match is not in cooldown by its pause alone.
TEST(CurrentMatch, StatsCountOnlyWhileTheMatchRuns) {
    tern::AutoreleasePool pool;
    game::test::GameClock clock;
    CurrentMatch match;
    match.setArenaMatchData(game::test::makeHostMatch());
    MatchData* record = match.getArenaMatchData();
    PlayerStats* stats = seat(record, 0, 7)->getPlayerStats();
    struct Case {
        MatchState state;
        bool counts;
        bool paused;
    };
    const Case cases[] = {
        {MATCH_STATE_PREPARE, false, false}, {MATCH_STATE_LOADING, false, false}, {MATCH_STATE_BEGINNING, false, false},
        {MATCH_STATE_RUNNING, true, false},  {MATCH_STATE_TIMEOUT, false, false}, {MATCH_STATE_PAUSED, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        record->updateState(c.state);
        EXPECT_EQ(match.getPlayerStatByCharUID(7), stats);
        EXPECT_EQ(match.getCountingStatsByCharUID(7), c.counts ? stats : nullptr);
        EXPECT_EQ(match.getCountingStatsByCharUID(8), nullptr);
        EXPECT_EQ(match.isPaused(), c.paused);
        EXPECT_FALSE(match.isInCooldown());
    }
    // The cooldown lasts until its end on the server clock, and not a millisecond past it.
    record->setCountdownCompleteTimestamp(clock.nowMs() + 1);
    EXPECT_TRUE(match.isInCooldown());
    clock.advance(1);
    EXPECT_FALSE(match.isInCooldown());
    EXPECT_TRUE(match.hasGamepadInSlot("pad-0"));
    EXPECT_FALSE(match.hasGamepadInSlot("pad-1"));
}

// A host starts only with a player, a person's or the computer's, in each team; the winner is the
// team ahead.
TEST(CurrentMatch, AHostStartsWithAPlayerInEachTeamAndTheTeamAheadWins) {
    struct Case {
        const char* what;
        PlayerSlotType team0;
        PlayerSlotType team1;
        bool canStart;
    };
    const Case cases[] = {
        {"both empty", SLOT_TYPE_EMPTY, SLOT_TYPE_EMPTY, false},
        {"only team 0", SLOT_TYPE_USER, SLOT_TYPE_EMPTY, false},
        {"only team 1", SLOT_TYPE_EMPTY, SLOT_TYPE_NPC, false},
        {"a person against the computer", SLOT_TYPE_USER, SLOT_TYPE_NPC, true},
        {"the computer against itself", SLOT_TYPE_NPC, SLOT_TYPE_NPC, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tern::AutoreleasePool pool;
        CurrentMatch match;
        match.setArenaMatchData(game::test::makeHostMatch());
        match.getArenaMatchData()->getTeam0()->getSlotByIndex(1)->type = c.team0;
        match.getArenaMatchData()->getTeam1()->getSlotByIndex(2)->type = c.team1;
        EXPECT_EQ(match.canStartHost(), c.canStart);
    }
    tern::AutoreleasePool pool;
    CurrentMatch match;
    match.setArenaMatchData(game::test::makeHostMatch());
    MatchData* record = match.getArenaMatchData();
    EXPECT_EQ(match.didTeamWin(0), 0);
    record->setScoreByTeam(1, 2);
    EXPECT_EQ(match.didTeamWin(0), -1);
    EXPECT_EQ(match.didTeamWin(1), 1);
    record->setScoreByTeam(0, 3);
    EXPECT_EQ(match.didTeamWin(0), 1);
    EXPECT_EQ(match.didTeamWin(1), -1);
}

// The record is held from when it is set until another replaces it or the match goes.
TEST(CurrentMatch, HoldsItsRecordUntilReplacedOrGone) {
    MatchData* first = nullptr;
    {
        tern::AutoreleasePool pool;
        first = game::test::makeHostMatch();
        first->retain();  // the test's own hold, to watch the match's
    }
    {
        CurrentMatch match;
        match.setArenaMatchData(first);
        EXPECT_EQ(first->getReferenceCount(), 2u);
        match.setArenaMatchData(first);
        EXPECT_EQ(first->getReferenceCount(), 2u);
        {
            tern::AutoreleasePool pool;
            match.setArenaMatchData(MatchData::create());
        }
        EXPECT_EQ(first->getReferenceCount(), 1u);
        ASSERT_NE(match.getArenaMatchData(), nullptr);
        EXPECT_EQ(match.getArenaMatchData()->getReferenceCount(), 1u);
        match.getArenaMatchData()->retain();
        first->release();
        first = match.getArenaMatchData();
    }
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
}
