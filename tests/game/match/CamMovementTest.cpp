// The camera against a recording provider: what it asks for and which viewports it hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/match/CamMovement.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"

namespace game::test {
namespace {

struct RecordingProvider : CamMovementDataProvider {
    std::vector<tern::Vec2> getComponentPositionsForFocus(CamMovementMode mode) override {
        asked.push_back(mode);
        return positions;
    }
    void changeViewport(tern::Rect viewport) override { viewports.push_back(viewport); }

    std::vector<tern::Vec2> positions;
    std::vector<CamMovementMode> asked;
    std::vector<tern::Rect> viewports;
};

void expectRect(const tern::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 0.01f);
    EXPECT_NEAR(r.origin.y, y, 0.01f);
    EXPECT_NEAR(r.size.width, w, 0.01f);
    EXPECT_NEAR(r.size.height, h, 0.01f);
}

const tern::Size kView(1600, 900);
const tern::Size kMap(4000, 3000);

TEST(CamMovementTest, ModesAsStoredAndAsked) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2(10, 20));
    EXPECT_EQ(camera->getMode(), CAM_MODE_SHOW_ALL);
    EXPECT_EQ(camera->getCameraCenter(), tern::Vec2(-10, -20));
    const struct {
        CamMovementMode set;
        CamMovementMode stored;
    } table[] = {{CAM_MODE_FOLLOW_BALL, CAM_MODE_FOLLOW_BALL},
                 {CAM_MODE_DEFAULT, CAM_MODE_SHOW_ALL},
                 {CAM_MODE_FOLLOW_PLAYER, CAM_MODE_FOLLOW_PLAYER},
                 {CAM_MODE_SHOW_ALL, CAM_MODE_SHOW_ALL}};
    for (const auto& row : table) {
        camera->updateMode(row.set);
        EXPECT_EQ(camera->getMode(), row.stored);
        camera->update(0.016f);
        EXPECT_EQ(provider.asked.back(), row.stored);
    }
    // No position: no viewport at all.
    EXPECT_TRUE(provider.viewports.empty());
}

TEST(CamMovementTest, ShowAllFitsTheBoxNeverBelowTheViewAndEasesByATenth) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
    provider.positions = {tern::Vec2(500, 400)};
    camera->update(0.016f);
    // The 90 x 90 box around the ball, widened to the view, is taken at once.
    expectRect(provider.viewports.back(), -285, -35, 1600, 900);
    EXPECT_EQ(camera->getCameraCenter(), tern::Vec2(515, 415));

    // Players spread over 3000 x 1000: the target is 3090 x 1090, a tenth of the way per step.
    provider.positions = {tern::Vec2(100, 100), tern::Vec2(3100, 1100)};
    camera->update(0.016f);
    expectRect(provider.viewports.back(), -285 + (70 - -285) / 10.0f, -35 + (70 - -35) / 10.0f,
               1600 + (3090 - 1600) / 10.0f, 900 + (1090 - 900) / 10.0f);
    for (int i = 0; i < 200; ++i) camera->update(0.016f);
    expectRect(provider.viewports.back(), 70, 70, 3090, 1090);

    // An empty list leaves the view where it is.
    const size_t shown = provider.viewports.size();
    provider.positions.clear();
    camera->update(0.016f);
    EXPECT_EQ(provider.viewports.size(), shown);
}

// Where a world point lands in the view when the provider shows `viewport` as the match layer does:
// scaled by the smaller fit, centred.
tern::Vec2 onScreen(const tern::Rect& viewport, tern::Vec2 point) {
    const float scale = std::min(kView.width / viewport.size.width, kView.height / viewport.size.height);
    const tern::Vec2 centre(viewport.origin.x + viewport.size.width / 2, viewport.origin.y + viewport.size.height / 2);
    return (point - centre) * scale + tern::Vec2(kView.width / 2, kView.height / 2);
}

