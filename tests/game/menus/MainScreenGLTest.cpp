// Under Xvfb at 1600 x 900: the main screen's start, its answer to every screen event (screen, top
// bar, BACK), the host's way from the start screen to the match hand-over pressing the screens' own
// buttons over a loopback platform, and the hand-over's guard against a replaced loading screen.
#include "MenusGLTestSupport.h"  // GL first

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/campaign/HostClientSelectLayer.h"
#include "game/campaign/LevelSelect.h"
#include "game/campaign/SubscribeLayer.h"
#include "game/flow/Connect2ServerCMD.h"
#include "game/flow/LevelCommands.h"
#include "game/flow/StartServerCMD.h"
#include "game/menus/AskLeaveAppLayer.h"
#include "game/menus/ConnectionLostLayer.h"
#include "game/menus/ExplainControls.h"
#include "game/menus/LevelPreloadLayer.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/ModeSelectLayer.h"
#include "game/menus/MoreGamesLayer.h"
#include "game/menus/MoreGamesPreviewLayer.h"
#include "game/menus/SaveWarningLine.h"
#include "game/menus/ScreenTable.h"
#include "game/menus/SingleTeamPreselect.h"
#include "game/menus/StartLayer.h"
#include "game/menus/TeamPreselectLayer.h"
#include "game/menus/TeamSelectLayer.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/PersistedFiles.h"
#include "game/models/SaveFolder.h"
#include "game/models/ScreenFlow.h"
#include "game/net/HostCommands.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/HandedRoles.h"
#include "tern/base/RefPtr.h"
#include "tern/math/AffineTransform.h"
#include "tern/platform/FileLock.h"
#include "tern/platform/linux/ApplicationLinuxInternal.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using menus::test::MenusGLTest;

namespace {

void post(const char* name, tern::Ref* data = nullptr) {
    // The one screen here that reads its payload takes it typed: no loss.
    if (EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER == name) {
        QVEventData::post(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER, 0);
        return;
    }
    auto* event = QVEventData::create();
    event->setDataObject(data);
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, event);
}

void post(const EventName<MapData*>& name, MapData* map) { QVEventData::post(name, map); }

bool topBarShown(MainScreen* main) { return main->getTopNav()->getParent() == main; }

std::string nameOf(GamepadWidget* button) {
    auto* labelled = dynamic_cast<QVGamepadButton*>(button);
    if (labelled && !labelled->getTitleText().empty()) return labelled->getTitleText();
    const tern::Vec2 at = button->getWorldPosition();
    return tern::StringUtils::format("the button at (%.0f, %.0f)", at.x, at.y);
}

// A touch going down or up at a point of the window (from its lower left), as the mouse's left
// button makes it.
void touch(bool down, const tern::Vec2& at) {
    tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    float x = at.x;
    float y = float(menus::test::kHeight) - at.y;
    intptr_t id = 0;
    if (down) {
        view->handleTouchesBegin(1, &id, &x, &y);
    } else {
        view->handleTouchesEnd(1, &id, &x, &y);
    }
}

// Where the arrow keys move the focus between the buttons a click could reach now: one line for
// each button that some other cannot reach by any run of moves.
std::vector<std::string> focusCutOffs() {
    ButtonContainer* container = ButtonContainer::sharedInstance();
    std::vector<GamepadWidget*> buttons;
    for (GamepadWidget* button : container->getRegisteredButtons()) {
        if (ButtonContainer::isReachable(button)) buttons.push_back(button);
    }
    std::map<GamepadWidget*, std::set<GamepadWidget*>> moves;
    for (GamepadWidget* button : buttons) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            container->setPreselectedButton("walker", button);
            container->preselectButton("walker", dx, dy);
            moves[button].insert(container->getPreselectedButton("walker"));
        }
    }
    container->unselectPreselectedButton("walker");
    std::vector<std::string> cutOffs;
    for (GamepadWidget* from : buttons) {
        std::set<GamepadWidget*> seen{from};
        std::vector<GamepadWidget*> todo{from};
        while (!todo.empty()) {
            GamepadWidget* at = todo.back();
            todo.pop_back();
            for (GamepadWidget* next : moves[at]) {
                if (seen.insert(next).second) todo.push_back(next);
            }
        }
        for (GamepadWidget* to : buttons) {
            if (!seen.count(to)) cutOffs.push_back(nameOf(from) + " cannot reach " + nameOf(to));
        }
    }
    return cutOffs;
}

// The screen as it is, and with each of its buttons disabled in turn.
void expectNoFocusTrap(const std::string& screen) {
    SCOPED_TRACE(screen);
    EXPECT_EQ(focusCutOffs(), std::vector<std::string>{});
    std::vector<GamepadWidget*> buttons;
    for (GamepadWidget* button : ButtonContainer::sharedInstance()->getRegisteredButtons()) {
        if (ButtonContainer::isReachable(button)) buttons.push_back(button);
    }
    ASSERT_FALSE(buttons.empty());
    for (GamepadWidget* button : buttons) {
        SCOPED_TRACE("with " + nameOf(button) + " disabled");
        button->setEnabled(false);
        EXPECT_EQ(focusCutOffs(), std::vector<std::string>{});
        button->setEnabled(true);
    }
}

// Whether the node is a T: a screen's case names its class.
template <class T>
bool isA(tern::Node* node) {
    return dynamic_cast<T*>(node) != nullptr;
}

}  // namespace

