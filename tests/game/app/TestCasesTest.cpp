// Headless: the developers' self-check logs the short-way turn of its five pairs of angles.
#include "game/app/TestCases.h"
#include "game/base/GameLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/LogCapture.h"

TEST(TestCases, LogsTheShortWayTurnOfEachPairInDegrees) {
    setGameDetailLog(true);  // read: its constructor and destructor
    // The capture has to exist before the object does, because the constructor's lines are among
    // those checked.
    tern::test::LogCapture log;
    // Nothing is called on the object between new and release, so the pairs are logged by its
    // construction or destruction alone. Releasing the only reference destroys it, which gives the
    // destructor line.
    auto* cases = new TestCases();
    cases->release();
    const std::vector<std::pair<std::string, double>> expected = {{"shortestArc(-1,1) = ", 2},
                                                                  {"shortestArc(370,20) = ", 10},
                                                                  {"shortestArc(20,40) = ", 20},
                                                                  {"shortestArc(40,20) = ", -20},
                                                                  {"shortestArc((-1+360*2),1+(360*2)) = ", 2}};
    std::vector<std::string> lines = log.lines();
    for (const auto& [text, degrees] : expected) {
        // Without this flag a pair that was never logged would pass, as the inner loop would have
        // nothing to compare.
        bool found = false;
        for (const std::string& line : lines) {
            size_t at = line.find(text);
            if (at == std::string::npos) continue;
            found = true;
            // Parsing starts just after the matched text, so the digits inside the expression,
            // such as the 40 and 20 of "shortestArc(40,20) = ", are not taken for the result.
            EXPECT_NEAR(std::atof(line.c_str() + at + text.size()), degrees, 1e-3) << line;
        }
        EXPECT_TRUE(found) << text;
    }
    EXPECT_TRUE(log.contains("TestCases - constructor"));
    EXPECT_TRUE(log.contains("TestCases - destructor"));
}
