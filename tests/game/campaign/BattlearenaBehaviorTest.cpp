// Headless: the arena's kick-off reset as host commands, its listener's lifetime and a map without
// spawn points.
#include "game/campaign/BattlearenaBehavior.h"

#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/campaign/CampaignTestSupport.h"
#include "game/elements/VehicleElementLayer.h"
#include "support/LogCapture.h"
#include "support/game/HandedRoles.h"

using game::test::RecordingWorld;
using game::test::SentCommand;
using game::test::TestCharacter;
using game::test::TestHost;

namespace {

// Runs the arena rules on a recorded world and host, and judges them by the commands that leave
// the host and by the log. SetUp ties the rules to the world; a test then adds spawn points and
// characters, calls start(), and posts the countdown event, which the rules' listener answers. A
// flush() between start() and the event throws away what was sent before, so the next flush()
// holds the reset alone. The fixture owns one reference to the rules, and TearDown gives it back.
struct BattlearenaBehaviorTest : testing::Test {
    RecordingWorld world;
    TestHost host;
    BattlearenaBehavior* rules = new BattlearenaBehavior(game::test::sharedHost());

    void SetUp() override { rules->initWithLevelProperties(&world); }
    void TearDown() override {
        // Null when a test has already released the rules itself; it must clear the pointer, or
        // this would release them twice.
        if (rules) rules->release();
    }
    TestCharacter* character(int uid, int team, GameElementType type = ELEMENT_PLAYER_CHAR) {
        TestCharacter* c = TestCharacter::make(uid, type, team);
        // No spawn point lies at 700,700, so a position expected in a command cannot be the one
        // the character started with.
        c->setPosition(tern::Vec2(700, 700));
        world.addElement(c, 0);
        return c;
    }
    PlayerTank1Element* tank(int uid, TestCharacter* driver) {
        PlayerTank1Element* t = PlayerTank1Element::createPlayerTank(uid);
        t->setPosition(tern::Vec2(800, 800));
        world.addElement(t, 0);
        // Without a driver the tank stays in the world empty.
        if (driver) {
            EXPECT_TRUE(t->enterVehicle(driver));
            world.removeElement(driver);  // as the enter executor does
        }
        return t;
    }
    // Asks the dispatcher and not the rules, so it still answers after the rules are gone.
    static bool listening() {
        return tern::Director::getInstance()->getEventDispatcher()->hasEventListener(
            EventNames::LEVELMODEL_COUNTDOWN_START);
    }
};

}  // namespace

