// The platform side's lines: every nativeLog line reaches the sink, a detail line only while the
// game's detail lines are on.
#include "native/platform/NativeLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/GameLog.h"

namespace {

std::vector<std::string>& sunk() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(NativeLog, DetailLinesReachTheSinkOnlyWhileTheSettingIsOn) {
    setNativeLogSink([](const char* line) { sunk().push_back(line); });
    for (bool detail : {false, true}) {
        sunk().clear();
        setGameDetailLog(detail);
        nativeLog("link %s", "opened");
        nativeDetailLog("frame %i", 7);
        const std::vector<std::string> expected =
            detail ? std::vector<std::string>{"link opened", "frame 7"} : std::vector<std::string>{"link opened"};
        EXPECT_EQ(sunk(), expected) << detail;
    }
    setGameDetailLog(false);
    setNativeLogSink(nullptr);
}

}  // namespace
