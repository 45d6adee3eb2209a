// Under Xvfb: the screens the match container shows over the match, each opened by its event at
// 1600 x 900 and driven with the mouse: the speech panel, the checkpoint shop and the game-won screen.
#include <memory>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/campaign/CampaignScreenGLSupport.h"
#include "game/campaign/CheckpointLayer.h"
#include "game/campaign/GameWonLayer.h"
#include "game/campaign/UpperSpeechLayer.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/SpeechModel.h"
#include "support/game/HandedRoles.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIListView.h"

using namespace game::test;

namespace {

using ModalScreensGL = CampaignScreenGL;

// Filters on the text inside the message, because the broadcast name alone does not tell a speech
// step from whatever else the host sends under it. A message counts once however often the text
// occurs in it.
size_t sentSpeechNext(const LoopbackPlatform& platform) {
    size_t count = 0;
    for (const PlatformMessage& message : platform.named(bridge::kCppHostBroadcastMessage))
        count += message.text("message").find("speechNext") != std::string::npos ? 1 : 0;
    return count;
}

// A speech model of its own with two lines in level 1.
struct SpeechFixture {
    explicit SpeechFixture(TempFolder& folder) {
        // The file has to be on disk before the model is built, as the model gets nothing but its
        // path.
        folder.write("speeches.xml",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                     "<key>level_1</key><array><string>one</string><string>two</string></array>"
                     "</dict></plist>");
        model = new SpeechModel(folder.path() + "speeches.xml");
    }
    // The raw pointer holds this fixture's one reference, given back here; a test that keeps the
    // model longer has to retain it.
    ~SpeechFixture() { model->release(); }
    SpeechModel* model = nullptr;
};

}  // namespace

// Plays the container for the speech events: the first update opens the panel, further updates
// leave it alone, and the stop event starts its fade. A button lies under the panel so that the
// tests can tell a swallowed touch from one that falls through.
class SpeechPanelGL : public CampaignScreenGL {
protected:
    void SetUp() override {
        CampaignScreenGL::SetUp();
        speeches = std::make_unique<SpeechFixture>(folder);
        openOn(EventNames::SPEECHMODEL_SPEECH_UPDATE, [this](tern::EventCustom*) -> tern::Node* {
            if (panel) return nullptr;
            panel = UpperSpeechLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), screenSize());
            return panel;
        });
        openOn(EventNames::SPEECHMODEL_SPEECH_STOP, [this](tern::EventCustom*) -> tern::Node* {
            // Returning null from an opener leaves `shown` as it was, so after a stop `shown`
            // still points at the fading panel while `panel` is already null. A new update during
            // the fade would therefore open a second panel.
            if (panel) panel->fadeOutAndRemoveFromParent();
            panel = nullptr;
            return nullptr;
        });
        // A button under the panel, in its free middle.
        below = tern::ui::Button::create("Btn_popup.jpg", "Btn_popup_press.jpg");
        below->setPosition(tern::Vec2(kScreenWidth / 2, kScreenHeight / 2));
        // Counts each touch event of whatever type, so one click may add more than one. Tests
        // compare it with zero and not with an exact number of clicks.
        below->addTouchEventListener([this](tern::Ref*, tern::ui::Widget::TouchEventType) { ++touchesBelow; });
        scene->addChild(below);
    }

    std::unique_ptr<SpeechFixture> speeches;
    UpperSpeechLayer* panel = nullptr;
    tern::ui::Button* below = nullptr;
    int touchesBelow = 0;
};

TEST_F(SpeechPanelGL, TheHostsTapMovesTheSpeechOnAndNothingBelowIsTouched) {
    // Starting the host is what sets this test apart from the client one below: only with it does
    // a tap become a broadcast.
    startLoopbackHost(makeHostMatch());
    speeches->model->startSpeech(5, 1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shown, panel);
    const int64_t children = scene->getChildren().size();
    speeches->model->nextSpeech();  // a second update keeps the one panel
    EXPECT_EQ(scene->getChildren().size(), children);
    wait(0.6f);
    keepScreenshot("speech-panel");
    // The bars cover the top and bottom quarters at opacity 229 over the white match.
    EXPECT_TRUE(near(pixel(800, 880), 26, 26, 26)) << describe(pixel(800, 880));
    // Under black at opacity 229, white keeps 255 - 229 = 26 per channel. Rows 880 and 20 lie in
    // the bars (675 to 900 and 0 to 225), while row 450 in the next check lies between them and
    // stays white.
    EXPECT_TRUE(near(pixel(800, 20), 26, 26, 26));
    EXPECT_TRUE(near(pixel(100, 450), 255, 255, 255));
    EXPECT_EQ(panel->getTopBar()->getPosition(), tern::Vec2(0, 675));

    // The button sits at (800, 450), where the panel draws nothing, so this shows that the free
    // middle swallows touches too and still moves the speech on.
    click(centreOf(below));
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(sentSpeechNext(platform), 1u);
    // This one lands in the top bar; the count going from 1 to 2 shows that a tap works the same
    // on a bar as between them.
    click(tern::Vec2(800, 850));
    EXPECT_EQ(sentSpeechNext(platform), 2u);

    speeches->model->stopSpeech();
    UpperSpeechLayer* leaving = static_cast<UpperSpeechLayer*>(shown);
    // The fade ends with the panel leaving its parent, which could free it. The extra reference
    // keeps the pointer valid for the last getParent() call.
    leaving->retain();
    // Brackets the length of the fade: still attached after 0.3 s, gone by 0.6 s. A changed fade
    // time outside that range breaks one of the two checks.
    wait(0.3f);
    EXPECT_NE(leaving->getParent(), nullptr);
    wait(0.3f);
    EXPECT_EQ(leaving->getParent(), nullptr);
    leaving->release();
    // The same click now reaches the button, which proves that the zero counts before came from
    // the panel and not from a misplaced button.
    click(centreOf(below));
    EXPECT_GT(touchesBelow, 0);
}

