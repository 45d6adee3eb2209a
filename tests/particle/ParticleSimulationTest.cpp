// Emission, life, motion and ramps of particle systems, stepped by hand with fixed time steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "particle/ParticleTestSupport.h"
#include "scene/SpriteTestSupport.h"
#include "tern/particle/ParticleSystem.h"
#include "tern/particle/ParticleSystemQuad.h"

using namespace tern;
using namespace tern::test;

namespace {

class ParticleSimulationTest : public HeadlessSpriteTest {
protected:
    ParticleSystemQuad* make(const ValueMap& list) {
        ParticleSystemQuad* system = ParticleSystemQuad::create(list);
        EXPECT_NE(system, nullptr);
        return system;
    }
    // A system that emits nothing by itself: particles come only from addParticles.
    ParticleSystemQuad* quiet(ValueMap list = particleList()) {
        ParticleSystemQuad* system = make(list);
        system->setEmissionRate(0);
        return system;
    }
    static Vec2 position(ParticleSystem* system, int slot) {
        const ParticleData& data = system->getParticleData();
        return Vec2(data.posx[slot], data.posy[slot]);
    }
};

}  // namespace

TEST(ParticleRandom, DrawsAreSixteenthousandthsFromMinusOneToOne) {
    unsigned int seed = 0;
    for (float expected : {-0.99993896484375f, -0.9371337890625f, -0.31060791015625f, 0.384521484375f})
        EXPECT_EQ(RANDOM_M11(&seed), expected);
    // The extremes: the low 15 bits of the stepped seed all set, or all clear.
    for (unsigned int low : {0x7FFFu, 0u}) {
        unsigned int start = 0;
        while (((start * 134775813u + 1u) & 0x7FFFu) != low) ++start;
        EXPECT_EQ(RANDOM_M11(&start), low ? 0.99993896484375f : -1.0f);
    }
}

