// Headless: what a peer can make the game log is a few short lines a second, with a count of the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/GameLog.h"
#include "game/base/HostCommandLogScope.h"
#include "game/base/PeerCosts.h"
#include "game/base/PeerLogScope.h"
#include "support/LogCapture.h"
#include "support/game/GameClock.h"
#include "support/game/HostilePeerSupport.h"

using game::test::GameClock;

namespace {

// One line logged under `peer` ("" for none) after `afterMs` more milliseconds.
struct Step {
    const char* peer;
    int64_t afterMs;
    const char* text;
};

// What each step wrote, from after the time prefix, or "-" when it wrote nothing.
std::vector<std::string> run(const std::vector<Step>& steps) {
    GameClock clock;
    tern::test::LogCapture log;
    std::vector<std::string> written;
    for (const Step& step : steps) {
        clock.advance(step.afterMs);
        log.clear();
        if (*step.peer) {
            PeerLogScope scope(step.peer);
            gameLog("%s", step.text);
        } else {
            gameLog("%s", step.text);
        }
        const auto lines = log.lines();
        written.push_back(lines.empty() ? "-" : lines[0].substr(lines[0].find("| ") + 2));
        if (!written.back().empty() && written.back().back() == '\n') written.back().pop_back();
    }
    return written;
}

}  // namespace

TEST(PeerLogScope, APeerGetsAFewLinesASecondAndTheCountOfTheRest) {
    static_assert(PeerLogScope::kLinesPerPeerPerSecond == 4, "the steps below write four lines a second");
    const std::vector<Step> steps = {
        {"", 0, "a"},      {"", 0, "b"},                                     // outside any scope every line is written
        {"7", 0, "c"},     {"7", 10, "d"},  {"7", 10, "e"}, {"7", 10, "f"},  // a peer's lines of a second
        {"7", 10, "g"},    {"7", 400, "h"},                                  // then counted
        {"8", 0, "i"},                                                       // another peer has its own
        {"7", 550, "j"},                                                     // still within 7's second
        {"7", 10, "k"},     // a second after "c": written with the count
        {"7", 2000, "l"},   // nothing was left out since
        {"7", -5000, "m"},  // a clock set back does not silence the peer
    };
    const std::vector<std::string> expected = {
        "a", "b", "c", "d", "e", "f", "-", "-", "i", "-", "k (3 more lines about 7 left out since the last)", "l", "m",
    };
    EXPECT_EQ(run(steps), expected);
}

TEST(PeerLogScope, ALineAPeerCausesCarriesNoWholeRecord) {
    GameClock clock;
    tern::test::LogCapture log;
    const std::string record(100000, 'r');
    game::test::QuietStdout quiet;
    {
        PeerLogScope scope("7");
        gameLog("record %s", record.c_str());
    }
    gameLog("own %s", record.c_str());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), PeerLogScope::kMaxLineBytes + 40);
    EXPECT_GT(lines[1].size(), 16000u);  // the game's own lines stay as long as they are
}

TEST(PeerLogScope, AGonePeersCountIsWrittenAndItsAllowanceForgotten) {
    GameClock clock;
    tern::test::LogCapture log;
    const int lines = PeerLogScope::kLinesPerPeerPerSecond + 3;
    for (int i = 0; i < lines; ++i) {
        PeerLogScope scope("7");
        gameLog("line %d", i);
    }
    EXPECT_EQ(PeerLogScope::peerCount(), 1u);
    PeerLogScope::forget("7");
    EXPECT_EQ(PeerLogScope::peerCount(), 0u);
    EXPECT_EQ(log.count("line "), PeerLogScope::kLinesPerPeerPerSecond);
    EXPECT_EQ(log.count("3 more log lines about 7 left out"), 1);
    PeerLogScope::forget("7");
    EXPECT_EQ(log.lines().size(), size_t(PeerLogScope::kLinesPerPeerPerSecond) + 1);
}

TEST(PeerLogScope, PeersPastTheLimitShareOneAllowance) {
    GameClock clock;
    game::test::QuietStdout quiet;
    for (size_t i = 0; i < PeerLogScope::kMaxPeers + 100; ++i) {
        PeerLogScope scope(std::to_string(i));
        gameLog("peer %zu", i);
        clock.advance(1000);
    }
    EXPECT_EQ(PeerLogScope::peerCount(), PeerLogScope::kMaxPeers + 1);
}

// Many peers, or one that opens connection after connection, still cost the log a few lines a
// second; each peer's next line says what it missed.
TEST(PeerLogScope, AllPeersTogetherGetAFewLinesASecond) {
    GameClock clock;
    tern::test::LogCapture log;
    const int peers = 3 * PeerLogScope::kMaxLinesPerSecond;
    for (int i = 0; i < peers; ++i) {
        PeerLogScope scope(std::to_string(i));
        gameLog("first of %d", i);
    }
    EXPECT_EQ(log.count("first of"), PeerLogScope::kMaxLinesPerSecond);
    clock.advance(1000);
    {
        PeerLogScope scope(std::to_string(peers - 1));
        gameLog("second of %d", peers - 1);
    }
    EXPECT_EQ(log.count("second of " + std::to_string(peers - 1) + " (1 more lines about"), 1);
}

// A crowd of peers going at once, each with lines left out, costs one line a second: the first
// peer's count at once, the others' summed up in the next second's line.
TEST(PeerLogScope, PeersGoneTogetherShareOneLineASecond) {
    GameClock clock;
    tern::test::LogCapture log;
    auto goneWithLinesLeftOut = [](const std::string& peer) {
        for (int i = 0; i < PeerLogScope::kLinesPerPeerPerSecond + 2; ++i) {
            PeerLogScope scope(peer);
            gameLog("line %d", i);
        }
    };
    for (int second = 0; second < 2; ++second) {
        for (int peer = 0; peer < 30; ++peer) goneWithLinesLeftOut(std::to_string(second * 100 + peer));
        log.clear();
        for (int peer = 0; peer < 30; ++peer) PeerLogScope::forget(std::to_string(second * 100 + peer));
        EXPECT_EQ(log.lines().size(), 1u);
        clock.advance(1000);
    }
    EXPECT_EQ(log.count("more log lines about 30 peers that have gone, the last 100, left out"), 1);
}

// The end of a match brings the host's effects at once, each writing its detail lines: however many
// there are, they never keep out the game's own line that follows (a result the play scripts read).
TEST(HostCommandLogScope, DetailLinesNeverKeepOutTheGamesOwnLines) {
    GameClock clock;
    tern::test::LogCapture log;
    const bool detailWas = isGameDetailLog();
    setGameDetailLog(true);
    {
        HostCommandLogScope scope;
        for (int i = 0; i < peercost::kHostCommandLogLinesPerKindPerSecond; ++i) {
            for (const char* format : {"an explosion %d", "a sound %d", "a removal %d", "a body %d", "a debris %d"})
                gameDetailLog(format, i);
        }
        gameLog("the result, score %d : %d", 1, 0);
        for (int i = 0; i < 2 * peercost::kHostCommandLogLinesPerSecond; ++i) gameDetailLog("late detail %d", i);
    }
    setGameDetailLog(detailWas);
    EXPECT_EQ(log.count("the result, score 1 : 0"), 1);
    // The details themselves stay within their own bound of all kinds.
    EXPECT_EQ(log.lines().size(), size_t(peercost::kHostCommandLogLinesPerSecond) + 1);
}
