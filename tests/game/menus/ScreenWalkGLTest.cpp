// Under Xvfb at 1600 x 900: every screen of the screen table is reached from the first screen by
// using what its rows say opens it, on the real screens and the real match screen over a loopback
// platform; a row that nothing opens says so, and every opener opens its row. The match is joined
// as a player on another machine joins one: the test plays the host, sending its records and
// commands as the host's server delivers them.
#include "MenusGLTestSupport.h"  // GL first

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/GameWonLayer.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/IngameMenuLayer.h"
#include "game/hud/PauseByHostLayer.h"
#include "game/match/IngameContainer.h"
#include "game/match/MatchRoles.h"
#include "game/menus/LevelObserver.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/ScreenTable.h"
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

using Place = std::variant<Screen, InMatch>;

constexpr const char* kHostName = "host-b";
constexpr const char* kMap = "dmk-map-1-regular.tmx";

const char* nameOf(const Place& place) {
    if (const Screen* screen = std::get_if<Screen>(&place)) return screens::row(*screen).name;
    switch (std::get<InMatch>(place)) {
    case InMatch::Menu:
        return "the in-match menu";
    case InMatch::PausedByHost:
        return "the host's pause";
    case InMatch::ResultTable:
        return "the result table";
    case InMatch::CampaignWon:
        return "the campaign's won screen";
    }
    return "?";
}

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
            {[roles](const tern::Size& size) -> tern::Node* { return IngameContainer::createWithNewMap(roles, size); },
             [roles](const tern::Size& size, MapData* map) -> tern::Node* {
                 return IngameContainer::createWithPredefinedMap(roles, size, map);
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
        ASSERT_TRUE(runUntil([this] { return matchScreen() != nullptr; })) << "no match screen";
        menus::test::hostSendsMatch(offered.get(), MATCH_STATE_RUNNING);
        run(0.5f);
        std::function<bool()> shown;
        switch (screen) {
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
        } else if (control == screens::kHostJoined) {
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
            menus::test::hostSendsMatch(offered.get(), MATCH_STATE_PREPARE);
        } else if (control == screens::kHostLost) {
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
    bool opens(const ScreenOpener& opener, const ScreenRow& row) {
        use(opener);
        return !HasFatalFailure() && runUntil([&] { return shows(row); }, 3);
    }

    // Back to the first screen, as the program starts, and along the openers of `path` from there.
    void walk(const std::vector<const ScreenOpener*>& path, const std::vector<Screen>& screensOnPath) {
        if (tern::Node* overlay = main->getChildByTag(MainScreen::kAskLeaveAppTag)) overlay->removeFromParent();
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
                    walk(ways[std::get<Screen>(from)].openers, ways[std::get<Screen>(from)].screens);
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
            for (InMatch screen : {InMatch::Menu, InMatch::PausedByHost, InMatch::ResultTable, InMatch::CampaignWon})
                todo.push_back(screen);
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
    observer->stopListening();
    observer->release();
}

// What asks a player one thing opens with its first choice focused for every gamepad, so that the
// first press of any of them answers it: the leave question, the connection-lost screen a joined
// player meets when the host goes (once it has slid in), and the menu a joined player opens in the
// match. Each gamepad in turn makes that first press.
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
            ButtonHelper::pressPreselectedButton(presser);
            EXPECT_TRUE(runUntil(c.answered, 3)) << "the first press did not answer";
        }
    }
    walk({}, {});
    observer->stopListening();
    observer->release();
}
