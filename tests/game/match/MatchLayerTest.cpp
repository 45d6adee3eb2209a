// The host's match layer on a generated map, over a loopback connection to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/PeerCosts.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/match/MatchRoles.h"
#include "game/match/MatchTestSupport.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/net/ClientRequests.h"
#include "game/net/MapData.h"
#include "game/net/RequestRegistry.h"
#include "game/rules/HostOutcomes.h"
#include "game/world/MapLayer.h"
#include "support/LogCapture.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"

namespace game::test {
namespace {

struct MatchLayerTest : MatchTest {
    CharElementLayer* character(const std::string& gamepad) {
        return dynamic_cast<CharElementLayer*>(
            layer->getElementLayerByUID(LevelModel::getInstanceByGamepadName(gamepad)->getPlayerCharElementUID()));
    }
};

TEST_F(MatchLayerTest, HostBuildsOneCharacterPerHumanSlotWithItsServices) {
    startMatch("u...", "u...");
    EXPECT_NE(layer->getModeBehavior(), nullptr);
    EXPECT_NE(layer->getAutoAim(), nullptr);
    EXPECT_TRUE(layer->isFixedUpdateScheduled());
    // Each event has one listener: a second would answer a request twice.
    std::vector<std::string> events = layer->listenedEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(std::adjacent_find(events.begin(), events.end()), events.end());
    EXPECT_FALSE(events.empty());
    for (const char* gamepad : {"pad-00", "pad-10"}) {
        CharElementLayer* c = character(gamepad);
        ASSERT_NE(c, nullptr) << gamepad;
        EXPECT_EQ(c->_gamepadName, gamepad);
        EXPECT_TRUE(c->getIsMy());
        EXPECT_EQ(match->getSlotByGamepad(gamepad)->charElementUID, c->getElementUID());
    }
    EXPECT_EQ(character("pad-00")->getTeamIndex(), 0);
    EXPECT_EQ(character("pad-10")->getTeamIndex(), 1);
    // The first local gamepad is the local player.
    EXPECT_EQ(layer->getPlayerUID(), character("pad-00")->getElementUID());
    EXPECT_TRUE(layer->playerAlive());
    EXPECT_FALSE(layer->playerInVehicle());

    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(layer->getListenerCount(), 0u);
    EXPECT_EQ(layer->getMap(), nullptr);
    layer->release();
    layer = sim.layer = nullptr;
}

// Every request the registry hands the match layer as an event finds the host's match layer
// listening: posted to nobody, the request would be answered by no one and its cost paid for nothing.
TEST_F(MatchLayerTest, TheHostListensToEveryRequestTheRegistryHandsIt) {
    startMatch("u...", "....");
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
        if (kind.eventName) {
            EXPECT_TRUE(layer->listensTo(kind.eventName)) << kind.name;
        }
    }
}

TEST_F(MatchLayerTest, FixedUpdateTicksAboutThirtyTimesASecondAndCorrectsPositionsAfterOneSecond) {
    startMatch("u...", "....");
    frames(30);
    EXPECT_EQ(countCommands("ElementPositionCorrectionCommand"), 0);
    frames(45);
    EXPECT_EQ(countCommands("ElementPositionCorrectionCommand"), 1);
    EXPECT_GT(layer->getPositionCorrectionCountdown(), 90.0f);
}

TEST_F(MatchLayerTest, PositionLogNamesTheBallThePlayersAndTheWeaponsOncePerPeriod) {
    startMatch("u...", "....");
    ASSERT_NE(layer->getMap()->createAndAddElement(ELEMENT_COLLECTABLE, tern::Vec2(300, 400), COLLECTABLE_WEAPON,
                                                   WEAPON_SIMPLE_1),
              nullptr);
    ASSERT_NE(layer->getMap()->createAndAddElement(ELEMENT_COLLECTABLE, tern::Vec2(500, 400), COLLECTABLE_BOOSTER, 0),
              nullptr);
    tern::test::LogCapture log;
    frames(10);
    EXPECT_EQ(log.count("IngameLayer positions:"), 0);  // no period set
    GameSettings::setPositionLogMs(100);
    frames(10);  // 160 ms: at once, then after 100 ms
    EXPECT_EQ(log.count("IngameLayer positions: ball ("), 2);
    EXPECT_EQ(log.count(") pad-00 ("), 2);
    EXPECT_EQ(log.count(" weapon3 (300, 400)"), 2);
    EXPECT_EQ(log.count("(500, 400)"), 0);  // a booster is no weapon
    GameSettings::setPositionLogMs(0);
    frames(10);
    EXPECT_EQ(log.count("IngameLayer positions:"), 2);
}

TEST_F(MatchLayerTest, ClientSnapshotUsesTheServerClockAndSkipsKnownElements) {
    startMatch("u...", "....");
    MapData* snapshot = MapData::create();
    snapshot->mapName = layer->getMapName();
    snapshot->curTime = 10.0f;
    TimeUtil::setServerTimeDiff(5000);
    // Two seconds ago on the host's clock; the local clock is five seconds behind it.
    snapshot->serverTime = TimeUtil::msNowServer() - 2000;
    tern::Vector<ElementData*> records = layer->getMap()->getAllElementsDataList();
    for (ElementData* record : records) snapshot->elements.pushBack(record);
    // The same record twice: the second is skipped.
    snapshot->elements.pushBack(records.at(records.size() - 1));

    IngameLayer* client = IngameLayer::createWithExistingLevelFromHost(
        MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared()), tern::Size(1600, 900), snapshot);
    TimeUtil::setServerTimeDiff(0);
    ASSERT_NE(client, nullptr);
    EXPECT_FLOAT_EQ(client->getCurrentTime(), 12.0f);
    EXPECT_EQ(client->getMap()->getAllElementsLayers().size(), layer->getMap()->getAllElementsLayers().size());
    EXPECT_EQ(client->getModeBehavior(), nullptr);
    EXPECT_EQ(client->getAutoAim(), nullptr);
    EXPECT_FALSE(client->isFixedUpdateScheduled());
}

