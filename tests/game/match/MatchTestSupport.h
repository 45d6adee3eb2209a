/*
 * Gives each test its own simulated match; startMatch must come before any use of match or layer,
 * which are null until then.
 */
#pragma once
// The match tests: a hosted match (MatchSimulation) with short names for the test bodies.
#include <gtest/gtest.h>

#include "game/match/MatchSimulation.h"

namespace game::test {

struct MatchTest : testing::Test {
    void startMatch(const std::string& team0, const std::string& team1, int64_t timeoutMs = 120000) {
        // A failure here returns from startMatch alone, so the test body still runs on.
        ASSERT_TRUE(sim.start(team0, team1, timeoutMs));
        match = sim.match;
        layer = sim.layer;
    }
    void frame(int ms = 16) { sim.frame(ms); }
    void frames(int n, int ms = 16) { sim.frames(n, ms); }
    int countCommands(const std::string& name) const { return sim.countCommands(name); }
    // Runs before the fixture's destructor, so sim still exists while the pool is cleared.
    void TearDown() override { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

    MatchSimulation sim;
    MatchData* match = nullptr;
    IngameLayer* layer = nullptr;
    std::vector<std::string>& broadcasts = sim.broadcasts;
};

}  // namespace game::test
