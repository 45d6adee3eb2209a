// Under Xvfb at 1600 x 900: every screen of the screen table is reached from the first screen by
// using what its rows say opens it, on the real screens and the real match screen over a loopback
// platform; a row that nothing opens says so, and every opener opens its row. The other way round,
// every way in that a player meets is one that its row lists (the main screen logs one that none
// does). What asks a player one thing opens focused for every gamepad. The match is joined as a
// player on another machine joins one: the test plays the host, sending its records and commands as
// the host's server delivers them.
#include "MenusGLTestSupport.h"  // GL first

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/GameWonLayer.h"
#include "game/flow/GamepadCommands.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/IngameMenuLayer.h"
#include "game/hud/PauseByHostLayer.h"
#include "game/match/IngameContainer.h"
#include "game/match/MatchRoles.h"
#include "game/menus/LevelObserver.h"
#include "game/menus/LevelPreloadLayer.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/ScreenTable.h"
#include "game/menus/StartLayer.h"
#include "game/net/CommandData.h"
#include "game/net/CommandNames.h"
#include "game/net/HostMatchCommands.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/InputHold.h"
#include "game/widgets/ScreenshotOverlay.h"
#include "support/game/HandedRoles.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/ui/UIEditBox/UIEditBox.h"

using menus::test::MenusGLTest;

namespace {

using screens::nameOf;

constexpr const char* kHostName = "host-b";
constexpr const char* kMap = "dmk-map-1-regular.tmx";

// The places of the match the walk enters from SELECT PLAYERS.
constexpr InMatch kMatchPlaces[] = {InMatch::Loading,      InMatch::Any,         InMatch::Menu,
                                    InMatch::PausedByHost, InMatch::ResultTable, InMatch::CampaignWon};

// The host's command of that step, as its server delivers it to this client (applied at once).
void hostSendsGameMode(GameModeAction action) {
    GameModeCommand* command = GameModeCommand::create();
    command->gameModeAction = action;
    command->setData(GameModeData::create());
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                                         {{"message", tern::Value(command->toString())}});
}

}  // namespace

