// The match camera as the player sees it: a hosted match on each match map drawn into a real window
// of the game's size, a wider and a narrower one, with the players and the ball held at the map's
// edges and corners (the design scale), apart (zoomed out) and at opposite walls (the whole map).
// Each picture is read back: the map (with the wall drawn on above it) fills the window, with no black
// at its edges, or shows whole, with equal bands beside it and both goals in view; the score bar
// covers no pitch where the top wall is in view, and no player's figure or marker.
// Run under xvfb-run -a -s "-screen 0 1920x1080x24" with LIBGL_ALWAYS_SOFTWARE=1.
#include <box2d/b2_body.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/MaskedLayer.h"
#include "game/hud/PlayerMarkerLayer.h"
#include "game/hud/TopLayer.h"
#include "game/match/CamMovement.h"
#include "game/match/IngameContainer.h"
#include "game/match/MatchSimulation.h"
#include "game/models/ScreenFlow.h"
#include "game/world/MapLayer.h"
#include "platform/PlatformTestSupport.h"
#include "tern/math/AffineTransform.h"
#include "tern/platform/Image.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"

namespace game::test {
namespace {

struct Window {
    int width, height;
    uint32_t seed;    // draws the map
    const char* map;  // the map it draws
};

// The test's name says the window and the map; this keeps its parameter's bytes out of it.
void PrintTo(const Window& w, std::ostream* out) { *out << w.width << "x" << w.height << " " << w.map; }

std::string nameOf(const testing::TestParamInfo<Window>& info) {
    std::string map = info.param.map;
    map = map.substr(0, map.find("-regular"));
    for (char& c : map) c = c == '-' ? '_' : c;
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + map;
}

// How deep a band of the clear colour's black lies along each edge of a picture (rows at the top and
// the bottom, columns at the sides).
struct Bands {
    int top = 0, bottom = 0, left = 0, right = 0;
};

std::ostream& operator<<(std::ostream& out, const Bands& b) {
    return out << "top " << b.top << " bottom " << b.bottom << " left " << b.left << " right " << b.right;
}

class CamMovementGLTest : public testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        width = GetParam().width;
        height = GetParam().height;
        director = tern::Director::getInstance();
        tern::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        tern::GLView::setGLContextAttrs(attrs);
        view =
            tern::GLViewImpl::createWithRect("camera test", tern::Rect(0, 0, float(width), float(height)), 1.0f, false);
        ASSERT_NE(view, nullptr) << "no window: run under xvfb-run";
        view->retain();  // the context must outlive the director's renderer
        tern::pinLoadedModules();
        director->setOpenGLView(view);
        // The game's design area has the window's size.
        view->setDesignResolutionSize(float(width), float(height), tern::ResolutionPolicy::FIT);
        director->setProjection(tern::Director::Projection::_2D);
        director->setClearColor(tern::Color4F(0, 0, 0, 1));
        director->getEventDispatcher()->addCustomEventListener(
            tern::Director::EVENT_AFTER_DRAW, [this](tern::EventCustom*) {
                if (!readNext) return;
                readNext = false;
                pixels.assign(size_t(width) * height * 4, 0);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        director->startAnimation();

        sim = std::make_unique<MatchSimulation>();
        sim->realPictures = true;
        sim->withContainer = true;
        sim->viewSize = tern::Size(float(width), float(height));
        sim->seed = GetParam().seed;
        ASSERT_TRUE(sim->start("u...", "u...", 3600 * 1000));
        ASSERT_EQ(sim->layer->getMapName(), GetParam().map) << "the seed draws another map";
        map = sim->layer->getMap()->getSize();
        camera = sim->container->getCameraMovement();
        ASSERT_NE(camera, nullptr);
        for (const char* gamepad : {"pad-00", "pad-10"}) {
            players.push_back(sim->layer->getElementLayerByUID(
                LevelModel::getInstanceByGamepadName(gamepad)->getPlayerCharElementUID()));
            ASSERT_NE(players.back(), nullptr) << gamepad;
        }
        sim->frames(30);
        // The markers over the players, which the score bar must not cover either.
        ASSERT_NE(markers(), nullptr);
        for (int i = 0; i < 300 && markers()->getTargets().size() < players.size(); ++i) sim->frame();
        ASSERT_EQ(markers()->getTargets().size(), players.size());
    }

    void TearDown() override {
        sim.reset();  // before the director's end takes the scene that holds the match
        if (tern::Director* d = tern::Director::getInstanceIfCreated()) {
            d->end();
            d->mainLoop();
        }
        if (view) view->release();
    }

    // The two players and every ball where they are put, standing.
    void place(const std::vector<tern::Vec2>& at) {
        for (size_t i = 0; i < players.size(); ++i) hold(players[i], at[i]);
        const GameElementType none = kNoElementType;
        for (DefaultElementLayer* ball :
             sim->layer->getMap()->getElementLayerListByType(ELEMENT_SOCCER_BALL, none, none, none, none)) {
            hold(ball, at[2]);
        }
    }
    static void hold(qvDefaultElement* element, tern::Vec2 at) {
        auto* layer = dynamic_cast<DefaultElementLayer*>(element);
        if (!layer) return;
        layer->setPosition(at);
        if (b2Body* body = layer->getBody()) {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
    }

    // Puts them there, lets the camera settle (its own steps, then frames of the match) and reads
    // the picture.
    void show(const std::vector<tern::Vec2>& at) {
        for (int i = 0; i < 3; ++i) {
            place(at);
            sim->frame();
        }
        for (int i = 0; i < 600; ++i) {
            place(at);
            camera->update(1.0f / 60);
        }
        for (int i = 0; i < 2; ++i) {
            place(at);
            readNext = i == 1;
            sim->frame();
        }
        ASSERT_FALSE(pixels.empty());
    }

    bool black(int x, int y) const {
        const unsigned char* p = &pixels[(size_t(y) * width + size_t(x)) * 4];
        return p[0] <= 8 && p[1] <= 8 && p[2] <= 8;
    }
    // The depth of a band from the runs of black pixels in from one edge, as tools/play/xwd-sample.py
    // --edges finds it: reached by at least a third of the lines, leaving out the lines black
    // throughout. The top bar's panels over a band and a dark object at an edge thus neither hide one
    // nor make one. The bands at the sides are found first and the top and bottom ones between them,
    // then the side ones again between those, so that a line in one band is not read for another.
    static int band(const std::vector<int>& runs, int full) {
        std::vector<int> lines;
        for (int r : runs) {
            if (r < full) lines.push_back(r);
        }
        if (lines.empty()) return runs.empty() ? 0 : full;
        std::sort(lines.begin(), lines.end(), std::greater<int>());
        return lines[(lines.size() + 2) / 3 - 1];
    }
    // The side bands read along the rows [y0, y1).
    void sideBands(int y0, int y1, Bands& b) const {
        std::vector<int> left, right;
        for (int y = y0; y < y1; ++y) {
            int l = 0, r = 0;
            while (l < width && black(l, y)) ++l;
            while (r < width && black(width - 1 - r, y)) ++r;
            left.push_back(l);
            right.push_back(r);
        }
        b.left = band(left, width);
        b.right = band(right, width);
    }
    Bands bands() const {
        Bands b;
        sideBands(0, height, b);
        std::vector<int> top, bottom;
        for (int x = b.left; x < width - b.right; ++x) {
            int t = 0, u = 0;
            while (t < height && black(x, height - 1 - t)) ++t;
            while (u < height && black(x, u)) ++u;
            top.push_back(t);
            bottom.push_back(u);
        }
        b.top = band(top, height);
        b.bottom = band(bottom, height);
        sideBands(b.bottom, height - b.top, b);
        return b;
    }
    // Pixels of the goal net (and anything as bright) in the rows [y0, y1) and columns [x0, x1).
    int brightPixels(int x0, int x1, int y0, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = &pixels[(size_t(y) * width + size_t(x)) * 4];
                n += p[0] > 180 && p[1] > 160 && p[2] > 100;
            }
        }
        return n;
    }

