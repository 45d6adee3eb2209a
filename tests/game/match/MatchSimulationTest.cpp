// A whole hosted match of computer players and the referee, run on the test clock with a fixed step.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "game/match/MatchSimulation.h"
#include "game/net/CommandNames.h"
#include "game/net/HostCommands.h"
#include "game/net/WireJson.h"
#include "rapidjson/document.h"
#include "support/ChildProcess.h"

namespace game::test {
namespace {

struct Outcome {
    size_t commandsHash = 0;
    int commands = 0;
    int goals = 0;
    int score0 = 0;
    int score1 = 0;
    // The last score each team's goal told the clients.
    int toldScore[2] = {0, 0};
    int whistles = 0;
    int timeouts = 0;
    // Commands a client could not read, or goals for a third team.
    int unreadable = 0;
    int finalState = 0;
    int doubleNpcUpdates = 0;
    bool started = false;
};

// Every NPC update of one batch names a different computer player.
int doubleUpdatesIn(const std::string& batch) {
    std::set<int> seen;
    int doubles = 0;
    const std::string key = "\"npcElementUID\":";
    for (size_t at = batch.find(key); at != std::string::npos; at = batch.find(key, at + 1)) {
        const int uid = std::atoi(batch.c_str() + at + key.size());
        if (!seen.insert(uid).second) ++doubles;
    }
    return doubles;
}

// What the batches tell the clients, read as a client reads them: the goals with their scores, the
// timeouts and the referee's whistles. Runs in the match's process, which reports only the outcome.
void readCommands(const std::vector<std::string>& batches, Outcome& outcome) {
    const ElementProperty whistles[] = {ElementProperties::WHISTLE1, ElementProperties::WHISTLE2,
                                        ElementProperties::WHISTLE_END};
    for (const std::string& batch : batches) {
        rapidjson::Document doc;
        if (!wire::parse(doc, batch) || !doc.IsArray()) {
            ++outcome.unreadable;
            continue;
        }
        for (const rapidjson::Value& text : doc.GetArray()) {
            if (wire::messageName(text) == GameModeCommand::kName) {
                GameModeCommand* command = GameModeCommand::fromDocument(text);
                if (!command) {
                    ++outcome.unreadable;
                    continue;
                }
                if (command->gameModeAction == GameModeActions::TIMEOUT) ++outcome.timeouts;
                if (command->gameModeAction != GameModeActions::GOAL_SCORED) continue;
                ++outcome.goals;
                GameModeData* goal = command->getData();
                const bool told = goal && goal->hasValue(GameModeKeys::TEAM_INDEX_SCORED) &&
                                  goal->hasValue(GameModeKeys::SCORE_VALUE);
                const int team = told ? goal->getValue(GameModeKeys::TEAM_INDEX_SCORED) : -1;
                if (team != 0 && team != 1) {
                    ++outcome.unreadable;
                    continue;
                }
                outcome.toldScore[team] = goal->getValue(GameModeKeys::SCORE_VALUE);
            } else if (wire::messageName(text) == ElementPropertyUpdateCommand::kName) {
                ElementPropertyUpdateCommand* command = ElementPropertyUpdateCommand::fromDocument(text);
                if (!command) {
                    ++outcome.unreadable;
                    continue;
                }
                for (ElementProperty whistle : whistles) outcome.whistles += whistle == command->propertyName ? 1 : 0;
            }
        }
    }
}

// 3 against 3 computer players and the referee for 125 s of 16 ms frames; the match times out after
// 115 s, or up to a goal's cooldown later when a goal falls just before.
Outcome runMatch(uint32_t seed) {
    Outcome outcome;
    MatchSimulation sim;
    sim.seed = seed;
    outcome.started = sim.start("nnn.", "nnn.", 115000);
    if (!outcome.started) return outcome;
    for (int i = 0; i < 125000 / 16; ++i) sim.frame(16);
    std::hash<std::string> hash;
    for (const std::string& batch : sim.broadcasts) {
        outcome.commandsHash = outcome.commandsHash * 31 + hash(batch);
        outcome.doubleNpcUpdates += doubleUpdatesIn(batch);
    }
    outcome.commands = int(sim.broadcasts.size());
    readCommands(sim.broadcasts, outcome);
    MatchData* match = ServerModel::sharedInstance()->match().getArenaMatchData();
    if (match) {
        outcome.score0 = match->getScoreByTeam(0);
        outcome.score1 = match->getScoreByTeam(1);
        outcome.finalState = match->matchState;
    }
    return outcome;
}

// The network play is one per process, so each run is a process of its own: this test's body again,
// in a program of its own (a forked child could find a lock another thread held at the fork), which
// is told the seed and the pipe to report on.
constexpr const char* kChildVariable = "TERN_TEST_MATCH_SIMULATION";
// How long the parent waits for a run (a hang, never a measure): a sanitized build on a loaded machine
// takes minutes.
constexpr auto kPatience = std::chrono::minutes(5);

Outcome runMatchInChild(uint32_t seed) {
    int fds[2];
    Outcome outcome;
    if (pipe(fds) != 0) return outcome;
    const pid_t pid =
        tern::test::startCurrentTestInChild({{kChildVariable, std::to_string(seed) + " " + std::to_string(fds[1])}});
    close(fds[1]);
    pollfd readable{fds[0], POLLIN, 0};
    ssize_t got = 0;
    if (pid > 0 && poll(&readable, 1, int(std::chrono::milliseconds(kPatience).count())) == 1)
        got = read(fds[0], &outcome, sizeof(outcome));
    close(fds[0]);
    EXPECT_EQ(tern::test::waitForChild(pid, std::chrono::minutes(1)), 0) << "the match stopped";
    EXPECT_EQ(got, ssize_t(sizeof(outcome)));
    return outcome;
}

// The child: one run, its outcome written to the pipe.
void runChildMatch(const char* told) {
    unsigned seed = 0;
    int fd = -1;
    if (std::sscanf(told, "%u %d", &seed, &fd) != 2) _exit(2);
    const Outcome result = runMatch(seed);
    const ssize_t written = write(fd, &result, sizeof(result));
    std::fflush(stdout);
    _exit(written == ssize_t(sizeof(result)) ? 0 : 1);
}

TEST(MatchSimulationTest, SeededMatchOfComputerPlayersScoresWhistlesTimesOutAndRepeats) {
    if (const char* told = std::getenv(kChildVariable)) runChildMatch(told);
    const uint32_t seed = 2;
    const Outcome first = runMatchInChild(seed);
    ASSERT_TRUE(first.started);
    EXPECT_EQ(first.unreadable, 0);
    EXPECT_GE(first.goals, 1);
    EXPECT_EQ(first.score0 + first.score1, first.goals);
    // The clients were told the host's record.
    EXPECT_EQ(first.toldScore[0], first.score0);
    EXPECT_EQ(first.toldScore[1], first.score1);
    EXPECT_GE(first.whistles, 1);
    EXPECT_EQ(first.timeouts, 1);
    EXPECT_EQ(first.finalState, MATCH_STATE_TIMEOUT);
    EXPECT_EQ(first.doubleNpcUpdates, 0);

    const Outcome second = runMatchInChild(seed);
    EXPECT_EQ(second.commands, first.commands);
    EXPECT_EQ(second.commandsHash, first.commandsHash);
    std::printf("commands=%i goals=%i score=%i:%i whistles=%i\n", first.commands, first.goals, first.score0,
                first.score1, first.whistles);
}

}  // namespace
}  // namespace game::test