class ScreenWalkGLTest : public MenusGLTest {
protected:
    void SetUp() override {
        MenusGLTest::SetUp();
        if (HasFatalFailure()) return;
        // The real match screen, as the application installs it.
        const MatchRoles roles = MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared());
        MatchContainerCreators::install(
            {[roles, this](const tern::Size& size) -> tern::Node* {
                 return noMatchScreen ? nullptr : IngameContainer::createWithNewMap(roles, size);
             },
             [roles, this](const tern::Size& size, MapData* map) -> tern::Node* {
                 return noMatchScreen ? nullptr : IngameContainer::createWithPredefinedMap(roles, size, map);
             }});
        // The host's record offers the keyboard's player a seat.
        offered = game::test::makeHostMatch();
        PlayerSlotData* seat = offered->getTeamByIndex(1)->getSlotByIndex(0);
        seat->gamepadName = keyboard();
        seat->type = SLOT_TYPE_USER;
    }
    void TearDown() override {
        ServerModel::sharedInstance()->closeAllConnections();
        MenusGLTest::TearDown();
    }

    // Frames until `done` holds, at most about `seconds` of them.
    bool runUntil(const std::function<bool()>& done, float seconds = 5) {
        for (float t = 0; t < seconds && !done(); t += 0.05f) run(0.05f);
        return done();
    }
    // The same for what a worker thread finishes (the still picture under what comes over the match): a busy
    // machine holds the thread back for long, so the bound is a generous one of the wall clock.
    bool runUntilWorkerDone(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            run(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    IngameContainer* matchScreen() const { return dynamic_cast<IngameContainer*>(main->getCurrentLayer()); }
    tern::Node* overMatch() const {
        IngameContainer* container = matchScreen();
        return container ? container->getChildByTag(IngameContainer::kTagUILayer) : nullptr;
    }
    bool joined() const {
        const ServerModel* server = ServerModel::sharedInstance();
        return server->hasConnection2Host() && !server->match().isHost();
    }

    // The button below the node that a player reads that text on, or that carries it as its name.
    static tern::ui::Button* controlOn(tern::Node* node, const std::string& control) {
        for (QVGamepadButton* button : buttonsUnder(node))
            if (button->getName() == control) return button;
        if (QVGamepadButton* named = buttonNamed(node, control)) return named;
        // The campaign's screens use plain buttons.
        std::function<tern::ui::Button*(tern::Node*)> find = [&](tern::Node* n) -> tern::ui::Button* {
            if (auto* button = dynamic_cast<tern::ui::Button*>(n); button && button->getTitleText() == control)
                return button;
            for (tern::Node* child : n->getChildren())
                if (tern::ui::Button* found = find(child)) return found;
            return nullptr;
        };
        return find(node);
    }
    // A press by the keyboard's player, or a click for a button no gamepad reaches.
    static void pressControl(tern::ui::Button* button) {
        if (auto* gamepadButton = dynamic_cast<QVGamepadButton*>(button)) return press(gamepadButton);
        const tern::Vec2 at = button->getWorldPosition();
        tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
        float x = at.x;
        float y = float(menus::test::kHeight) - at.y;
        intptr_t id = 0;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    // Every text field of the screen filled as a player fills it.
    static void fillFields(tern::Node* node) {
        if (auto* field = dynamic_cast<tern::ui::EditBox*>(node)) field->setText("player@example.org");
        for (tern::Node* child : node->getChildren()) fillFields(child);
    }

    // From SELECT PLAYERS as a joined player: the host begins the match, and the screen of the match
    // comes as a player meets it.
    void enter(InMatch screen) {
        ASSERT_TRUE(joined()) << "the match is entered as a player who joined a host";
        menus::test::hostSendsMatch(offered.get(), MATCH_STATE_BEGINNING);
        menus::test::hostSendsMap(kMap);
        if (screen == InMatch::Loading) {
            // The match screen is built once the loading picture has slid in: the walk stays before.
            ASSERT_TRUE(runUntil([this] { return dynamic_cast<LevelPreloadLayer*>(main->getCurrentLayer()); }, 0.2f))
                << "no loading picture";
            return;
        }
        ASSERT_TRUE(runUntil([this] { return matchScreen() != nullptr; })) << "no match screen";
        menus::test::hostSendsMatch(offered.get(), MATCH_STATE_RUNNING);
        run(0.5f);
        std::function<bool()> shown;
        switch (screen) {
        case InMatch::Any:
        case InMatch::Loading:
            shown = [this] { return overMatch() == nullptr; };
            break;
        case InMatch::Menu:
            QVEventData::post(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, keyboard());
            shown = [this] { return dynamic_cast<IngameMenuLayer*>(overMatch()) != nullptr; };
            break;
        case InMatch::PausedByHost:
            menus::test::hostSendsMatch(offered.get(), MATCH_STATE_PAUSED);
            hostSendsGameMode(GameModeActions::PAUSE);
            shown = [this] { return dynamic_cast<PauseByHostLayer*>(overMatch()) != nullptr; };
            break;
        case InMatch::ResultTable:
            menus::test::hostSendsMatch(offered.get(), MATCH_STATE_TIMEOUT);
            hostSendsGameMode(GameModeActions::TIMEOUT);
            shown = [this] {
                auto* table = dynamic_cast<GameOverLayer*>(overMatch());
                return table && table->isTableShown();
            };
            break;
        case InMatch::CampaignWon:
            // Nothing in a match posts the campaign's won event (no screen starts the campaign): the
            // test posts it as a campaign level would.
            tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_LEVEL_WON);
            shown = [this] { return dynamic_cast<GameWonLayer*>(overMatch()) != nullptr; };
            break;
        }
        ASSERT_TRUE(screen == InMatch::ResultTable ? runUntilWorkerDone(shown) : runUntil(shown, 20))
            << nameOf(screen) << " does not show";
        // What came over the match takes input once its hold is over.
        run(1);
    }

    // What a player does to use that opener where it stands now.
    void use(const ScreenOpener& opener) {
        const std::string control = opener.control;
        if (control == screens::kControlsButton) {
            press(main->getTopNav()->getControlsBtn());
        } else if (control == screens::kEscapeKey) {
            QVEventData::post(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, keyboard());
        } else if (control == screens::kStartScreenTimer) {
            run(StartLayer::kAutoAdvanceSeconds);
        } else if (control == screens::kHostJoined || control == screens::kJoinTooLate) {
            connectToHost();
            if (HasFatalFailure()) return;
            menus::test::hostSendsMatch(offered.get(),
                                        control == screens::kHostJoined ? MATCH_STATE_PREPARE : MATCH_STATE_RUNNING);
        } else if (control == screens::kEscapeWithoutMap) {
            ASSERT_TRUE(joined()) << "a player who joined a host waits for its map";
            menus::test::hostSendsMatch(offered.get(), MATCH_STATE_BEGINNING);
            run(0.1f);
            QVEventData::post(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, keyboard());
        } else if (control == screens::kNoMatchScreen) {
            noMatchScreen = true;
        } else if (control == screens::kHostLost) {
            // On START A GAME, the host is lost while the join waits for its answer.
            if (!joined()) connectToHost();
            ASSERT_TRUE(joined()) << "the host is lost to a player who joined it";
            game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveCloseEventFromHost);
        } else if (control == screens::kHostRematch) {
            ASSERT_TRUE(joined()) << "the host's rematch reaches a player who joined it";
            menus::test::hostSendsMatch(offered.get(), MATCH_STATE_PREPARE);
            hostSendsGameMode(GameModeActions::RESTART);
        } else {
            // What comes over the match adds its buttons once a worker thread has taken its still picture.
            const bool inMatch = std::holds_alternative<InMatch>(opener.from);
            tern::ui::Button* button = nullptr;
            const auto found = [&] {
                tern::Node* on = inMatch ? overMatch() : main->getCurrentLayer();
                if (on) fillFields(on);
                return on && (button = controlOn(on, control)) != nullptr;
            };
            if (!found()) {
                ASSERT_TRUE(inMatch ? runUntilWorkerDone(found) : runUntil(found, 10))
                    << "no \"" << control << "\" on " << nameOf(opener.from);
                run(InputHold::kSeconds + 0.1f);
            }
            pressControl(button);
        }
    }

    bool shows(const ScreenRow& row) const {
        if (row.overlay) return main->getChildByTag(MainScreen::kAskLeaveAppTag) != nullptr;
        if (main->getCurrentScreenRow() != &row) return false;
        const bool barShown = main->getTopNav()->getParent() == main;
        if (!row.title) return !barShown;
        return barShown && main->getTopNav()->getTitle()->getString() == row.title;
    }
    // The opener opens the row's screen anew (START A GAME opens over itself).
    bool opens(const ScreenOpener& opener, const ScreenRow& row) {
        const tern::RefPtr<tern::Node> before = main->getCurrentLayer();
        use(opener);
        return !HasFatalFailure() &&
               runUntil([&] { return shows(row) && (row.overlay || main->getCurrentLayer() != before.get()); }, 3);
    }

    // On START A GAME: the keyboard's player presses the row of a host found on the network, which
    // takes the connection; the host has not answered yet.
    void connectToHost() {
        GamepadModel::sharedInstance()->connectGamepad(keyboard());
        tern::ValueVector hosts{tern::Value(kHostName)};
        game::test::LoopbackPlatform::inject(
            bridge::kNativeClientReceiveHostList,
            {{"operator", tern::Value("local-wifi")}, {"hostList", tern::Value(hosts)}});
        QVGamepadButton* row = nullptr;
        runUntil([&] { return (row = buttonTitled(main->getCurrentLayer(), kHostName)) != nullptr; });
        ASSERT_NE(row, nullptr) << "the host found is not listed";
        press(row);
        run(0.1f);
        ASSERT_TRUE(joined()) << "the host's row connects to it";
    }

    // Back to the first screen, as the program starts, and along the openers of `path` from there.
    void walk(const std::vector<const ScreenOpener*>& path, const std::vector<Screen>& screensOnPath) {
        if (tern::Node* overlay = main->getChildByTag(MainScreen::kAskLeaveAppTag)) overlay->removeFromParent();
        noMatchScreen = false;
        main->openScreen(Screen::Start);
        run(1);
        for (size_t i = 0; i < path.size(); ++i) {
            ASSERT_TRUE(opens(*path[i], screens::row(screensOnPath[i])))
                << "on the way to " << screens::row(screensOnPath[i]).name;
            // A screen takes input once it has slid in.
            run(1);
        }
    }

    // The row's opener on that place; a failure when the row lists none there.
    static const ScreenOpener* openerOf(Screen to, const Place& from) {
        for (const ScreenOpener& opener : screens::row(to).openers)
            if (opener.from == from) return &opener;
        ADD_FAILURE() << screens::row(to).name << " lists no opener on " << nameOf(from);
        return nullptr;
    }

    tern::RefPtr<MatchData> offered;
    // The match screens' creators give none.
    bool noMatchScreen = false;
};

