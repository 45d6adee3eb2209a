#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "particle/ParticleTestSupport.h"
#include "renderer/RendererTestSupport.h"
#include "scene/SpriteTestSupport.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/renderer/Texture2D.h"

using namespace tern;
using namespace tern::test;

namespace {

class ParticleQuadTest : public HeadlessSpriteTest {
protected:
    ParticleSystemQuad* quiet(ValueMap list = particleList()) {
        ParticleSystemQuad* system = ParticleSystemQuad::create(list);
        EXPECT_NE(system, nullptr);
        system->setEmissionRate(0);
        return system;
    }
    // Commands the system files in one draw.
    ssize_t commandsDrawn(ParticleSystemQuad* system) {
        RecordingRenderer renderer;
        system->draw(&renderer, Mat4::IDENTITY, 0);
        return renderer.getRenderQueue(0).size();
    }
    static Vec2 centre(const V3F_C4B_T2F_Quad& quad) {
        return Vec2((quad.bottomLeft.position.x + quad.topRight.position.x) / 2,
                    (quad.bottomLeft.position.y + quad.topRight.position.y) / 2);
    }
};

// A system whose storage cannot grow.
class NoGrowthSystem : public ParticleSystemQuad {
public:
    static NoGrowthSystem* make(int capacity) {
        auto* system = new NoGrowthSystem();
        EXPECT_TRUE(system->initWithTotalParticles(capacity));
        system->autorelease();
        return system;
    }

protected:
    void* resizeBlock(void*, size_t) override { return nullptr; }
};

}  // namespace

TEST_F(ParticleQuadTest, TwoTrianglesPerQuad) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(3);
    const std::vector<unsigned short> indices(system->getIndices(), system->getIndices() + 18);
    EXPECT_EQ(indices, (std::vector<unsigned short>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
}

TEST_F(ParticleQuadTest, TextureCoordinatesSitHalfATexelInside) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
    system->setTexture(makeTexture(64, 32));
    for (int i = 0; i < 2; ++i) {
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[i];
        EXPECT_FLOAT_EQ(quad.topLeft.texCoord.u, 1.0f / 128);
        EXPECT_FLOAT_EQ(quad.topLeft.texCoord.v, 1.0f / 64);
        EXPECT_FLOAT_EQ(quad.bottomRight.texCoord.u, 127.0f / 128);
        EXPECT_FLOAT_EQ(quad.bottomRight.texCoord.v, 63.0f / 64);
    }
}

TEST_F(ParticleQuadTest, CornersOfATurnedSquare) {
    const struct {
        float rotation;
        Vec2 bottomLeft, bottomRight, topLeft, topRight;
    } cases[] = {
        {0, Vec2(95, 45), Vec2(105, 45), Vec2(95, 55), Vec2(105, 55)},
        {90, Vec2(95, 55), Vec2(95, 45), Vec2(105, 55), Vec2(105, 45)},  // clockwise
    };
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    for (const auto& c : cases) {
        V3F_C4B_T2F_Quad quad{};
        system->updatePosWithParticle(&quad, Vec2(100, 50), 10, c.rotation);
        const std::pair<const Vec3&, Vec2> corners[] = {{quad.bottomLeft.position, c.bottomLeft},
                                                        {quad.bottomRight.position, c.bottomRight},
                                                        {quad.topLeft.position, c.topLeft},
                                                        {quad.topRight.position, c.topRight}};
        for (const auto& [actual, expected] : corners) {
            EXPECT_NEAR(actual.x, expected.x, 1e-4f) << c.rotation;
            EXPECT_NEAR(actual.y, expected.y, 1e-4f) << c.rotation;
        }
    }
}

TEST_F(ParticleQuadTest, QuadColoursComeFromTheParticles) {
    const struct {
        bool premultiply;
        Color4B expected;
    } cases[] = {{true, Color4B(127, 63, 0, 127)}, {false, Color4B(255, 127, 0, 127)}};
    for (const auto& c : cases) {
        ValueMap list = particleList();
        for (const char* prefix : {"startColor", "finishColor"}) {
            list[std::string(prefix) + "Green"] = Value(0.5f);
            list[std::string(prefix) + "Blue"] = Value(0.0f);
            list[std::string(prefix) + "Alpha"] = Value(0.5f);
        }
        ParticleSystemQuad* system = quiet(list);
        system->setOpacityModifyRGB(c.premultiply);
        system->addParticles(1);
        system->updateWithNoTime();
        EXPECT_EQ(system->getQuads()[0].topLeft.color, c.expected) << c.premultiply;
        EXPECT_EQ(system->getQuads()[0].bottomRight.color, c.expected) << c.premultiply;
    }
}

