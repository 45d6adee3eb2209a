// Under Xvfb: focusable buttons on a running scene: registration while on stage and visible,
// preselection borders, gamepad presses, the labelled factory's size, and the sprite helpers.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/models/GamepadModel.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SpriteHelper.h"
#include "game/widgets/SwallowColorLayer.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/NetTestSupport.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Layer.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

namespace {

// Puts a fresh scene on stage for each test and leaves every frame to be run by hand, so focus,
// layout and pixels are read at known moments. Tests make buttons with addButton, move the focus
// through the shared ButtonContainer or straight through setPreselected, and read the outcome from
// the border child, the registry or the recorded phases. ButtonContainer and ServerModel are
// shared by the whole process, so TearDown has to clear what a test put into them.
class QVGamepadButtonGLTest : public tern::test::WindowGLTest {
protected:
    void SetUp() override {
        WindowGLTest::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function alone, so without
        // this check the lines below would carry on with a window that was never prepared.
        if (HasFatalFailure()) return;
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        scene = tern::Scene::create();
        show(scene);
        // A frame of no length lets the scene settle on stage without moving any action forward.
        // The tests expect a button to register as soon as it is added, which needs a scene that
        // is already running.
        frame(0);
    }
    void TearDown() override {
        // An ASSERT can end the border test before it takes back the match that lives on its
        // stack, so the registry's pointer is dropped here as well.
        ButtonContainer::sharedInstance()->setMatch(nullptr);
        ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
        // TearDown runs even when SetUp returned early, in which case there is no scene yet.
        if (scene) scene->removeAllChildren();
        WindowGLTest::TearDown();
    }
    // A labelled focusable button on stage, recording its touch phases with the name it reports.
    QVGamepadButton* addButton(const std::string& label, float x, float y) {
        QVGamepadButton* button = ButtonHelper::createWithLabel(label, 40);
        button->setPosition(tern::Vec2(x, y));
        // The name is read when the event arrives, not when the listener is added, so each entry
        // holds the gamepad credited at that moment. A press and release by "first" records "0
        // first" and then "2 first".
        button->addTouchEventListener([this, button](tern::Ref*, tern::ui::Widget::TouchEventType type) {
            phases.push_back(std::to_string(int(type)) + " " + button->getGamepadName());
        });
        scene->addChild(button);
        return button;
    }
    static bool registered(QVGamepadButton* button) {
        return ButtonContainer::sharedInstance()->getRegisteredButtons().contains(button);
    }
    static tern::Node* border(QVGamepadButton* button) { return button->getChildByTag(QVGamepadButton::kBorderTag); }
    // Needs a border to be present: call it only after one is known to exist. The first child is
    // one of the coloured bars, while the dark edge bars come later in the list.
    static tern::Color3B borderColour(QVGamepadButton* button) {
        return static_cast<tern::LayerColor*>(border(button)->getChildren().at(0))->getColor();
    }

    tern::Scene* scene = nullptr;
    std::vector<std::string> phases;
};

}  // namespace

// Hiding the button must undo three things together: its registration, its border and the pad's
// focus. Showing it again restores only the registration, so the pad has to select it anew.
TEST_F(QVGamepadButtonGLTest, IsReachableExactlyWhileOnStageAndVisible) {
    QVGamepadButton* button = addButton("A", 20, 20);
    EXPECT_TRUE(registered(button));
    // With no focus yet and no direction given, the only registered button takes the focus.
    ButtonContainer::sharedInstance()->preselectButton("pad", 0, 0);
    ASSERT_NE(border(button), nullptr);

    button->setVisible(false);
    EXPECT_FALSE(registered(button));
    EXPECT_EQ(border(button), nullptr);
    EXPECT_EQ(ButtonContainer::sharedInstance()->getPreselectedButton("pad"), nullptr);
    button->setVisible(true);
    EXPECT_TRUE(registered(button));
    EXPECT_EQ(border(button), nullptr);

    // Removal gives up the scene's reference, so this one keeps the button alive while it is off
    // stage. The release below balances it once the scene holds the button again.
    button->retain();
    button->removeFromParent();
    EXPECT_FALSE(registered(button));
    button->setVisible(true);  // off stage: joins again only when it enters
    EXPECT_FALSE(registered(button));
    scene->addChild(button);
    EXPECT_TRUE(registered(button));
    button->release();

    // Without the factory's handlers a button never registers.
    QVGamepadButton* plain = QVGamepadButton::createWithLabel("B", 40);
    scene->addChild(plain);
    EXPECT_FALSE(registered(plain));
}