TEST_F(MenusGLTest, StartsWithTheStartScreenSlidingInOverTheWallpaper) {
    addMainScreen();
    ASSERT_NE(current<StartLayer>(), nullptr);
    EXPECT_FALSE(topBarShown(main));
    EXPECT_FLOAT_EQ(main->getCurrentLayerSize().height, menus::test::kHeight - 66);
    EXPECT_EQ(main->getCurrentLayer()->getPositionX(), menus::test::kWidth);
    run(0.8f);
    EXPECT_NEAR(main->getCurrentLayer()->getPositionX(), 0, 0.5f);
    EXPECT_EQ(main->getGoBackListener(), nullptr);

    // Sampled pixels: the wallpaper covers the window (its middle at the window's middle), and the
    // START GAME button stands over it 32 points above the bottom.
    const tern::Color4B middle = imagePixel("wallpaper-soccer.jpg", 480, 270);
    QVGamepadButton* start = buttonTitled(main->getCurrentLayer(), "START GAME");
    ASSERT_NE(start, nullptr);
    const tern::Vec2 centre = start->getWorldPosition();
    EXPECT_NEAR(centre.y - start->getContentSize().height / 2, 32, 0.5f);
    const tern::Color4B onButton = pixelAt(int(centre.x - 150), int(centre.y));
    EXPECT_FALSE(tern::test::near(onButton, middle, 8)) << "the button is not drawn";
    // The artwork leaves the very corner to the wallpaper's corner.
    EXPECT_TRUE(tern::test::near(pixelAt(2, menus::test::kHeight / 2), imagePixel("wallpaper-soccer.jpg", 1, 270), 12));
}

TEST_F(MenusGLTest, EachScreenEventBringsItsScreenTopBarAndBackHandler) {
    addMainScreen();
    run(1);
    struct Case {
        ::Screen screen;
        std::function<bool(tern::Node*)> isScreen;
        bool topBar;
        const char* title;                           // null: not checked
        int controls;                                // 1 shown, 0 hidden, -1 not checked
        std::function<bool(tern::Node*)> afterBack;  // null: BACK leads nowhere
    };
    const Case cases[] = {
        {::Screen::Hub, isA<MoreGamesPreviewLayer>, false, nullptr, -1, nullptr},
        {::Screen::News, isA<MoreGamesLayer>, true, "MORE GAMES AND NEWS", 0, isA<MoreGamesPreviewLayer>},
        {::Screen::ModeSelect, isA<ModeSelectLayer>, true, "START A GAME", 1, isA<MoreGamesPreviewLayer>},
        // BACK returns to the screen it was opened over, here the start hub.
        {::Screen::Controls, isA<ExplainControls>, true, "HOW TO PLAY", 0, isA<MoreGamesPreviewLayer>},
        {::Screen::TeamPreselect, isA<TeamPreselectLayer>, true, "SELECT TEAMS", 0, isA<ModeSelectLayer>},
        {::Screen::TeamSelect, isA<TeamSelectLayer>, true, "SELECT PLAYERS", 1, isA<TeamPreselectLayer>},
        {::Screen::Subscribe, isA<SubscribeLayer>, true, "SUBSCRIBE", 0, isA<MoreGamesPreviewLayer>},
        {::Screen::ConnectionLost, isA<ConnectionLostLayer>, false, nullptr, -1, nullptr},
        // Keeps the BACK handler it found, here none.
        {::Screen::LevelSelect, isA<LevelSelect>, true, "SELECT LEVEL", -1, nullptr},
    };
    // Every screen that takes the current one's place on its event has its case here.
    for (const ScreenRow& row : screens::rows()) {
        if (!row.event || row.overlay) continue;
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
            return c.screen == row.screen;
        })) << row.name;
    }
    for (const Case& c : cases) {
        const char* event = screens::row(c.screen).event;
        SCOPED_TRACE(event);
        tern::Node* before = main->getCurrentLayer();
        before->retain();
        post(event);
        tern::Node* screen = main->getCurrentLayer();
        ASSERT_TRUE(c.isScreen(screen));
        EXPECT_EQ(topBarShown(main), c.topBar);
        if (c.title) {
            EXPECT_EQ(main->getTopNav()->getTitle()->getString(), c.title);
        }
        if (c.controls >= 0) {
            EXPECT_EQ(main->getTopNav()->getControlsBtn()->isVisible(), c.controls == 1);
        }
        run(0.2f);
        EXPECT_EQ(before->getParent(), main) << "the old screen slides out before it goes";
        run(0.6f);
        EXPECT_EQ(before->getParent(), nullptr);
        before->release();
        EXPECT_NEAR(screen->getPositionX(), 0, 0.5f);
        EXPECT_NE(pixelAt(menus::test::kWidth / 2, 100).a, 0);
        if (c.afterBack) {
            post(MainScreenTopNavLayer::kGoBackEvent);
            EXPECT_TRUE(c.afterBack(main->getCurrentLayer()));
            run(1);
        } else {
            EXPECT_EQ(main->getGoBackListener(), nullptr);
        }
    }
}

