// Under Xvfb: the world drawn through the director: the generated match maps as host and as client,
// characters of every look running every cached animation, and the physics overlay lying on the
// map's walls. Run with xvfb-run -a -s "-screen 0 1920x1080x24" and LIBGL_ALWAYS_SOFTWARE=1.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game/base/TimeUtil.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/Characters.h"
#include "game/world/B2DebugDrawLayer.h"
#include "game/world/MapLayer.h"
#include "tern/action/Animate.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Renderer.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Layer.h"
#include "tern/scene/RenderTexture.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/tilemap/TMXTiledMap.h"

namespace {

constexpr GameElementType kNone = GameElementType(0);

class WorldGLTest : public tern::test::WindowGLTest {
protected:
    void SetUp() override {
        WindowGLTest::SetUp();
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        TimeUtil::setCurTime(0.0f);
        AnimationCacheLoader::sharedInstance();
        scene = tern::Scene::create();
        show(scene);
        frame(0);
    }
    void TearDown() override {
        for (MapLayer* world : worlds) {
            world->getFullContainer()->removeFromParent();
            world->removeAll();
            world->release();
        }
        WindowGLTest::TearDown();
    }
    MapLayer* load(const std::string& name, bool host) {
        MapLayer* world = MapLayer::create(name, host);
        if (world) {
            world->retain();
            worlds.push_back(world);
        }
        return world;
    }
    // The world's node tree drawn into a picture of its size times `scale`, on black.
    tern::Image* render(MapLayer* world, float scale) {
        tern::Size size = world->getSize();
        int width = int(size.width * scale), height = int(size.height * scale);
        tern::RenderTexture* target = tern::RenderTexture::create(width, height);
        tern::Layer* full = world->getFullContainer();
        full->setAnchorPoint(tern::Vec2::ZERO);  // scale about the world's origin
        full->setScale(scale);
        full->setPosition(tern::Vec2::ZERO);
        target->beginWithClear(0, 0, 0, 1);
        full->visit(director->getRenderer(), tern::Mat4::IDENTITY, 0);
        target->end();
        director->getRenderer()->render();
        return target->newImage(true);
    }
    static tern::Color4B pixel(tern::Image* image, int x, int yFromBottom) {
        int y = image->getHeight() - 1 - yFromBottom;
        const unsigned char* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
        return tern::Color4B(p[0], p[1], p[2], p[3]);
    }