TEST_F(ParticleSimulationTest, EmissionTurnsOwedTimeIntoWholeParticles) {
    ValueMap list = particleList(10, 100);
    ParticleSystemQuad* system = make(list);
    system->setEmissionRate(5);
    system->update(0.3f);  // 0.3 / 0.2 = 1.5
    EXPECT_EQ(system->getParticleCount(), 1);
    system->update(0.3f);  // 0.1 owed + 0.3 = 2 particles
    EXPECT_EQ(system->getParticleCount(), 3);
    for (int i = 0; i < 20; ++i) system->update(0.3f);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSimulationTest, DurationStopsEmissionButNotTheParticles) {
    ValueMap list = particleList(10, 1);
    list["duration"] = Value(0.5f);
    ParticleSystemQuad* system = make(list);
    system->update(0.3f);
    EXPECT_TRUE(system->isActive());
    system->update(0.3f);
    EXPECT_FALSE(system->isActive());
    const int alive = system->getParticleCount();
    EXPECT_GT(alive, 0);
    system->update(0.3f);
    EXPECT_EQ(system->getParticleCount(), alive);  // none emitted, none old enough to die
    system->update(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSimulationTest, DeadParticlesAreReplacedByTheLastLiveOne) {
    const struct {
        std::vector<float> lives;
        std::vector<float> survivors;  // remaining lives after 1.5 s, slot by slot
    } cases[] = {
        {{1, 5, 6}, {4.5f, 3.5f}},        // slot 0 dies: slot 2 takes its place
        {{5, 6, 1, 1, 1}, {3.5f, 4.5f}},  // the last three die: the first two stay as they were
        {{1, 1, 1}, {}},
    };
    for (const auto& c : cases) {
        ParticleSystemQuad* system = quiet();
        for (float life : c.lives) {
            system->setLife(life);
            system->addParticles(1);
        }
        system->update(1.5f);
        std::vector<float> remaining;
        for (int i = 0; i < system->getParticleCount(); ++i)
            remaining.push_back(system->getParticleData().timeToLive[i]);
        EXPECT_EQ(remaining, c.survivors);
    }
}

TEST_F(ParticleSimulationTest, GravityModeMovesByVelocityAndGravity) {
    for (int flip : {1, -1}) {
        ValueMap list = particleList();
        list["gravityy"] = Value(-10.0f);
        list["yCoordFlipped"] = Value(flip);
        ParticleSystemQuad* system = quiet(list);
        system->addParticles(1);
        system->update(0.1f);  // velocity (10, -1)
        system->update(0.1f);  // velocity (10, -2)
        const Vec2 p = position(system, 0);
        EXPECT_NEAR(p.x, 2.0f * float(flip), 1e-5f);
        EXPECT_NEAR(p.y, -0.3f * float(flip), 1e-5f);  // both axes take the flip
    }
}

TEST_F(ParticleSimulationTest, FlightDirectionCanSetTheSpin) {
    ValueMap list = particleList();
    list["angle"] = Value(90.0f);
    list["rotationIsDir"] = Value(true);
    ParticleSystemQuad* system = quiet(list);
    system->addParticles(1);
    EXPECT_NEAR(system->getParticleData().rotation[0], -90.0f, 1e-4f);
}

TEST_F(ParticleSimulationTest, RadiusModeCirclesOnAChangingRadius) {
    const struct {
        float endRadius;
        int flip;
        float radius;  // after half the life
    } cases[] = {{20, 1, 15}, {20, -1, 15}, {ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS, 1, 10}};
    for (const auto& c : cases) {
        ValueMap list = particleList();
        list["emitterType"] = Value(1);
        list["maxRadius"] = Value(10.0f);
        list["minRadius"] = Value(c.endRadius);
        list["angle"] = Value(90.0f);
        list["rotatePerSecond"] = Value(90.0f);
        list["yCoordFlipped"] = Value(c.flip);
        ParticleSystemQuad* system = quiet(list);
        system->addParticles(1);
        system->update(0.5f);  // the angle has turned from 90 to 135 degrees
        const float angle = 135.0f * 3.14159265f / 180.0f;
        const Vec2 p = position(system, 0);
        EXPECT_NEAR(p.x, -std::cos(angle) * c.radius, 1e-4f);
        EXPECT_NEAR(p.y, -std::sin(angle) * c.radius * float(c.flip), 1e-4f);  // only y takes the flip
    }
}

TEST_F(ParticleSimulationTest, ColourSizeAndSpinRampOverTheLife) {
    const struct {
        float finishSize;
        float size;  // at half the life
    } cases[] = {{20, 15}, {ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE, 10}};
    for (const auto& c : cases) {
        ValueMap list = particleList();
        list["startColorGreen"] = Value(0.0f);
        list["startColorBlue"] = Value(0.0f);
        list["finishColorRed"] = Value(0.0f);
        list["finishColorGreen"] = Value(0.0f);
        list["finishColorAlpha"] = Value(0.0f);
        list["startParticleSize"] = Value(10.0f);
        list["finishParticleSize"] = Value(c.finishSize);
        list["rotationEnd"] = Value(90.0f);
        ParticleSystemQuad* system = quiet(list);
        system->addParticles(1);
        system->update(0.25f);
        system->update(0.25f);
        const ParticleData& data = system->getParticleData();
        EXPECT_NEAR(data.colorR[0], 0.5f, 1e-5f);
        EXPECT_NEAR(data.colorG[0], 0.0f, 1e-5f);
        EXPECT_NEAR(data.colorB[0], 0.5f, 1e-5f);
        EXPECT_NEAR(data.colorA[0], 0.5f, 1e-5f);
        EXPECT_NEAR(data.size[0], c.size, 1e-4f);
        EXPECT_NEAR(data.rotation[0], 45.0f, 1e-4f);
    }
}

TEST_F(ParticleSimulationTest, ResetReplacesEveryLiveParticle) {
    ParticleSystemQuad* system = quiet(particleList(30, 10));
    system->addParticles(20);
    system->setEmissionRate(10);
    system->resetSystem();
    system->update(0.1f);
    // The new particle was born in this update; the twenty old ones died in it.
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_NEAR(system->getParticleData().timeToLive[0], 9.9f, 1e-5f);
}

TEST_F(ParticleSimulationTest, FinishedSystemRemovesItself) {
    Node* parent = Node::create();
    ParticleSystemQuad* system = make(particleList(5, 0.5f));
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(0.3f);
    system->stopSystem();
    ASSERT_GT(system->getParticleCount(), 0);
    system->update(0.6f);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(ParticleSimulationTest, CountsComeOnlyFromFiniteRatesAndStayWithinTheSlots) {
    const struct {
        float rate;
        int emitted;  // in one step of 0.1 s, 10 slots free
    } cases[] = {{10, 1}, {INFINITY, 10}, {NAN, 0}, {-5, 0}, {1e-30f, 0}};
    for (const auto& c : cases) {
        ParticleSystemQuad* system = make(particleList(10, 1));
        system->setEmissionRate(c.rate);
        system->update(0.1f);
        EXPECT_EQ(system->getParticleCount(), c.emitted) << c.rate;
        system->addParticles(1000);
        EXPECT_EQ(system->getParticleCount(), 10) << c.rate;
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(std::isnan(position(system, i).x)) << c.rate;
    }
}

TEST_F(ParticleSimulationTest, ListsWithoutLifespanStaySafe) {
    // 10 / 0 is an infinite rate, 0 / 0 an undefined one; the particles live no time at all.
    for (int count : {10, 0}) {
        ParticleSystemQuad* system = make(particleList(count, 0));
        for (int step = 0; step < 3; ++step) {
            system->update(0.1f);
            EXPECT_EQ(system->getParticleCount(), 0) << count;
        }
    }
}
