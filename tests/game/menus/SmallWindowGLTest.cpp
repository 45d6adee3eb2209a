// Under Xvfb at 1024 x 576, the smallest window the game is played in (its design size follows the
// window): the notice that LAN discovery is off is drawn at least 10 pixels tall, whatever the
// reason's length, between its panel's outline and picture; HOW TO PLAY and the news list stand
// under the top bar; on every menu screen each text is drawn at least 10 pixels tall, lies inside
// the window and reaches into no button it is not part of, and no button reaches into another; the
// leave question's buttons hold their words. At 1280 x 720, where the titles hang under the top bar,
// HOW TO PLAY and the news list leave the title whole.
#include "MenusGLTestSupport.h"  // GL first

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/StartServerCMD.h"
#include "game/menus/AskLeaveAppLayer.h"
#include "game/menus/ExplainControls.h"
#include "game/menus/MainScreen.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/ModeSelectLayer.h"
#include "game/menus/MoreGamesLayer.h"
#include "game/menus/PlayerContainerLayer.h"
#include "game/menus/TeamSelectLayer.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "support/game/DrawnText.h"
#include "support/game/HandedRoles.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"

using game::test::drawnGlyphHeight;
using game::test::shownUnder;
using game::test::worldBox;

namespace {

constexpr float kLeastGlyphHeight = 10;
constexpr float kSlack = 0.5f;  // of rounding, in points

class MenusSmallWindowGLTest : public menus::test::MenusGLTest {
protected:
    MenusSmallWindowGLTest() { window = tern::Size(1024, 576); }

    // The window rows (from the bottom) in which the node's drawing changes the frame inside the box:
    // the lowest and the highest; (-1, -1) when it changes none.
    std::pair<int, int> drawnRows(tern::Node* node, const tern::Rect& box) {
        const int x = int(box.getMinX()), y = int(box.getMinY());
        const int width = int(box.size.width), height = int(box.size.height);
        auto grab = [&] {
            frame(0);
            std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
            glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        };
        const std::vector<unsigned char> shownPixels = grab();
        node->setVisible(false);
        const std::vector<unsigned char> hiddenPixels = grab();
        node->setVisible(true);
        std::pair<int, int> rows{-1, -1};
        const size_t stride = size_t(width) * 4;
        for (int row = 0; row < height; ++row) {
            const auto from = long(size_t(row) * stride);
            if (std::equal(shownPixels.begin() + from, shownPixels.begin() + from + long(stride),
                           hiddenPixels.begin() + from))
                continue;
            if (rows.first < 0) rows.first = y + row;
            rows.second = y + row;
        }
        return rows;
    }