    // Pitch-green pixels in the rows [y0, y1) and columns [x0, x1).
    int grassPixels(int x0, int x1, int y0, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = &pixels[(size_t(y) * width + size_t(x)) * 4];
                n += p[1] > 100 && p[1] >= p[0] + 50 && p[1] >= p[2] + 50;
            }
        }
        return n;
    }

    PlayerMarkerLayer* markers() const {
        for (tern::Node* child : sim->container->getIngameLayerContainer()->getChildren()) {
            if (auto* layer = dynamic_cast<PlayerMarkerLayer*>(child)) return layer;
        }
        return nullptr;
    }

    // The map's rectangle in the window as the world is placed (window points, origin bottom left).
    tern::Rect mapOnScreen() const {
        tern::Node* world = sim->layer->getMap()->getFullContainer();
        const tern::Vec2 low = world->convertToWorldSpace(tern::Vec2::ZERO);
        const tern::Vec2 high = world->convertToWorldSpace(tern::Vec2(map.width, map.height));
        return tern::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    // Keeps the picture for the eye when a check failed.
    void keepPicture(const std::string& name) const {
        std::vector<unsigned char> flipped(pixels.size());
        const size_t row = size_t(width) * 4;
        for (int y = 0; y < height; ++y) {
            std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
        }
        tern::Image image;
        std::string file = "camera-" + name + ".png";
        for (char& c : file) c = c == '/' || c == ' ' || c == ',' ? '_' : c;
        const std::string path = testing::TempDir() + file;
        if (image.initWithRawData(flipped.data(), ssize_t(flipped.size()), width, height, 8) &&
            image.saveToFile(path)) {
            std::printf("the picture is kept in %s\n", path.c_str());
        } else {
            std::printf("the picture could not be written to %s\n", path.c_str());
        }
    }

    tern::test::CountingApplication app;  // the director's animation start asks the application
    tern::Director* director = nullptr;
    tern::GLViewImpl* view = nullptr;
    int width = 0, height = 0;
    bool readNext = false;
    std::vector<unsigned char> pixels;
    std::unique_ptr<MatchSimulation> sim;
    tern::Size map;
    CamMovement* camera = nullptr;
    std::vector<qvDefaultElement*> players;
};

