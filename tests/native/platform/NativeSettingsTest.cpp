// The platform side's settings come back as the process began with them, which each test then finds.
#include "native/platform/NativeSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>

namespace {

using std::chrono::milliseconds;

// Gathers the settings into one tuple, so that two moments can be compared in a single step.
// kAtStart takes it while the program's globals are being set up, and the test then changes each
// setting, resets them and expects the same tuple again. A setting left out here would go
// unchecked.
auto everySetting() {
    const RelayAddress relay = NativeSettings::getRelay();
    return std::make_tuple(relay.host, relay.port, NativeSettings::getLanBindAddress(), NativeSettings::getLanPort(),
                           NativeSettings::getJoinTimeout(), NativeSettings::getSlotlessGrace(),
                           NativeSettings::getNewcomerGrace(), NativeSettings::getSilenceTimeout(),
                           NativeSettings::getRoomListInterval());
}

// Read before any test runs.
const auto kAtStart = everySetting();

}  // namespace

TEST(NativeSettings, ResetGivesEverySettingBackAsTheProcessBeganWithIt) {
    NativeSettings::setRelay({"relay.example", 4100});
    NativeSettings::setLanBindAddress("127.0.0.1");
    NativeSettings::setLanPort(0);
    NativeSettings::setJoinTimeout(milliseconds(1));
    NativeSettings::setSlotlessGrace(milliseconds(2));
    NativeSettings::setNewcomerGrace(milliseconds(3));
    NativeSettings::setSilenceTimeout(milliseconds(4));
    NativeSettings::setRoomListInterval(milliseconds(5));
    const auto changed = everySetting();
    // Shows that the setters took hold, by the relay's host and the room list interval; had
    // nothing changed, the comparison after the reset would prove nothing.
    EXPECT_NE(std::get<0>(changed), std::get<0>(kAtStart));
    EXPECT_NE(std::get<8>(changed), std::get<8>(kAtStart));
    NativeSettings::reset();
    EXPECT_EQ(everySetting(), kAtStart);
}