// The screens of the match are entered from SELECT PLAYERS, where the host begins the match; a
// screen of the table nothing reaches is opened by itself to try its openers.
TEST_F(ScreenWalkGLTest, EveryScreenARowOpensIsReachedFromTheFirstScreenThroughItsOpeners) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    LevelObserver* observer =
        LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                              game::test::sharedServer(), game::test::sharedFlow());
    observer->retain();
    addMainScreen();
    run(1);

    struct Way {
        std::vector<const ScreenOpener*> openers;
        std::vector<Screen> screens;
    };
    std::map<Screen, Way> ways{{Screen::Start, {}}};
    std::vector<const ScreenOpener*> used;
    std::deque<Place> todo{Screen::Start};
    while (!todo.empty()) {
        const Place from = todo.front();
        todo.pop_front();
        for (const ScreenRow& row : screens::rows()) {
            for (const ScreenOpener& opener : row.openers) {
                if (opener.from != from) continue;
                SCOPED_TRACE(std::string(nameOf(from)) + " -> " + row.name + " by " + opener.control);
                used.push_back(&opener);
                if (const InMatch* screen = std::get_if<InMatch>(&from)) {
                    walk(ways[Screen::TeamSelect].openers, ways[Screen::TeamSelect].screens);
                    if (!HasFatalFailure()) enter(*screen);
                } else {
                    const Screen at = std::get<Screen>(from);
                    Way way = ways[at];
                    // A lost host needs a host: a screen the lobby opens too (HOW TO PLAY) is reached
                    // through SELECT PLAYERS for it.
                    if (opener.control == std::string(screens::kHostLost) && at != Screen::ModeSelect &&
                        at != Screen::TeamSelect) {
                        way = ways[Screen::TeamSelect];
                        way.openers.push_back(openerOf(at, Screen::TeamSelect));
                        way.screens.push_back(at);
                    }
                    walk(way.openers, way.screens);
                }
                if (HasFatalFailure()) return;
                EXPECT_TRUE(opens(opener, row)) << "the opener does not open the screen";
                if (HasFatalFailure() || ways.count(row.screen)) continue;
                Way way = std::holds_alternative<Screen>(from) ? ways[std::get<Screen>(from)] : Way{};
                way.openers.push_back(&opener);
                way.screens.push_back(row.screen);
                ways[row.screen] = way;
                todo.push_back(row.screen);
            }
        }
        if (from == Place(Screen::TeamSelect)) {
            for (InMatch place : kMatchPlaces) todo.push_back(place);
        }
    }
    for (const ScreenRow& row : screens::rows()) {
        if (row.screen == Screen::Start) continue;
        if (row.nothingOpens) {
            EXPECT_EQ(ways.count(row.screen), 0u) << row.name << " says nothing opens it, yet the walk reached it";
        } else {
            EXPECT_EQ(ways.count(row.screen), 1u)
                << row.name << " is not reached from the first screen: no opener on a screen the walk reaches, "
                << "and its row does not say that nothing opens it";
        }
    }
    // The openers on screens nothing opens still open their rows.
    for (const ScreenRow& row : screens::rows()) {
        for (const ScreenOpener& opener : row.openers) {
            if (std::find(used.begin(), used.end(), &opener) != used.end()) continue;
            SCOPED_TRACE(std::string(nameOf(opener.from)) + " -> " + row.name + " by " + opener.control);
            const Screen* from = std::get_if<Screen>(&opener.from);
            ASSERT_NE(from, nullptr) << "a screen of the match the walk does not enter";
            EXPECT_EQ(ways.count(*from), 0u);
            walk({}, {});
            main->openScreen(*from);
            run(1);
            EXPECT_TRUE(opens(opener, row)) << "the opener does not open the screen";
        }
    }
    walk({}, {});
    // Every way in that the walk took (what a control or an event opened on the way too) is a row's.
    EXPECT_FALSE(log.contains(screens::kUnlistedWayIn)) << "the walk took a way in that no row lists";
    observer->stopListening();
    observer->release();
}