// The design scale; zoomed out with the map filling the window; zoomed out, the map filling it or
// shown whole as the window's shape has it; the whole map.
enum class Zoom { kDesign, kFilled, kOut, kWhole };

TEST_P(CamMovementGLTest, NoBlackShowsAtTheEdgesWhereTheMapIsLargerAndTheWholeMapIsFittedWhole) {
    const float wall = 192.0f + 32.0f;  // where the walls hold a body at the top and bottom
    const float side = 64.0f + 32.0f;   // and at the sides
    const float top = map.height - wall, right = map.width - side;
    const float midX = map.width / 2, midY = map.height / 2;
    // Apart by as much as a view halfway between the fill scale and the design scale holds.
    const float free = float(height) - camera->getTopCover();
    const float apart = free / ((camera->getFillScale() + 1) / 2) - 2 * CamMovement::kMargin;
    // And by as much as one halfway between the whole map's scale and the fill scale: the map would
    // no longer fill the window there, so the whole map shows.
    const float farApart =
        std::min(map.height - 192.0f,
                 free / ((camera->getWholeMapScale() + camera->getFillScale()) / 2) - 2 * CamMovement::kMargin);
    const struct {
        const char* what;
        Zoom zoom;
        std::vector<tern::Vec2> at;  // the two players and the ball
    } cases[] = {
        {"top left corner", Zoom::kDesign, {{side, top}, {side + 150, top - 100}, {side + 80, top - 200}}},
        {"top wall", Zoom::kDesign, {{midX - 300, top}, {midX - 150, top - 120}, {midX - 200, top - 40}}},
        {"top right corner", Zoom::kDesign, {{right, top}, {right - 150, top - 100}, {right - 80, top - 200}}},
        {"right wall", Zoom::kDesign, {{right, midY}, {right - 150, midY + 100}, {right - 80, midY - 100}}},
        {"bottom right corner", Zoom::kDesign, {{right, wall}, {right - 150, wall + 100}, {right - 80, wall + 200}}},
        {"bottom wall", Zoom::kDesign, {{midX + 300, wall}, {midX + 150, wall + 120}, {midX + 200, wall + 40}}},
        {"bottom left corner", Zoom::kDesign, {{side, wall}, {side + 150, wall + 100}, {side + 80, wall + 200}}},
        {"left wall", Zoom::kDesign, {{side, midY}, {side + 150, midY + 100}, {side + 80, midY - 100}}},
        {"top wall, the ball below", Zoom::kFilled, {{midX, top}, {midX + 100, top - apart}, {midX, top - apart}}},
        {"bottom right corner, the ball above",
         Zoom::kFilled,
         {{right, wall}, {right - 100, wall + apart}, {right - 300, wall + apart}}},
        {"top wall, the ball far below",
         Zoom::kOut,
         {{midX, top}, {midX + 100, top - map.height * 0.45f}, {midX, top - map.height * 0.45f}}},
        {"top right corner, the ball in the middle", Zoom::kOut, {{right, top}, {midX + 60, midY}, {midX, midY}}},
        {"bottom left corner, the ball far above",
         Zoom::kOut,
         {{side, wall}, {side + 100, wall + map.height * 0.45f}, {side + 300, wall + map.height * 0.45f}}},
        // Far apart: zoomed out, and where the margins round them reach the map's edges, the whole map.
        {"opposite corners", Zoom::kOut, {{side, top}, {right, wall}, {midX + 300, midY}}},
        {"top and bottom walls", Zoom::kOut, {{midX - 400, top}, {midX + 400, wall}, {midX - 300, midY}}},
        {"both goals' mouths", Zoom::kOut, {{midX, map.height - 96}, {midX + 20, 96}, {midX - 500, midY}}},
        {"in the top goal's mouth, the ball farther below",
         Zoom::kWhole,
         {{midX, map.height - 96}, {midX + 100, map.height - 96 - farApart}, {midX, map.height - 96 - farApart}}},
        // The whole map, which a narrow window shows only for a position off the map's side.
        {"both goals' mouths, the ball off the map",
         Zoom::kWhole,
         {{midX, map.height - 96}, {midX + 20, 96}, {-map.width, midY}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.at);
        if (HasFatalFailure()) return;
        const float scale = sim->layer->getMap()->getFullContainer()->getScale();
        const float whole = camera->getWholeMapScale();
        switch (c.zoom) {
        case Zoom::kDesign:
            EXPECT_EQ(scale, 1.0f);
            break;
        case Zoom::kFilled:
            EXPECT_LT(scale, 0.99f);
            EXPECT_GE(scale, camera->getFillScale());
            break;
        case Zoom::kOut:
            EXPECT_LT(scale, 0.99f);
            EXPECT_GE(scale, whole);
            break;
        case Zoom::kWhole:
            EXPECT_NEAR(scale, whole, 0.0011f);  // the layer rounds the scale up to thousandths
            break;
        }
        const Bands b = bands();
        const tern::Rect shown = mapOnScreen();
        // Above the map the world goes on as more of its wall.
        const float shownTop = shown.getMaxY() + sim->layer->getMap()->getDrawnAbove() * scale;
        const bool coversWidth = shown.getMinX() <= 0.0f && shown.getMaxX() >= float(width);
        const bool coversHeight = shown.getMinY() <= 0.0f && shownTop >= float(height);

        // Where the view reaches the map's top edge, the score bar covers at most the top wall: no pitch
        // shows between its panels (lower down the bar lies over pitch on which the camera keeps
        // nothing). It covers no player's figure or marker anywhere.
        const float bar = sim->container->getTLayer()->getCoveredHeight();
        const float pitchTop = shown.getMaxY() - sim->layer->getMap()->getTopWallDepth() * scale;
        const bool topInView = shown.getMaxY() <= float(height) + 1.5f;
        if (topInView) {
            EXPECT_LE(pitchTop, float(height) - bar + 1.5f) << "the bar covers the pitch";
        }
        const int goalX0 = int(shown.getMidX() - 0.07f * shown.size.width);
        const int goalX1 = int(shown.getMidX() + 0.07f * shown.size.width);
        const int barY0 = height - int(bar) + 2;
        const int besideStrip = int(TopLayer::kMargin + TopLayer::kStripWidth) + 12, beforePause = width - 60;
        if (topInView) {
            EXPECT_EQ(grassPixels(besideStrip, std::min(goalX0, beforePause), barY0, height) +
                          grassPixels(std::max(goalX1, besideStrip), beforePause, barY0, height),
                      0)
                << "pitch under the bar";
        }
        for (const auto& [marker, target] : markers()->getTargets()) {
            EXPECT_LE(target.y + PlayerMarkerLayer::getHeightAboveFigure(), float(height) - bar + 1.0f)
                << "a marker under the bar at " << target.x << "," << target.y;
        }
        // Along a side the map fills, no black at either edge; along the other, the same on both.
        if (coversWidth) {
            EXPECT_EQ(b.left, 0) << b;
            EXPECT_EQ(b.right, 0) << b;
        } else {
            EXPECT_NEAR(b.left, b.right, 2) << b;
            EXPECT_NEAR(b.left, shown.getMinX(), 1.5f) << b;
        }
        if (coversHeight) {
            EXPECT_EQ(b.top, 0) << b;
            EXPECT_EQ(b.bottom, 0) << b;
        } else {
            EXPECT_NEAR(b.top, b.bottom, 2) << b;
            EXPECT_NEAR(b.bottom, shown.getMinY(), 1.5f) << b;
        }
        // Either the map fills the window both ways, or it shows whole: never cut along one side with
        // black beside it along the other.
        const bool wholeShown = std::fabs(scale - whole) < 0.0011f;
        if (!wholeShown) {
            EXPECT_TRUE(coversWidth && coversHeight) << b;
        } else {
            // One side fills the window, the map with what is drawn above it.
            EXPECT_TRUE(coversWidth || coversHeight) << b;
            // The whole map is in the window, its width between the black bands beside it. A pixel may
            // go at an edge, and the layer's rounding of the scale up to thousandths may take about
            // as many as the map has thousands of points.
            const float slack = 1.5f + 0.001f * std::max(map.width, map.height);
            EXPECT_GE(shown.getMinX(), -slack) << b;
            EXPECT_LE(shown.getMaxX(), float(width) + slack) << b;
            EXPECT_GE(shown.getMinY(), -slack) << b;
            EXPECT_LE(shown.getMaxY(), float(height) + slack) << b;
            EXPECT_NEAR(float(width - b.left - b.right), std::min(shown.size.width, float(width)), 3.0f)
                << b << ": the map is cut";
            // Both goal nets, in the middle of the top and the bottom wall.
            const int netX0 = int(shown.getMidX() - 0.05f * shown.size.width);
            const int netX1 = int(shown.getMidX() + 0.05f * shown.size.width);
            const int wallRows = int(192.0f * scale);
            const int mapBottom = std::max(0, int(shown.getMinY())), mapTop = int(shown.getMaxY());
            EXPECT_GT(brightPixels(netX0, netX1, mapBottom, mapBottom + wallRows), 20) << "the bottom goal";
            EXPECT_GT(brightPixels(netX0, netX1, mapTop - wallRows, mapTop), 20) << "the top goal";
        }
        if (HasFailure()) {
            keepPicture(nameOf(testing::TestParamInfo<Window>(GetParam(), 0)) + "-" + c.what);
            return;
        }
    }
}

// The whole map with black beside it: nothing of the match is drawn there, neither what lies beyond
// the map's side (debris flung off it, here a square of pure magenta) nor a player standing off the
// map's edge with its marker; the marker stands over its small figure, not on it.
TEST_P(CamMovementGLTest, NothingOfTheMatchIsDrawnInTheBandsBesideTheWholeMap) {
    const float midX = map.width / 2, midY = map.height / 2;
    tern::Node* world = sim->layer->getMap()->getFullContainer();
    tern::LayerColor* debris = tern::LayerColor::create(tern::Color4B(255, 0, 255, 255), 300, 300);
    debris->setPosition(-320, midY - 150);
    world->addChild(debris, 1000);
    show({{-40, midY}, {midX + 20, 96}, {-map.width, midY}});
    if (HasFatalFailure()) return;
    const tern::Rect shown = mapOnScreen();
    if (shown.getMinX() < 8) GTEST_SKIP() << "the whole map fills this window's width";
    ASSERT_NEAR(world->getScale(), camera->getWholeMapScale(), 0.0011f);
    const float bar = sim->container->getTLayer()->getCoveredHeight();
    const int band = int(shown.getMinX()) - 1;
    int drawn = 0;
    for (int y = 0; y < height - int(bar); ++y)
        for (int x = 0; x < band; ++x) drawn += black(x, y) ? 0 : 1;
    EXPECT_EQ(drawn, 0) << "pixels of the match in the left band, " << band << " columns wide";
    // The first player's marker stood in the band: the clip, not its place, kept it out.
    const auto& targets = markers()->getTargets();
    ASSERT_FALSE(targets.empty());
    EXPECT_LT(targets.front().second.x, shown.getMinX());
    // Each marker's plate stands clear above its figure.
    for (qvDefaultElement* element : players) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        ASSERT_NE(character, nullptr);
        tern::Sprite* figure = character->getCharSprite();
        tern::Node* marker = markers()->getChildByName(character->_gamepadName);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(marker, nullptr);
        tern::Node* plate = marker->getChildByTag(PlayerMarkerLayer::kTagPlayerNumberBg);
        const tern::Rect figureBox = tern::RectApplyAffineTransform(
            tern::Rect(tern::Vec2::ZERO, figure->getContentSize()), figure->getNodeToWorldAffineTransform());
        const tern::Rect plateBox = tern::RectApplyAffineTransform(
            tern::Rect(tern::Vec2::ZERO, plate->getContentSize()), plate->getNodeToWorldAffineTransform());
        EXPECT_GE(plateBox.getMinY(), figureBox.getMaxY() - 0.5f) << character->_gamepadName;
    }
    if (HasFailure()) keepPicture(nameOf(testing::TestParamInfo<Window>(GetParam(), 0)) + "-bands");
}