// No host is started here, so the tap must stop at the panel without a broadcast; the log line is
// the only trace that the panel received it.
TEST_F(SpeechPanelGL, AClientsTapIsSwallowedAndLogged) {
    speeches->model->startSpeech(5, 1);
    ASSERT_NE(panel, nullptr);
    wait(0.6f);
    click(centreOf(below));
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    EXPECT_TRUE(log.contains("UpperSpeechLayer::onTouchesEnded on a client"));
}

class CheckpointGL : public CampaignScreenGL {
protected:
    void SetUp() override {
        CampaignScreenGL::SetUp();
        // The container: opens the shop on the flag, takes it away on the clear flag.
        openOn(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, [this](tern::EventCustom* event) -> tern::Node* {
            const bool entered = QVEventData::read(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, event);
            // An open shop is taken away before the flag is looked at, so entering twice never
            // stacks two. `shown` is cleared by hand because returning null would leave it
            // pointing at the removed layer.
            if (shown) shown->removeFromParent();
            shown = nullptr;
            return entered ? CheckpointLayer::createWithSize(game::test::sharedSaved(), game::test::sharedFlow(),
                                                             screenSize())
                           : nullptr;
        });
    }
    void enter() {
        ScreenFlow::sharedInstance()->enterCheckpoint(true);
        // The event is handled inside enterCheckpoint(), so the shop is there at once. A failed
        // ASSERT leaves only this helper, and the calling test would go on with a null screen.
        ASSERT_NE(shown, nullptr);
        frame(2);
    }
    CheckpointLayer* screen() const { return static_cast<CheckpointLayer*>(shown); }
    // The BUY button of the row named so, or null.
    tern::ui::Button* buyButton(const std::string& name) const {
        for (tern::ui::Widget* row : screen()->getItemList()->getItems()) {
            // Relies on the order of children in a row: the button at 0, the label at 1. The casts
            // are unchecked, so a new child placed before them breaks this lookup.
            auto* label = static_cast<tern::Label*>(row->getChildren().at(1));
            if (label->getString() == name) return static_cast<tern::ui::Button*>(row->getChildren().at(0));
        }
        return nullptr;
    }
    tern::ui::Button* exitButton() const {
        // Looks at direct children only; the BUY buttons are nested in the list's rows and cannot
        // be mistaken for the exit.
        for (tern::Node* child : screen()->getChildren())
            if (auto* button = dynamic_cast<tern::ui::Button*>(child)) return button;
        return nullptr;
    }
};