    // The box (window pixels) of what the node's drawing changes in the frame, searched across the
    // whole window; empty when it changes nothing.
    tern::Rect drawnBox(tern::Node* node) {
        const int width = int(window.width), height = int(window.height);
        auto grab = [&] {
            frame(0);
            std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        };
        const std::vector<unsigned char> shownPixels = grab();
        node->setVisible(false);
        const std::vector<unsigned char> hiddenPixels = grab();
        node->setVisible(true);
        int left = width, right = -1, bottom = height, top = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
                if (std::equal(shownPixels.begin() + long(at), shownPixels.begin() + long(at) + 3,
                               hiddenPixels.begin() + long(at)))
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        if (right < 0) return tern::Rect();
        return tern::Rect(float(left), float(bottom), float(right - left + 1), float(top - bottom + 1));
    }
};

void post(const char* name) { tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }

bool contains(const tern::Rect& outer, const tern::Rect& inner) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool overlap(const tern::Rect& a, const tern::Rect& b) {
    return a.getMinX() < b.getMaxX() - kSlack && b.getMinX() < a.getMaxX() - kSlack &&
           a.getMinY() < b.getMaxY() - kSlack && b.getMinY() < a.getMaxY() - kSlack;
}

bool isAncestor(tern::Node* ancestor, tern::Node* node) {
    for (tern::Node* n = node->getParent(); n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

std::string named(tern::Node* node) {
    if (auto* label = dynamic_cast<tern::Label*>(node)) return "\"" + label->getString() + "\"";
    if (auto* button = dynamic_cast<tern::ui::Button*>(node); button && !button->getTitleText().empty())
        return "button \"" + button->getTitleText() + "\"";
    const tern::Rect box = worldBox(node);
    return "the button at (" + std::to_string(int(box.getMidX())) + ", " + std::to_string(int(box.getMidY())) + ")";
}

// What a player reads below the root: each text tall enough and inside the window, over no button
// but its own or one it lies wholly inside (a panel's title on its picture), and no button over
// another it is not part of.
void expectReadableAndApart(tern::Node* root, const tern::Size& window) {
    const tern::Rect screen(0, 0, window.width, window.height);
    std::vector<tern::Label*> labels;
    for (tern::Label* label : shownUnder<tern::Label>(root))
        if (!label->getString().empty() && label->getDisplayedOpacity() > 0) labels.push_back(label);
    const std::vector<tern::ui::Button*> buttons = shownUnder<tern::ui::Button>(root);
    ASSERT_FALSE(labels.empty());
    for (tern::Label* label : labels) {
        SCOPED_TRACE(named(label));
        EXPECT_GE(drawnGlyphHeight(label), kLeastGlyphHeight);
        const tern::Rect box = worldBox(label);
        EXPECT_TRUE(contains(screen, box)) << "reaches out of the window";
        for (tern::ui::Button* button : buttons) {
            if (isAncestor(button, label)) continue;
            const tern::Rect other = worldBox(button);
            EXPECT_TRUE(!overlap(box, other) || contains(other, box)) << "reaches into " << named(button);
        }
    }
    for (tern::ui::Button* a : buttons) {
        for (tern::ui::Button* b : buttons) {
            if (a == b || isAncestor(a, b) || isAncestor(b, a)) continue;
            const tern::Rect boxA = worldBox(a), boxB = worldBox(b);
            EXPECT_TRUE(!overlap(boxA, boxB) || contains(boxA, boxB) || contains(boxB, boxA))
                << named(a) << " reaches into " << named(b);
        }
    }
}

// A window 720 points high: the screens' titles hang under the top bar, as on every window from 700
// points high (and in full screen on a 2560 x 1080 screen, whose design area is 1280 x 720).
class MenusLowWindowGLTest : public MenusSmallWindowGLTest {
protected:
    MenusLowWindowGLTest() { window = tern::Size(1280, 720); }
};

}  // namespace

// The panel of each screen that fills its height stands under the title: the screen changes no pixel
// of the rows the title is drawn in.
TEST_F(MenusLowWindowGLTest, HowToPlayAndTheNewsListLeaveTheTitleWhole) {
    addMainScreen();
    run(1);
    for (const char* event : {EventNames::SHOW_CONTROLS, EventNames::SHOW_MORE_GAMES_DETAILS}) {
        SCOPED_TRACE(event);
        post(event);
        run(1.2f);
        tern::Node* screen = main->getCurrentLayer();
        ASSERT_TRUE(dynamic_cast<ExplainControls*>(screen) || dynamic_cast<MoreGamesLayer*>(screen));
        tern::Label* title = main->getTopNav()->getTitle();
        ASSERT_NE(title, nullptr);
        const tern::Rect drawnTitle = drawnBox(title);
        const tern::Rect drawnScreen = drawnBox(screen);
        ASSERT_GT(drawnTitle.size.height, 0);
        ASSERT_GT(drawnScreen.size.height, 0);
        EXPECT_LT(drawnScreen.getMaxY(), drawnTitle.getMinY())
            << "the screen reaches up to row " << drawnScreen.getMaxY() << ", the title down to row "
            << drawnTitle.getMinY();
    }
}

// SELECT PLAYERS with a person and a computer player in team 0's top row: their titles keep clear of
// the screen's title hanging under the top bar, and of the wallpaper pitch's top line.
TEST_F(MenusLowWindowGLTest, TheTopRowsTitlesKeepClearOfTheScreensTitleAndThePitchLine) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    post(EventNames::LEVELMODEL_SHOW_TEAM_SELECT);
    run(1.2f);
    auto* teams = current<TeamSelectLayer>();
    ASSERT_NE(teams, nullptr);
    press(teams->getTsLeft()->getNpcBtn());
    press(teams->getTsRight()->getNpcBtn());
    run(1.2f);
    tern::Label* title = main->getTopNav()->getTitle();
    ASSERT_NE(title, nullptr);
    const tern::Rect screenTitle = drawnBox(title);
    ASSERT_GT(screenTitle.size.height, 0);
    const float line = MainScreen::pitchBand(window).second;  // the line's lower edge, 8 points wide
    int titles = 0;
    for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight()}) {
        for (int slot : {0, 1}) {
            PlayerContainerLayer* tile = column->getTile(slot);
            tern::Node* decoration =
                tile ? tile->getButton()->getChildByTag(PlayerContainerLayer::kDecorationTag) : nullptr;
            if (!decoration) continue;
            for (tern::Node* child : decoration->getChildren()) {
                auto* label = dynamic_cast<tern::Label*>(child);
                if (!label) continue;
                SCOPED_TRACE(named(label));
                ++titles;
                const tern::Rect drawn = drawnBox(label);
                ASSERT_GT(drawn.size.height, 0);
                EXPECT_LT(drawn.getMaxY(), screenTitle.getMinY())
                    << "drawn up to row " << drawn.getMaxY() << ", the screen's title down to row "
                    << screenTitle.getMinY();
                EXPECT_TRUE(drawn.getMaxY() < line || drawn.getMinY() > line + 8)
                    << "rows " << drawn.getMinY() << " to " << drawn.getMaxY() << ", the line from " << line;
            }
        }
    }
    EXPECT_EQ(titles, 3);  // P1 and two COM
}