// The colours come from the match the focus registry was handed, which need not be the process's.
TEST_F(QVGamepadButtonGLTest, TheBorderShowsThePlayerColourOnceTheHandedMatchHasARecord) {
    CurrentMatch handed;
    ButtonContainer::sharedInstance()->setMatch(&handed);
    QVGamepadButton* button = addButton("A", 20, 20);
    // The handed match has no record yet, so there is no list in which to look up "pad1" and the
    // border falls back to white.
    button->setPreselected("pad1", true);
    EXPECT_EQ(borderColour(button), tern::Color3B::WHITE);

    MatchData* match = game::test::makeHostMatch();
    // A pad's place in this list picks its colour: "pad2" is at index 2 and gets
    // getGamepadColor(2).
    match->gamepadNames = {"pad0", "pad1", "pad2"};
    handed.setArenaMatchData(match);
    struct Case {
        const char* pad;
        bool bordered;
        tern::Color4B colour;
    };
    // The cases share one button and run in order, so "stranger" meets the border left by "pad1"
    // and must take it away. A name outside the list gets no border at all, not a white one.
    for (const Case& c : {Case{"pad2", true, GamepadModel::getGamepadColor(2)},
                          Case{"pad1", true, GamepadModel::getGamepadColor(1)}, Case{"stranger", false, {}}}) {
        button->setPreselected(c.pad, true);
        ASSERT_EQ(border(button) != nullptr, c.bordered) << c.pad;
        if (c.bordered) {
            EXPECT_EQ(borderColour(button), tern::Color3B(c.colour)) << c.pad;
        }
    }
    // Two gamepads on one button: the last one's colour, and any one leaving removes the border.
    button->setPreselected("pad0", true);
    button->setPreselected("pad2", true);
    EXPECT_EQ(borderColour(button), tern::Color3B(GamepadModel::getGamepadColor(2)));
    // A second preselection replaces the border; two stacked borders would count as two children
    // here.
    EXPECT_EQ(button->getChildrenCount(), 1);
    button->setPreselected("pad0", false);
    EXPECT_EQ(border(button), nullptr);

    // A registry handed no match frames white, whatever match the process plays.
    ButtonContainer::sharedInstance()->setMatch(nullptr);
    ServerModel::sharedInstance()->match().setArenaMatchData(game::test::makeHostMatch());
    ServerModel::sharedInstance()->match().getArenaMatchData()->gamepadNames = {"pad0", "pad1", "pad2"};
    // The process's match does list "pad1" and would give it a colour, so white shows that the
    // registry did not fall back to it.
    button->setPreselected("pad1", true);
    EXPECT_EQ(borderColour(button), tern::Color3B::WHITE);
}

TEST_F(QVGamepadButtonGLTest, BorderBarsGrowFromNothingAroundTheButton) {
    QVGamepadButton* button = addButton("A", 100, 100);
    tern::Layer* frameLayer = button->addBorder(tern::Color4B::WHITE);
    const tern::Size size = button->getContentSize();
    auto& bars = frameLayer->getChildren();
    ASSERT_EQ(bars.size(), 8);
    // 8 points of the colour, 5 points clear of the button's edges, then a 3-point dark edge.
    EXPECT_EQ(bars.at(0)->getPosition(), tern::Vec2(-13, size.height + 5));
    EXPECT_EQ(bars.at(3)->getPosition(), tern::Vec2(size.width + 5, -13));
    // Each end reaches 13 points past the button, 5 clear and 8 for the bar's thickness, which
    // adds 26 to the width.
    EXPECT_TRUE(bars.at(0)->getContentSize().equals(tern::Size(size.width + 26, 8)));
    EXPECT_EQ(bars.at(7)->getPosition(), tern::Vec2(size.width + 13, -16));
    // The dark edge lies outside the coloured bars, so it reaches 13 + 3 = 16 points past each end
    // and adds 32 to the height.
    EXPECT_TRUE(bars.at(7)->getContentSize().equals(tern::Size(3, size.height + 32)));
    // Each bar grows along its length only: horizontal ones start with no x scale, vertical ones
    // with no y scale.
    EXPECT_EQ(bars.at(0)->getScaleX(), 0);
    EXPECT_EQ(bars.at(2)->getScaleY(), 0);
    EXPECT_EQ(bars.at(6)->getScaleY(), 0);
    // Fifteen frames of 1/60 s make 0.25 s, by which time the growth must be complete.
    for (int i = 0; i < 15; ++i) frame(1.0f / 60);
    for (tern::Node* bar : bars) {
        EXPECT_EQ(bar->getScaleX(), 1);
        EXPECT_EQ(bar->getScaleY(), 1);
    }
}