// The start screen moves on to the hub by itself; the hub's newsletter button lies where START GAME
// was. A click or key press meant for the start screen, made as it goes, presses nothing of the hub
// (nor START GAME again): a screen takes input once it has slid in, the one it replaces from the
// switch on no more.
TEST_F(MenusGLTest, InputMeantForAScreenThatMovesOnPressesNothingOnTheScreenThatReplacesIt) {
    std::vector<std::string> opened;
    tern::setUrlLauncher([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    MenuLinks::setLink(MenuLinks::Link::Newsletter, "https://news.example/sign-up");
    game::test::EventRecorder switches({"EVENT_SHOW_MORE_GAMES_AND_START"}, false);
    addMainScreen();
    run(1);
    QVGamepadButton* start = buttonTitled(main->getCurrentLayer(), "START GAME");
    ASSERT_NE(start, nullptr);
    const tern::Vec2 aim = start->getWorldPosition();

    struct Case {
        const char* name;
        std::function<void()> beforeSwitch;
        std::function<void()> afterSwitch;
    };
    const Case cases[] = {
        {"a click just after the switch", [] {},
         [&aim] {
             touch(true, aim);
             touch(false, aim);
         }},
        {"a click pressed before the switch and let go after it", [&aim] { touch(true, aim); },
         [&aim] { touch(false, aim); }},
        {"a key press on the focus the start screen had",
         [] {
             ButtonHelper::preselectButton(keyboard(), 0, 1);
             ASSERT_NE(ButtonContainer::sharedInstance()->getPreselectedButton(keyboard()), nullptr);
         },
         [] { ButtonHelper::pressPreselectedButton(keyboard()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        main->openScreen(Screen::Start);
        run(1);
        ASSERT_NE(current<StartLayer>(), nullptr);
        c.beforeSwitch();
        switches.clear();
        // What the start screen's timer posts.
        ScreenFlow::sharedInstance()->showMoreGamesAndStart();
        tern::Node* hub = main->getCurrentLayer();
        ASSERT_NE(dynamic_cast<MoreGamesPreviewLayer*>(hub), nullptr);
        run(0.45f);  // the hub stands nearly in place (its slide eases out): the newsletter button under `aim`
        EXPECT_LT(hub->getPositionX(), 60.0f);
        c.afterSwitch();
        run(0.1f);
        EXPECT_EQ(switches.count("EVENT_SHOW_MORE_GAMES_AND_START"), 1u) << "START GAME acted once replaced";
        EXPECT_EQ(main->getCurrentLayer(), hub);
        EXPECT_EQ(opened, std::vector<std::string>{}) << "the hub's newsletter button was pressed";
        run(1);
    }

    // A screen replaced while it slides in takes no input as it slides out.
    ScreenFlow::sharedInstance()->showModeSelect();
    run(0.3f);
    tern::Node* replaced = main->getCurrentLayer();
    ScreenFlow::sharedInstance()->showMoreGamesAndStart();
    run(0.45f);
    ASSERT_EQ(replaced->getParent(), main) << "still sliding out";
    for (QVGamepadButton* button : buttonsUnder(replaced)) EXPECT_FALSE(ButtonContainer::isReachable(button));
    run(1);

    // Once the hub has slid in, the same click is the newsletter button's.
    opened.clear();
    touch(true, aim);
    touch(false, aim);
    EXPECT_EQ(opened, std::vector<std::string>{"https://news.example/sign-up"});
    MenuLinks::setLink(MenuLinks::Link::Newsletter, "");
    tern::setUrlLauncher(nullptr);
}

// The top bar stays over every screen: its BACK and CONTROLS take input only once the new screen has
// slid in, as the screen does. Two quick BACKs (a double click, a press repeated by a gamepad) go
// back one screen; once the screen is in place, BACK goes on.
TEST_F(MenusGLTest, TheTopBarsButtonsTakeInputOnlyOnceTheNewScreenHasSlidIn) {
    game::test::LoopbackPlatform platform;
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    run(1);
    MainScreenTopNavLayer* bar = main->getTopNav();
    // A press as the mouse makes it (a click on the button's middle), or as a gamepad makes it on its
    // focus: the focus moved onto the button first, where the player moves it.
    const auto click = [](QVGamepadButton* button) {
        touch(true, button->getWorldPosition());
        touch(false, button->getWorldPosition());
    };
    const auto gamepadPress = [](QVGamepadButton* button) {
        ButtonContainer* container = ButtonContainer::sharedInstance();
        if (!container->getPreselectedButton(keyboard()) && ButtonContainer::isReachable(button))
            container->focusButton(keyboard(), button);
        ButtonHelper::pressPreselectedButton(keyboard());
    };
    const auto openHowToPlayFromStartAGame = [this] {
        post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
        run(1);
        post(EventNames::SHOW_CONTROLS);
        run(1);
        ASSERT_NE(current<ExplainControls>(), nullptr);
    };
    const auto openHostedSelectPlayers = [this] {
        post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
        run(1);
        StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                     game::test::sharedClient(), game::test::sharedFlow());
        run(0.5f);
        post(EventNames::LEVELMODEL_SHOW_TEAM_SELECT);
        run(1);
        ASSERT_NE(current<TeamSelectLayer>(), nullptr);
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        bool controls;     // the second press is on CONTROLS, else on BACK again
        float gap;         // seconds between the two presses
        ::Screen after;    // where the two presses lead
        ::Screen further;  // where BACK leads from there once it has slid in
    };
    const Case cases[] = {
        {"BACK twice on HOW TO PLAY", openHowToPlayFromStartAGame, false, 0.25f, ::Screen::ModeSelect, ::Screen::Hub},
        {"BACK twice on a hosted SELECT PLAYERS", openHostedSelectPlayers, false, 0.3f, ::Screen::TeamPreselect,
         ::Screen::ModeSelect},
        {"BACK then CONTROLS on HOW TO PLAY", openHowToPlayFromStartAGame, true, 0.25f, ::Screen::ModeSelect,
         ::Screen::Hub},
    };
    for (const auto& [how, press] :
         {std::pair{"clicked", std::function<void(QVGamepadButton*)>(click)},
          std::pair{"pressed by a gamepad", std::function<void(QVGamepadButton*)>(gamepadPress)}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + how);
            c.open();
            if (HasFatalFailure()) return;
            press(bar->getBackBtn());
            run(c.gap);
            press(c.controls ? bar->getControlsBtn() : bar->getBackBtn());
            run(1);
            ASSERT_NE(main->getCurrentScreenRow(), nullptr);
            EXPECT_STREQ(main->getCurrentScreenRow()->name, screens::row(c.after).name);
            ButtonContainer::sharedInstance()->unselectPreselectedButton(keyboard());
            press(bar->getBackBtn());
            run(1);
            ASSERT_NE(main->getCurrentScreenRow(), nullptr);
            EXPECT_STREQ(main->getCurrentScreenRow()->name, screens::row(c.further).name) << "BACK once in place";
            ButtonContainer::sharedInstance()->unselectPreselectedButton(keyboard());
            main->openScreen(::Screen::Hub);
            run(1);
        }
    }
}

// A client seated on SELECT PLAYERS that looks at HOW TO PLAY (by mouse or by keys) comes back to
// SELECT PLAYERS with its seat; the host, which still counts it, starts the match with it there too.
// A screen that takes it out of the lobby gives the seat up, closing the connection as leaving does.
TEST_F(MenusGLTest, HowToPlayOpenedInTheLobbyLeadsBackThereAndOnlyLeavingTheLobbyGivesTheSeatUp) {
    game::test::LoopbackPlatform platform;
    addMainScreen();
    run(1);
    ServerModel* server = ServerModel::sharedInstance();
    // Kept past the frames that free the commands carrying it.
    const tern::RefPtr<MatchData> offered = game::test::makeHostMatch();
    auto join = [&] {
        GamepadModel::sharedInstance()->connectGamepad(keyboard());
        post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);  // a joiner comes from START A GAME
        run(1);
        Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedServer(),
                                        game::test::sharedFlow(), "host-a");
        game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        run(0.1f);
        PlayerSlotData* seat = offered->getTeamByIndex(1)->getSlotByIndex(0);
        seat->gamepadName = keyboard();
        seat->type = SLOT_TYPE_USER;
        menus::test::hostSendsMatch(offered.get(), MATCH_STATE_PREPARE);
        run(1);
        ASSERT_NE(current<TeamSelectLayer>(), nullptr);
        ASSERT_TRUE(server->hasConnection2Host());
        ASSERT_TRUE(main->getTopNav()->getControlsBtn()->isVisible());
    };
    auto click = [](QVGamepadButton* button) {
        touch(true, button->getWorldPosition());
        touch(false, button->getWorldPosition());
    };
    auto keys = [](QVGamepadButton* button) {
        ButtonContainer::sharedInstance()->setPreselectedButton(keyboard(), button);
        ButtonHelper::pressPreselectedButton(keyboard());
    };
    struct Case {
        const char* name;
        std::function<void(QVGamepadButton*)> press;
    };
    for (const Case& c : {Case{"by mouse", click}, Case{"by keys", keys}}) {
        SCOPED_TRACE(c.name);
        join();
        platform.clear();
        c.press(main->getTopNav()->getControlsBtn());
        ASSERT_NE(current<ExplainControls>(), nullptr);
        EXPECT_EQ(main->getTopNav()->getTitle()->getString(), "HOW TO PLAY");
        run(1);
        c.press(main->getTopNav()->getBackBtn());
        EXPECT_NE(current<TeamSelectLayer>(), nullptr);
        EXPECT_EQ(main->getTopNav()->getTitle()->getString(), "SELECT PLAYERS");
        run(1);
        EXPECT_TRUE(server->hasConnection2Host());
        EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 0u) << "the seat was given up";
        ButtonContainer::sharedInstance()->unselectPreselectedButton(keyboard());
        // BACK from SELECT PLAYERS leaves the match being prepared.
        c.press(main->getTopNav()->getBackBtn());
        EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
        EXPECT_FALSE(server->match().isInLevel());
        run(1);
    }

    // The host begins while the client reads HOW TO PLAY: it loads the match with the others.
    join();
    click(main->getTopNav()->getControlsBtn());
    run(1);
    menus::test::hostSendsMatch(offered.get(), MATCH_STATE_LOADING);
    menus::test::hostSendsMatch(offered.get(), MATCH_STATE_BEGINNING);
    run(0.1f);
    menus::test::hostSendsMap("dmk-map-1-regular.tmx");
    run(1);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(containers[0].mapName, "dmk-map-1-regular.tmx");
    QuitLevelCMD::createAndRun(game::test::sharedServer());
    ScreenFlow::sharedInstance()->showModeSelect();
    run(1);

    // A screen outside the lobby, asked for while the client sits there or reads HOW TO PLAY from
    // there, gives the seat up first.
    for (bool fromHowToPlay : {false, true}) {
        SCOPED_TRACE(fromHowToPlay ? "from HOW TO PLAY" : "from SELECT PLAYERS");
        join();
        if (fromHowToPlay) {
            click(main->getTopNav()->getControlsBtn());
            run(1);
        }
        platform.clear();
        ScreenFlow::sharedInstance()->showMoreGamesAndStart();
        EXPECT_NE(current<MoreGamesPreviewLayer>(), nullptr);
        EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
        EXPECT_FALSE(server->match().isInLevel());
        run(1);
    }
}