// The result table over the match: no marker of the match shows on it, neither over it nor through
// its translucent rows. The table's picture (the moving world left out) is the same with the markers
// taken out of the match.
TEST_P(CamMovementGLTest, TheResultTableShowsNoMarkerOfTheMatch) {
    const float midX = map.width / 2, midY = map.height / 2;
    const std::vector<tern::Vec2> at = {{midX - 200, midY}, {midX + 200, midY - 100}, {midX, midY + 100}};
    show(at);
    if (HasFatalFailure()) return;
    ScreenFlow::sharedInstance()->timeout();
    for (int i = 0; i < int((GameOverLayer::kTableDelay + 1) * 60); ++i) {
        place(at);
        sim->frame();
    }
    auto* result = dynamic_cast<GameOverLayer*>(sim->container->getChildByTag(IngameContainer::kTagUILayer));
    ASSERT_NE(result, nullptr);
    // The table shows once its backdrop's picture is saved, on a worker thread, which a busy disk can
    // hold past the table's delay: neither picture may be taken before.
    for (int i = 0; i < 4000 && !result->isTableShown(); ++i) {
        place(at);
        sim->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result->isTableShown());
    // The match beneath goes on moving: the world is left out of both pictures, the markers not.
    sim->layer->getMap()->getFullContainer()->setVisible(false);
    place(at);
    readNext = true;
    sim->frame();
    const std::vector<unsigned char> withMarkers = pixels;
    PlayerMarkerLayer* layer = markers();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->getTargets().empty());
    layer->retain();
    tern::Node* parent = layer->getParent();
    layer->removeFromParent();
    place(at);
    readNext = true;
    sim->frame();
    parent->addChild(layer, IngameContainer::kZPlayerMarkers);
    layer->release();
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != withMarkers[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "bytes of the markers on the result screen";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CamMovementGLTest,
    testing::Values(Window{1600, 900, 3, "dmk-map-1-regular.tmx"}, Window{1600, 900, 7, "dmk-map-2-regular.tmx"},
                    Window{1900, 700, 3, "dmk-map-1-regular.tmx"}, Window{1900, 700, 7, "dmk-map-2-regular.tmx"},
                    Window{1200, 1000, 3, "dmk-map-1-regular.tmx"}, Window{1200, 1000, 7, "dmk-map-2-regular.tmx"}),
    nameOf);

}  // namespace
}  // namespace game::test