    tern::Scene* scene = nullptr;
    std::vector<MapLayer*> worlds;
};

std::vector<std::tuple<int, int, int, int>> contents(MapLayer* world) {
    std::vector<std::tuple<int, int, int, int>> items;
    for (ElementData* data : world->getAllElementsDataList()) {
        items.emplace_back(data->getType(), data->getElementUID(), data->getValue("x"), data->getValue("y"));
    }
    std::sort(items.begin(), items.end());
    return items;
}

// The walls of the map file in world coordinates (lower-left corner and size).
std::vector<tern::Rect> wallsOf(MapLayer* world) {
    std::vector<tern::Rect> walls;
    for (StaticElement* wall : world->getStaticElementListByType(ELEMENT_WALL, kNone, kNone, kNone, kNone)) {
        tern::Vec2 centre = wall->getElementPosition();
        tern::Size size = wall->getElementSize();
        walls.emplace_back(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    }
    return walls;
}

}  // namespace

TEST_F(WorldGLTest, TheMatchMapsLoadAsHostAndAsClient) {
    for (const char* name : {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"}) {
        MapLayer* host = load(name, true);
        MapLayer* client = load(name, false);
        ASSERT_NE(host, nullptr) << name;
        ASSERT_NE(client, nullptr) << name;
        for (ElementData* data : host->getAllElementsDataList()) {
            if (data->getType() != ELEMENT_WALL) {
                EXPECT_NE(client->addExistingElement(data), nullptr);
            }
        }
        scene->addChild(host->getFullContainer());
        scene->addChild(client->getFullContainer());
        for (int i = 0; i < 3; ++i) {
            host->update(1.0f / 60);
            client->update(1.0f / 60);
            frame(1.0f / 60);
        }
        EXPECT_EQ(contents(client), contents(host)) << name;
        EXPECT_FALSE(wallsOf(host).empty());
        EXPECT_EQ(wallsOf(client).size(), wallsOf(host).size());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(WorldGLTest, CharactersOfEveryLookRunEveryAnimationOfTheCache) {
    MapLayer* world = load("dmk-map-1-regular.tmx", false);
    ASSERT_NE(world, nullptr);
    scene->addChild(world->getFullContainer());
    std::vector<CharElementLayer*> characters;
    int uid = 1;
    for (CharAnimationStyle style : {STYLE_REICH, STYLE_ALAKBA, STYLE_RAVTOK}) {
        PlayerCharacterElement* player = PlayerCharacterElement::createPlayer(uid, style);
        uid += 100;
        player->setTeamIndex(0);
        characters.push_back(player);
    }
    characters.push_back(Soldier1Element::createSoldierSoccerPlayer(uid, 2, STYLE_REFEREE, BEHAVIOR_REFEREE, world));
    float x = 300;
    for (CharElementLayer* c : characters) {
        c->setPosition(tern::Vec2(x += 200, 600));
        world->addElement(c, 0);
    }
    const CharAnimationAction actions[] = {
        ACTION_EXPLOSION,    ACTION_SHOT_STOMACH, ACTION_FOUL,          ACTION_HIT_BACK,    ACTION_IDLE,
        ACTION_RUN,          ACTION_RUN_FAST,     ACTION_GUN_RUN,       ACTION_MINE_RUN,    ACTION_MINE_RUN_FAST,
        ACTION_GUN_RUN_FAST, ACTION_STAND_UP,     ACTION_RAN_OVER_BACK, ACTION_GRENADE_RUN, ACTION_GRENADE_RUN_FAST,
        ACTION_DRIVE,        ACTION_WHISTLE,      ACTION_WHISTLE_CARD,  ACTION_WIN};
    int played = 0;
    for (CharElementLayer* c : characters) {
        for (CharAnimationAction action : actions) {
            if (!AnimationCacheLoader::isRegisteredAction(c->getCharAnimationStyle(), action)) continue;
            for (int d = 0; d < 8; ++d) {
                std::string name = AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(
                    c->getCharAnimationStyle(), action, d);
                tern::Animation* animation = tern::AnimationCache::getInstance()->getAnimation(name);
                ASSERT_NE(animation, nullptr) << name;
                c->playAnimation(name, true);
                ASSERT_EQ(c->getCurAnimate()->getAnimation(), animation) << name;
                // Every frame shown belongs to the animation, and a series moves on.
                std::vector<tern::SpriteFrame*> shown;
                for (int i = 0; i < 4; ++i) {
                    frame(animation->getDelayPerUnit());
                    tern::SpriteFrame* now = c->getCharSprite()->getSpriteFrame();
                    bool belongs = false;
                    for (tern::AnimationFrame* f : animation->getFrames()) belongs |= f->getSpriteFrame() == now;
                    EXPECT_TRUE(belongs) << name;
                    if (shown.empty() || shown.back() != now) shown.push_back(now);
                }
                if (animation->getFrames().size() > 1) {
                    EXPECT_GT(shown.size(), 1u) << name;
                }
                ++played;
            }
        }
    }
    EXPECT_EQ(played, 60 * 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(WorldGLTest, ThePhysicsOverlayShowsWallsWhereTheMapHasThem) {
    MapLayer* world = load("dmk-map-1-regular.tmx", true);
    ASSERT_NE(world, nullptr);
    constexpr float kScale = 0.25f;
    tern::Image* plain = render(world, kScale);
    world->enableDebugDraw();
    tern::Image* overlaid = render(world, kScale);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(overlaid, nullptr);
    // Kept beside the test binary for a look, wherever the binary was started from.
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(overlaid->saveToFile((beside / "world-physics-overlay.png").string(), false));

    auto changed = [&](float x, float y) {
        int px = int(x * kScale), py = int(y * kScale);
        tern::Color4B a = pixel(plain, px, py), b = pixel(overlaid, px, py);
        return a.r != b.r || a.g != b.g || a.b != b.b;
    };
    std::vector<tern::Rect> walls = wallsOf(world);
    ASSERT_EQ(walls.size(), 8u);
    for (const tern::Rect& wall : walls) {
        EXPECT_TRUE(changed(wall.getMidX(), wall.getMidY())) << wall.origin.x << "," << wall.origin.y;
    }
    // The open pitch between the walls and away from every marker is left as the map draws it.
    for (float fx : {0.3f, 0.7f}) {
        for (float fy : {0.3f, 0.7f}) {
            tern::Vec2 p(world->getSize().width * fx + 7, world->getSize().height * fy + 5);
            bool nearBody = false;
            for (b2Body* body = world->getBodyList(); body; body = body->GetNext()) {
                tern::Vec2 at(body->GetPosition().x * 128, body->GetPosition().y * 128);
                nearBody |= at.distance(p) < 160;
            }
            if (!nearBody) {
                EXPECT_FALSE(changed(p.x, p.y)) << p.x << "," << p.y;
            }
        }
    }
    plain->release();
    overlaid->release();
}

namespace {

// Records what Box2D asks the drawer to draw instead of drawing it.
class RecordingDebugDraw : public GLESDebugDraw {
public:
    using GLESDebugDraw::GLESDebugDraw;
    struct Call {
        Primitive primitive;
        std::vector<float> points;
        float r, g, b, a;
    };
    std::vector<Call> calls;

protected:
    void drawPrimitive(Primitive primitive, const std::vector<float>& points, float r, float g, float b,
                       float a) override {
        calls.push_back({primitive, points, r, g, b, a});
    }
};

}  // namespace

TEST_F(WorldGLTest, TheDrawerScalesWorldUnitsAndShadesFills) {
    RecordingDebugDraw drawer(32.0f);
    const b2Vec2 square[4] = {{1, 2}, {2, 2}, {2, 3}, {1, 3}};
    drawer.DrawPolygon(square, 4, b2Color(1, 0.5f, 0));
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].points[0], 32.0f);
    EXPECT_EQ(drawer.calls[0].points[1], 64.0f);

    drawer.calls.clear();
    drawer.DrawSolidPolygon(square, 4, b2Color(1, 0.5f, 0));
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0].primitive, GLESDebugDraw::Primitive::TriangleFan);
    EXPECT_EQ(std::make_tuple(drawer.calls[0].r, drawer.calls[0].g, drawer.calls[0].b, drawer.calls[0].a),
              std::make_tuple(0.5f, 0.25f, 0.0f, 0.5f));
    EXPECT_EQ(std::make_tuple(drawer.calls[1].r, drawer.calls[1].g, drawer.calls[1].b, drawer.calls[1].a),
              std::make_tuple(1.0f, 0.5f, 0.0f, 1.0f));

    RecordingDebugDraw unit(1.0f);
    unit.DrawCircle(b2Vec2(0, 0), 1, b2Color(1, 1, 1));
    ASSERT_EQ(unit.calls[0].points.size(), 32u);
    EXPECT_NEAR(unit.calls[0].points[0], 1.0f, 1e-6f);  // first vertex (1, 0)
    EXPECT_NEAR(unit.calls[0].points[8], 0.0f, 1e-6f);  // fifth vertex (0, 1)
    EXPECT_NEAR(unit.calls[0].points[9], 1.0f, 1e-6f);

    unit.calls.clear();
    b2Transform identity;
    identity.SetIdentity();
    unit.DrawTransform(identity);
    ASSERT_EQ(unit.calls.size(), 2u);
    EXPECT_EQ(unit.calls[0].points, (std::vector<float>{0, 0, 0.4f, 0}));
    EXPECT_EQ(unit.calls[0].r, 1.0f);
    EXPECT_EQ(unit.calls[1].points, (std::vector<float>{0, 0, 0, 0.4f}));
    EXPECT_EQ(unit.calls[1].g, 1.0f);

    unit.calls.clear();
    unit.DrawString(1, 2, "%d", 3);
    EXPECT_TRUE(unit.calls.empty());

    b2World world(b2Vec2(0, 0));
    B2DebugDrawLayer* layer = B2DebugDrawLayer::create(&world, 128);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getDrawer()->GetFlags(), 31u);
}