TEST_F(MenusGLTest, TheHostOrJoinScreenKeepsTheBackHandlerOfTheScreenBefore) {
    addMainScreen();
    run(1);
    post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
    tern::EventListenerCustom* back = main->getGoBackListener();
    ASSERT_NE(back, nullptr);
    main->openScreen(Screen::HostSelect);
    ASSERT_NE(current<HostClientSelectLayer>(), nullptr);
    EXPECT_TRUE(topBarShown(main));
    EXPECT_EQ(main->getTopNav()->getTitle()->getString(), "SELECT HOST");
    EXPECT_EQ(main->getGoBackListener(), back);
    run(1);
}

TEST_F(MenusGLTest, TheHostGoesFromTheStartScreenToTheMatchHandOverByPressingButtons) {
    game::test::LoopbackPlatform platform{true};
    game::test::EventRecorder events(
        {EventNames::INGAME_CONTAINER_CREATED, EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP});
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    run(1);

    // The keyboard's first move lands on the only button, START GAME; its press leads on.
    ButtonHelper::preselectButton(keyboard(), 0, 1);
    ButtonHelper::pressPreselectedButton(keyboard());
    ASSERT_NE(current<MoreGamesPreviewLayer>(), nullptr);
    run(1);
    press(buttonNamed(main->getCurrentLayer(), "PLAY DRIBBLEMARK"));
    ASSERT_NE(current<ModeSelectLayer>(), nullptr);
    run(1);
    press(buttonNamed(main->getCurrentLayer(), "START NEW MATCH"));
    ASSERT_NE(current<TeamPreselectLayer>(), nullptr);
    run(1);
    press(current<TeamPreselectLayer>()->getT0Preselect()->getBtnTeam());
    run(1);
    ASSERT_NE(current<TeamSelectLayer>(), nullptr) << "the match record arrived and team selection followed";
    ServerModel* server = ServerModel::sharedInstance();
    EXPECT_TRUE(server->match().isHost());
    EXPECT_EQ(server->match().getArenaMatchData()->getTotalUsers(), 1);
    run(1);

    auto* teams = current<TeamSelectLayer>();
    for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight()}) {
        QVGamepadButton* add = column->getNpcBtn();
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->getTitleText(), "ADD COM");
        press(add);
        run(0.3f);
    }
    ASSERT_TRUE(teams->getStartButton()->isVisible());
    press(teams->getStartButton());
    EXPECT_EQ(events.count(EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP), 1u);
    ASSERT_NE(current<LevelPreloadLayer>(), nullptr);
    EXPECT_FALSE(topBarShown(main));
    EXPECT_EQ(main->getGoBackListener(), nullptr);
    run(0.5f);
    EXPECT_TRUE(containers.empty()) << "built only after the slide";
    run(0.4f);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_FALSE(containers[0].predefined);
    EXPECT_FLOAT_EQ(containers[0].size.width, menus::test::kWidth);
    EXPECT_FLOAT_EQ(containers[0].size.height, menus::test::kHeight);
    EXPECT_EQ(main->getCurrentLayer()->getName(), "recorded container");
    EXPECT_EQ(events.count(EventNames::INGAME_CONTAINER_CREATED), 1u);
    EXPECT_EQ(main->getBGLayer()->getParent(), nullptr);
    run(3);
    EXPECT_EQ(main->getChildrenCount(), 1u) << "only the container stays";
    ScreenFlow::sharedInstance()->showModeSelect();
    EXPECT_NE(main->getBGLayer()->getParent(), nullptr) << "the wallpaper comes back with the menus";
}