// The platform's reasons are Avahi's error texts; the longest run to some 35 letters.
TEST_F(MenusSmallWindowGLTest, TheLanDiscoveryNoticeKeepsItsSizeWhateverTheReason) {
    game::test::LoopbackPlatform platform;
    auto* modes = ModeSelectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(window.width, window.height - 66));
    scene->addChild(modes);
    run(0.3f);
    tern::Label* hint = modes->getNoMatchesLabel();
    ASSERT_NE(hint, nullptr);
    // The panel's origin is its picture's centre.
    tern::Node* panel = hint->getParent();
    const tern::Size size = panel->getContentSize();
    const tern::Vec2 lowerLeft = panel->convertToWorldSpace(tern::Vec2(-size.width / 2, -size.height / 2));
    const tern::Rect panelBox(lowerLeft, size);
    // Drawn between the panel's outline (4 points) and its picture's disc (radius 60 and its outline,
    // 20 above the panel's centre).
    const float bandTop = panelBox.getMaxY() - 4;
    const float bandBottom = panelBox.getMidY() + 20 + 64;
    for (const char* reason : {"", "Daemon not running", "Not permitted", "An unexpected D-Bus error occurred"}) {
        SCOPED_TRACE(reason);
        sayDiscoveryOff(reason);
        run(0.2f);
        ASSERT_TRUE(hint->isVisible());
        EXPECT_GE(drawnGlyphHeight(hint), kLeastGlyphHeight);
        EXPECT_EQ(hint->getStringNumLines(), *reason ? 2 : 1);
        const tern::Rect box = worldBox(hint);
        EXPECT_GE(box.getMinX(), panelBox.getMinX() + 4);
        EXPECT_LE(box.getMaxX(), panelBox.getMaxX() - 4);
        const auto [lowest, highest] = drawnRows(hint, panelBox);
        EXPECT_GE(lowest, bandBottom);
        EXPECT_LT(highest, bandTop);
    }
}

