// Under Xvfb: the campaign's in-match displays at 1600 x 900: the touch-screen buttons, the fraction
// bar and the goal alert.
#include <cmath>

#include "game/base/EventNames.h"
#include "game/campaign/CampaignScreenGLSupport.h"
#include "game/campaign/IngameHudLayer.h"
#include "game/campaign/PercentBar.h"
#include "game/campaign/PowerUpsLayer.h"
#include "game/campaign/ScoreGoalAlertLayer.h"
#include "game/campaign/ScreenHelper.h"
#include "game/models/ItemModel.h"
#include "game/net/MatchData.h"
#include "support/game/HandedRoles.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

using namespace game::test;

namespace {

using HudGL = CampaignScreenGL;

}  // namespace

// Puts the in-match displays on the fixture's scene, changes the player, item and match models or
// clicks through the window, and checks both the widgets' state and the drawn pixels. Pixels come
// from the copy taken after the last draw, so a change has to be followed by a frame before it can
// be read; click(), drag() and wait() run frames themselves. The backdrop is white, so a white
// pixel means that nothing was drawn there. Times are counted in frames of 16 ms on the fixture's
// clock.
TEST_F(HudGL, TheTouchButtonsFollowTheTankAndWeaponAndAct) {
    LevelModel* player = localPlayer();
    IngameHudLayer* hud = IngameHudLayer::createWithSize(screenSize());
    ASSERT_NE(hud, nullptr);
    hud->setPosition(tern::Vec2(kScreenWidth / 2, kScreenHeight / 2));  // a widget's anchor is its centre
    scene->addChild(hud);
    frame();
    tern::ui::Button* exit = hud->getBtnExit();
    tern::ui::Button* drop = hud->getBtnDrop();
    EXPECT_FALSE(exit->isVisible());
    EXPECT_FALSE(drop->isVisible());
    // Both in the top right corner, the top edge on the screen's, the right edge 8 points in.
    const tern::Rect box = worldBox(exit);
    EXPECT_NEAR(box.getMaxX(), kScreenWidth - 8, 0.5f);
    EXPECT_NEAR(box.getMaxY(), kScreenHeight, 0.5f);
    EXPECT_NEAR(std::max(box.size.width, box.size.height), ScreenHelper::fromCmToPoint(1.2f), 0.5f);

    // Created after the layer is set up, so the counts below start from here.
    EventRecorder events({EventNames::UI_EXIT_TANK_REQUEST, EventNames::LEVELMODEL_UI_UPDATE_WEAPON});
    player->enterTank(nullptr, 77, WeaponType(8), 10);
    frame();
    EXPECT_TRUE(exit->isVisible());
    EXPECT_FALSE(drop->isVisible());
    keepScreenshot("hud-exit");
    EXPECT_FALSE(near(pixel(centreOf(exit)), 255, 255, 255)) << "the exit button is drawn";
    drag(centreOf(exit), tern::Vec2(400, 400));  // released elsewhere: nothing
    EXPECT_EQ(events.count(EventNames::UI_EXIT_TANK_REQUEST), 0u);
    click(centreOf(exit));
    EXPECT_EQ(events.count(EventNames::UI_EXIT_TANK_REQUEST), 1u);

    // The test takes the player out of the tank itself instead of relying on an answer to the
    // request. The weapon and ammunition passed here are what brings up the drop button.
    player->exitTank(WeaponType(4), 5);
    frame();
    EXPECT_FALSE(exit->isVisible());
    EXPECT_TRUE(drop->isVisible());
    click(centreOf(drop));
    // Exactly one for entering, leaving and dropping together, as the recorder has run since
    // before the tank was entered.
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_UI_UPDATE_WEAPON), 1u);
    EXPECT_EQ(player->getCurrentWeapon(), WEAPON_NONE);
    EXPECT_EQ(player->getCurrentAmmo(), 0);
    EXPECT_FALSE(drop->isVisible());
    keepScreenshot("hud-none");
    // click() drew a frame after the release, so this already shows the screen without the button.
    EXPECT_TRUE(near(pixel(centreOf(drop)), 255, 255, 255)) << "no button is drawn";

    // A picked-up weapon without ammunition shows nothing either.
    player->updateWeapon(WeaponType(4), 0);
    EXPECT_FALSE(drop->isVisible());
}

TEST_F(HudGL, WithoutAPlayerBothButtonsHideAndPressesAreIgnored) {
    IngameHudLayer* hud = IngameHudLayer::createWithSize(screenSize());
    scene->addChild(hud);
    EventRecorder events({EventNames::UI_EXIT_TANK_REQUEST, EventNames::LEVELMODEL_UI_UPDATE_WEAPON});
    // No player exists to post this event, so it is sent by hand to make the layer look for one.
    director->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_ON_ENTER_MY_TANK);
    EXPECT_FALSE(hud->getBtnExit()->isVisible());
    EXPECT_FALSE(hud->getBtnDrop()->isVisible());
    // The handlers are called directly because the buttons are hidden at this point.
    hud->touchEventExit(hud->getBtnExit(), tern::ui::Widget::TouchEventType::ENDED);
    hud->touchEventDrop(hud->getBtnDrop(), tern::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(log.contains("IngameHudLayer::touchEventExit without a local player"));

    // An image that does not load has no size: the button keeps scale 1 and a finite place.
    tern::ui::Button* missing = hud->createSecondaryButton("no-such-image.png");
    EXPECT_EQ(missing->getScale(), 1.0f);
    // A scale worked out by dividing by a size of 0 would be infinite or not a number, and would
    // spoil the position as well.
    EXPECT_TRUE(std::isfinite(missing->getPosition().x) && std::isfinite(missing->getPosition().y));
    frame();
}

