// Headless: the walls of both generated match maps, as every peer builds them from the map, stop
// what the collision scheme says they stop, at an ordinary frame rate and at the longest frame the
// director passes on.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/elements/BulletElementLayer.h"
#include "game/elements/Characters.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/world/WorldTestSupport.h"

using game::test::WorldTest;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Both maps are framed by walls one tile thick.
constexpr float kFrame = 64.0f;
// Box2D lets a body overlap a wall by a little.
constexpr float kSlop = 2.0f;
// The run-up: from this far from the map's edge.
constexpr float kRunUp = 300.0f;

struct Mover {
    const char* name;
    // Makes the element at the place, moving in the direction (radians), and adds it to the world.
    std::function<DefaultElementLayer*(MapLayer*, const tern::Vec2&, float)> make;
};

PlayerCharacterElement* character(MapLayer* world, const tern::Vec2& at, bool sprint) {
    PlayerCharacterElement* c = PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), STYLE_REICH);
    c->setTeamIndex(0);
    c->setPosition(at);
    world->addElement(c, 0);
    if (sprint) c->setSpeedMultFast();
    return c;
}

const std::vector<Mover> kMovers = {
    {"walking character",
     [](MapLayer* world, const tern::Vec2& at, float angle) {
         PlayerCharacterElement* c = character(world, at, false);
         c->setAngleAndSpeed(angle, 1.0f);
         return c;
     }},
    {"sprinting character",
     [](MapLayer* world, const tern::Vec2& at, float angle) {
         PlayerCharacterElement* c = character(world, at, true);
         c->setAngleAndSpeed(angle, 1.0f);
         return c;
     }},
    {"driven tank",
     [](MapLayer* world, const tern::Vec2& at, float angle) {
         PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(world->getNextHostElementUIDSeed());
         tank->setPosition(at);
         world->addElement(tank, 0);
         PlayerCharacterElement* driver =
             PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), STYLE_REICH);
         driver->setTeamIndex(0);
         tank->enterVehicle(driver);
         tank->applySpeedUp();
         tank->setAngleAndSpeed(angle, 1.0f);
         return tank;
     }},
    {"ball kicked by a sprinter",
     [](MapLayer* world, const tern::Vec2& at, float angle) {
         SoccerBallElementLayer* ball = SoccerBallElementLayer::createSoccerBall(world->getNextHostElementUIDSeed());
         ball->setPosition(at);
         world->addElement(ball, 0);
         const float speed = 4.2f * 2.2f;
         ball->getBody()->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
         return ball;
     }},
    {"bouncing bullet",
     [](MapLayer* world, const tern::Vec2& at, float angle) {
         const tern::Vec2 force = tern::Vec2::forAngle(angle) * 6.0f;
         BulletElementLayer* bullet =
             BulletElementLayer::createWithMyCharFlag(world->getNextHostElementUIDSeed(), 1, false, 1, force, 2);
         bullet->setPosition(at);
         world->addElement(bullet, 0);
         return bullet;
     }},
};

struct WallsTest : WorldTest {
    void TearDown() override {
        unload();
        WorldTest::TearDown();
    }
    void load(const std::string& map) {
        AnimationCacheLoader::sharedInstance();
        world = MapLayer::create(map, false);
        ASSERT_NE(world, nullptr) << map;
        world->retain();
        stage(world);
    }
    void unload() {
        if (!world) return;
        world->getFullContainer()->removeFromParent();
        world->removeAll();
        world->release();
        world = nullptr;
    }
    // One frame as the match layer runs it: the physics, then every element with a body.
    void frame(float dt) {
        clock.advance(int64_t(dt * 1000.0f));
        TimeUtil::setCurTime(TimeUtil::getCurTime() + dt);
        world->update(dt);
        for (b2Body* body = world->getBodyList(); body; body = body->GetNext()) {
            if (qvDefaultElement* element = ElementPhysics::elementOf(body)) element->update(dt);
        }
    }
    MapLayer* world = nullptr;
};

float radiusOf(DefaultElementLayer* element) {
    return element->getBody()->GetFixtureList()->GetShape()->m_radius * ElementPhysics::kPointsPerMetre;
}

}  // namespace