// Both screens show the same overlay picture, taller than the window's screen area.
TEST_F(MenusSmallWindowGLTest, HowToPlayAndTheNewsListStandWholeUnderTheTopBar) {
    addMainScreen();
    run(1);
    for (const char* event : {EventNames::SHOW_CONTROLS, EventNames::SHOW_MORE_GAMES_DETAILS}) {
        SCOPED_TRACE(event);
        post(event);
        run(1.2f);
        tern::Node* screen = main->getCurrentLayer();
        ASSERT_TRUE(dynamic_cast<ExplainControls*>(screen) || dynamic_cast<MoreGamesLayer*>(screen));
        const tern::Rect area(0, 0, window.width, worldBox(main->getTopNav()).getMinY());
        // The overlay, the artwork, the news list and whatever it says.
        std::vector<tern::Node*> parts;
        for (tern::Sprite* sprite : shownUnder<tern::Sprite>(screen))
            if (sprite->getParent() == screen) parts.push_back(sprite);
        for (tern::Label* label : shownUnder<tern::Label>(screen)) parts.push_back(label);
        ASSERT_GE(parts.size(), 2u);
        for (tern::Node* part : parts) {
            const tern::Rect box = part->getBoundingBox();
            const tern::Vec2 lo = part->getParent()->convertToWorldSpace(box.origin);
            const tern::Vec2 hi = part->getParent()->convertToWorldSpace(tern::Vec2(box.getMaxX(), box.getMaxY()));
            EXPECT_TRUE(contains(area, tern::Rect(lo, tern::Size(hi - lo))))
                << "(" << lo.x << ", " << lo.y << ") to (" << hi.x << ", " << hi.y << ")";
        }
    }
}

TEST_F(MenusSmallWindowGLTest, EveryMenuScreensTextsAreReadableAndApart) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad(keyboard());
    addMainScreen();
    struct MenuScreen {
        const char* name;
        std::function<void()> show;
    };
    const MenuScreen screens[] = {
        {"start screen", [] {}},
        {"start hub", [] { post("EVENT_SHOW_MORE_GAMES_AND_START"); }},
        {"news", [] { post("EVENT_SHOW_MORE_GAMES_DETAILS"); }},
        {"START A GAME with a relay's room while LAN discovery is off",
         [this] {
             post(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER);
             sayDiscoveryOff("Daemon not running");
             game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                                                  {{"operator", tern::Value("online")},
                                                   {"hostList", tern::Value(tern::ValueVector{tern::Value("room1")})}});
         }},
        {"HOW TO PLAY", [] { post(EventNames::SHOW_CONTROLS); }},
        {"SELECT TEAMS with online hosting",
         [] {
             ServerModel::setRelayAvailable(true);
             post(EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER);
             ServerModel::setRelayAvailable(false);
         }},
        {"SELECT PLAYERS",
         [this] {
             StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(),
                                          game::test::sharedSession(), game::test::sharedClient(),
                                          game::test::sharedFlow());
             run(0.5f);
             post(EventNames::LEVELMODEL_SHOW_TEAM_SELECT);
         }},
        {"SELECT PLAYERS with computer players and START",
         [this] {
             run(1);
             press(current<TeamSelectLayer>()->getTsLeft()->getNpcBtn());
             press(current<TeamSelectLayer>()->getTsRight()->getNpcBtn());
         }},
        {"connection lost", [] { post(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER); }},
    };
    for (const MenuScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.show();
        run(1.2f);  // slid in, the one before gone
        expectReadableAndApart(main, window);
    }
}

TEST_F(MenusSmallWindowGLTest, TheLeaveQuestionsTextsAreReadableAndApart) {
    addMainScreen();
    run(1);
    ScreenFlow::sharedInstance()->showAskLeaveApp();
    auto* overlay = dynamic_cast<AskLeaveAppLayer*>(main->getChildByTag(MainScreen::kAskLeaveAppTag));
    ASSERT_NE(overlay, nullptr);
    for (int i = 0; i < 400 && !overlay->hasContents(); ++i) run(0.05f);
    run(1);
    expectReadableAndApart(overlay, window);
    // Each button's own words are drawn inside it, the longest (RESTART FULLSCREEN) too.
    const std::vector<tern::ui::Button*> buttons = shownUnder<tern::ui::Button>(overlay);
    ASSERT_EQ(buttons.size(), 3u);
    for (tern::ui::Button* button : buttons) {
        SCOPED_TRACE(named(button));
        tern::Node* title = button->getTitleRenderer();
        ASSERT_NE(title, nullptr);
        const tern::Rect drawn = drawnBox(title);
        ASSERT_GT(drawn.size.width, 0);
        EXPECT_TRUE(contains(worldBox(button), drawn))
            << "its words span x " << drawn.getMinX() << " to " << drawn.getMaxX() << ", the button "
            << worldBox(button).getMinX() << " to " << worldBox(button).getMaxX();
    }
}
