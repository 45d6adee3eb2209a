// Under Xvfb at 1600 x 900: every screen of the screen table is reached from the first screen by
// pressing what its rows say opens it, on the real screens over a loopback platform; a row that
// nothing opens says so.
#include "MenusGLTestSupport.h"  // GL first

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/menus/LevelObserver.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/ScreenTable.h"
#include "game/net/ServerModel.h"
#include "support/game/HandedRoles.h"

using menus::test::MenusGLTest;

class ScreenWalkGLTest : public MenusGLTest {
protected:
    // The button below the node that a player reads that text on, or that carries it as its name.
    static QVGamepadButton* controlOn(tern::Node* node, const std::string& control) {
        for (QVGamepadButton* button : buttonsUnder(node))
            if (button->getName() == control) return button;
        return buttonNamed(node, control);
    }

    // What a player does to use that opener on the screen now shown.
    void use(const ScreenOpener& opener) {
        const std::string control = opener.control;
        if (control == screens::kControlsButton) {
            press(main->getTopNav()->getControlsBtn());
        } else if (control == screens::kEscapeKey) {
            QVEventData::post(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, keyboard());
        } else if (control == screens::kHostLost) {
            QVEventData::post(EventNames::CONNECTION_TO_HOST_LOST, int(ServerModel::LOST_BY_HOST));
        } else {
            QVGamepadButton* button = controlOn(main->getCurrentLayer(), control);
            ASSERT_NE(button, nullptr) << "no \"" << control << "\" on " << screens::row(opener.from).name;
            press(button);
        }
        run(1);
    }

    bool shows(const ScreenRow& row) const {
        if (row.overlay) return main->getChildByTag(MainScreen::kAskLeaveAppTag) != nullptr;
        if (main->getCurrentScreenRow() != &row) return false;
        const bool barShown = main->getTopNav()->getParent() == main;
        if (!row.title) return !barShown;
        return barShown && main->getTopNav()->getTitle()->getString() == row.title;
    }

    // Back to the first screen, as the program starts, and along the openers of `path` from there.
    void walk(const std::vector<const ScreenOpener*>& path, const std::vector<Screen>& screensOnPath) {
        if (tern::Node* overlay = main->getChildByTag(MainScreen::kAskLeaveAppTag)) overlay->removeFromParent();
        main->openScreen(Screen::Start);
        run(1);
        for (size_t i = 0; i < path.size(); ++i) {
            use(*path[i]);
            ASSERT_TRUE(shows(screens::row(screensOnPath[i])))
                << "on the way to " << screens::row(screensOnPath[i]).name;
        }
    }
};

TEST_F(ScreenWalkGLTest, EveryScreenARowOpensIsReachedFromTheFirstScreenThroughItsOpeners) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    LevelObserver* observer =
        LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost());
    observer->retain();
    addMainScreen();
    run(1);

    struct Way {
        std::vector<const ScreenOpener*> openers;
        std::vector<Screen> screens;
    };
    std::map<Screen, Way> ways{{Screen::Start, {}}};
    std::deque<Screen> todo{Screen::Start};
    while (!todo.empty()) {
        const Screen from = todo.front();
        todo.pop_front();
        for (const ScreenRow& row : screens::rows()) {
            for (const ScreenOpener& opener : row.openers) {
                if (opener.from != from) continue;
                SCOPED_TRACE(std::string(screens::row(from).name) + " -> " + row.name + " by " + opener.control);
                walk(ways[from].openers, ways[from].screens);
                use(opener);
                EXPECT_TRUE(shows(row)) << "the opener does not open the screen";
                if (ways.count(row.screen)) continue;
                Way way = ways[from];
                way.openers.push_back(&opener);
                way.screens.push_back(row.screen);
                ways[row.screen] = way;
                todo.push_back(row.screen);
            }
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
    walk({}, {});
    observer->stopListening();
    observer->release();
}
