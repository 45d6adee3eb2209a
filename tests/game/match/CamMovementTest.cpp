// The camera against a recording provider: what it asks for and which viewports it hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/base/GameSettings.h"
#include "game/match/CamMovement.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"

namespace game::test {
namespace {

struct RecordingProvider final : CamMovementDataProvider {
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
    EXPECT_EQ(camera->getCameraCenter(), tern::Vec2(10, 20));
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

// Where a world point lands in the view when the provider shows `viewport` as the match layer does:
// scaled by the smaller fit, centred.
float scaleOf(const tern::Rect& viewport, const tern::Size& view = kView) {
    return std::min(view.width / viewport.size.width, view.height / viewport.size.height);
}
tern::Vec2 onScreen(const tern::Rect& viewport, tern::Vec2 point, const tern::Size& view = kView) {
    const tern::Vec2 centre(viewport.getMidX(), viewport.getMidY());
    return (point - centre) * scaleOf(viewport, view) + tern::Vec2(view.width / 2, view.height / 2);
}

// No black at an edge of the view where the map is larger than the view: along each such side the
// view stays on the map, a view pixel inside its edges (the match layer places the world at whole
// points, which may move it by one). Along the other sides the map is in the view's middle.
void expectOnTheMap(const tern::Rect& viewport, const tern::Size& map, const std::string& what,
                    const tern::Size& view = kView) {
    const float scale = scaleOf(viewport, view);
    const float pixel = 1.0f / scale;
    const float shown[2] = {view.width / scale, view.height / scale};
    const float c[2] = {viewport.getMidX(), viewport.getMidY()};
    const float extent[2] = {map.width, map.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (shown[axis] + 2 * pixel <= extent[axis] + 0.01f) {
            EXPECT_GE(c[axis] - shown[axis] / 2, pixel - 0.01f) << what << " axis " << axis;
            EXPECT_LE(c[axis] + shown[axis] / 2, extent[axis] - pixel + 0.01f) << what << " axis " << axis;
        } else {
            EXPECT_NEAR(c[axis], extent[axis] / 2, 0.01f) << what << " axis " << axis;
        }
    }
}

// A circle of the radius round the point is wholly in the view.
void expectWhollyShown(const tern::Rect& viewport, tern::Vec2 point, float radius, const std::string& what,
                       const tern::Size& view = kView) {
    const float r = radius * scaleOf(viewport, view);
    const tern::Vec2 at = onScreen(viewport, point, view);
    EXPECT_GE(at.x - r, -0.01f) << what;
    EXPECT_LE(at.x + r, view.width + 0.01f) << what;
    EXPECT_GE(at.y - r, -0.01f) << what;
    EXPECT_LE(at.y + r, view.height + 0.01f) << what;
}

// The ball at its top speed (a sprinting player's kick) along paths over a match map, some with
// players standing far from it: past the map's edges and corners, turning back at once, and from a
// view of the whole map to one at the design scale. Every frame, at 60 and at 15 frames a second, the
// view stays on the map and shows the ball and every player wholly.
TEST(CamMovementTest, ShowAllKeepsTheMovingBallAndThePlayersInViewAndTheViewOnTheMap) {
    const tern::Size map(2880, 1984);  // the larger generated map
    const float cover = 98.0f;
    const float ballRadius = 50.0f;
    const float playerRadius = 32.0f;
    const float topSpeed = GameSettings::boostSpeed() * GameSettings::kickSpeedMult() * 128.0f;  // points/s
    // The ball runs from one point to the next and on; the walls hold it 114 points inside the map.
    const struct {
        const char* what;
        std::vector<tern::Vec2> ball;
        std::vector<tern::Vec2> players;
    } paths[] = {
        {"alone along the bottom into the corner", {{2000, 114}, {114, 114}, {114, 1000}}, {}},
        {"alone from corner to corner", {{114, 114}, {2766, 1870}, {114, 1870}, {2766, 114}}, {}},
        {"up the middle into the top goal and back", {{1440, 300}, {1440, 1920}, {1440, 700}}, {}},
        {"back and forth at the left edge", {{447, 900}, {383, 900}, {447, 900}, {383, 900}, {447, 900}}, {}},
        {"away from a player in the far corner", {{1200, 900}, {114, 114}, {2766, 114}}, {{2700, 1850}}},
        {"between players at opposite corners", {{1440, 992}, {114, 992}, {2766, 992}}, {{120, 120}, {2760, 1850}}},
        {"past a player at the top", {{200, 1800}, {2700, 1800}}, {{1440, 1880}}},
    };
    for (const auto& path : paths) {
        for (float dt : {1.0f / 60, 1.0f / 15}) {
            RecordingProvider provider;
            CamMovement* camera = CamMovement::create(&provider, kView, map, tern::Vec2::ZERO);
            camera->setTopCover(cover);
            tern::Vec2 ball = path.ball.front();
            float smallest = 1.0f;
            for (size_t leg = 1; leg < path.ball.size(); ++leg) {
                const tern::Vec2 to = path.ball[leg];
                while (true) {
                    const tern::Vec2 left = to - ball;
                    const float step = topSpeed * dt;
                    ball = left.length() <= step ? to : ball + left.getNormalized() * step;
                    provider.positions = {ball};
                    provider.positions.insert(provider.positions.end(), path.players.begin(), path.players.end());
                    camera->update(dt);
                    const tern::Rect shown = provider.viewports.back();
                    const std::string what = std::string(path.what) + " at " + std::to_string(int(1 / dt)) +
                                             " fps, ball (" + std::to_string(int(ball.x)) + ", " +
                                             std::to_string(int(ball.y)) + ")";
                    smallest = std::min(smallest, scaleOf(shown));
                    EXPECT_LE(scaleOf(shown), 1.0f + 1e-5f) << what;
                    expectOnTheMap(shown, map, what);
                    expectWhollyShown(shown, ball, ballRadius, what);
                    for (const tern::Vec2& p : path.players) expectWhollyShown(shown, p, playerRadius, what);
                    if (ball == to) break;
                }
            }
            if (path.players.size() == 2) {
                EXPECT_LT(smallest, 0.6f) << path.what << ": the whole map in view";
            } else if (path.players.empty()) {
                EXPECT_EQ(smallest, 1.0f) << path.what << ": the design scale";
            }
        }
    }
}

// Zooming out is at once, zooming in and moving ease by a tenth of the way each 60th of a second:
// the same after a quarter of a second of short frames as after one of long ones.
TEST(CamMovementTest, ShowAllEasesInAtTheSamePaceAtAnyFrameRate) {
    const tern::Size map(2880, 1984);
    std::vector<tern::Rect> afterAQuarter;
    for (int frameMs : {16, 50, 125}) {
        RecordingProvider provider;
        CamMovement* camera = CamMovement::create(&provider, kView, map, tern::Vec2::ZERO);
        provider.positions = {tern::Vec2(1440, 992)};
        camera->update(frameMs / 1000.0f);
        expectRect(provider.viewports.back(), 1440 - 800, 992 - 450, 1600, 900);
        // Players at two corners: the whole box at once.
        provider.positions = {tern::Vec2(200, 200), tern::Vec2(2600, 1700)};
        camera->update(frameMs / 1000.0f);
        const tern::Rect out = provider.viewports.back();
        EXPECT_NEAR(scaleOf(out), std::min(1600.0f / 2520, 900.0f / 1620), 1e-4f) << frameMs;
        // Back to one ball in a corner: in by degrees.
        provider.positions = {tern::Vec2(300, 300)};
        camera->update(frameMs / 1000.0f);
        EXPECT_GT(provider.viewports.back().size.width, 1600.0f * 1.2f) << frameMs;
        for (int t = frameMs; t < 250; t += frameMs) camera->update(frameMs / 1000.0f);
        afterAQuarter.push_back(provider.viewports.back());
        for (int i = 0; i < 400; ++i) camera->update(frameMs / 1000.0f);
        // At the design scale in the corner, a pixel inside the map's edges.
        expectRect(provider.viewports.back(), 1, 1, 1600, 900);
    }
    for (const tern::Rect& r : afterAQuarter) {
        EXPECT_NEAR(r.size.width, afterAQuarter.front().size.width, 80.0f);
        EXPECT_NEAR(r.origin.x, afterAQuarter.front().origin.x, 40.0f);
    }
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
        {"spread both ways", {{100, 100}, {3900, 2400}}},
    };
    for (const auto& c : cases) {
        RecordingProvider provider;
        CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2::ZERO);
        camera->setTopCover(cover);
        provider.positions = c.positions;
        camera->update(0.016f);
        const tern::Rect shown = provider.viewports.back();
        const float scale = scaleOf(shown);
        EXPECT_LE(scale, 1.0f) << c.what;
        for (const tern::Vec2& p : c.positions) {
            const tern::Vec2 at = onScreen(shown, p);
            // The margin above a position stays clear of the cover too.
            EXPECT_LE(at.y + CamMovement::kMargin * scale, kView.height - cover + 0.01f) << c.what;
            EXPECT_GE(at.y - CamMovement::kMargin * scale, -0.01f) << c.what;
            EXPECT_GE(at.x - CamMovement::kMargin * scale, -0.01f) << c.what;
            EXPECT_LE(at.x + CamMovement::kMargin * scale, kView.width + 0.01f) << c.what;
        }
        expectOnTheMap(shown, kMap, c.what);
    }
}

// The game's window and a wider and a narrower one; the two match maps, whose top wall is 192 deep;
// the score bar's height and the cover with a player marker's room.
const tern::Size kViews[] = {{1600, 900}, {1900, 700}, {1200, 1000}};
const tern::Size kMatchMaps[] = {{2624, 2240}, {2880, 1984}};
constexpr float kWall = 192.0f;
constexpr float kBar = 98.0f;
constexpr float kCover = 160.0f;

std::string sizes(const tern::Size& map, const tern::Size& view) {
    return std::to_string(int(map.width)) + " x " + std::to_string(int(map.height)) + " in " +
           std::to_string(int(view.width)) + " x " + std::to_string(int(view.height));
}

// Players where the walls hold them (a body's radius inside the frame) at the map's edges and
// corners, alone at the design scale, with the ball far off zoomed out, and at opposite edges with
// the whole map in view, in each mode, at each window's shape: the map fills the view or shows whole;
// the view never shows beyond the map along a side where the map is larger than the view (no black at
// its edges), and has the map in its middle along the others. At the design scale the bar hides the
// top wall, not the pitch below it.
TEST(CamMovementTest, AtTheMapsEdgesAndCornersNoBlackShowsWhereTheMapIsLarger) {
    const float inside = kWall + 32.0f;
    for (const tern::Size& view : kViews) {
        for (const tern::Size& map : kMatchMaps) {
            const float top = map.height - inside;
            const float right = map.width - 96;
            const float mid = map.width / 2;
            const struct {
                const char* what;
                CamMovementMode mode;
                std::vector<tern::Vec2> positions;
            } cases[] = {
                {"at the top wall", CAM_MODE_SHOW_ALL, {{mid - 300, top}}},
                {"at the bottom wall", CAM_MODE_SHOW_ALL, {{mid + 300, inside}}},
                {"at the left wall", CAM_MODE_SHOW_ALL, {{96, map.height / 2}}},
                {"at the right wall", CAM_MODE_SHOW_ALL, {{right, map.height / 2}}},
                {"in the top left corner", CAM_MODE_SHOW_ALL, {{96, top}}},
                {"in the top right corner", CAM_MODE_SHOW_ALL, {{right, top}}},
                {"in the bottom left corner", CAM_MODE_SHOW_ALL, {{96, inside}}},
                {"in the bottom right corner", CAM_MODE_SHOW_ALL, {{right, inside}}},
                {"at the top, the ball a third of the map below",
                 CAM_MODE_SHOW_ALL,
                 {{mid, top}, {mid, top - map.height / 3}}},
                {"in the top right corner, the ball in the middle",
                 CAM_MODE_SHOW_ALL,
                 {{right, top}, {mid, map.height / 2}}},
                {"at the bottom, the ball half the map above",
                 CAM_MODE_SHOW_ALL,
                 {{mid - 500, inside}, {mid, inside + map.height / 2}}},
                {"at the top and the bottom wall", CAM_MODE_SHOW_ALL, {{mid - 400, top}, {mid + 400, inside}}},
                {"at opposite corners", CAM_MODE_SHOW_ALL, {{96, top}, {right, inside}}},
                {"followed into the top goal's mouth", CAM_MODE_FOLLOW_BALL, {{mid, map.height - 64 - 50}}},
                {"followed into the bottom right corner", CAM_MODE_FOLLOW_BALL, {{right, inside}}},
            };
            for (const auto& c : cases) {
                const std::string what = std::string(c.what) + ", " + sizes(map, view);
                RecordingProvider provider;
                CamMovement* camera = CamMovement::create(&provider, view, map, tern::Vec2(mid, map.height / 2));
                camera->setTopCover(kCover);
                camera->updateMode(c.mode);
                provider.positions = c.positions;
                for (int i = 0; i < 600; ++i) camera->update(1.0f / 60);
                const tern::Rect shown = provider.viewports.back();
                const float scale = scaleOf(shown, view);
                EXPECT_GE(scale, camera->getWholeMapScale() - 1e-5f) << what;
                // The map fills the view, or shows whole: nothing between, with black beside a cut map.
                if (scale < camera->getFillScale() - 1e-5f) {
                    EXPECT_NEAR(scale, camera->getWholeMapScale(), 1e-5f) << what;
                }
                expectOnTheMap(shown, map, what, view);
                for (const tern::Vec2& p : c.positions) expectWhollyShown(shown, p, 32, what, view);
                if (scale == 1.0f && onScreen(shown, tern::Vec2(0, map.height), view).y <= view.height + 1.01f) {
                    EXPECT_LE(onScreen(shown, tern::Vec2(0, map.height - kWall), view).y, view.height - kBar)
                        << what << ": the pitch under the bar";
                }
            }
        }
    }
}

// Shown whole, the map has its four edges in the view (the side that fills it may lose a pixel at
// each edge) and is in the view's middle: black only beside it, along the side where the view's
// shape differs from the map's.
TEST(CamMovementTest, TheWholeMapIsFittedWholeWithBlackOnlyBesideIt) {
    for (const tern::Size& view : kViews) {
        for (const tern::Size& map : kMatchMaps) {
            const std::string what = sizes(map, view);
            RecordingProvider provider;
            CamMovement* camera = CamMovement::create(&provider, view, map, tern::Vec2::ZERO);
            camera->setTopCover(kCover);
            // Positions whose margins reach past opposite corners, and positions beyond the map (an
            // element thrown off it).
            const std::vector<tern::Vec2> cases[] = {{{40, 40}, {map.width - 40, map.height - 40}},
                                                     {{-2000, -2000}, {map.width + 2000, map.height / 2}}};
            for (const std::vector<tern::Vec2>& positions : cases) {
                provider.positions = positions;
                for (int i = 0; i < 3; ++i) camera->update(1.0f / 60);
                const tern::Rect shown = provider.viewports.back();
                EXPECT_NEAR(scaleOf(shown, view), camera->getWholeMapScale(), 1e-5f) << what;
                const tern::Vec2 low = onScreen(shown, tern::Vec2::ZERO, view);
                const tern::Vec2 high = onScreen(shown, tern::Vec2(map.width, map.height), view);
                const float bands[2][2] = {{low.x, view.width - high.x}, {low.y, view.height - high.y}};
                for (int axis = 0; axis < 2; ++axis) {
                    EXPECT_NEAR(bands[axis][0], bands[axis][1], 0.01f) << what << " axis " << axis;
                    EXPECT_GE(bands[axis][0], -1.01f) << what << " axis " << axis;
                }
                EXPECT_NEAR(std::min(bands[0][0], bands[1][0]), -1.0f, 0.01f) << what << ": no side fills the view";
            }
        }
    }
}

// Positions that need a scale below the one at which the map fills the view: out at once as far as
// they need, then on to the whole map by easing; in again only once they fit at a tenth above the
// fill scale, so that positions about the limit do not pump the view.
TEST(CamMovementTest, ShowAllGoesOnToTheWholeMapWhereTheMapWouldNoLongerFillTheView) {
    int gaps = 0;
    for (const tern::Size& view : kViews) {
        for (const tern::Size& map : kMatchMaps) {
            const std::string what = sizes(map, view);
            RecordingProvider provider;
            CamMovement* camera = CamMovement::create(&provider, view, map, tern::Vec2::ZERO);
            const float fill = camera->getFillScale(), whole = camera->getWholeMapScale();
            // A window of nearly the map's shape leaves too small a gap to tell the steps apart.
            if (fill < whole * 1.05f) continue;
            ++gaps;
            // Two positions one above the other whose box with its margins fits the view at `scale`.
            const auto needing = [&](float scale) {
                const float spread = view.height / scale - 2 * CamMovement::kMargin;
                return std::vector<tern::Vec2>{{map.width / 2, 300}, {map.width / 2, 300 + spread}};
            };
            const auto run = [&](int frames) {
                for (int i = 0; i < frames; ++i) camera->update(1.0f / 60);
                return scaleOf(provider.viewports.back(), view);
            };
            provider.positions = needing(1.0f);
            EXPECT_EQ(run(60), 1.0f) << what;
            provider.positions = needing(fill * 0.98f);
            EXPECT_NEAR(run(1), fill * 0.98f, 1e-4f) << what << ": at once as far as needed";
            EXPECT_LT(run(1), fill * 0.98f - 1e-3f) << what << ": and on";
            EXPECT_NEAR(run(120), whole, 1e-5f) << what;
            provider.positions = needing(fill * 1.05f);
            EXPECT_NEAR(run(120), whole, 1e-5f) << what << ": held within a tenth above the fill scale";
            provider.positions = needing(fill * 1.15f);
            EXPECT_GT(run(1), whole + 1e-3f) << what;
            EXPECT_NEAR(run(240), fill * 1.15f, 1e-4f) << what;
            // Just below the fill scale again: the whole map at once is not needed, so no jump.
            provider.positions = needing(fill * 0.98f);
            EXPECT_NEAR(run(1), fill * 0.98f, 1e-4f) << what;
        }
    }
    EXPECT_GE(gaps, 4);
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

// The follow modes show the design scale, ease toward the focus (and the first player's lead), keep
// the focus in view and stay on the map.
TEST(CamMovementTest, FollowModesKeepTheViewSizeEaseAndStayOnTheMap) {
    RecordingProvider provider;
    CamMovement* camera = CamMovement::create(&provider, kView, kMap, tern::Vec2(1000, 1000));
    camera->updateMode(CAM_MODE_FOLLOW_BALL);
    provider.positions = {tern::Vec2(1200, 1000)};
    camera->update(1.0f / 60);
    // Without a local gamepad there is no lead: 5 % of the way to the ball.
    EXPECT_NEAR(camera->getCameraCenter().x, 1010.0f, 0.01f);
    expectRect(provider.viewports.back(), 1010 - 800, 1000 - 450, 1600, 900);

    GamepadModel::sharedInstance()->connectGamepad("pad-cam");
    LevelModel::createInstance("pad-cam");
    // A ball running into the corner at the origin: on the map all the way, and in view.
    for (int i = 0; i < 200; ++i) {
        const tern::Vec2 ball(std::max(114.0f, 1200.0f - 20.0f * float(i)),
                              std::max(114.0f, 1000.0f - 20.0f * float(i)));
        provider.positions = {ball};
        camera->update(1.0f / 60);
        const tern::Rect shown = provider.viewports.back();
        EXPECT_FLOAT_EQ(shown.size.width, 1600);
        expectOnTheMap(shown, kMap, "follow");
        expectWhollyShown(shown, ball, 50, "follow");
    }
    expectRect(provider.viewports.back(), 1, 1, 1600, 900);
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