// The loading picture fades out a while after the match screen came, over its world; what the match
// screen adds over its world (the kick-off countdown, whose first digit comes at once) shows over the
// picture from the first frame.
TEST_F(MenusGLTest, TheCountdownsFirstDigitShowsOverTheFadingLoadingPicture) {
    addMainScreen();
    run(1);
    MapData* map = MapData::create();
    map->mapName = "dmk-map-1-regular.tmx";
    post(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, map);
    for (int i = 0; i < 100 && containers.empty(); ++i) run(0.05f);
    ASSERT_EQ(containers.size(), 1u);
    tern::Node* container = main->getCurrentLayer();
    // The countdown's digit as the match screen adds it, in the middle of the window.
    tern::LayerColor* digit = tern::LayerColor::create(tern::Color4B(255, 0, 255, 255), 40, 60);
    digit->setPosition(menus::test::kWidth / 2 - 20, menus::test::kHeight / 2 - 30);
    container->addChild(digit);
    const tern::Color4B shown = pixelAt(menus::test::kWidth / 2, menus::test::kHeight / 2);
    EXPECT_EQ(int(shown.r), 255);
    EXPECT_EQ(int(shown.g), 0);
    EXPECT_EQ(int(shown.b), 255);
    // The loading picture is still over the rest of the window.
    const tern::Color4B beside = pixelAt(menus::test::kWidth / 2 + 200, menus::test::kHeight / 2);
    EXPECT_GT(int(beside.r) + int(beside.g) + int(beside.b), 60) << "the loading picture has gone already";
    run(3);
    EXPECT_EQ(main->getChildrenCount(), 1u) << "only the container stays";
    EXPECT_EQ(container->getChildrenCount(), 1u) << "the loading picture has gone";
}

