// Headless: the match record, its teams and slots.
#include "game/net/MatchData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/net/WireJson.h"
#include "support/LogCapture.h"
#include "tern/base/AutoreleasePool.h"

namespace {

// Every slot gets props and stats, which a bare PlayerSlotData lacks, so tests can use
// getPlayerStats() without a null check and the JSON carries both members. The slots start empty.
TeamSlots* makeTeam(int index, int slots = 4) {
    TeamSlots* team = TeamSlots::create();
    team->teamIndex = index;
    for (int i = 0; i < slots; ++i) {
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->setPlayerProp(PlayerProperties::createWithTestValues());
        slot->setPlayerStats(PlayerStats::create());
        team->playerSlotList.pushBack(slot);
    }
    return team;
}

// Two teams of four with no score set: the goal list is still empty, which the malformed-record
// test relies on when it looks for "goalsScoredByTeam":[].
MatchData* makeMatch() {
    MatchData* match = MatchData::create();
    match->setTeam0(makeTeam(0));
    match->setTeam1(makeTeam(1));
    return match;
}

void fill(TeamSlots* team, PlayerSlotType type) {
    for (PlayerSlotData* slot : team->playerSlotList) slot->type = type;
}

}  // namespace

TEST(PlayerSlotData, SlotUidsCountUpAcrossTheProcess) {
    PlayerSlotData* a = PlayerSlotData::create();
    PlayerSlotData* b = PlayerSlotData::create();
    // The counter is shared with whichever tests ran earlier in the process, so only the step from
    // one slot to the next is exact, not the first value.
    EXPECT_GE(a->slotUid, 1);
    EXPECT_EQ(b->slotUid, a->slotUid + 1);
    EXPECT_EQ(a->type, SLOT_TYPE_EMPTY);
    EXPECT_EQ(a->charElementUID, -1);
    EXPECT_EQ(a->readyState, -1);
    EXPECT_EQ(a->getPlayerProp(), nullptr);
}

TEST(PlayerStats, PointsWeighGoalsKillsDodgesAndBalls) {
    PlayerStats* stats = PlayerStats::create();
    stats->totalGoals = 1;
    stats->totalKills = 2;
    stats->totalDodge = 3;
    stats->totalBalls = 4;
    // The four counts differ, so swapping two unequal weights would change the total.
    EXPECT_EQ(stats->getPoints(), 139);
}

TEST(MatchData, NewRecordHasItsDefaultsAndAnEmptyGoalList) {
    MatchData* match = MatchData::create();
    EXPECT_EQ(match->matchState, MATCH_STATE_RESET);
    EXPECT_EQ(match->currentLevel, -1);
    EXPECT_EQ(match->currentMode, 1);
    EXPECT_EQ(match->getCountdownCompleteTimestamp(), -1);
    EXPECT_EQ(match->getTimeoutTimestamp(), -1);
    EXPECT_EQ(match->getTeamByIndex(2), nullptr);
    // A new record has no scores, and reading one aborts. EXPECT_DEATH runs the call in a child
    // process, so the record here is untouched and the test goes on.
    EXPECT_DEATH(match->getScoreByTeam(0), "cant get score because it's not set");
    match->setScoreByTeam(1, 3);
    // Setting team 1's score gave team 0 an entry of 0 as well. Reading past the last team yields
    // 0, while writing there aborts.
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    EXPECT_EQ(match->getScoreByTeam(1), 3);
    EXPECT_EQ(match->getScoreByTeam(5), 0);
    EXPECT_DEATH(match->setScoreByTeam(2, 1), "invalid teamID, cant be this high");
    EXPECT_DEATH(match->setScoreByTeam(-1, 1), "invalid teamID, cant be negative");
}

