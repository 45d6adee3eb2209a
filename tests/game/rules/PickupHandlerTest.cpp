// Headless: the local pick-up handler on a host pitch: marking the candidate, telling the level
// model, and the pick-up and put-down requests it sends.
#include <gtest/gtest.h>

#include <string>

#include "game/bridge/BridgeMessages.h"
#include "game/elements/PickupElements.h"
#include "game/elements/PickupHandler.h"
#include "game/models/LevelModel.h"
#include "game/rules/RulesTestSupport.h"
#include "support/game/TestPlayers.h"

using game::test::Pitch;
using game::test::RulesTest;

namespace {

// Drives a PickupHandler by hand: a test passes update() the UID of the candidate box, with 0 for
// none, and calls the two UI callbacks. It then reads the mark on the box, the flag in the level
// model and the request texts caught by the loopback platform. Both tests share a host world with
// one player character and two ammo boxes. The requests are not carried out here, so a test that
// needs a carrying player sets the carried element itself.
struct PickupHandlerTest : RulesTest {
    void SetUp() override {
        RulesTest::SetUp();
        load(Pitch());
        model = LevelModel::createInstance("pad");
        character = PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), STYLE_REICH);
        character->setTeamIndex(0);
        world->addElement(character, 0);
        players.player = character;
        for (int i = 0; i < 2; ++i) {
            boxes[i] = AmmoBoxElementLayer::createAmmoBox(world->getNextHostElementUIDSeed());
            world->addElement(boxes[i], 0);
        }
        handler = new PickupHandler();
        // The name must be the one the level model was created under, because the tests read the
        // handler's result from that model.
        handler->setUp("pad", world, &players, ServerModel::sharedInstance()->clientSenders());
        platform.clear();
    }
    void TearDown() override {
        // The handler was handed the world and the model's name, so it goes before the models are
        // removed and the base class releases the world.
        handler->release();
        LevelModel::removeAllModels();
        RulesTest::TearDown();
    }
    bool marked(AmmoBoxElementLayer* box) const {
        return box->getChildByTag(PickupableElementLayer::kPrePickupMarkTag) != nullptr;
    }
    // The texts of the requests sent to the host.
    std::string requests() const {
        // One line per request, so an empty string means that nothing was sent.
        std::string out;
        for (const auto& m : platform.named(bridge::kCppClientSendToHost)) out += m.text("message") + "\n";
        return out;
    }

    LevelModel* model = nullptr;
    PlayerCharacterElement* character = nullptr;
    AmmoBoxElementLayer* boxes[2] = {};
    PickupHandler* handler = nullptr;
    game::test::TestPlayers players;
};

}  // namespace

TEST_F(PickupHandlerTest, TheCandidateIsMarkedAndOfferedUntilItGoes) {
    handler->update(0);  // nothing marked, nothing asked
    EXPECT_FALSE(model->getCanPickup());
    handler->update(boxes[0]->getElementUID());
    EXPECT_TRUE(marked(boxes[0]));
    EXPECT_TRUE(model->getCanPickup());
    handler->update(boxes[1]->getElementUID());
    EXPECT_FALSE(marked(boxes[0]));
    EXPECT_TRUE(marked(boxes[1]));
    handler->update(0);
    EXPECT_FALSE(marked(boxes[1]));
    EXPECT_FALSE(model->getCanPickup());
    EXPECT_EQ(handler->getMarkedElementUID(), 0);
}

TEST_F(PickupHandlerTest, RequestsNameThePlayerAndTheElement) {
    handler->onUIPickup();    // no candidate
    handler->onUIPickdown();  // carries nothing
    EXPECT_EQ(requests(), "");

    const int box = boxes[0]->getElementUID();
    handler->update(box);
    handler->onUIPickup();
    ASSERT_EQ(platform.count(bridge::kCppClientSendToHost), 1u);
    const std::string pickup = requests();
    EXPECT_NE(pickup.find(std::to_string(box)), std::string::npos) << pickup;
    EXPECT_NE(pickup.find(std::to_string(character->getElementUID())), std::string::npos) << pickup;

    // A carrying player is offered nothing, cannot pick up, and puts down what it carries.
    character->setElementPickedUp(boxes[1]);
    // requests() reads everything since the last clear, so the pick-up sent above has to go before
    // the next check for an empty text.
    platform.clear();
    // While an element is carried, update(0) leaves the earlier mark on the box, although the same
    // call clears it in the test above. The pick-up is therefore refused with a candidate still
    // marked.
    handler->update(0);
    EXPECT_TRUE(marked(boxes[0]));
    handler->onUIPickup();
    EXPECT_EQ(requests(), "");
    handler->onUIPickdown();
    ASSERT_EQ(platform.count(bridge::kCppClientSendToHost), 1u);
    EXPECT_NE(requests().find(std::to_string(boxes[1]->getElementUID())), std::string::npos) << requests();
}