TEST_F(ParticleQuadTest, OnlyLiveParticlesWithATextureDraw) {
    ParticleSystemQuad* system = quiet();
    system->setTexture(makeTexture(8, 8));
    system->setGLProgramState(headlessProgramState());
    system->updateWithNoTime();
    EXPECT_EQ(system->getQuads()[0].topRight.position.x, 0.0f);  // nothing written
    EXPECT_EQ(commandsDrawn(system), 0);

    system->addParticles(2);
    system->updateWithNoTime();
    EXPECT_NE(system->getQuads()[0].topRight.position.x, 0.0f);
    EXPECT_EQ(commandsDrawn(system), 1);

    system->setTexture(nullptr);  // a list can leave a system without a texture
    EXPECT_EQ(commandsDrawn(system), 0);
}

TEST_F(ParticleQuadTest, WorldPositionedParticlesStayWhereTheyWereBorn) {
    ValueMap list = particleList();
    list["speed"] = Value(0.0f);
    ParticleSystemQuad* system = quiet(list);
    Node* parent = Node::create();
    parent->addChild(system);
    system->addParticles(1);
    system->updateWithNoTime();
    EXPECT_EQ(centre(system->getQuads()[0]), Vec2(0, 0));
    system->setPosition(10, 0);
    system->updateWithNoTime();
    EXPECT_EQ(centre(system->getQuads()[0]), Vec2(-10, 0));
    system->setPositionType(ParticleSystem::PositionType::EMITTER);
    system->updateWithNoTime();
    EXPECT_EQ(centre(system->getQuads()[0]), Vec2(0, 0));
}

TEST_F(ParticleQuadTest, CapacityChangesRestartTheSystem) {
    const struct {
        int asked;
        int total;
        bool sameStorage;
    } cases[] = {{50, 50, true}, {200, 200, false}, {20000, ParticleSystem::MAX_PARTICLES, false}};
    for (const auto& c : cases) {
        LogCapture logs;
        ParticleSystemQuad* system = ParticleSystemQuad::create(particleList(100, 2));
        system->setTexture(makeTexture(8, 8));
        system->addParticles(10);
        const V3F_C4B_T2F_Quad* before = system->getQuads();
        system->setTotalParticles(c.asked);
        EXPECT_EQ(system->getTotalParticles(), c.total) << c.asked;
        EXPECT_FLOAT_EQ(system->getEmissionRate(), float(c.total) / 2) << c.asked;
        if (c.sameStorage) {
            EXPECT_EQ(system->getQuads(), before);
        }
        // Every slot of the grown storage is mapped onto the texture.
        EXPECT_FLOAT_EQ(system->getQuads()[c.total - 1].topLeft.texCoord.u, 1.0f / 16) << c.asked;
        system->update(0.01f);  // the old particles are gone; only new ones live
        for (int i = 0; i < system->getParticleCount(); ++i)
            EXPECT_GT(system->getParticleData().timeToLive[i], 1.98f) << c.asked;
        if (c.asked > ParticleSystem::MAX_PARTICLES) {
            EXPECT_TRUE(logs.contains("20000 particles asked; at most 16384 kept"));
        }
    }
}

TEST_F(ParticleQuadTest, FailedGrowthLeavesASystemThatDrawsNothing) {
    LogCapture logs;
    NoGrowthSystem* system = NoGrowthSystem::make(10);
    system->setTexture(makeTexture(8, 8));
    system->setGLProgramState(headlessProgramState());
    system->setLife(1);
    system->addParticles(5);
    system->setTotalParticles(100);
    EXPECT_TRUE(logs.contains("Particle system: out of memory"));
    EXPECT_EQ(system->getTotalParticles(), 0);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->setEmissionRate(1000);
    system->addParticles(5);
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(commandsDrawn(system), 0);
}

TEST_F(ParticleQuadTest, Description) {
    ParticleSystemQuad* system = ParticleSystemQuad::create();
    system->setTag(7);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = 7, Total Particles = 150>");
}