TEST_F(MenusGLTest, AClientsHandOverUsesTheMapRecordOnlyWhileTheLoadingScreenIsCurrent) {
    addMainScreen();
    run(1);
    // A screen asked for during the slide replaces the loading screen: nothing is built, and the
    // record is let go.
    MapData* map = MapData::create();
    map->mapName = "dmk-map-1-regular.tmx";
    map->retain();
    post(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, map);
    EXPECT_GT(map->getReferenceCount(), 1u);
    run(0.3f);
    post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
    run(2);
    EXPECT_TRUE(containers.empty());
    EXPECT_EQ(map->getReferenceCount(), 1u);

    // Undisturbed, the container is made from that record.
    post(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, map);
    run(1);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_TRUE(containers[0].predefined);
    EXPECT_EQ(containers[0].mapName, "dmk-map-1-regular.tmx");
    run(3);
    EXPECT_EQ(map->getReferenceCount(), 1u);
    map->release();

    // No map record gives a new map.
    post(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, nullptr);
    run(1);
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_FALSE(containers[1].predefined);
}

TEST_F(MenusGLTest, TheHandOverDropsThePicturesNothingOnStageUsesAndLoadsThemAgainWhenAsked) {
    addMainScreen();
    run(1);
    tern::TextureCache* cache = tern::Director::getInstance()->getTextureCache();
    ASSERT_NE(cache->addImage("imgPortraitIsis1.png"), nullptr);  // a left menu's, held by the cache alone
    tern::Texture2D* held = cache->addImage("btn_facebook.png");
    ASSERT_NE(held, nullptr);
    held->retain();

    MapData* map = MapData::create();
    map->mapName = "dmk-map-1-regular.tmx";
    post(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, map);
    run(0.5f);
    EXPECT_NE(cache->getTextureForKey("imgPortraitIsis1.png"), nullptr) << "kept until the container is built";
    run(0.5f);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(cache->getTextureForKey("imgPortraitIsis1.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("btn_facebook.png"), held);
    EXPECT_NE(cache->getTextureForKey("wallpaper-soccer.jpg"), nullptr) << "on stage while the match loads";

    tern::Texture2D* again = cache->addImage("imgPortraitIsis1.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 128);
    held->release();
}

TEST_F(MenusGLTest, TheLeaveOverlayOpensAndClosesAndAsksThePlatformToQuitOrRestart) {
    game::test::LoopbackPlatform platform;
    addMainScreen();
    run(1);
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    auto* overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), MainScreen::kOverlayZ);
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    EXPECT_EQ(main->getChildByTag(MainScreen::kAskLeaveAppTag), nullptr);

    ScreenFlow::sharedInstance()->showAskLeaveApp();
    overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
    run(0.3f);  // the capture completes
    ASSERT_TRUE(overlay->hasContents());
    const int before = GlobalLevelModel::sharedInstance()->isInFullscreen();
    ASSERT_NE(buttonTitled(overlay, before == 1 ? "LEAVE FULLSCREEN" : "RESTART FULLSCREEN"), nullptr);
    press(buttonTitled(overlay, "QUIT GAME"));
    EXPECT_EQ(platform.last(bridge::kCppQuitApp).text("restart"), "0");
    EXPECT_EQ(GlobalLevelModel::sharedInstance()->isInFullscreen(), before);
    press(buttonTitled(overlay, before == 1 ? "LEAVE FULLSCREEN" : "RESTART FULLSCREEN"));
    EXPECT_EQ(platform.last(bridge::kCppQuitApp).text("restart"), "1");
    EXPECT_EQ(GlobalLevelModel::sharedInstance()->isInFullscreen(), before == 1 ? 0 : 1);

    press(buttonTitled(overlay, "RESUME"));
    run(0.1f);
    EXPECT_EQ(main->getChildByTag(MainScreen::kAskLeaveAppTag), nullptr);
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    EXPECT_NE(main->getChildByTag(MainScreen::kAskLeaveAppTag), nullptr);
}

// A full-screen switch that cannot be saved would restart into the same window: the overlay stays
// and says why.
TEST_F(MenusGLTest, AFullScreenSwitchThatCannotBeSavedSaysSoInsteadOfRestarting) {
    game::test::LoopbackPlatform platform;
    addMainScreen();
    run(1);
    // A folder where the setting's file belongs: it cannot be replaced.
    folder.write(std::string("grubbleton/") + PersistedFiles::WINDOW_SETTINGS + "/blocker", "");
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    auto* overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
    ASSERT_NE(overlay, nullptr);
    for (int i = 0; i < 400 && !overlay->hasContents(); ++i) run(0.05f);
    ASSERT_TRUE(overlay->hasContents());
    press(buttonTitled(overlay, "RESTART FULLSCREEN"));
    press(buttonTitled(overlay, "RESTART FULLSCREEN"));
    run(0.1f);
    EXPECT_EQ(platform.count(bridge::kCppQuitApp), 0u) << "no restart";
    EXPECT_EQ(main->getChildByTag(MainScreen::kAskLeaveAppTag), overlay);
    auto* notSaved = dynamic_cast<tern::Label*>(overlay->getChildByName(AskLeaveAppLayer::kNotSavedName));
    ASSERT_NE(notSaved, nullptr);
    EXPECT_NE(notSaved->getString().find(AskLeaveAppLayer::kNotSavedText), std::string::npos);
    EXPECT_NE(notSaved->getString().find(PersistedFiles::WINDOW_SETTINGS), std::string::npos);
    EXPECT_TRUE(notSaved->isVisible());
    // Whole on the screen.
    const tern::Rect box = notSaved->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), overlay->getOverlaySize().width);
    EXPECT_LE(box.getMaxY(), overlay->getOverlaySize().height);
    int lines = 0;
    for (tern::Node* child : overlay->getChildren()) lines += child->getName() == AskLeaveAppLayer::kNotSavedName;
    EXPECT_EQ(lines, 1) << "a second press adds no second line";
}