// What asks a player one thing opens with its first choice focused for every gamepad, so that the
// first press of any of them answers it: the leave question, the connection-lost screen a joined
// player meets when the host goes (once it has slid in) in the lobby and in a running match, with
// the leave question its escape opens there, and the menu a joined player opens in the match. Each
// gamepad in turn makes that first press.
TEST_F(ScreenWalkGLTest, WhatAsksOneThingOpensWithItsFirstChoiceFocusedForEveryGamepad) {
    game::test::LoopbackPlatform platform{true};
    const std::vector<std::string> gamepads{keyboard(), "pad-a", "pad-b"};
    LevelObserver* observer =
        LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                              game::test::sharedServer(), game::test::sharedFlow());
    observer->retain();
    addMainScreen();
    run(1);
    const std::vector<const ScreenOpener*> toHub{openerOf(Screen::Hub, Screen::Start)};
    const std::vector<const ScreenOpener*> toPlayers{toHub[0], openerOf(Screen::ModeSelect, Screen::Hub),
                                                     openerOf(Screen::TeamSelect, Screen::ModeSelect)};
    const std::vector<Screen> playersPath{Screen::Hub, Screen::ModeSelect, Screen::TeamSelect};
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<tern::Node*()> shown;  // what holds the choices, once open
        std::vector<std::string> first;      // the first choice's title (either)
        std::function<bool()> answered;
    };
    size_t quits = 0;
    const Case cases[] = {
        {"the leave question",
         [&] {
             walk(toHub, {Screen::Hub});
             if (!HasFatalFailure()) use(*openerOf(Screen::LeaveQuestion, Screen::Hub));
         },
         [this]() -> tern::Node* {
             auto* overlay = dynamic_cast<ScreenshotOverlay*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
             return overlay && overlay->hasContents() ? overlay : nullptr;
         },
         {"RESTART FULLSCREEN", "LEAVE FULLSCREEN"},
         [&] { return platform.count(bridge::kCppQuitApp) > quits; }},
        {"the connection-lost screen",
         [&] {
             walk(toPlayers, playersPath);
             if (!HasFatalFailure()) use(*openerOf(Screen::ConnectionLost, Screen::TeamSelect));
             run(1);  // slid in
         },
         [this]() -> tern::Node* {
             const ScreenRow* row = main->getCurrentScreenRow();
             return row && row->screen == Screen::ConnectionLost ? main->getCurrentLayer() : nullptr;
         },
         {"QUIT LEVEL"},
         [this] { return main->getCurrentScreenRow() && main->getCurrentScreenRow()->screen == Screen::ModeSelect; }},
        // The host gone while the match runs, whose keys the players' characters had until then.
        {"the connection-lost screen of a running match",
         [&] {
             walk(toPlayers, playersPath);
             if (!HasFatalFailure()) enter(InMatch::Any);
             if (!HasFatalFailure()) use(*openerOf(Screen::ConnectionLost, InMatch::Any));
             run(1);  // slid in
         },
         [this]() -> tern::Node* {
             const ScreenRow* row = main->getCurrentScreenRow();
             return row && row->screen == Screen::ConnectionLost ? main->getCurrentLayer() : nullptr;
         },
         {"QUIT LEVEL"},
         [this] { return main->getCurrentScreenRow() && main->getCurrentScreenRow()->screen == Screen::ModeSelect; }},
        {"the leave question over the connection-lost screen of a running match",
         [&] {
             walk(toPlayers, playersPath);
             if (!HasFatalFailure()) enter(InMatch::Any);
             if (!HasFatalFailure()) use(*openerOf(Screen::ConnectionLost, InMatch::Any));
             run(1);
             if (!HasFatalFailure()) use(*openerOf(Screen::LeaveQuestion, Screen::ConnectionLost));
         },
         [this]() -> tern::Node* {
             auto* overlay = dynamic_cast<ScreenshotOverlay*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
             return overlay && overlay->hasContents() ? overlay : nullptr;
         },
         {"RESTART FULLSCREEN", "LEAVE FULLSCREEN"},
         [&] { return platform.count(bridge::kCppQuitApp) > quits; }},
        {"the in-match menu",
         [&] {
             walk(toPlayers, playersPath);
             if (!HasFatalFailure()) enter(InMatch::Menu);
         },
         [this]() -> tern::Node* { return dynamic_cast<IngameMenuLayer*>(overMatch()); },
         {"RESUME"},
         [this] { return matchScreen() && !dynamic_cast<IngameMenuLayer*>(overMatch()); }},
    };
    const auto below = [](tern::Node* node, tern::Node* ancestor) {
        for (; node; node = node->getParent())
            if (node == ancestor) return true;
        return false;
    };
    ButtonContainer* container = ButtonContainer::sharedInstance();
    for (const Case& c : cases) {
        for (const std::string& presser : gamepads) {
            SCOPED_TRACE(std::string(c.name) + ", pressed by " + presser);
            quits = platform.count(bridge::kCppQuitApp);
            // Leaving a match lets go of every player.
            for (const std::string& gamepad : gamepads) GamepadModel::sharedInstance()->connectGamepad(gamepad);
            c.open();
            if (HasFatalFailure()) return;
            tern::Node* shown = nullptr;
            ASSERT_TRUE(runUntilWorkerDone([&] { return (shown = c.shown()) != nullptr; })) << "does not open";
            for (const std::string& gamepad : gamepads) {
                auto* focused = dynamic_cast<QVGamepadButton*>(container->getPreselectedButton(gamepad));
                ASSERT_NE(focused, nullptr) << gamepad << " has no focus";
                EXPECT_TRUE(below(focused, shown)) << gamepad << ": the focus is not on what opened";
                EXPECT_NE(std::find(c.first.begin(), c.first.end(), focused->getTitleText()), c.first.end())
                    << gamepad << " has " << focused->getTitleText() << " focused";
            }
            auto* keyboardFocus = dynamic_cast<QVGamepadButton*>(container->getPreselectedButton(keyboard()));
            ASSERT_NE(keyboardFocus, nullptr);
            EXPECT_NE(keyboardFocus->getChildByTag(QVGamepadButton::kBorderTag), nullptr) << "its focus frame shows";
            // Enter, Space or a gamepad's button, through the routing that gives it to the menus or the match.
            GamepadButtonCMD::createAndRun(presser, GamepadButtonCMD::PRIMARY, true);
            GamepadButtonCMD::createAndRun(presser, GamepadButtonCMD::PRIMARY, false);
            EXPECT_TRUE(runUntil(c.answered, 3)) << "the first press did not answer";
        }
    }
    walk({}, {});
    observer->stopListening();
    observer->release();
}