TEST_F(HudGL, PercentBarClampsAndShrinksAboutItsCentre) {
    PercentBar* bar = PercentBar::createWithSize(tern::Size(104, 20));
    bar->setPosition(tern::Vec2(100, 100));
    scene->addChild(bar);
    // The list's type is deduced from the first element, so that one has to spell out std::pair.
    // Below 0 the bar is empty, above 1 it is full, and 0.25 can be compared exactly because a
    // float holds it without rounding.
    for (auto [fraction, scale] : {std::pair{-0.5f, 0.0f}, {1.7f, 1.0f}, {0.25f, 0.25f}}) {
        bar->updatePercent(fraction);
        EXPECT_EQ(bar->getBar()->getScaleX(), scale) << fraction;
    }
    // The frame takes 2 of the 104 points on either side, leaving 100 for the bar. Half of that is
    // 50 about the centre at 52, hence 27 to 77; the samples lie 3 points to either side of these
    // edges.
    bar->updatePercent(0.5f);
    frame();
    keepScreenshot("percent-bar");
    // Green from x = 27 to 77 of the frame, black frame around it.
    EXPECT_TRUE(near(pixel(100 + 30, 110), 0, 255, 0)) << describe(pixel(130, 110));
    EXPECT_TRUE(near(pixel(100 + 74, 110), 0, 255, 0));
    EXPECT_TRUE(near(pixel(100 + 24, 110), 0, 0, 0)) << describe(pixel(124, 110));
    EXPECT_TRUE(near(pixel(100 + 80, 110), 0, 0, 0));
    // x = 50 is inside the green span, so black at this height, 1 point above the bottom edge, can
    // come from the frame alone.
    EXPECT_TRUE(near(pixel(100 + 50, 101), 0, 0, 0)) << "the frame is 2 points wide";
}