// What the player must know about saving stands along the bottom, over every screen and overlay:
// a second game on the data folder says so from the start, a game whose progress cannot be saved
// from the moment it fails.
TEST_F(MenusGLTest, TheScreenSaysWhenNothingOrNoProgressIsSaved) {
    const auto lineOn = [](MainScreen* screen) {
        return dynamic_cast<SaveWarningLine*>(screen->getChildByName(SaveWarningLine::kName));
    };
    const auto expectWhole = [this](SaveWarningLine* line) {
        EXPECT_TRUE(line->isVisible());
        EXPECT_GT(line->getLocalZOrder(), MainScreen::kOverlayZ);
        ASSERT_EQ(line->getChildrenCount(), 1u);
        const tern::Rect box = tern::RectApplyAffineTransform(line->getChildren().at(0)->getBoundingBox(),
                                                              line->getNodeToParentAffineTransform());
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), window.width);
        EXPECT_GE(box.getMinY(), 0);
    };
    {
        GlobalLevelModel::forgetSharedInstance();
        tern::FileLock firstGame;
        std::string why;
        ASSERT_EQ(firstGame.tryLock(GlobalLevelModel::getFileInWriteableFolder(SaveFolder::kLockFileName), &why),
                  tern::FileLock::Result::Held);
        addMainScreen();
        run(0.1f);
        SaveWarningLine* line = lineOn(main);
        ASSERT_NE(line, nullptr);
        EXPECT_NE(line->getText().find("ANOTHER DRIBBLEMARK"), std::string::npos) << line->getText();
        expectWhole(line);
        main->removeFromParent();
        GlobalLevelModel::forgetSharedInstance();
    }
    addMainScreen();
    run(0.1f);
    EXPECT_EQ(lineOn(main), nullptr) << "nothing to say";
    std::filesystem::remove(GlobalLevelModel::getFileInWriteableFolder(PersistedFiles::UNLOCKED_LEVELS));
    folder.write(std::string("grubbleton/") + PersistedFiles::UNLOCKED_LEVELS + "/blocker", "");
    GlobalLevelModel::sharedInstance()->unlockLevel(1, 2, 50);
    run(0.1f);
    SaveWarningLine* line = lineOn(main);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), "PROGRESS NOT SAVED: it is a folder");
    expectWhole(line);
}

TEST_F(MenusGLTest, OverTheMenusTheLeaveQuestionOpensWithItsFirstButtonFocusedAndAloneTakesTheFocus) {
    game::test::LoopbackPlatform platform;
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    run(1);
    ButtonContainer* container = ButtonContainer::sharedInstance();
    ButtonHelper::preselectButton(keyboard(), 0, 1);
    ASSERT_NE(container->getPreselectedButton(keyboard()), nullptr) << "a menu button has the focus";
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    auto* overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
    ASSERT_NE(overlay, nullptr);
    // The capture completes on a later frame (the picture is written off the main thread).
    for (int i = 0; i < 400 && !overlay->hasContents(); ++i) run(0.05f);
    ASSERT_TRUE(overlay->hasContents());
    const std::vector<QVGamepadButton*> choices = buttonsUnder(overlay);
    ASSERT_EQ(choices.size(), 3u);
    auto* opened = dynamic_cast<QVGamepadButton*>(container->getPreselectedButton(keyboard()));
    ASSERT_NE(opened, nullptr) << "the overlay opens with a button focused";
    EXPECT_EQ(opened->getParent(), overlay) << "none of the menus under it";
    EXPECT_EQ(opened->getTitleText(), "RESTART FULLSCREEN");
    EXPECT_NE(opened->getChildByTag(123), nullptr) << "its focus frame shows";
    struct Step {
        int dx, dy;
        const char* expected;
    };
    const Step steps[] = {
        {0, -1, "QUIT GAME"},  // the first move goes on from the first button
        {-1, 0, "QUIT GAME"}, {1, 0, "QUIT GAME"}, {0, 1, "RESTART FULLSCREEN"},  {1, 1, "RESTART FULLSCREEN"},
        {0, -1, "QUIT GAME"}, {0, -1, "RESUME"},   {0, -1, "RESTART FULLSCREEN"},  // down at the bottom wraps
    };
    for (const Step& step : steps) {
        ButtonHelper::preselectButton(keyboard(), step.dx, step.dy);
        auto* focused = dynamic_cast<QVGamepadButton*>(container->getPreselectedButton(keyboard()));
        ASSERT_NE(focused, nullptr) << step.dx << "," << step.dy;
        std::string title = focused->getTitleText();
        if (title == "LEAVE FULLSCREEN") title = "RESTART FULLSCREEN";
        EXPECT_EQ(title, step.expected) << step.dx << "," << step.dy;
    }
    container->unselectPreselectedButton(keyboard());
}

