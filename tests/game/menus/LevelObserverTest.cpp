// The level observer: navigation follows the game's state, start and escape ask to leave outside a
// match, and a lost connection (a client's or the host's own) asks for the connection-lost screen.
#include <gtest/gtest.h>

#include <type_traits>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/flow/GamepadCommands.h"
#include "game/match/MatchSimulation.h"
#include "game/menus/LevelObserver.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/world/MapLayer.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/HandedRoles.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace {

template <typename P>
void post(const EventName<P>& name, std::type_identity_t<P> value = {}) {
    if constexpr (std::is_same_v<P, NoPayload>) {
        QVEventData::post(name);
    } else {
        QVEventData::post(name, value);
    }
}

struct LevelObserverTest : testing::Test {
    LevelObserverTest() {
        game::test::headlessDirector();
        game::test::netModel();
        observer =
            LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                                  game::test::sharedServer(), game::test::sharedFlow());
        observer->retain();
    }
    ~LevelObserverTest() override { observer->release(); }

    game::test::TempFolder folder;
    tern::test::LogCapture log;
    game::test::EventRecorder events{
        {EventNames::SHOW_ASK_LEAVE_APP_LAYER, EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER}};
    LevelObserver* observer = nullptr;
};

}  // namespace

TEST_F(LevelObserverTest, OutsideAMatchNavigationIsOnAndStartOrEscapeAskToLeave) {
    ButtonHelper::enable(false);
    post(EventNames::INGAME_CONTAINER_CREATED);
    EXPECT_TRUE(ButtonHelper::isEnabled());
    EXPECT_TRUE(log.contains("LevelObserver::updateState() not in level"));

    std::string pad = "pad1";
    ButtonHelper::pressEscapeButton(pad);
    ButtonHelper::pressStartButton(pad);
    EXPECT_EQ(events.count(EventNames::SHOW_ASK_LEAVE_APP_LAYER), 2u);

    // A lost connection, a client's or the host's own, asks for the connection-lost screen; a host
    // or a client closing its own match does not.
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::CLOSED_BY_HOST);
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::CLOSED_BY_CLIENT);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 0u);
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::LOST_BY_CLIENT);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 1u);
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::LOST_BY_HOST);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 2u);
    // So does a client's giving up on a host that sent no map or too much, and the screen learns why.
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::NO_MAP_FROM_HOST);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 3u);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER).intValue,
              int(ServerModel::NO_MAP_FROM_HOST));
    // And one that cannot read the map its host sent.
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::HOST_MAP_UNREADABLE);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 4u);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER).intValue,
              int(ServerModel::HOST_MAP_UNREADABLE));
    post(EventNames::CONNECTION_TO_HOST_LOST, ServerModel::HOST_SENT_TOO_MUCH);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 5u);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER).intValue,
              int(ServerModel::HOST_SENT_TOO_MUCH));
}

TEST_F(LevelObserverTest, ARunningMatchTakesNavigationAwayUntilItsMenuOpensOrTheConnectionGoes) {
    setGameDetailLog(true);  // read: the pause command's constructor
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(game::test::makeHostMatch());
    ServerModel* server = ServerModel::sharedInstance();
    ASSERT_TRUE(server->match().isInLevel());
    ASSERT_TRUE(server->hasConnection2Host());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool navigation;
    } steps[] = {
        {"container created", [] { post(EventNames::INGAME_CONTAINER_CREATED); }, false},
        // A menu asked for before the match's screen existed (escape on the player selection).
        {"menu asked for, then a new container",
         [] {
             ScreenFlow::sharedInstance()->showIngameMenuLayer(true);
             ScreenFlow::sharedInstance()->ingameContainerCreated();
         },
         false},
        {"menu opened", [] { ScreenFlow::sharedInstance()->showIngameMenuLayer(true); }, true},
        {"menu closed", [] { ScreenFlow::sharedInstance()->showIngameMenuLayer(false); }, false},
        {"connection gone",
         [] {
             game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveCloseEventFromHost);
             game::test::netFrame();
             post(EventNames::LEVELMODEL_SHOW_INGAME_MENU);
         },
         true},
    };
    post(EventNames::INGAME_CONTAINER_CREATED);
    // In a match escape goes to the pause handling, never to the leave question.
    std::string pad = "pad1";
    ButtonHelper::pressEscapeButton(pad);
    EXPECT_EQ(events.count(EventNames::SHOW_ASK_LEAVE_APP_LAYER), 0u);
    EXPECT_TRUE(log.contains("PauseLevelCMD"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(ButtonHelper::isEnabled(), step.navigation);
    }
}

TEST_F(LevelObserverTest, WhileAMatchIsPreparedStartAndEscapeNeitherAskToLeaveNorPause) {
    // The player selection holds the match record already: the presses go to the pause handling,
    // which has nothing to pause before the match runs.
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(game::test::makeHostMatch());
    ServerModel* server = ServerModel::sharedInstance();
    ASSERT_TRUE(server->match().getArenaMatchData()->isPrepare());
    std::string pad = "pad1";
    ButtonHelper::pressEscapeButton(pad);
    ButtonHelper::pressStartButton(pad);
    game::test::netFrame();
    EXPECT_EQ(events.count(EventNames::SHOW_ASK_LEAVE_APP_LAYER), 0u);
    EXPECT_TRUE(server->match().getArenaMatchData()->isPrepare());
    EXPECT_FALSE(ScreenFlow::sharedInstance()->isIngameMenuVisible());
}

