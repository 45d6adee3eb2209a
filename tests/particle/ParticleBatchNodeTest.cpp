#include <gtest/gtest.h>

#include <vector>

#include "particle/ParticleTestSupport.h"
#include "renderer/RendererTestSupport.h"
#include "scene/SpriteTestSupport.h"
#include "tern/particle/ParticleBatchNode.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/renderer/TextureAtlas.h"

using namespace tern;
using namespace tern::test;

namespace {

class ParticleBatchTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        texture = makeTexture(8, 8, true);
    }
    // A system of `count` particles on the batch's texture.
    ParticleSystemQuad* system(int count, int tag = 0) {
        ParticleSystemQuad* s = ParticleSystemQuad::create(particleList(count, 1));
        s->setTexture(texture);
        s->setTag(tag);
        return s;
    }
    // (tag, atlas index) of each child in child order.
    static std::vector<std::pair<int, int>> runs(ParticleBatchNode* batch) {
        std::vector<std::pair<int, int>> result;
        for (Node* child : batch->getChildren())
            result.emplace_back(child->getTag(), static_cast<ParticleSystem*>(child)->getAtlasIndex());
        return result;
    }

    Texture2D* texture = nullptr;
};

using Runs = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(ParticleBatchTest, RunsLieBackToBackInChildOrder) {
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 100);
    ParticleSystemQuad* ten = system(10, 10);
    ParticleSystemQuad* twenty = system(20, 20);
    batch->addChild(ten, 0, 10);
    batch->addChild(twenty, 0, 20);
    // Mark the first two runs so that their move shows.
    batch->getTextureAtlas()->getQuads()[0].topLeft.position.x = 1;
    batch->getTextureAtlas()->getQuads()[10].topLeft.position.x = 2;
    batch->addChild(system(30, 30), -1, 30);
    EXPECT_EQ(runs(batch), (Runs{{30, 0}, {10, 30}, {20, 40}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 60);
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[30].topLeft.position.x, 1);
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[40].topLeft.position.x, 2);
    EXPECT_EQ(ten->getBatchNode(), batch);
    EXPECT_EQ(ten->getQuads(), nullptr);  // its quads live in the batch now

    batch->reorderChild(ten, 0);  // the same order: nothing moves
    EXPECT_EQ(runs(batch), (Runs{{30, 0}, {10, 30}, {20, 40}}));
    batch->reorderChild(ten, 5);
    EXPECT_EQ(runs(batch), (Runs{{30, 0}, {20, 30}, {10, 50}}));

    batch->removeChild(batch->getChildren().at(0), true);
    EXPECT_EQ(runs(batch), (Runs{{20, 0}, {10, 20}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
}

TEST_F(ParticleBatchTest, AtlasGrowsToExactlyWhatItNeeds) {
    LogCapture logs;
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 50);
    batch->addChild(system(40), 0, 1);
    batch->addChild(system(20), 0, 2);
    EXPECT_TRUE(logs.contains("tern: ParticleBatchNode: resizing TextureAtlas capacity from [50] to [60]."));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 60);
}

TEST_F(ParticleBatchTest, SystemThatCannotFitIsNotAdded) {
    LogCapture logs;
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    batch->addChild(system(10000), 0, 1);
    batch->addChild(system(10000), 0, 2);
    EXPECT_TRUE(logs.contains("tern: WARNING: Not enough memory to resize the atlas"));
    EXPECT_EQ(runs(batch), (Runs{{1, 0}}));
}

TEST_F(ParticleBatchTest, BatchTakesItsFirstChildsBlendFunction) {
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    ParticleSystemQuad* additive = system(5);
    additive->setBlendAdditive(true);
    batch->addChild(additive, 0, 1);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(ParticleBatchTest, DeadParticlesLeaveCollapsedQuads) {
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    ParticleSystemQuad* s = system(4);
    s->setEmissionRate(0);
    batch->addChild(s, 0, 1);
    s->setLife(1);
    s->addParticles(1);
    s->setLife(5);
    s->addParticles(1);
    s->update(0.1f);
    const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_NE(quads[1].topRight.position.x, 0.0f);
    s->update(1.0f);  // the first particle dies: the quad of the last live slot is collapsed
    EXPECT_EQ(s->getParticleCount(), 1);
    EXPECT_EQ(quads[1].topRight.position.x, 0.0f);
    EXPECT_EQ(quads[1].bottomLeft.position.y, 0.0f);
}

TEST_F(ParticleBatchTest, DrawsOnlyWithQuadsInUse) {
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    batch->setGLProgramState(headlessProgramState());
    RecordingRenderer renderer;
    batch->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 0);
}

TEST_F(ParticleBatchTest, BatchNeedsATexture) {
    LogCapture logs;
    EXPECT_EQ(ParticleBatchNode::createWithTexture(nullptr, 10), nullptr);
    EXPECT_EQ(ParticleBatchNode::create("no_such_image.png", 10), nullptr);
    EXPECT_EQ(logs.count("tern: ParticleBatchNode: no texture; batch node not made"), 2);
}

TEST_F(ParticleBatchTest, LeavingTheBatchGivesTheSystemItsOwnQuads) {
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    ParticleSystemQuad* s = system(4);
    s->retain();
    batch->addChild(s, 0, 1);
    batch->removeChild(s, true);
    EXPECT_EQ(s->getBatchNode(), nullptr);
    ASSERT_NE(s->getQuads(), nullptr);
    EXPECT_EQ(s->getTexture(), texture);
    EXPECT_FLOAT_EQ(s->getQuads()[3].topLeft.texCoord.u, 1.0f / 16);
    s->release();
}