TEST_F(HudGL, GoalAlertShowsBothScoresInTurnAndLeaves) {
    // A peer's record without score counts reads as before the first goal.
    ServerModel::sharedInstance()->match().setArenaMatchData(MatchData::create());
    ScoreGoalAlertLayer* early = ScoreGoalAlertLayer::create(game::test::sharedMatch());
    ASSERT_NE(early, nullptr);
    ASSERT_EQ(early->getChildrenCount(), 2u);
    for (tern::Node* label : early->getChildren()) EXPECT_EQ(static_cast<tern::Label*>(label)->getString(), "0");

    MatchData* match = makeHostMatch();
    startLoopbackHost(match);
    // The scores are set before the alert is created, since the labels are checked before a frame
    // has run.
    ServerModel::sharedInstance()->match().getArenaMatchData()->setScoreByTeam(0, 2);
    ServerModel::sharedInstance()->match().getArenaMatchData()->setScoreByTeam(1, 11);
    ScoreGoalAlertLayer* alert = ScoreGoalAlertLayer::create(game::test::sharedMatch());
    ASSERT_NE(alert, nullptr);
    alert->setPosition(tern::Vec2(kScreenWidth / 2, kScreenHeight / 2));
    scene->addChild(alert);
    auto* left = static_cast<tern::Label*>(alert->getChildren().at(0));
    auto* right = static_cast<tern::Label*>(alert->getChildren().at(1));
    EXPECT_EQ(left->getString(), "2");
    EXPECT_EQ(right->getString(), "11");
    frame();  // the actions start with the first frame on stage
    // 0.5 / 0.016 is 31.25, so wait() runs 32 frames, or 0.512 s; the left score is full by then
    // and the right one barely begun.
    wait(0.5f);
    EXPECT_EQ(left->getOpacity(), 255);
    EXPECT_LT(right->getOpacity(), 20);  // just starting
    wait(0.7f);
    keepScreenshot("goal-alert");
    const tern::Vec2 leftAt = centreOf(left), rightAt = centreOf(right);
    int blue = 0, red = 0;
    // Digits fill just part of their box, so a grid of 21 x 31 points is sampled and more than 10
    // hits are enough. Blue over white leaves 255 x (1 - opacity) in the red channel, so a
    // tolerance of 40 also demands an opacity of about 0.85 or more.
    for (int dx = -40; dx <= 40; dx += 4) {
        for (int dy = -60; dy <= 60; dy += 4) {
            blue += near(pixel(leftAt + tern::Vec2(dx, dy)), 0, 0, 255, 40) ? 1 : 0;
            red += near(pixel(rightAt + tern::Vec2(dx, dy)), 255, 0, 0, 40) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 10);
    EXPECT_GT(red, 10);
    wait(1.0f);  // 2.2 s: only the red one is still partly there
    EXPECT_EQ(left->getOpacity(), 0);
    EXPECT_GT(right->getOpacity(), 0);
    EXPECT_LT(right->getOpacity(), 255);
    // The alert takes itself off the stage when it ends; without this reference the pointer could
    // be dangling when its parent is checked.
    alert->retain();
    wait(0.9f);
    EXPECT_EQ(alert->getParent(), nullptr);
    alert->release();
}

TEST_F(HudGL, PowerUpsBarShowsOneButtonPerItemTypeAndFollowsTheTank) {
    for (auto [weapon, shortcut] :
         {std::pair{4, "W2"}, {5, "W3"}, {2, "W9"}, {15, "W12"}, {7, "???"}, {12, "???"}, {99, "???"}}) {
        EXPECT_EQ(PowerUpsLayer::getWeaponShortcutByType(WeaponType(weapon)), shortcut) << weapon;
    }
    LevelModel* player = localPlayer();
    ItemModel* items = ItemModel::sharedInstance();
    items->applyItem(2);  // applied before the bar is there: replayed when it enters
    PowerUpsLayer* bar = PowerUpsLayer::createWithSize(tern::Size(kScreenWidth, 60));
    scene->addChild(bar);
    auto captions = [&] {
        std::vector<std::string> list;
        for (tern::ui::Button* button : bar->getButtons()) list.push_back(button->getTitleText());
        return list;
    };
    EXPECT_EQ(captions(), std::vector<std::string>{"W2"});
    items->applyItem(3);  // the same item type: replaces the first
    items->applyItem(4);  // a tank and a mobile gun make no button
    items->applyItem(1);
    // Builds a record with nothing but its type, to hand to the bar directly without going through
    // the item model.
    auto record = [](int itemType) {
        ItemData item;
        item.itemType = itemType;
        return item;
    };
    bar->onApplyItem(record(IT_TANK_SPEED));
    bar->onApplyItem(record(IT_COIN_MAGNET));
    bar->onApplyItem(record(IT_TANK_FIRE_FREQUENCY));
    bar->onApplyItem(record(IT_TANK_SPEED));  // to the end, the others closed up
    // From W3 the records give W3 TS, then W3 TS C, then W3 TS C TF; the second TS drops the first
    // and goes to the end.
    EXPECT_EQ(captions(), (std::vector<std::string>{"W3", "C", "TF", "TS"}));
    // x runs 30, 60, 90, 120, so a gap left by the moved button would show.
    for (int64_t i = 0; i < bar->getButtons().size(); ++i)
        EXPECT_EQ(bar->getButtons().at(i)->getPosition(), tern::Vec2(30 + 30 * float(i), 30));
    frame();
    keepScreenshot("power-ups");
    // The bar is 60 high: y = 5 is inside it, y = 70 is above it on the backdrop.
    EXPECT_TRUE(near(pixel(5, 5), 255, 0, 0));
    EXPECT_TRUE(near(pixel(5, 70), 255, 255, 255));

    bar->removeButtonByItemType(IT_COIN_MAGNET);  // leaves a gap until the next layout
    // TF has moved up to index 1 in the list but still stands at 90, its place as the third
    // button.
    EXPECT_EQ(bar->getButtons().at(1)->getPosition(), tern::Vec2(90, 30));
    bar->onApplyItem(record(IT_COIN_MAGNET));
    // The magnet was added again at the end, so the order is now W3, TF, TS, C.
    tern::ui::Button* weapon = bar->getButtons().at(0);
    tern::ui::Button* fire = bar->getButtons().at(1);
    tern::ui::Button* magnet = bar->getButtons().at(3);
    // In a tank the weapon item is disabled and the tank item enabled; leaving it swaps the two,
    // while the magnet depends on neither.
    player->enterTank(nullptr, 9, WeaponType(8), 4);
    EXPECT_FALSE(weapon->isEnabled());
    EXPECT_TRUE(fire->isEnabled());
    player->exitTank(WeaponType(4), 3);
    EXPECT_TRUE(weapon->isEnabled());
    EXPECT_FALSE(fire->isEnabled());
    EXPECT_TRUE(magnet->isEnabled());

    // Without a local player the tank and weapon items hide; the magnet stays.
    LevelModel::removeAllModels();
    // Sent by hand, as no player is left to post it, to make the bar look at its buttons again.
    director->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_ON_ENTER_MY_TANK);
    EXPECT_FALSE(weapon->isVisible());
    EXPECT_FALSE(fire->isVisible());
    EXPECT_TRUE(magnet->isVisible() && magnet->isEnabled());
    // Keeps the bar alive once the scene lets go of it, so its buttons can still be read.
    bar->retain();
    bar->removeFromParent();
    items->applyItem(2);
    EXPECT_EQ(bar->getButtons().size(), 4) << "off stage the bar does not follow";
    bar->release();
}