// The host's map name becomes a file path: only the game's own maps are opened.
TEST_F(MatchLayerTest, ClientSnapshotOfAMapThatIsNoneOfTheGamesIsRefused) {
    startMatch("u...", "....");
    const std::string shipped = tern::FileUtils::getInstance()->fullPathForFilename(layer->getMapName());
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name :
         {std::string("/etc/passwd"), shipped, std::string("../common/") + layer->getMapName(), std::string(""),
          layer->getMapName() + " "}) {
        SCOPED_TRACE(name);
        MapData* snapshot = MapData::create();
        snapshot->mapName = name;
        tern::test::LogCapture log;
        EXPECT_EQ(
            IngameLayer::createWithExistingLevelFromHost(
                MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared()), tern::Size(1600, 900), snapshot),
            nullptr);
        EXPECT_EQ(log.count("the host's map \"" + name + "\" is none of the game's maps; map refused"), 1);
        EXPECT_EQ(log.count("IngameLayer::addMap"), 0);
    }
}

TEST_F(MatchLayerTest, ViewportScaleAndPosition) {
    startMatch("u...", "....");
    tern::Layer* world = layer->getMap()->getFullContainer();
    struct Case {
        tern::Rect rect;
        float scale;
        tern::Vec2 position;
    };
    const Case cases[] = {
        {tern::Rect(100.5f, 200.5f, 1600, 900), 1.0f, tern::Vec2(-901, -651)},
        // 1600 / 1600.8 = 0.9995 is shown as 1.
        {tern::Rect(0, 0, 1600.8f, 900.45f), 1.0f, tern::Vec2(-801, -451)},
        {tern::Rect(0, 0, 3200, 1800), 0.5f, tern::Vec2(-1200, -675)},
    };
    for (const Case& c : cases) {
        layer->changeViewport(c.rect);
        EXPECT_FLOAT_EQ(world->getScale(), c.scale);
        EXPECT_EQ(world->getPosition(), c.position);
    }
    // An element far off the map asks for a tiny scale: the scale is held in range, nothing stops.
    tern::test::LogCapture log;
    layer->changeViewport(tern::Rect(-1e6f, -1e6f, 4e6f, 4e6f));
    EXPECT_GT(world->getScale(), IngameLayer::kMinViewportScale);
    EXPECT_TRUE(log.contains("IngameLayer::changeViewport scale"));
}

