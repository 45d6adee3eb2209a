// Under Xvfb at 1600 x 900: a player who comes back from a match (which removed every gamepad) and
// touches only the mouse. Its clicks go through the window's view as the real ones do, so that the
// keyboard's pseudo gamepad hears them: the click connects that player as a key would, it is
// seated, reported ready and its keys move it.
#include "MenusGLTestSupport.h"  // GL first

#include <rapidjson/document.h>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/Connect2ServerCMD.h"
#include "game/flow/KeyboardGamepadHandler.h"
#include "game/flow/LevelCommands.h"
#include "game/menus/PlayerContainerLayer.h"
#include "game/menus/SingleTeamPreselect.h"
#include "game/menus/TeamPreselectLayer.h"
#include "game/menus/TeamSelectLayer.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/PlayerModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/ScreenFlow.h"
#include "game/net/HostCommands.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/HandedRoles.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventMouse.h"

using menus::test::MenusGLTest;

namespace {

using Key = tern::EventKeyboard::KeyCode;

// A left click at the node's centre as the window delivers it: the touch begins, the mouse button
// goes down, the touch ends, the button comes up.
void clickOn(tern::Node* node) {
    const tern::Vec2 centre =
        node->convertToWorldSpace(tern::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    float x = centre.x;
    float y = float(menus::test::kHeight) - centre.y;
    intptr_t id = 0;
    auto mouse = [&](tern::EventMouse::MouseEventType type) {
        tern::EventMouse event(type);
        event.setCursorPosition(centre.x, centre.y);
        event.setMouseButton(0);
        tern::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    };
    view->handleTouchesBegin(1, &id, &x, &y);
    mouse(tern::EventMouse::MouseEventType::MOUSE_DOWN);
    view->handleTouchesEnd(1, &id, &x, &y);
    mouse(tern::EventMouse::MouseEventType::MOUSE_UP);
}

void key(Key code, bool down) {
    tern::EventKeyboard event(code, down);
    tern::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// The requests this client sent to its host: "<name> <gamepad> <slot>" (gamepad and slot when
// the request has them), pings left out.
std::vector<std::string> requestsSent(const game::test::LoopbackPlatform& platform) {
    std::vector<std::string> requests;
    for (const game::test::PlatformMessage& message : platform.named(bridge::kCppClientSendToHost)) {
        rapidjson::Document doc;
        doc.Parse(message.text("message").c_str());
        if (!doc.IsObject() || !doc.HasMember("name")) continue;
        std::string line = doc["name"].GetString();
        if (line == "PingCommandRequest") continue;
        if (doc.HasMember("gamepadName")) line += std::string(" ") + doc["gamepadName"].GetString();
        if (doc.HasMember("slotUID")) line += " " + std::to_string(doc["slotUID"].GetInt());
        requests.push_back(line);
    }
    return requests;
}

struct MouseRejoinTest : MenusGLTest {
    void SetUp() override {
        MenusGLTest::SetUp();
        if (!scene) return;
        keyboard = KeyboardGamepadHandler::createKeyboard();
        scene->addChild(keyboard);
        // The match before: a key made the keyboard a player, and leaving it removed every gamepad.
        key(Key::KEY_F1, true);
        key(Key::KEY_F1, false);
        ASSERT_TRUE(connected());
        QuitLevelCMD::createAndRun(game::test::sharedServer());
        run(0.1f);
        ASSERT_FALSE(connected());
    }
    void TearDown() override {
        ButtonHelper::enable(true);
        ServerModel::sharedInstance()->closeAllConnections();
        GamepadModel::sharedInstance()->removeAll();
        MenusGLTest::TearDown();
    }

    bool connected() const { return GamepadModel::sharedInstance()->hasGamepad(keyboard->getGamepadName()); }

    KeyboardGamepadHandler* keyboard = nullptr;
};

}  // namespace

TEST_F(MouseRejoinTest, AClientWhoOnlyClicksIsSeatedReportedReadyAndMovedByItsKeys) {
    game::test::LoopbackPlatform platform;
    const std::string mouse = keyboard->getGamepadName();
    Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
                                    game::test::sharedServer(), game::test::sharedFlow(), "host-a");
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    run(0.1f);
    // Kept past the frames that free the commands carrying it.
    const tern::RefPtr<MatchData> kept = game::test::makeHostMatch();
    MatchData* offered = kept.get();
    menus::test::hostSendsMatch(offered, MATCH_STATE_PREPARE);
    run(0.1f);

    auto* teams = TeamSelectLayer::createWithSize(
        game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(), game::test::sharedServer(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.2f);
    PlayerContainerLayer* tile = teams->getTsRight()->getTile(1);
    ASSERT_NE(tile, nullptr);
    const int slot = tile->getSlotData()->slotUid;
    clickOn(tile->getButton());
    run(0.1f);
    const std::vector<std::string> asked = requestsSent(platform);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "MatchJoinRequest " + mouse + " " + std::to_string(slot));
    EXPECT_TRUE(connected());

    // The host seats it and begins; the map comes, the match container is there.
    offered->getTeamByIndex(1)->getSlotByIndex(1)->gamepadName = mouse;
    offered->getTeamByIndex(1)->getSlotByIndex(1)->type = SLOT_TYPE_USER;
    menus::test::hostSendsMatch(offered, MATCH_STATE_BEGINNING);
    run(0.1f);
    menus::test::hostSendsMap("dmk-map-1-regular.tmx");
    run(0.1f);
    ScreenFlow::sharedInstance()->ingameContainerCreated();
    EXPECT_EQ(requestsSent(platform).back(), "PlayerReadyCommand " + mouse);

    // In the running match (the menus' navigation off) its arrow key moves its player: the stick
    // request the match layer sends to the host.
    ButtonHelper::enable(false);
    ASSERT_TRUE(LevelModel::hasInstanceByGamepadName(mouse));
    game::test::EventRecorder requests({EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST});
    key(Key::KEY_RIGHT, true);
    ASSERT_EQ(requests.count(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST), 1u);
    EXPECT_EQ(requests.last(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST).modelTarget,
              LevelModel::getInstanceByGamepadName(mouse));
    EXPECT_EQ(LevelModel::getJoystickByGamepadName(mouse)->getLastPosChange().moving, 1.0f);
    key(Key::KEY_RIGHT, false);
}

TEST_F(MouseRejoinTest, AHostWhoOnlyClicksSitsInItsOwnMatchAsItsFirstPlayer) {
    game::test::LoopbackPlatform platform{true};
    const std::string mouse = keyboard->getGamepadName();
    auto* teams = TeamPreselectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.2f);
    clickOn(teams->getT0Preselect()->getBtnTeam());
    run(0.5f);
    MatchData* match = ServerModel::sharedInstance()->match().getArenaMatchData();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->getTotalUsers(), 1);
    EXPECT_EQ(match->getGamepadIndex(mouse), 0) << "P1 on its own screen";
    EXPECT_GE(match->getTeamByIndex(0)->getSlotUIDByGamepad(mouse), 0);
}