TEST_F(BattlearenaBehaviorTest, CountdownPutsEveryCharacterOnItsTeamsPoints) {
    world.addSpawnPoint({100, 100}, ELEMENT_SENSOR_SPAWN_TEAM0);
    world.addSpawnPoint({200, 100}, ELEMENT_SENSOR_SPAWN_TEAM0);
    world.addSpawnPoint({100, 900}, ELEMENT_SENSOR_SPAWN_TEAM1);
    character(11, 0);
    character(21, 0);
    character(31, 0);
    character(51, 1, ELEMENT_NPC_SOLDIER);
    TestCharacter* driver = TestCharacter::make(41, ELEMENT_PLAYER_CHAR, 0);
    tank(61, driver);
    tank(71, nullptr);
    character(81, 2);
    rules->start();
    host.flush();
    game::test::postEvent(EventNames::LEVELMODEL_COUNTDOWN_START);

    std::vector<std::string> got;
    // The three commands name their subject differently: a move inside its moveData, which the
    // host helper flattens to "moveData.<key>", a body update as elementUID and a vehicle exit as
    // charUID. A missing key makes at() throw, which fails the test.
    for (const SentCommand& c : host.flush()) {
        const bool move = c.name == "MoveCommand";
        const double uid = move                           ? c.fields.at("moveData.elementUID")
                           : c.fields.count("elementUID") ? c.fields.at("elementUID")
                                                          : c.fields.at("charUID");
        std::string line = c.name + " " + std::to_string(static_cast<int>(uid));
        if (c.name == "ElementBodyUpdateCommand") {
            line += " " + std::to_string(static_cast<int>(c.fields.at("posX"))) + "," +
                    std::to_string(static_cast<int>(c.fields.at("posY"))) + " angle " +
                    std::to_string(static_cast<int>(c.fields.at("angleDeg")));
            EXPECT_EQ(c.fields.at("velocityX"), 0.0);
        }
        if (move) {
            line += " " + std::to_string(static_cast<int>(c.fields.at("moveData.x"))) + "," +
                    std::to_string(static_cast<int>(c.fields.at("moveData.y")));
            EXPECT_EQ(c.fields.at("moveData.speed"), 0.0);
            const double facing = c.fields.at("moveData.angle");
            // Team 0 must face a quarter turn (pi / 2), team 1 three quarters (3 pi / 2), and 81,
            // which is on neither team, 0.
            EXPECT_NEAR(facing, uid == 51 ? 4.712389 : uid == 81 ? 0.0 : 1.570796, 1e-4) << line;
        }
        if (c.name == "ExitVehicleCommand")
            line += " from " + std::to_string(static_cast<int>(c.fields.at("vehicleUID")));
        got.push_back(line);
    }
    // The order counts too. Team 0 takes its two points in rotation: 11 gets the first, 21 the
    // second, 31 the first again, and the driver 41, fourth in line, the second. He must leave
    // tank 61 before he is placed. The empty tank 71 gets no command, and 81 of team 2 gets a move
    // to 0,0 without a body update.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "ElementBodyUpdateCommand 11 100,100 angle 999",
                       "MoveCommand 11 100,100",
                       "ElementBodyUpdateCommand 21 200,100 angle 999",
                       "MoveCommand 21 200,100",
                       "ElementBodyUpdateCommand 31 100,100 angle 999",
                       "MoveCommand 31 100,100",
                       "ElementBodyUpdateCommand 51 100,900 angle 999",
                       "MoveCommand 51 100,900",
                       "ExitVehicleCommand 41 from 61",
                       "ElementBodyUpdateCommand 41 200,100 angle 999",
                       "MoveCommand 41 200,100",
                       "MoveCommand 81 0,0",
                   }));
}

TEST_F(BattlearenaBehaviorTest, OneListenerAtATimeAndNoneAfterTheRulesGo) {
    world.addSpawnPoint({100, 100}, ELEMENT_SENSOR_SPAWN_TEAM0);
    world.addSpawnPoint({100, 900}, ELEMENT_SENSOR_SPAWN_TEAM1);
    character(11, 0);
    rules->start();
    rules->start();
    EXPECT_EQ(rules->getListenerCount(), 1u);
    host.flush();
    game::test::postEvent(EventNames::LEVELMODEL_COUNTDOWN_START);
    // One character gives a body update and a move; a second listener would make it four commands.
    EXPECT_EQ(host.flush().size(), 2u) << "one reset";
    rules->stop();
    EXPECT_FALSE(listening());

    rules->start();
    rules->release();  // gone without stop
    rules = nullptr;
    EXPECT_FALSE(listening());
    // A listener left behind would be called here on behalf of rules that no longer exist.
    game::test::postEvent(EventNames::LEVELMODEL_COUNTDOWN_START);
    EXPECT_TRUE(host.flush().empty());
}

TEST_F(BattlearenaBehaviorTest, AMapWithoutSpawnPointsIsLoggedAndLeftAlone) {
    character(11, 0);
    character(51, 1);
    rules->start();
    host.flush();
    tern::test::LogCapture log;
    game::test::postEvent(EventNames::LEVELMODEL_COUNTDOWN_START);
    EXPECT_TRUE(log.contains("no spawn position defined for team 0/a/blue"));
    world.addSpawnPoint({100, 100}, ELEMENT_SENSOR_SPAWN_TEAM0);
    game::test::postEvent(EventNames::LEVELMODEL_COUNTDOWN_START);
    EXPECT_TRUE(log.contains("no spawn position defined for team 1/b/red"));
    EXPECT_FALSE(log.contains("Assert failed"));
    // Covers both countdowns. At the second one team 0 had its point, yet 11 was not moved: one
    // team without a point holds back the reset for both.
    EXPECT_TRUE(host.flush().empty());
    rules->update(1.0f);
}