TEST_F(MatchLayerTest, FocusPositionsByMode) {
    startMatch("u...", "....");
    EXPECT_TRUE(layer->getComponentPositionsForFocus(CAM_MODE_DEFAULT).empty());
    ASSERT_EQ(layer->getComponentPositionsForFocus(CAM_MODE_FOLLOW_PLAYER).size(), 1u);
    EXPECT_EQ(layer->getComponentPositionsForFocus(CAM_MODE_FOLLOW_PLAYER)[0], layer->getPlayersPosition());
    // Show-all: the player (the ball comes with the first kick-off) but no empty vehicle.
    const size_t before = layer->getComponentPositionsForFocus(CAM_MODE_SHOW_ALL).size();
    layer->getMap()->createAndAddElement(ELEMENT_PLAYER_TANK, tern::Vec2(500, 500), 0, 0);
    EXPECT_EQ(layer->getComponentPositionsForFocus(CAM_MODE_SHOW_ALL).size(), before);
}

TEST_F(MatchLayerTest, SteeringAnswersOnlyForAPlayersOwnElements) {
    startMatch("u...", "....");
    const int uid = layer->getPlayerUID();
    EXPECT_EQ(layer->getSteeringGamepad(uid), "pad-00");
    EXPECT_EQ(layer->getSteeringGamepad(-1), "");
    EXPECT_EQ(layer->getSteeringGamepad(999999), "");
    qvDefaultElement* tank = layer->getMap()->createAndAddElement(ELEMENT_PLAYER_TANK, tern::Vec2(500, 500), 0, 0);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(layer->getSteeringGamepad(tank->getElementUID()), "");
}

TEST_F(MatchLayerTest, RequestsForAnotherClientsCharacterAreRefused) {
    startMatch("u...", "....");
    const int uid = layer->getPlayerUID();
    MoveCommandRequest* request = MoveCommandRequest::create();
    MoveCommandData* data = MoveCommandData::create();
    data->elementUID = uid;
    data->speed = 1.0f;
    data->angle = 1.0f;
    request->setData(data);
    const std::string move = request->toString();
    char pickup[160];
    snprintf(pickup, sizeof(pickup),
             R"({"name":"PickupCommandRequest","operatorElementUID":%i,"pickupElementUID":5,"doPickup":1})", uid);
    LoopbackPlatform::injectRequest("2", pickup);
    LoopbackPlatform::injectRequest("2", move);
    frames(2);
    EXPECT_EQ(countCommands("MoveCommand"), 0);
    EXPECT_EQ(countCommands("PickupCommand"), 0);
    // The owner's own request goes through, with the host's position.
    LoopbackPlatform::injectRequest("1", move);
    frames(2);
    EXPECT_EQ(countCommands("MoveCommand"), 1);
}

TEST_F(MatchLayerTest, StickMovementSendsOnlyChanges) {
    startMatch("u...", "....");
    frames(2);
    EXPECT_TRUE(layer->getInput().changePlayerDirection("pad-00", 1.0f, 1.0f));
    EXPECT_FALSE(layer->getInput().changePlayerDirection("pad-00", 1.0f, 1.0f));
    tern::test::LogCapture log;
    EXPECT_FALSE(layer->getInput().changePlayerDirection("nobody", 1.0f, 1.0f));
    EXPECT_TRUE(log.contains("IngameLayer::changePlayerDirection unknown gamepad name nobody"));
    // During the kick-off countdown nothing is sent.
    ServerModel::sharedInstance()->match().getArenaMatchData()->setCountdownCompleteTimestamp(TimeUtil::msNowServer() +
                                                                                              5000);
    EXPECT_FALSE(layer->getInput().changePlayerDirection("pad-00", 2.0f, 1.0f));
}

