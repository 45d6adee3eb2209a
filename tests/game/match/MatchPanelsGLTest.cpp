// The touch hold area and the pick-down panel in a real window.
#include "support/game/GameWindowGLTest.h"

#include "game/base/EventNames.h"
#include "game/match/HandheldHoldArea.h"
#include "game/match/PickedUpElementLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/EventRecorder.h"
#include "tern/runtime/Touch.h"

namespace game::test {
namespace {

using MatchPanelsGLTest = GameWindowGLTest;

// A touch at a point of the window, given in GL coordinates (y up).
tern::Touch* touchAt(int id, float x, float y) {
    auto* touch = new tern::Touch();
    touch->autorelease();
    touch->setTouchInfo(id, x, 576.0f - y);  // the test window's height
    return touch;
}

TEST_F(MatchPanelsGLTest, HoldAreaPressesOnceForTheFirstFingerInsideAndReleasesWithIt) {
    const std::string pad = GamepadModel::getTouchScreenGamepadName();
    GamepadModel::sharedInstance()->connectGamepad(pad);
    // With a loaded weapon the primary button fires.
    LevelModel::createInstance(pad)->updateWeapon(WEAPON_SIMPLE_1, 10);
    // In the match the buttons drive the players, not the menus.
    ButtonHelper::enable(false);
    auto* area = new HandheldHoldArea();
    ASSERT_TRUE(area->initHandheldWithSize(tern::Size(200, 200)));
    area->autorelease();
    area->setPosition(100, 100);
    scene->addChild(area);
    frames(2);
    EventRecorder presses({EventNames::LEVELMODEL_UI_FIRE_START});
    EventRecorder releases({EventNames::LEVELMODEL_UI_FIRE_STOP});

    tern::Touch* outside = touchAt(1, 500, 500);
    tern::Touch* first = touchAt(2, 150, 150);
    tern::Touch* second = touchAt(3, 250, 250);
    area->onTouchesBegan({outside, first, second}, nullptr);
    EXPECT_EQ(area->getHoldingTouch(), first);
    EXPECT_EQ(presses.events().size(), 1u);
    // Another finger while held, and its lifting, change nothing.
    area->onTouchesBegan({touchAt(4, 160, 160)}, nullptr);
    area->onTouchesEnded({second}, nullptr);
    EXPECT_EQ(presses.events().size(), 1u);
    EXPECT_TRUE(releases.events().empty());
    // The holding finger releases wherever it lifts.
    area->onTouchesCancelled({first}, nullptr);
    EXPECT_EQ(area->getHoldingTouch(), nullptr);
    EXPECT_EQ(presses.events().size(), 1u);
    EXPECT_EQ(releases.events().size(), 1u);
    LevelModel::removeAllModels();
}

TEST_F(MatchPanelsGLTest, PickDownPanelShowsOneBlueBoxOnItsGreenBackground) {
    auto* panel = new PickedUpElementLayer();
    ASSERT_TRUE(panel->initWithSize(tern::Size(200, 100)));
    panel->autorelease();
    panel->setPosition(tern::Vec2(100, 100));
    scene->addChild(panel);
    frames(2);
    EXPECT_TRUE(near(pixel(150, 150), Rgb{0, 255, 0}));
    LevelModel* model = LevelModel::createInstance("pad-pick");
    model->canPickdown(nullptr);
    panel->onCanPickDown(nullptr);
    frames(2);
    EXPECT_TRUE(near(pixel(110, 110), Rgb{0, 0, 255}));
    EXPECT_TRUE(near(pixel(250, 150), Rgb{0, 255, 0}));
    int boxes = 0;
    for (tern::Node* child : panel->getChildren()) boxes += child == panel->getPickPanel();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(panel->getChildrenCount(), 2u);
    model->canNotPickdown();
    frames(2);
    EXPECT_EQ(panel->getPickPanel(), nullptr);
    EXPECT_TRUE(near(pixel(110, 110), Rgb{0, 255, 0}));
    LevelModel::removeAllModels();
}

}  // namespace
}  // namespace game::test