// From 300 points before each edge of the map, each kind runs or flies straight at it for
// four seconds; it must never leave the framed pitch.
TEST_F(WallsTest, TheFrameHoldsEveryKindInEveryDirectionAtAnyFrameLength) {
    for (const char* map : {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"}) {
        load(map);
        const tern::Size size = world->getSize();
        const tern::Vec2 centre(size.width / 2, size.height / 2);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const float angle = float(quarter) * kPi / 2;
            const tern::Vec2 heading(std::round(std::cos(angle)), std::round(std::sin(angle)));
            const tern::Vec2 start(centre.x + heading.x * (size.width / 2 - kRunUp),
                                   centre.y + heading.y * (size.height / 2 - kRunUp));
            for (const Mover& mover : kMovers) {
                for (float dt : {1.0f / 60, 0.2f}) {
                    DefaultElementLayer* element = mover.make(world, start, angle);
                    ASSERT_NE(element, nullptr) << mover.name;
                    const float r = radiusOf(element) - kSlop;
                    float farthest = 0;
                    for (float t = 0; t < 4.0f; t += dt) {
                        frame(dt);
                        const tern::Vec2 p = element->getPosition();
                        farthest = std::max(farthest, (p - start).dot(heading));
                        ASSERT_TRUE(p.x - r >= kFrame && p.x + r <= size.width - kFrame && p.y - r >= kFrame &&
                                    p.y + r <= size.height - kFrame)
                            << map << ": " << mover.name << " heading " << quarter * 90 << " with frames of " << dt
                            << " s left the pitch at (" << p.x << ", " << p.y << ") after " << t << " s";
                    }
                    // It did reach the wall (bounced or stopped a few points short, seen between frames).
                    if (dt < 0.1f) {
                        EXPECT_GT(farthest, kRunUp - kFrame - radiusOf(element) - 8.0f)
                            << map << ": " << mover.name << " heading " << quarter * 90;
                    }
                    world->removeElement(element);
                }
            }
        }
        unload();
    }
}

// A jump (a host's correction or prediction, a reset) that would put a body's centre into the
// right frame wall, past its middle, ends short of the wall on the side the body came from; so
// does a driver stepping out of a tank that faces the wall.
TEST_F(WallsTest, AJumpIntoAWallEndsOnTheSideItCameFrom) {
    load("dmk-map-1-regular.tmx");
    const float face = world->getSize().width - kFrame;
    const float y = world->getSize().height / 2;
    const tern::Vec2 before(face - 200, y);
    const tern::Vec2 inside(face + 40, y);  // nearer the wall's far face
    struct Jump {
        const char* name;
        std::function<DefaultElementLayer*()> put;
    };
    const Jump jumps[] = {
        {"character",
         [&] {
             DefaultElementLayer* c = character(world, before, false);
             c->setPosition(inside);
             return c;
         }},
        {"ball",
         [&] {
             DefaultElementLayer* ball = kMovers[3].make(world, before, 0);
             ball->getBody()->SetLinearVelocity(b2Vec2(0, 0));
             ball->setPosition(inside);
             return ball;
         }},
        {"tank",
         [&] {
             DefaultElementLayer* tank = kMovers[2].make(world, before, 0);
             tank->setPosition(inside);
             return tank;
         }},
        {"driver of a tank at the wall",
         [&] {
             auto* tank = static_cast<VehicleElementLayer*>(kMovers[2].make(world, tern::Vec2(face - 100, y), 0));
             tank->setAngleAndSpeed(0, 0);
             return static_cast<DefaultElementLayer*>(tank->leaveVehicle());
         }},
    };
    for (const Jump& jump : jumps) {
        DefaultElementLayer* element = jump.put();
        ASSERT_NE(element, nullptr) << jump.name;
        for (int i = 0; i < 30; ++i) frame(1.0f / 60);
        EXPECT_LE(element->getPosition().x + radiusOf(element), face + kSlop) << jump.name;
        EXPECT_GT(element->getPosition().x, face - 200) << jump.name;
        world->removeElement(element);
    }
}