TEST(CamMovementTest, ShowAllKeepsEveryPositionAndItsMarginBelowTheTopCover) {
    const float cover = 98.0f;
    const struct {
        const char* what;
        std::vector<tern::Vec2> positions;
    } cases[] = {
        {"one ball", {{500, 400}}},
        {"ball in one half, player high in the other", {{1394, 610}, {603, 1502}}},
        {"spread high: the box is zoomed out by its height", {{1000, 200}, {1200, 2400}}},
        {"spread wide: zoomed out by its width", {{100, 1000}, {3900, 1300}}},
        {"spread both ways", {{100, 100}, {3900, 2900}}},
    };
    for (const auto& c : cases) {
        RecordingProvider provider;
        CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
        camera->setTopCover(cover);
        provider.positions = c.positions;
        camera->update(0.016f);
        const tern::Rect shown = provider.viewports.back();
        const float scale = std::min(kView.width / shown.size.width, kView.height / shown.size.height);
        EXPECT_LE(scale, 1.0f) << c.what;
        for (const tern::Vec2& p : c.positions) {
            const tern::Vec2 at = onScreen(shown, p);
            // The margin above a position (twice the show-all margin) stays clear of the cover too.
            EXPECT_LE(at.y + 2 * CamMovement::kMargin * scale, kView.height - cover + 0.01f) << c.what;
            EXPECT_GE(at.y - CamMovement::kMargin * scale, -0.01f) << c.what;
            EXPECT_GE(at.x - CamMovement::kMargin * scale, -0.01f) << c.what;
            EXPECT_LE(at.x, kView.width + 0.01f) << c.what;
        }
    }
}

TEST(CamMovementTest, TopCoverStaysWithinHalfTheView) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
    const struct { float set, stored; } table[] = {{98, 98}, {-5, 0}, {2000, 450}, {std::nanf(""), 0}};
    for (const auto& row : table) {
        camera->setTopCover(row.set);
        EXPECT_EQ(camera->getTopCover(), row.stored) << row.set;
    }
}

TEST(CamMovementTest, FollowModesKeepTheViewSizeAndEaseFromTheLastShowAllCentre) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
    // Without a local gamepad the follow step stays at the origin.
    camera->updateMode(CAM_MODE_FOLLOW_BALL);
    provider.positions = {tern::Vec2(1000, 1000)};
    camera->update(0.016f);
    expectRect(provider.viewports.back(), -800, -450, 1600, 900);

    GamepadModel::sharedInstance()->connectGamepad("pad-cam");
    LevelModel::createInstance("pad-cam");
    camera->updateMode(CAM_MODE_SHOW_ALL);
    provider.positions = {tern::Vec2(500, 400)};
    camera->update(0.016f);  // centre (515, 415)
    camera->updateMode(CAM_MODE_FOLLOW_BALL);
    provider.positions = {tern::Vec2(1515, 415)};
    camera->update(0.016f);
    // A standing player adds no lead: 5 % of the way to the ball.
    EXPECT_NEAR(camera->getCameraCenter().x, 565.0f, 0.01f);
    EXPECT_NEAR(camera->getCameraCenter().y, 415.0f, 0.01f);
    expectRect(provider.viewports.back(), 565 - 800, 415 - 450, 1600, 900);
    LevelModel::removeAllModels();
    GamepadModel::sharedInstance()->removeAll();
}

TEST(CamMovementTest, RubberBandJumpsWhenFarAndStaysOnTheMap) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
    // Far away: a jump to the target, clamped so the map still covers the view.
    EXPECT_EQ(camera->moveRubberBand(tern::Vec2(5000, 5000)), tern::Vec2(1600 - 4000, 900 - 3000));
    // Near: a tenth of the way.
    EXPECT_EQ(camera->moveRubberBand(tern::Vec2(2400 - 100, 2100)), tern::Vec2(-2400 + 10, -2100));
    // Never past the map's origin.
    EXPECT_EQ(camera->moveRubberBand(tern::Vec2(-3000, -3000)), tern::Vec2(0, 0));
}

}  // namespace
}  // namespace game::test