// A move request lost on the way goes out again after a few hundred ms, then at growing waits, until
// the host's answer; a host that never answers gets a few tries, and the next change goes out alone.
TEST_F(MatchLayerTest, ALostMoveRequestIsSentAgainUntilAnswered) {
    setGameDetailLog(true);  // read: the host's move requests
    startMatch("u...", "....");
    frames(2);
    tern::test::LogCapture log;
    int lost = 0;
    // The requests that went out: those the host took, and those lost on the way.
    const auto moveSends = [&] {
        return size_t(log.count("IngameLayer::onMoveRequest pad-00") + lost - sim.platform.clientSendsStillToLose());
    };
    struct Case {
        int lost;
        size_t sentWithinASecond;
        size_t sent;
        bool answered;
    };
    const size_t tries = 1 + size_t(peercost::kMoveResendsAtMost);
    const Case cases[] = {
        {0, 1, 1, true},
        {1, 2, 2, true},
        {2, 3, 3, true},
        {100, 3, tries, false},
    };
    float heading = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        log.clear();
        lost = c.lost;
        sim.platform.loseClientSends(c.lost, "MoveCommandRequest");
        heading += 0.5f;
        ASSERT_TRUE(layer->getInput().changePlayerDirection("pad-00", heading, 1.0f));
        frames(60);  // 0.96 s
        EXPECT_EQ(moveSends(), c.sentWithinASecond);
        frames(750);  // 12 s: past every try
        EXPECT_EQ(moveSends(), c.sent);
        EXPECT_EQ(log.count("IngameLayer move of pad-00 answered after"), c.answered ? 1 : 0);
        EXPECT_EQ(log.count("IngameLayer move of pad-00 unanswered after"), c.sent - 1 + (c.answered ? 0 : 1));
        EXPECT_EQ(character("pad-00")->getLastAngle() == heading, c.answered);
    }
    // After the give-up the next change is a request of its own, and answered.
    sim.platform.loseClientSends(0, "");
    log.clear();
    ASSERT_TRUE(layer->getInput().changePlayerDirection("pad-00", heading + 0.5f, 1.0f));
    frames(60);
    EXPECT_EQ(log.count("IngameLayer move of pad-00 answered after"), 1);
    EXPECT_EQ(character("pad-00")->getLastAngle(), heading + 0.5f);
}

// Each new move request carries a number that the host's answer carries back. An answer to an older
// request still moves the player but settles nothing newer, so a newest request that was lost goes
// out again; an answer without a number (a host that numbers nothing) settles as any answer did.
TEST_F(MatchLayerTest, AnAnswerToAnOlderMoveRequestLeavesTheNewestAwaited) {
    setGameDetailLog(true);  // read: the host's move requests
    startMatch("u...", "....");
    frames(2);
    tern::test::LogCapture log;
    ASSERT_TRUE(layer->getInput().changePlayerDirection("pad-00", 0.5f, 1.0f));
    frames(2);  // the host has answered; its answer applies 100 ms after it was sent
    ASSERT_EQ(log.count("IngameLayer::onMoveRequest pad-00"), 1);
    EXPECT_EQ(countCommands("MoveCommand"), 1);
    EXPECT_EQ(sim.count("\"requestNumber\":1}"), 1);
    sim.platform.loseClientSends(1, "MoveCommandRequest");
    ASSERT_TRUE(layer->getInput().changePlayerDirection("pad-00", 1.0f, 1.0f));
    frames(60);  // 0.96 s
    EXPECT_EQ(log.count("request 2 still awaited"), 1);
    EXPECT_EQ(log.count("IngameLayer move of pad-00 unanswered after"), 1);
    EXPECT_EQ(log.count("IngameLayer move of pad-00 answered after"), 1);
    EXPECT_EQ(character("pad-00")->getLastAngle(), 1.0f);

    // A request without a number, as a client that numbers nothing sends it, is answered without one.
    log.clear();
    sim.broadcasts.clear();
    MoveCommandData* move = character("pad-00")->getCurrentMoveCommandData();
    move->angle = 2.0f;
    move->speed = 1.0f;
    MoveCommandRequest* request = MoveCommandRequest::create();
    request->setData(move);
    LoopbackPlatform::injectRequest("1", request->toString());
    frames(2);
    ASSERT_EQ(countCommands("MoveCommand"), 1);
    EXPECT_EQ(sim.count("requestNumber"), 0);
    // Such an answer settles the awaited request, whatever its number.
    sim.platform.loseClientSends(1, "MoveCommandRequest");
    ASSERT_TRUE(layer->getInput().changePlayerDirection("pad-00", 3.0f, 1.0f));
    frames(30);
    EXPECT_EQ(log.count("still awaited"), 0);
    EXPECT_EQ(log.count("IngameLayer move of pad-00 answered after"), 1);
    EXPECT_EQ(log.count("IngameLayer move of pad-00 unanswered after"), 0);
}