// A host that never sends the map leaves its joiner on the dimmed player selection: escape leaves the
// match there, as the match menu's QUIT does. Before the map is asked for, escape does what it did.
TEST_F(LevelObserverTest, EscapeWhileTheHostsMapHasNotComeLeavesTheMatch) {
    game::test::EventRecorder shown{{EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER}};
    const struct {
        const char* what;
        bool mapAsked;
        bool leaves;
    } cases[] = {
        {"the map asked for, none came", true, true},
        {"no map asked for yet", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        game::test::LoopbackPlatform platform;
        ServerModel* model = game::test::joinLoopbackHost();
        ASSERT_TRUE(model->hasConnection2Host());
        if (c.mapAsked) model->sendMapRequestToHost();
        std::string pad = "pad1";
        ButtonHelper::pressEscapeButton(pad);
        EXPECT_EQ(model->hasConnection2Host(), !c.leaves);
        EXPECT_EQ(shown.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), c.leaves ? 1u : 0u);
        EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), c.leaves ? 1u : 0u);
        model->closeAllConnections();
    }
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 0u);
}

// A host whose own client is cut in a running match gets the connection-lost screen like a client,
// and its match screen, still up until that screen slides in, decides nothing more: no host command
// is made for a role it no longer has (which would stop the program).
TEST(LevelObserverOfAHost, AHostWhoseOwnClientIsCutShowsTheConnectionLostScreenAndStopsDeciding) {
    game::test::MatchSimulation sim;
    ASSERT_TRUE(sim.start("uu..", "nn.."));
    LevelObserver* observer =
        LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                              game::test::sharedServer(), game::test::sharedFlow());
    observer->retain();
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER});
    ServerModel* server = ServerModel::sharedInstance();
    sim.frames(10);  // well before the first position correction, a second into the match
    ASSERT_TRUE(server->match().isHost());
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveCloseEventFromHost,
                                         {{"message", tern::Value("cut")}});
    sim.frame();
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER), 1u);
    EXPECT_FALSE(server->match().isHost());
    EXPECT_FALSE(server->match().isInLevel());
    const size_t sent = sim.broadcasts.size();
    sim.frames(120);  // two seconds
    EXPECT_EQ(sim.broadcasts.size(), sent);
    observer->release();
}

// What the player holds when play goes on is what it holds then: a stick (or direction key) and the
// first button (a sprint) let go while the host's pause or the in-match menu had the input leave the
// character standing and walking after the resume, held through it they keep it running and
// sprinting. The host's own match stands in for a client's: a client's in-match menu takes the input
// and gives it back through the observer as here, where the menu's screen is left out (it is a
// client's alone).
TEST(LevelObserverOfAHost, KeysLetGoUnderThePauseOrTheMenuAreLetGoWhenPlayGoesOn) {
    LevelObserver* observer = nullptr;
    const auto pause = [](bool on) { ServerModel::sharedInstance()->hostSenders().sendPauseFromHost(on); };
    const auto menu = [&observer](bool on) {
        ScreenFlow::sharedInstance()->setIngameMenuVisible(on);
        observer->updateState();
    };
    const struct {
        const char* what;
        std::function<void(bool)> show;  // shows it, or takes it away as the player resumes
        bool letGo;
    } cases[] = {
        {"the host's pause, the keys let go under it", pause, true},
        {"the host's pause, the keys held through it", pause, false},
        {"the in-match menu, the keys let go under it", menu, true},
        {"the in-match menu, the keys held through it", menu, false},
    };
    constexpr float kDown = 270;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::test::MatchSimulation sim;
        sim.withContainer = true;
        ASSERT_TRUE(sim.start("u...", "....", 600000));
        observer =
            LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                                  game::test::sharedServer(), game::test::sharedFlow());
        observer->retain();
        post(EventNames::INGAME_CONTAINER_CREATED);
        ASSERT_FALSE(ButtonHelper::isEnabled());
        const auto character = [&] {
            return dynamic_cast<MoveableElementLayer*>(sim.layer->getElementLayerByUID(
                LevelModel::getInstanceByGamepadName("pad-00")->getPlayerCharElementUID()));
        };
        const auto moved = [&](int frames) {
            const tern::Vec2 from = character()->getPosition();
            sim.frames(frames);
            return character()->getPosition().distance(from);
        };
        // Away from the walls, the ball and the others.
        const tern::Size pitch = sim.layer->getMap()->getSize();
        character()->setPosition(tern::Vec2(pitch.width / 2 + 400, pitch.height / 2 + 200));
        LevelModel* model = LevelModel::getInstanceByGamepadName("pad-00");
        model->addBooster();  // two boosters fill the sprint's reserve: 2 s
        model->addBooster();
        GamepadButtonCMD::createAndRun("pad-00", GamepadButtonCMD::PRIMARY, true);
        GamepadJoystickCMD::createAndRun("pad-00", kDown, 1);
        sim.frames(30);
        ASSERT_GT(moved(10), 10) << "the held key moves the player";
        ASSERT_TRUE(model->isBoosting()) << "the first button held sprints";
        c.show(true);
        sim.frames(15);
        ASSERT_TRUE(ButtonHelper::isEnabled()) << "the menus have the input";
        if (c.letGo) {
            GamepadJoystickCMD::createAndRun("pad-00", kDown + 180, 0);
            GamepadButtonCMD::createAndRun("pad-00", GamepadButtonCMD::PRIMARY, false);
        }
        c.show(false);
        sim.frames(30);  // the request, and the host's answer at its apply time
        ASSERT_FALSE(ButtonHelper::isEnabled());
        // (1.4 s of the reserve spent by now.)
        EXPECT_EQ(model->isBoosting(), !c.letGo) << "the sprint as the first button is held";
        if (c.letGo) {
            EXPECT_LT(moved(30), 1) << "runs on with no key held";
        } else {
            EXPECT_GT(moved(30), 10) << "stands with the key held";
        }
        observer->stopListening();
        observer->release();
    }
}
