// Headless: the names inside host commands are the texts peers send and expect, byte for byte.
#include "game/net/CommandNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The array is taken by reference so that N is deduced from it and the whole list is copied, with
// each name converted to a string.
template <class Names, size_t N>
std::vector<std::string> texts(const CommandName<Names> (&names)[N]) {
    return std::vector<std::string>(std::begin(names), std::end(names));
}

}  // namespace

// The lists are compared whole, so a name that is added, removed, respelled or moved within its
// kAll fails here. A deliberate change has to be made in both places.
TEST(CommandNames, EveryNameIsTheTextOnTheWire) {
    EXPECT_EQ(
        texts(ElementProperties::kAll),
        (std::vector<std::string>{"PROPERTY_UNSET_REMOVE_FLAG", "PROPERTY_WHISTLE1", "PROPERTY_WHISTLE_END",
                                  "PROPERTY_WHISTLE2", "PROPERTY_REGAIN_HP", "PROPERTY_BLINK", "PROPERTY_VEHICLE_AMMO",
                                  "PROPERTY_RESET_MOVEMENT", "PROPERTY_BASE_SPEED", "PROPERTY_EXPLODE"}));
    EXPECT_EQ(texts(PropertyKeys::kAll),
              (std::vector<std::string>{"blink", "baseSpeedSlow", "baseSpeedNormal", "baseSpeedFast"}));
    // These names share no common prefix or case rule with the properties above, so each text has
    // to be checked as it is.
    EXPECT_EQ(texts(GameModeActions::kAll),
              (std::vector<std::string>{"countdown", "goalScored", "celebrate", "timeout", "explode", "pause",
                                        "restart", "camFollowBall", "camFollowDefault", "speechStart", "speechNext"}));
    EXPECT_EQ(texts(GameModeKeys::kAll),
              (std::vector<std::string>{"teamIndexScored", "scoreValue", "elementUID", "currentLevel"}));
}