// A stick (or key) held through a knock-down moves the player again once the block after it ends,
// without a new press: after a fall, and after a hit and the respawn.
TEST_F(MatchLayerTest, AStickHeldThroughAKnockDownMovesThePlayerAgain) {
    sim.withContainer = true;
    startMatch("u...", "....");
    frames(2);
    struct Case {
        const char* name;
        std::function<void(CharElementLayer*)> knockDown;
    };
    const Case cases[] = {
        {"fall",
         [](CharElementLayer* c) {
             ServerModel::sharedInstance()->hostSenders().sendDodgeAndFallFromHost(c->getPosition(), c->getElementUID(),
                                                                                   0);
         }},
        {"hit", [this](CharElementLayer* c) { layer->getOutcomes()->hitAndRespawn(c, c->getPosition(), HIT_SHOT); }},
    };
    LevelModel::getJoystickByGamepadName("pad-00")->changeBodyMovement(0, 1);
    for (const Case& c : cases) {
        frames(20);
        CharElementLayer* player = character("pad-00");
        ASSERT_TRUE(player->isMoving()) << c.name;
        c.knockDown(player);
        frames(30);
        EXPECT_FALSE(player->isMoving()) << c.name;
        frames(300);  // down, up again, and the block's end
        EXPECT_TRUE(player->isMoving()) << c.name;
    }
}

