// Headless: the connected gamepads, their events and colours.
#include "game/models/GamepadModel.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"

using game::test::EventRecorder;

namespace {

// "+name" for a connected event, "-name" for a disconnected one, in delivery order.
std::vector<std::string> changes(const EventRecorder& events) {
    std::vector<std::string> result;
    for (const auto& event : events.events()) {
        // The fixture's recorder is set up with the connected and disconnected events alone, so a
        // name that is not the first must be the second. A third event name added there would be
        // shown here with a minus sign.
        const bool connected = event.name == EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED;
        result.push_back(connected ? "+" + event.payload(EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED)
                                   : "-" + event.payload(EventNames::GAMEPADMODEL_GAMEPAD_DISCONNECTED));
    }
    return result;
}

// The model is a shared instance that outlives one test, so SetUp empties it. The recorder is a
// member and already exists by then, but removeAll posts no event, so it still starts empty.
struct GamepadModelTest : testing::Test {
    void SetUp() override { model->removeAll(); }
    GamepadModel* model = GamepadModel::sharedInstance();
    EventRecorder events{{EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, EventNames::GAMEPADMODEL_GAMEPAD_DISCONNECTED}};
};

}  // namespace

TEST_F(GamepadModelTest, ConnectingTwiceKeepsOneEntryAndPostsOnce) {
    tern::test::LogCapture log;
    model->connectGamepad("pad");
    model->connectGamepad("pad");
    EXPECT_EQ(model->getGamepadNames(), std::vector<std::string>{"pad"});
    EXPECT_EQ(changes(events), std::vector<std::string>{"+pad"});
    EXPECT_EQ(events.last(EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED).modelTarget, model);
    // The log line is written per call, while the entry and the event depend on the name being
    // new.
    EXPECT_EQ(log.count("GamepadModel::connectGamepad pad"), 2);
    // Disconnecting an unknown name and clearing the list are both silent: the events still hold
    // the one "+pad".
    model->disconnectGamepad("other");
    model->removeAll();
    EXPECT_TRUE(model->getGamepadNames().empty());
    EXPECT_EQ(changes(events), std::vector<std::string>{"+pad"});
}

TEST_F(GamepadModelTest, ListMergeConnectsNewNamesThenDisconnectsTheGoneOnes) {
    struct Case {
        std::vector<std::string> before, given, after, changes;
    };
    // In the first row "one" keeps its place, "two" is appended and "three" is dropped, so the
    // result follows the age of the connections and not the order given. A name given twice, as in
    // the second row, connects once.
    const std::vector<Case> cases = {
        {{"one", "three"}, {"two", "one"}, {"one", "two"}, {"+two", "-three"}},
        {{}, {"a", "a"}, {"a"}, {"+a"}},
        {{"x", "y"}, {}, {}, {"-x", "-y"}},
    };
    for (const Case& c : cases) {
        model->removeAll();
        for (const auto& name : c.before) model->connectGamepad(name);
        // Drops the connected events of the setup, so that the merge's own are left.
        events.clear();
        model->updateGamepadList(c.given);
        EXPECT_EQ(model->getGamepadNames(), c.after);
        EXPECT_EQ(changes(events), c.changes);
    }
}

TEST_F(GamepadModelTest, FirstPlayerIsTheOldestAndEmptyWithoutGamepads) {
    EXPECT_EQ(GamepadModel::getFirstPlayerGamepadName(), "");
    // "b" goes first so that a list sorted by name would fail.
    model->connectGamepad("b");
    model->connectGamepad("a");
    EXPECT_EQ(GamepadModel::getFirstPlayerGamepadName(), "b");
}

TEST_F(GamepadModelTest, TouchNameIsDrawnOnce) {
    const std::string name = GamepadModel::getTouchScreenGamepadName();
    EXPECT_TRUE(std::regex_match(name, std::regex("touch[0-9]{1,6}"))) << name;
    EXPECT_EQ(GamepadModel::getTouchScreenGamepadName(), name);
}

TEST_F(GamepadModelTest, ColoursByPlayerIndex) {
    struct Case {
        int index;
        tern::Color4B color;
    };
    // Index 7 still has a colour of its own; 8 and -1 lie just outside the range and share one
    // fallback colour.
    for (const Case& c : std::vector<Case>{
             {0, {34, 57, 132, 255}}, {7, {192, 186, 32, 255}}, {8, {255, 0, 255, 255}}, {-1, {255, 0, 255, 255}}}) {
        EXPECT_TRUE(GamepadModel::getGamepadColor(c.index) == c.color) << c.index;
    }
}