TEST_F(CheckpointGL, BuyingSpendsTheCoinsAppliesTheItemAndCloses) {
    LevelModel* player = localPlayer();
    player->enterTank(nullptr, 50, WeaponType(8), 3);
    GlobalLevelModel* global = GlobalLevelModel::sharedInstance();
    // The call adds an amount, so the difference is passed to end at exactly 10 whatever was saved
    // before: from 4 coins it adds 6.
    global->increaseSavedCoins(10 - global->getSavedCoins());
    enter();
    keepScreenshot("checkpoint");
    EXPECT_TRUE(near(pixel(15, 15), 127, 255, 127)) << describe(pixel(15, 15));
    EXPECT_TRUE(near(pixel(5, 5), 255, 255, 255));
    ASSERT_EQ(screen()->getItemList()->getItems().size(), 4);
    tern::ui::Button* tank = buyButton("IT_TANK");
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->isEnabled());  // the player sits in a tank already
    EXPECT_EQ(tank->getTitleText(), "BUY (10)");
    // The coins would cover the price of 10, so an unchanged purse shows that being disabled is
    // what stops the purchase.
    click(centreOf(tank));
    EXPECT_EQ(global->getSavedCoins(), 10);
    EXPECT_NE(shown, nullptr);

    tern::ui::Button* weapon = buyButton("WT_CHARWEAPON_DOUBLE");
    ASSERT_NE(weapon, nullptr);
    // Must hold first, or the drag below would prove nothing: a disabled button ignores a release
    // anywhere.
    ASSERT_TRUE(weapon->isEnabled());
    drag(centreOf(weapon), tern::Vec2(5, 5));  // released outside: nothing
    EXPECT_EQ(global->getSavedCoins(), 10);
    click(centreOf(weapon));
    EXPECT_EQ(global->getSavedCoins(), 0);
    EXPECT_EQ(shown, nullptr);
    ASSERT_EQ(ItemModel::sharedInstance()->getAppliedItemList().size(), 1u);
    EXPECT_EQ(ItemModel::sharedInstance()->getAppliedItemList()[0].name, "WT_CHARWEAPON_DOUBLE");

    // Open again: the applied item has no row, and without coins nothing is bought.
    enter();
    EXPECT_EQ(screen()->getItemList()->getItems().size(), 3);
    EXPECT_EQ(buyButton("WT_CHARWEAPON_DOUBLE"), nullptr);
    // The purse is at 0, so the click neither buys nor closes: the shop stays and the applied list
    // keeps its single item.
    click(centreOf(buyButton("WT_CHARWEAPON_TRIPPLE")));
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(ItemModel::sharedInstance()->getAppliedItemList().size(), 1u);
    click(centreOf(exitButton()));
    EXPECT_EQ(shown, nullptr);
}

// Never calls localPlayer(), so there is nobody to buy for. The four rows are still built and only
// their buttons hide, which is why each is checked for existence before visibility.
TEST_F(CheckpointGL, WithoutALocalPlayerBuyButtonsHideAndExitStillCloses) {
    enter();
    for (const char* name : {"IT_MOBILE_GUN", "WT_CHARWEAPON_DOUBLE", "WT_CHARWEAPON_TRIPPLE", "IT_TANK"}) {
        ASSERT_NE(buyButton(name), nullptr) << name;
        EXPECT_FALSE(buyButton(name)->isVisible()) << name;
    }
    click(centreOf(exitButton()));
    EXPECT_EQ(shown, nullptr);
    EXPECT_TRUE(log.contains("CheckpointLayer::onBtnExit without a local player"));
}

TEST_F(ModalScreensGL, GameWonQuitsTheMatchThenAsksForTheModeSelection) {
    openOn(EventNames::LEVELMODEL_LEVEL_WON, [](tern::EventCustom*) -> tern::Node* {
        return GameWonLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                            game::test::sharedServer(), game::test::sharedFlow(), screenSize());
    });
    startLoopbackHost(makeHostMatch());
    director->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_LEVEL_WON);
    ASSERT_NE(shown, nullptr);
    frame(2);
    keepScreenshot("game-won");
    EXPECT_TRUE(near(pixel(20, 20), 128, 128, 128)) << describe(pixel(20, 20));
    std::vector<tern::ui::Button*> buttons;
    for (tern::Node* child : shown->getChildren())
        if (auto* button = dynamic_cast<tern::ui::Button*>(child)) buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 2u);
    // Depends on the order in which the layer adds its buttons; the title check below guards
    // against a swap.
    tern::ui::Button* rate = buttons[0];
    tern::ui::Button* quit = buttons[1];
    EXPECT_EQ(rate->getTitleText(), "RATE THE GAME");
    // Lower edge of the upper button minus upper edge of the lower one: RATE THE GAME sits 10
    // units above the quit button.
    EXPECT_NEAR(worldBox(rate).getMinY() - worldBox(quit).getMaxY(), 10.0f, 0.01f);

    size_t closesAtModeSelect = 0;
    bool modeSelectAsked = false;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER, [&](tern::EventCustom*) {
            modeSelectAsked = true;
            // The count is taken inside the listener because the order matters: read after the
            // click, it would be 1 even if the connections were closed after the mode selection
            // was asked for.
            closesAtModeSelect = platform.count(bridge::kCppCloseAllConnections);
        });
    const size_t childrenBefore = shown->getChildrenCount();
    // Rating, even twice, must add no child to the screen and must not leave it.
    click(centreOf(rate));
    click(centreOf(rate));
    EXPECT_EQ(shown->getChildrenCount(), childrenBefore);
    EXPECT_FALSE(modeSelectAsked);
    click(centreOf(quit));
    EXPECT_TRUE(modeSelectAsked);
    EXPECT_EQ(closesAtModeSelect, 1u) << "the match is left before the mode selection";
    // The listener captures locals by reference, so it has to go before they leave scope.
    director->getEventDispatcher()->removeEventListener(listener);
}