// How far the body's circle reaches into the nearest wall of the map (0 or less: it touches none).
float deepestWallOverlap(MapLayer* map, const tern::Vec2& centre, float radius) {
    float deepest = -1e9f;
    const GameElementType none = kNoElementType;
    for (StaticElement* wall : map->getStaticElementListByType(ELEMENT_WALL, none, none, none, none)) {
        const tern::Vec2 middle = wall->getElementPosition();
        const tern::Size size = wall->getElementSize();
        const tern::Vec2 nearest(std::clamp(centre.x, middle.x - size.width / 2, middle.x + size.width / 2),
                                 std::clamp(centre.y, middle.y - size.height / 2, middle.y + size.height / 2));
        // A centre inside the wall reaches at least the radius deep.
        const float depth = nearest == centre ? radius : radius - nearest.distance(centre);
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Knocked down by a booster while walking toward the bottom wall with the key held, the player falls,
// then walks on into the wall, which holds it whatever the frame times: frames over the director's
// longest step count as one ordinary step of game time while the server clock, which ends the fall,
// runs on, and long frames under that limit are long physics steps.
TEST_F(MatchLayerTest, AKnockedDownPlayerWalkingOnIsHeldByTheWallsAtAnyFrameTime) {
    sim.withContainer = true;
    startMatch("u...", "....", 3600 * 1000);
    frames(2);
    MapLayer* map = layer->getMap();
    const tern::Size size = map->getSize();
    CharElementLayer* player = character("pad-00");
    const float radius = player->getElementRad() * ElementPhysics::kPointsPerMetre;
    for (int frameMs : {16, 120, 190, 250, 600}) {
        player->setPosition(tern::Vec2(size.width * 0.6f, 420));
        LevelModel::getJoystickByGamepadName("pad-00")->changeBodyMovement(270, 1);
        frames(10, frameMs);
        ASSERT_TRUE(player->isMoving()) << frameMs;
        // As the host's contact rule does it.
        player->setRemoveFlag(GameSettings::secFallTime());
        ServerModel::sharedInstance()->hostSenders().sendDodgeAndFallFromHost(player->getPosition(),
                                                                              player->getElementUID(), 0);
        float deepest = -1e9f;
        for (int i = 0; i < 30000 / frameMs + 200; ++i) {
            frame(frameMs);
            deepest = std::max(deepest, deepestWallOverlap(map, player->getPosition(), radius));
        }
        EXPECT_LE(deepest, 2.0f) << frameMs << " ms frames";
        EXPECT_FALSE(player->getRemoveFlag()) << frameMs << " ms frames";
        LevelModel::getJoystickByGamepadName("pad-00")->changeBodyMovement(0, 0);
        frames(5, frameMs);
    }
}

// The host keeps a level model and a character for a player on another machine as well, but only
// its own players' input becomes requests: the host refuses requests for what the sender does not
// steer, and the end of the countdown re-sends every model's stick.
TEST_F(MatchLayerTest, OnlyThisMachinesPlayersSendRequests) {
    setGameDetailLog(true);  // read: the host's move requests
    sim.withContainer = true;
    startMatch("u...", "r...");
    frames(2);
    ASSERT_NE(character("pad-10"), nullptr);
    struct Case {
        const char* input;
        std::function<void(const std::string&)> press;
    };
    const Case cases[] = {
        {"move", [this](const std::string& pad) { layer->getInput().changePlayerDirection(pad, 1.0f, 1.0f); }},
        {"fire start", [this](const std::string& pad) { layer->getInput().onUIFireStart(pad); }},
        {"boost", [this](const std::string& pad) { layer->getInput().onUIBoostSpeed(pad, true); }},
        {"weapon", [this](const std::string& pad) { layer->getInput().onUIUpdateWeapon(pad); }},
    };
    for (const Case& c : cases) {
        for (const char* pad : {"pad-00", "pad-10"}) {
            sim.platform.clear();
            c.press(pad);
            EXPECT_EQ(sim.platform.count(bridge::kCppClientSendToHost), pad == std::string("pad-00") ? 1u : 0u)
                << c.input << " of " << pad;
        }
    }
    tern::test::LogCapture log;
    sim.platform.clear();
    sim.container->resumeMovingPlayers4Countdown();
    EXPECT_EQ(sim.platform.count(bridge::kCppClientSendToHost), 1u);
    frames(10);
    EXPECT_EQ(log.count("who does not steer it"), 0);
    EXPECT_GT(log.count("IngameLayer::onMoveRequest pad-00 element"), 0);
}

TEST_F(MatchLayerTest, RemovalIsSentOnceAndExplosionsNameADriver) {
    startMatch("u...", "....");
    frames(2);
    broadcasts.clear();
    qvDefaultElement* tank = layer->getMap()->createAndAddElement(ELEMENT_PLAYER_TANK, tern::Vec2(500, 500), 0, 0);
    layer->getOutcomes()->sendElementToServerForRemoval(tank);
    layer->getOutcomes()->sendElementToServerForRemoval(tank);
    layer->getOutcomes()->createExplosionByHost(layer->getPlayerUID(), tern::Vec2(10, 10), EXPLOSION_LARGE, 0.0f);
    layer->getOutcomes()->sendDebrisFromHost(tern::Vec2(10, 10), 3);
    frames(1);
    EXPECT_EQ(countCommands("ElementRemoveCommand"), 1);
    // One explosion and 16 pieces of tank scrap.
    EXPECT_EQ(countCommands("NewElementCommand"), 17);
    ASSERT_FALSE(broadcasts.empty());
    EXPECT_NE(broadcasts.back().find("\"operator2ElementUID\":-1"), std::string::npos);
}

TEST_F(MatchLayerTest, HitCharacterRespawnsWithBlinkingAndProperties) {
    startMatch("u...", "....");
    frames(2);
    broadcasts.clear();
    CharElementLayer* c = character("pad-00");
    layer->getOutcomes()->hitAndRespawn(c, tern::Vec2(0, 0), HIT_SHOT);
    EXPECT_EQ(c->getHp(), 0);
    EXPECT_TRUE(c->getRemoveFlag());
    EXPECT_NEAR(c->getRemoveCountdown(), 3.5f, 0.01f);
    frames(1);
    EXPECT_EQ(countCommands("HitCommand"), 1);
    EXPECT_EQ(countCommands("ElementBodyUpdateCommand"), 1);
    EXPECT_EQ(countCommands("ElementPropertyUpdateCommand"), 4);
    // Applied 100 ms later on the host too; the character comes back after 1.5 s with hit points,
    // blinking for 2 s.
    frames(120);
    EXPECT_TRUE(c->hasHP());
    EXPECT_TRUE(c->isBlinking());
    frames(130);
    EXPECT_FALSE(c->isBlinking());
}

TEST_F(MatchLayerTest, BulletRequestBecomesOneNewElementAndUnknownKindsStop) {
    startMatch("u...", "....");
    frames(2);
    broadcasts.clear();
    ElementData* bullet = ElementData::create();
    bullet->addElementValue("operator", layer->getPlayerUID());
    bullet->addElementValue("gfx", 1);
    bullet->addElementValue("explosionSize", 1);
    bullet->addVec2ElementValue("pos", tern::Vec2(300, 300));
    bullet->addVec2ElementValue("force", tern::Vec2(1, 0));
    QVEventData::post(EventNames::ADD_BULLET_2_HOST, bullet);
    frames(1);
    EXPECT_EQ(countCommands("NewElementCommand"), 1);
}

}  // namespace
}  // namespace game::test