TEST_F(QVGamepadButtonGLTest, TheFocusFrameShowsOnTheScreenAroundTheButton) {
    // The button's image draws a light outline of its own just inside its edges: a frame there
    // would only square its corners off.
    const tern::Color4B pitch(60, 132, 59, 255);
    // The negative order keeps the backdrop beneath the button and its frame.
    scene->addChild(tern::LayerColor::create(pitch), -1);
    QVGamepadButton* button = addButton("A", 0, 0);
    const tern::Size size = button->getContentSize();
    // Half the height is subtracted so that the button's top edge lies at y = 10 whatever the
    // label's size. The upper bar then covers y = 15 to 23, and its middle is 19.
    button->setPosition(tern::Vec2(tern::test::kWindowSize / 2.0f, 10 - size.height / 2));
    frame(0);
    const int x = tern::test::kWindowSize / 2;
    const int y = 10 + 9;  // the middle of the frame's upper bar
    // Reading the backdrop first proves that the sampled point lies outside the button, so a later
    // white can only come from the frame.
    EXPECT_TRUE(tern::test::near(readPixel(x, y), pitch));
    button->setPreselected("pad", true);
    for (int i = 0; i < 15; ++i) frame(1.0f / 60);
    EXPECT_TRUE(tern::test::near(readPixel(x, y), tern::Color4B::WHITE));
    button->setPreselected("pad", false);
    // The removed border stays in the last drawn picture until another frame is drawn. No time has
    // to pass, since the border does not shrink away.
    frame(0);
    EXPECT_TRUE(tern::test::near(readPixel(x, y), pitch));
}

TEST_F(QVGamepadButtonGLTest, AFocusNeverRestsUnderAnOverlaysSheet) {
    // Scene children from the bottom up: F the focused button, T a button to its right, S a sheet,
    // s a hidden sheet.
    struct Case {
        const char* order;
        bool reachable;
    };
    // In "TSF" the sheet lies over T but under F, so F may hold the focus and still must not pass
    // it to T. In "STF" the same sheet is beneath both and blocks nothing, and in "TsF" it is
    // hidden.
    const Case cases[] = {{"FT", true}, {"TSF", false}, {"STF", true}, {"TsF", true}, {"FTS", false}};
    for (const Case& c : cases) {
        // Taking the old buttons off stage also unregisters them, so the search below can find
        // only this case's buttons.
        scene->removeAllChildren();
        QVGamepadButton* from = nullptr;
        QVGamepadButton* target = nullptr;
        for (const char* at = c.order; *at; ++at) {
            switch (*at) {
            case 'F':
                from = addButton("F", 20, 32);
                break;
            case 'T':
                target = addButton("T", 44, 32);
                break;
            default: {
                SwallowColorLayer* sheet = SwallowColorLayer::createWithSize(tern::Size(64, 64));
                sheet->setVisible(*at == 'S');
                scene->addChild(sheet);
            }
            }
        }
        ButtonContainer* container = ButtonContainer::sharedInstance();
        container->setPreselectedButton("pad", from);
        container->preselectButton("pad", 1, 0);
        GamepadWidget* focused = container->getPreselectedButton("pad");
        if (c.reachable) {
            EXPECT_EQ(focused, target) << c.order;
        } else {
            // Only T is ruled out; whether the focus stays on F or is lost is left open, as F
            // itself is covered in "FTS".
            EXPECT_NE(focused, target) << c.order;
        }
        // The pad's focus would otherwise carry over into the next case.
        container->unselectPreselectedButton("pad");
    }

    // A sheet arriving over the focused button takes the focus away; a press then does nothing.
    scene->removeAllChildren();
    phases.clear();
    QVGamepadButton* button = addButton("A", 32, 32);
    ButtonContainer* container = ButtonContainer::sharedInstance();
    container->preselectButton("pad", 0, 0);
    ASSERT_EQ(container->getPreselectedButton("pad"), button);
    scene->addChild(SwallowColorLayer::createWithSize(tern::Size(64, 64)));
    EXPECT_EQ(container->getPreselectedButton("pad"), nullptr);
    EXPECT_EQ(border(button), nullptr);
    // Forces the focus back onto the covered button, so the press has to check for the sheet
    // itself instead of relying on the focus having been cleared.
    container->setPreselectedButton("pad", button);
    container->pressPreselectedButton("pad");
    EXPECT_TRUE(phases.empty());
    // The covered button is the only one on stage, so the move finds no target and leaves the pad
    // without a focus.
    container->preselectButton("pad", 1, 0);
    EXPECT_EQ(container->getPreselectedButton("pad"), nullptr);
}