// The other way round: every way in that a player meets, as the game has them, is listed by its
// row; the main screen's check logs one that no row lists. Each place is reached along listed
// openers (a screen nothing opens is opened by itself), and the way is taken there.
TEST_F(ScreenWalkGLTest, EveryWayInThatAPlayerMeetsIsListedByItsRow) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    LevelObserver* observer =
        LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(),
                              game::test::sharedServer(), game::test::sharedFlow());
    observer->retain();
    addMainScreen();
    run(1);
    const std::vector<Screen> modeSelect{Screen::Hub, Screen::ModeSelect};
    const std::vector<Screen> lobby{Screen::Hub, Screen::ModeSelect, Screen::TeamSelect};
    struct Way {
        std::vector<Screen> route;  // from the first screen; a screen nothing opens stands alone
        std::optional<InMatch> entered;
        const char* control;
        Screen to;
    };
    std::vector<Way> cases{
        {{}, {}, screens::kStartScreenTimer, Screen::Hub},
        {lobby, {}, screens::kEscapeWithoutMap, Screen::ModeSelect},
        {modeSelect, {}, screens::kJoinTooLate, Screen::ModeSelect},
        {lobby, InMatch::Loading, screens::kNoMatchScreen, Screen::ModeSelect},
        {modeSelect, {}, screens::kHostLost, Screen::ConnectionLost},
        {{Screen::Hub, Screen::ModeSelect, Screen::TeamSelect, Screen::Controls},
         {},
         screens::kHostLost,
         Screen::ConnectionLost},
    };
    for (InMatch place : {InMatch::Loading, InMatch::Any, InMatch::Menu, InMatch::PausedByHost, InMatch::ResultTable})
        cases.push_back({lobby, place, screens::kHostLost, Screen::ConnectionLost});
    // The escape key outside the match being prepared.
    for (const std::vector<Screen>& route : std::vector<std::vector<Screen>>{
             {},
             {Screen::Hub},
             {Screen::Hub, Screen::News},
             modeSelect,
             {Screen::Hub, Screen::ModeSelect, Screen::Controls},
             {Screen::Hub, Screen::ModeSelect, Screen::TeamPreselect},
             {Screen::Subscribe},
             {Screen::LevelSelect},
             {Screen::HostSelect},
             {Screen::Hub, Screen::ModeSelect, Screen::TeamSelect, Screen::ConnectionLost},
         }) {
        cases.push_back({route, {}, screens::kEscapeKey, Screen::LeaveQuestion});
    }
    for (const Way& way : cases) {
        const Place from =
            way.entered ? Place(*way.entered) : Place(way.route.empty() ? Screen::Start : way.route.back());
        SCOPED_TRACE(std::string(nameOf(from)) + " -> " + screens::row(way.to).name + " by " + way.control);
        if (way.route.size() == 1 && screens::row(way.route[0]).nothingOpens) {
            walk({}, {});
            main->openScreen(way.route[0]);
            run(1);
        } else {
            std::vector<const ScreenOpener*> path;
            Screen at = Screen::Start;
            for (Screen next : way.route) {
                path.push_back(openerOf(next, at));
                at = next;
            }
            walk(path, way.route);
        }
        if (!HasFatalFailure() && way.entered) enter(*way.entered);
        if (HasFatalFailure()) return;
        log.clear();
        EXPECT_TRUE(opens(ScreenOpener{from, way.control}, screens::row(way.to))) << "the way does not open it";
        EXPECT_FALSE(log.contains(screens::kUnlistedWayIn)) << "its row does not list it";
    }
    walk({}, {});
    observer->stopListening();
    observer->release();
}
