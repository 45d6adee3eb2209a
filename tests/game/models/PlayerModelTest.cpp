// Headless: slot lists, preset looks and the device data of the player model.
#include "game/models/PlayerModel.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <set>
#include <string>
#include <vector>

#include "game/bridge/NativeHelper.h"
#include "support/LogCapture.h"

// Checks the shared player model in three areas: slot lists kept by team index, the looks given to
// teams and new characters, and the device name that comes from the platform side. Slot lists and
// the device name stay in the shared instance after a test, so each test sets up what it reads.
// The device test follows the request out through the native bridge, then feeds answers straight
// into the receiving method.
TEST(PlayerModel, SlotListsHoldFourEmptySlotsOfTheTeamsLook) {
    PlayerModel* model = PlayerModel::sharedInstance();
    tern::Vector<PlayerSlotData*> first = model->createSlotList(0, STYLE_REICH);
    PlayerSlotData* kept = first.at(0);
    // Keeps the slot alive after its list is replaced, so that its reference count can still be
    // read.
    kept->retain();
    tern::Vector<PlayerSlotData*> slots = model->createSlotList(1, STYLE_RAVTOK);
    ASSERT_EQ(slots.size(), 4);
    int previous = 0;
    for (PlayerSlotData* slot : slots) {
        EXPECT_EQ(slot->type, SLOT_TYPE_EMPTY);
        EXPECT_EQ(slot->getPlayerProp()->name, "player");
        EXPECT_EQ(slot->getPlayerProp()->charAnimationStyle, STYLE_RAVTOK);
        EXPECT_EQ(slot->getPlayerStats()->getPoints(), 0);
        // Starting from 0, this asks for uids that are positive and strictly rising within the
        // list.
        EXPECT_GT(slot->slotUid, previous);
        previous = slot->slotUid;
    }
    // The model hands out the same slot objects it created, not copies, so the style change below
    // shows through the older list too.
    EXPECT_EQ(model->getSlotList(1).at(3), slots.at(3));
    model->changeStyleByTeamIndex(1, STYLE_REICH);
    EXPECT_EQ(slots.at(2)->getPlayerProp()->charAnimationStyle, STYLE_REICH);
    EXPECT_TRUE(model->getSlotList(7).empty());

    // A second list for team 0 replaces the first: the model gives up its references to its slots.
    const unsigned before = kept->getReferenceCount();
    model->createSlotList(0, STYLE_ALAKBA);
    // Exactly one reference goes, the model's own; the one taken by retain above is still counted.
    EXPECT_EQ(kept->getReferenceCount(), before - 1);
    EXPECT_NE(model->getSlotList(0).at(0), kept);
    kept->release();
}

TEST(PlayerModel, PresetAndPlayableLooks) {
    PlayerModel* model = PlayerModel::sharedInstance();
    struct Case {
        int team;
        CharAnimationStyle style;
    };
    // Indexes without a preset, such as 5 and -1, get the same look as team 0.
    for (const Case& c :
         std::vector<Case>{{0, STYLE_ALAKBA}, {1, STYLE_RAVTOK}, {5, STYLE_ALAKBA}, {-1, STYLE_ALAKBA}}) {
        EXPECT_EQ(model->getPredefinedCharStyleByTeamIndex(c.team), c.style) << c.team;
    }
    const std::set<int> playable = {1, 2, 6};
    // Running from 0 to 7 also covers the styles that must be refused, on either side of the
    // playable ones.
    for (int style = 0; style <= 7; ++style) {
        EXPECT_EQ(model->isValidAnimationType(CharAnimationStyle(style)), playable.count(style) == 1) << style;
    }
    EXPECT_EQ(model->preferredTeamIndex, -1);
    EXPECT_EQ(model->createNewNpcForMatch()->charAnimationStyle, STYLE_ALAKBA);
}

TEST(PlayerModel, DeviceDataIsRequestedAndTheLastAnswerKept) {
    std::vector<std::string> sent;
    NativeHelper::setPlatformReceiver([&](const char* name, json_t* params) {
        // Only the kind of the parameters is noted: "{}" means some JSON object, whatever it
        // holds.
        sent.push_back(std::string(name) + " " + (json_is_object(params) ? "{}" : "?"));
    });
    PlayerModel* model = PlayerModel::sharedInstance();
    model->requestDeviceData();
    EXPECT_EQ(sent, std::vector<std::string>{"cppRequestDeviceData {}"});
    // The receiver refers to the local list, so it is taken out before that list goes.
    NativeHelper::setPlatformReceiver(nullptr);

    auto answer = [&](tern::Value params) { model->onNativeReceiveDeviceData(nullptr, params); };
    tern::ValueMap first{{"name", tern::Value("desk")}};
    tern::ValueMap second{{"name", tern::Value("laptop")}};
    answer(tern::Value(first));
    answer(tern::Value(second));
    EXPECT_EQ(model->getDeviceName(), "laptop");
    tern::test::LogCapture log;
    // A name that is not a string and an answer that is not a map are each logged as ignored, and
    // the last good name stays.
    answer(tern::Value(tern::ValueMap{{"name", tern::Value(3)}}));
    answer(tern::Value("not a map"));
    EXPECT_EQ(model->getDeviceName(), "laptop");
    EXPECT_EQ(log.count("ignored"), 2);
}