TEST_F(QVGamepadButtonGLTest, AGamepadPressIsCreditedToThePressingGamepad) {
    QVGamepadButton* button = addButton("A", 20, 20);
    const std::string& touch = GamepadModel::getTouchScreenGamepadName();
    ButtonContainer* container = ButtonContainer::sharedInstance();
    container->preselectButton("first", 0, 0);
    container->preselectButton("second", 0, 0);  // the button's last preselector
    container->pressPreselectedButton("first");
    button->pushDownEvent();  // a mouse click on it
    button->releaseUpEvent();
    // The press is credited to "first" although "second" selected the button last. The mouse click
    // that follows reports the touch screen's name, so the pressing pad's name must not outlast
    // its own press.
    EXPECT_EQ(phases, (std::vector<std::string>{"0 first", "2 first", "0 " + touch, "2 " + touch}));
    EXPECT_EQ(button->getPreselectingGamepadName(), "second");
    EXPECT_FALSE(button->isHighlighted());  // no pressed look for a gamepad press
}

TEST_F(QVGamepadButtonGLTest, ALabelledButtonIsSizedByItsTitle) {
    for (int fontSize : {20, 40}) {
        QVGamepadButton* button = ButtonHelper::createWithLabel("START GAME", fontSize);
        const tern::Size title = button->getTitleRenderer()->getContentSize();
        EXPECT_GT(title.width, 0);
        // The title is widened by a tenth, and its height also gets 20 points on top: a title of
        // 100 x 40 would make a button of 110 x 64.
        EXPECT_FLOAT_EQ(button->getContentSize().width, 1.1f * title.width);
        EXPECT_FLOAT_EQ(button->getContentSize().height, 1.1f * title.height + 20);
    }
}

TEST_F(QVGamepadButtonGLTest, SpriteHelpersTrimAroundTheMiddleAndStretchNineSlices) {
    struct Case {
        tern::Size size;
        tern::Rect expected;
    };
    // "btnAction_hover.png" is 96 x 48.
    for (const Case& c :
         {Case{{80, 80}, {8, 0, 80, 48}}, Case{{200, 200}, {0, 0, 96, 48}}, Case{{40, 20}, {28, 14, 40, 20}}}) {
        tern::Sprite* sprite = SpriteHelper::spriteByName("btnAction_hover.png");
        ASSERT_NE(sprite, nullptr);
        SpriteHelper::trimToSize(sprite, c.size);
        EXPECT_TRUE(sprite->getTextureRect().equals(c.expected)) << c.size.width;
    }
    EXPECT_EQ(SpriteHelper::spriteByName("no-such-image.png"), nullptr);
    tern::ui::Scale9Sprite* nine = SpriteHelper::create9SpriteByName("iconHudScore.png", tern::Size(200, 30));
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getContentSize().equals(tern::Size(200, 30)));
    EXPECT_EQ(nine->getPosition(), tern::Vec2::ZERO);
}