TEST_F(MenusGLTest, OnEveryMenuScreenTheArrowKeysReachEveryButtonFromEveryOther) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    run(1);
    expectNoFocusTrap("start screen");
    auto hosts = [](std::vector<std::string> names) {
        tern::ValueVector list;
        for (const std::string& name : names) list.emplace_back(name);
        game::test::LoopbackPlatform::inject(
            bridge::kNativeClientReceiveHostList,
            {{"operator", tern::Value("local-wifi")}, {"hostList", tern::Value(list)}});
    };
    struct MenuScreen {
        const char* name;
        std::function<void()> show;
    };
    const MenuScreen screens[] = {
        {"start hub", [] { post("EVENT_SHOW_MORE_GAMES_AND_START"); }},
        {"news", [] { post("EVENT_SHOW_MORE_GAMES_DETAILS"); }},
        {"START A GAME with no match found", [] { post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER); }},
        {"START A GAME with one match found", [&] { hosts({"vm"}); }},
        {"START A GAME with three matches found",
         [&] {
             hosts({"vm", "Kitchen PC", "den"});
         }},
        {"HOW TO PLAY", [] { post(EventNames::SHOW_CONTROLS); }},
        {"SELECT TEAMS", [] { post(EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER); }},
        {"SELECT TEAMS with online hosting",
         [] {
             ServerModel::setRelayAvailable(true);
             post(EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER);
             ServerModel::setRelayAvailable(false);
         }},
        {"SUBSCRIBE", [] { post(EventNames::LEVELMODEL_SHOW_SUBSCRIBE_LAYER); }},
        {"SELECT HOST", [this] { main->openScreen(::Screen::HostSelect); }},
        {"SELECT LEVEL", [] { post(EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER); }},
        {"connection lost", [] { post(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER); }},
        {"SELECT PLAYERS",
         [this] {
             StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(),
                                          game::test::sharedSession(), game::test::sharedClient(),
                                          game::test::sharedFlow());
             run(0.5f);
             post(EventNames::LEVELMODEL_SHOW_TEAM_SELECT);
         }},
        {"SELECT PLAYERS with START shown", [this] { press(current<TeamSelectLayer>()->getTsRight()->getNpcBtn()); }},
        {"leave question",
         [this] {
             ScreenFlow::sharedInstance()->showAskLeaveApp();
             auto* overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
             for (int i = 0; i < 400 && overlay && !overlay->hasContents(); ++i) run(0.05f);
         }},
    };
    for (const MenuScreen& screen : screens) {
        screen.show();
        run(1);
        expectNoFocusTrap(screen.name);
    }
}

TEST_F(MenusGLTest, TheTopBarsFocusFramesLieWholeInsideTheWindow) {
    addMainScreen();
    run(1);
    post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
    run(1);
    const tern::Rect windowRect(0, 0, menus::test::kWidth, menus::test::kHeight);
    MainScreenTopNavLayer* bar = main->getTopNav();
    for (QVGamepadButton* button : {bar->getBackBtn(), bar->getControlsBtn()}) {
        SCOPED_TRACE(button->getTitleText());
        ASSERT_TRUE(button->isVisible());
        ButtonContainer::sharedInstance()->setPreselectedButton(keyboard(), button);
        button->setPreselected(keyboard(), true);
        run(0.3f);
        tern::Node* frame = button->getChildByTag(QVGamepadButton::kBorderTag);
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(frame->getChildren().empty());
        for (tern::Node* side : frame->getChildren()) {
            const tern::Rect box = side->getBoundingBox();
            const tern::Vec2 lo = frame->convertToWorldSpace(box.origin);
            const tern::Vec2 hi = frame->convertToWorldSpace(tern::Vec2(box.getMaxX(), box.getMaxY()));
            EXPECT_GE(lo.x, windowRect.getMinX() - 0.01f);
            EXPECT_GE(lo.y, windowRect.getMinY() - 0.01f);
            EXPECT_LE(hi.x, windowRect.getMaxX() + 0.01f);
            EXPECT_LE(hi.y, windowRect.getMaxY() + 0.01f);
        }
        // Drawn: the middle of the frame's upper and outer bars is white.
        const tern::Vec2 lower = button->convertToWorldSpace(tern::Vec2::ZERO);
        const tern::Vec2 upper =
            button->convertToWorldSpace(tern::Vec2(button->getContentSize().width, button->getContentSize().height));
        const bool left = lower.x < menus::test::kWidth / 2;
        const tern::Vec2 samples[] = {{(lower.x + upper.x) / 2, upper.y - 3},
                                      {left ? lower.x + 3 : upper.x - 3, (lower.y + upper.y) / 2}};
        for (const tern::Vec2& at : samples) {
            const tern::Color4B seen = pixelAt(int(at.x), int(at.y));
            EXPECT_TRUE(tern::test::near(seen, tern::Color4B::WHITE, 8))
                << "(" << at.x << ", " << at.y << ") is " << int(seen.r) << " " << int(seen.g) << " " << int(seen.b);
        }
        ButtonContainer::sharedInstance()->unselectPreselectedButton(keyboard());
    }
}