TEST(MatchData, JoinFindsAnEmptySlotInTheRightTeam) {
    struct Case {
        const char* what;
        PlayerSlotType team0;
        PlayerSlotType team1;
        // True joins with slot uid -1, meaning any slot; false asks for the one at index 2 of team
        // 1.
        bool anySlot;
        int expectTeam;
    };
    // Without a given slot, team 0 is tried before team 1, and a computer player's slot does not
    // count as room. A given slot is taken or refused as it stands: in the last case team 0 is all
    // empty, yet the join does not fall back to it.
    const std::vector<Case> cases = {
        {"any slot, team 0 has room", SLOT_TYPE_EMPTY, SLOT_TYPE_EMPTY, true, 0},
        {"any slot, team 0 full", SLOT_TYPE_USER, SLOT_TYPE_EMPTY, true, 1},
        {"any slot, both full, one without humans", SLOT_TYPE_USER, SLOT_TYPE_NPC, true, -1},
        {"given slot of team 1", SLOT_TYPE_EMPTY, SLOT_TYPE_EMPTY, false, 1},
        {"given slot held by a computer player", SLOT_TYPE_EMPTY, SLOT_TYPE_NPC, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchData* match = makeMatch();
        fill(match->getTeam0(), c.team0);
        fill(match->getTeam1(), c.team1);
        const int slotUid = c.anySlot ? -1 : match->getTeam1()->getSlotByIndex(2)->slotUid;
        PlayerSlotData* slot = match->joinPlayer(SLOT_TYPE_USER, "pad", slotUid);
        if (c.expectTeam == -1) {
            EXPECT_EQ(slot, nullptr);
            continue;
        }
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(match->getTeamIndexByGamepad("pad"), c.expectTeam);
        EXPECT_EQ(slot->gamepadName, "pad");
        EXPECT_EQ(slot->type, SLOT_TYPE_USER);
        if (!c.anySlot) {
            EXPECT_EQ(slot->slotUid, slotUid);
        }
        EXPECT_EQ(match->getSlotByGamepad("pad"), slot);
    }
}

TEST(MatchData, EmptyGamepadNameFindsNoSlotButAnEmptyTeam) {
    MatchData* match = makeMatch();
    EXPECT_EQ(match->getSlotByGamepad(""), nullptr);
    // Unused slots carry an empty name, so the team lookup matches in team 0, whereas the slot
    // lookup finds nothing for it. Likewise -1 is the character uid of a slot without a character,
    // so looking it up gives the first slot of team 0.
    EXPECT_EQ(match->getTeamIndexByGamepad(""), 0);
    EXPECT_EQ(match->getClientUIDByGamepad("nobody"), "");
    EXPECT_EQ(match->getSlotByCharUID(-1), match->getTeam0()->getSlotByIndex(0));
}

TEST(MatchData, ReadinessCountsOnlyHumanSlots) {
    MatchData* match = makeMatch();
    match->getTeam0()->getSlotByIndex(0)->type = SLOT_TYPE_USER;
    match->getTeam1()->getSlotByIndex(3)->type = SLOT_TYPE_USER;
    match->getTeam1()->getSlotByIndex(1)->type = SLOT_TYPE_NPC;
    EXPECT_EQ(match->totalPlayersNotReady(), 2);
    match->getTeam1()->getSlotByIndex(3)->setAsReady();
    EXPECT_EQ(match->totalPlayersNotReady(), 1);
    EXPECT_EQ(match->getTotalUsers(), 2);
    EXPECT_EQ(match->getTotalNpcs(), 1);
    EXPECT_EQ(match->getAllSlots().size(), 8);
    // All of team 0 comes first, so with four slots a team index 4 is team 1's first.
    EXPECT_EQ(match->getAllSlots().at(4), match->getTeam1()->getSlotByIndex(0));
}

TEST(MatchData, ResetKeepsPlayersAndClearsTheMatch) {
    MatchData* match = makeMatch();
    PlayerSlotData* slot = match->joinPlayer(SLOT_TYPE_USER, "pad", -1);
    slot->clientUID = "client";
    slot->setAsReady();
    slot->charElementUID = 12;
    slot->getPlayerStats()->totalGoals = 2;
    match->addGamepadIfAbsent("pad");
    match->setScoreByTeam(0, 4);
    match->updateState(MATCH_STATE_RUNNING);
    match->setTimeoutTimestamp(99);
    match->setCountdownCompleteTimestamp(98);
    // Reset clears what one match produced: characters, stats, scores, state and timestamps. Who
    // holds which slot, their readiness and the gamepad list stay.
    match->reset();
    EXPECT_EQ(slot->gamepadName, "pad");
    EXPECT_EQ(slot->clientUID, "client");
    EXPECT_TRUE(slot->isReady());
    EXPECT_EQ(slot->type, SLOT_TYPE_USER);
    EXPECT_EQ(slot->charElementUID, -1);
    EXPECT_EQ(slot->getPlayerStats()->totalGoals, 0);
    // The read returns 0 instead of aborting as on a new record, so reset leaves the scores
    // readable.
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    EXPECT_EQ(match->matchState, MATCH_STATE_RESET);
    EXPECT_EQ(match->getTimeoutTimestamp(), -1);
    EXPECT_EQ(match->getCountdownCompleteTimestamp(), -1);
    EXPECT_EQ(match->gamepadNames, std::vector<std::string>{"pad"});
}

TEST(MatchData, GamepadListKeepsEachNameOnceInJoiningOrder) {
    MatchData* match = MatchData::create();
    for (const char* name : {"a", "b", "a", "c"}) match->addGamepadIfAbsent(name);
    EXPECT_EQ(match->gamepadNames, (std::vector<std::string>{"a", "b", "c"}));
    // The second "a" was skipped, so "c" stands at 2. The lookup is case-sensitive and gives -1
    // for a name not in the list.
    EXPECT_EQ(match->getGamepadIndex("c"), 2);
    EXPECT_EQ(match->getGamepadIndex("A"), -1);
    // Removal closes the gap, moving "c" from index 2 to 1, so an index may go stale with a
    // removal; an unknown name changes nothing.
    match->removeGamepadName("b");
    match->removeGamepadName("zz");
    EXPECT_EQ(match->gamepadNames, (std::vector<std::string>{"a", "c"}));
}

TEST(TeamSlots, UpdateSlotSwapsTheSlotWithTheSameUid) {
    TeamSlots* team = makeTeam(0, 2);
    PlayerSlotData* old = team->getSlotByIndex(1);
    PlayerSlotData* fresh = PlayerSlotData::create();
    // create() hands out a new uid, so the replacement has to take over the old one to be matched.
    // The swap keeps the position in the list.
    fresh->slotUid = old->slotUid;
    team->updateSlot(fresh);
    EXPECT_EQ(team->getSlotByIndex(1), fresh);
    PlayerSlotData* stranger = PlayerSlotData::create();
    // A slot whose uid the team doesn't hold is ignored, not appended.
    team->updateSlot(stranger);
    EXPECT_EQ(team->getSlotByUID(stranger->slotUid), nullptr);
    EXPECT_EQ(team->getSlotByIndex(-1), nullptr);
    EXPECT_EQ(team->getSlotByIndex(2), nullptr);
}

TEST(TeamSlots, FullStatsSumEverySlot) {
    TeamSlots* team = makeTeam(0, 3);
    int i = 1;
    for (PlayerSlotData* slot : team->playerSlotList) slot->getPlayerStats()->totalKills = i++;
    EXPECT_EQ(team->getFullStatsByTeam()->totalKills, 6);
}

namespace {

MatchData* readMatch(const std::string& text) {
    rapidjson::Document doc;
    // The text must parse, so that a null result means the record was refused and not that the
    // JSON was broken. The document dies on return, so the record can't depend on it.
    EXPECT_TRUE(wire::parse(doc, text)) << text;
    return MatchData::fromDocument(doc);
}

}  // namespace

TEST(MatchDataJson, RecordRoundTripsWithSlotsAndOptionalMembers) {
    MatchData* match = makeMatch();
    PlayerSlotData* human = match->joinPlayer(SLOT_TYPE_USER, "pad \"1\"", -1);
    human->clientUID = "7";
    human->setAsReady();
    human->charElementUID = 1234;
    PlayerSlotData* bare = match->getTeam1()->getSlotByIndex(3);
    // Without props and stats the slot leaves both members out of the text, and reading it back
    // gives null props rather than defaults.
    bare->setPlayerProp(nullptr);
    bare->setPlayerStats(nullptr);
    match->getTeam1()->teamName = "blue";
    match->addGamepadIfAbsent("pad \"1\"");
    match->addGamepadIfAbsent("kb");
    match->setScoreByTeam(0, 3);
    match->setScoreByTeam(1, 1);
    match->matchState = MATCH_STATE_RUNNING;
    // Too large for 32 bits, so the round trip shows that timestamps keep their full width.
    match->setCountdownCompleteTimestamp(1700000005000);
    match->currentLevel = 5;
    const std::string text = match->toString();
    EXPECT_NE(text.find(R"("gamepadNames":["pad \"1\"","kb"],"matchState":4,)"
                        R"("countdownCompleteTimestamp":1700000005000,"timeoutTimestamp":-1,"currentLevel":5,)"
                        R"("currentMode":1,"goalsScoredByTeam":[3,1]})"),
              std::string::npos)
        << text;
    // The text stops before the slot uid's value, which depends on how many slots the process made
    // earlier.
    EXPECT_NE(text.find(R"({"type":0,"readyState":-1,"gamepadName":"","clientUID":"","charElementUID":-1,"slotUid":)"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"type":2,"readyState":1,"gamepadName":"pad \"1\"","clientUID":"7",)"
                        R"("charElementUID":1234,"prop":{"name":"player","charAnimationStyle":2},)"
                        R"("stats":{"totalBalls":0,"totalGoals":0,"totalDodge":0,"totalKills":0},"slotUid":)"),
              std::string::npos);

    MatchData* back = readMatch(text);
    ASSERT_NE(back, nullptr);
    // Writing the read record again must give the same text, which covers every written member at
    // once.
    EXPECT_EQ(back->toString(), text);
    EXPECT_EQ(back->getSlotByGamepad("pad \"1\"")->slotUid, human->slotUid);
    EXPECT_EQ(back->getTeam1()->getSlotByIndex(3)->getPlayerProp(), nullptr);
    EXPECT_EQ(back->getScoreByTeam(1), 1);
    EXPECT_EQ(back->getCountdownCompleteTimestamp(), 1700000005000);
}

TEST(MatchDataJson, MalformedRecordsAreRefused) {
    const std::string good = makeMatch()->toString();
    // Alters the first match only, so the slot cases hit the first slot that fits. If the good
    // text no longer holds the piece, the check fails instead of an unaltered record passing for a
    // malformed one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text is still valid JSON with one thing wrong. The team case moves the old object to a
    // member "x" to keep the braces balanced; 99999999999 fits 64 bits but not a 32-bit int. A
    // stats object lacking one member is refused, though a slot with no stats at all is accepted.
    const std::vector<Case> cases = {
        {"state as string", replaced("\"matchState\":0", "\"matchState\":\"0\"")},
        {"no gamepad names", replaced("\"gamepadNames\":[],", "")},
        {"gamepad name not a string", replaced("\"gamepadNames\":[]", "\"gamepadNames\":[1]")},
        {"goal as float", replaced("\"goalsScoredByTeam\":[]", "\"goalsScoredByTeam\":[1.5]")},
        {"timestamp quoted", replaced("\"timeoutTimestamp\":-1", "\"timeoutTimestamp\":\"-1\"")},
        {"timestamp beyond 64 bits", replaced("\"timeoutTimestamp\":-1", "\"timeoutTimestamp\":1e30")},
        {"team not an object", replaced("\"team1\":{", "\"team1\":[],\"x\":{")},
        {"slot type missing", replaced("{\"type\":0,", "{")},
        {"prop not an object", replaced("\"prop\":{\"name\":\"player\",\"charAnimationStyle\":2}", "\"prop\":1")},
        {"stats member missing", replaced("\"totalBalls\":0,", "")},
        {"team index huge", replaced("\"teamIndex\":1", "\"teamIndex\":99999999999")},
    };
    tern::test::LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(readMatch(c.text), nullptr) << c.what;
    EXPECT_TRUE(log.contains("MatchData"));
}
