/*
 * Renders texture atlases into a small colour target and compares the colours of single grid
 * cells, which shows which quads were really drawn. Each quad fills its own column of the bottom
 * row, so a cell names the quad that reached it last. Two tests draw through the atlas directly,
 * with and without vertex array objects, and cover dirty uploads, growth and 32-bit indices. The
 * last one sends the atlas through the renderer's queue as a BatchCommand.
 */
#include "RendererGLTestSupport.h"

#include "tern/renderer/BatchCommand.h"
#include "tern/renderer/TextureAtlas.h"

namespace tern {
namespace {

using test::clipQuad;
using test::ColourTarget;
using test::describe;
using test::RendererGLTest;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255),
    kWhite(255, 255, 255, 255);

// A quad filling column `column` of the bottom row of a 4 x 4 grid, in clip units.
V3F_C4B_T2F_Quad cellQuad(int column, Color4B colour) {
    V3F_C4B_T2F_Quad q = clipQuad(0.5f, colour);
    for (V3F_C4B_T2F* v : {&q.topLeft, &q.bottomLeft, &q.topRight, &q.bottomRight}) {
        // Clip space is 2 units wide, so each of the 4 columns takes 0.5. Column 0 starts at -1
        // and column 2 at -1 + 0.5 * 2 = 0, the middle of the target.
        v->position.x += -1 + 0.5f * float(column);
        v->position.y -= 1;
    }
    return q;
}

class TextureAtlasGLTest : public RendererGLTest {
protected:
    GLProgram* program() {
        return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }
    // Draws with the atlas directly, as a batch command's execute does.
    void draw(TextureAtlas* atlas, ssize_t count, ssize_t start) {
        // The program has to be current before its uniforms are set. GL_ONE with GL_ZERO replaces
        // what is in the target, so no earlier colour mixes into the cells.
        program()->use();
        program()->setUniformsForBuiltins(Mat4());
        GL::blendFunc(GL_ONE, GL_ZERO);
        atlas->drawNumberOfQuads(count, start);
    }
};

TEST_F(TextureAtlasGLTest, DrawsARangeWithOneCallAndUploadsOnlyWhenDirty) {
    for (bool vao : {true, false}) {
        useRenderer(vao);
        ColourTarget target(32);
        Texture2D* white = renderEnv.makeTexture(kWhite);
        TextureAtlas* atlas = TextureAtlas::createWithTexture(white, 4);
        ASSERT_NE(atlas, nullptr);
        const Color4B colours[3] = {kRed, kGreen, kBlue};
        for (int i = 0; i < 3; ++i) {
            const V3F_C4B_T2F_Quad q = cellQuad(i, colours[i]);
            atlas->updateQuad(&q, i);
        }

        renderer->clearDrawStats();
        // Two quads from index 1: column 0 stays black, and 2 quads * 6 indices count as 12
        // vertices.
        draw(atlas, 2, 1);
        EXPECT_EQ(renderer->getDrawnBatches(), 1);
        EXPECT_EQ(renderer->getDrawnVertices(), 12);
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kBlack)) << "vao " << vao;
        EXPECT_EQ(describe(target.cell(1, 0, 4)), describe(kGreen)) << "vao " << vao;
        EXPECT_EQ(describe(target.cell(2, 0, 4)), describe(kBlue)) << "vao " << vao;

        // A write through a kept pointer is not seen until the atlas is told.
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        // getQuads marked the atlas dirty, so this draw uploads the quads and clears the mark.
        // Without it the write below would go out with the next draw and the check for stale red
        // would fail.
        draw(atlas, 3, 0);
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kRed));
        quads[0] = cellQuad(0, kWhite);
        draw(atlas, 1, 0);
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kRed)) << "vao " << vao;
        atlas->setDirty(true);
        draw(atlas, 1, 0);
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kWhite)) << "vao " << vao;

        atlas->removeAllQuads();
        renderer->clearDrawStats();
        // With no quads in use there must be no GL draw call at all, not one with a count of zero.
        atlas->drawQuads();
        EXPECT_EQ(renderer->getDrawnBatches(), 0);
        EXPECT_EQ(renderer->getDrawnVertices(), 0);

        // Growing re-specifies the buffers: the new quads draw too.
        ASSERT_TRUE(atlas->resizeCapacity(8));
        // Quads 4 to 7 lie past the old capacity of 4, so both their vertices and their indices
        // depend on the new buffers.
        for (int i = 0; i < 4; ++i) {
            const V3F_C4B_T2F_Quad q = cellQuad(i, kGreen);
            atlas->updateQuad(&q, i + 4);
        }
        draw(atlas, 4, 4);
        // Nothing was drawn in column 3 before the resize, so green there comes from quad 7.
        EXPECT_EQ(describe(target.cell(3, 0, 4)), describe(kGreen)) << "vao " << vao;
        white->release();
        // The atlas is autoreleased; clearing the pool destroys it, and its hold on the texture,
        // before the next round sets the renderer up again.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(TextureAtlasGLTest, WideIndicesDrawQuadsPastWhatSixteenBitsReach) {
    for (bool vao : {true, false}) {
        useRenderer(vao);
        ColourTarget target(32);
        Texture2D* white = renderEnv.makeTexture(kWhite);
        TextureAtlas* atlas = TextureAtlas::createWithTexture(white, 4);
        ASSERT_NE(atlas, nullptr);
        draw(atlas, 1, 0);  // the GL objects exist before the switch
        // The switch comes after a first draw, so index data that already exists has to be
        // replaced by the wider type.
        ASSERT_TRUE(atlas->useWideIndices());
        // Quad 16384 is the first whose vertices lie past index 65535.
        const ssize_t first = TextureAtlas::MAX_CAPACITY;
        ASSERT_TRUE(atlas->resizeCapacity(first + 4));
        const Color4B colours[4] = {kRed, kGreen, kBlue, kWhite};
        for (int i = 0; i < 4; ++i) {
            const V3F_C4B_T2F_Quad q = cellQuad(i, colours[i]);
            atlas->updateQuad(&q, first + i);
        }
        renderer->clearDrawStats();
        // Starts at quad 16385 and skips the red one, hence the black column 0. Its first vertex
        // is 16385 * 4 = 65540; cut to 16 bits that would be vertex 4 of an empty quad, and column
        // 1 would stay black.
        draw(atlas, 3, first + 1);
        EXPECT_EQ(renderer->getDrawnBatches(), 1);
        EXPECT_EQ(renderer->getDrawnVertices(), 18);
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kBlack)) << "vao " << vao;
        EXPECT_EQ(describe(target.cell(1, 0, 4)), describe(kGreen)) << "vao " << vao;
        EXPECT_EQ(describe(target.cell(2, 0, 4)), describe(kBlue)) << "vao " << vao;
        EXPECT_EQ(describe(target.cell(3, 0, 4)), describe(kWhite)) << "vao " << vao;
        // The whole atlas in one call: the empty quads before them draw nothing.
        atlas->drawQuads();
        EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kRed)) << "vao " << vao;
        white->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(TextureAtlasGLTest, BatchCommandDrawsTheAtlasAtItsPlaceInTheQueue) {
    useRenderer(true);
    ColourTarget target(32);
    Texture2D* red = renderEnv.makeTexture(kRed);
    TextureAtlas* atlas = TextureAtlas::createWithTexture(red, 2);
    const V3F_C4B_T2F_Quad q0 = cellQuad(0, kWhite), q1 = cellQuad(1, kWhite);
    atlas->updateQuad(&q0, 0);
    atlas->updateQuad(&q1, 1);

    BatchCommand cmd;
    cmd.init(0, program(), BlendFunc::DISABLE, atlas, Mat4());
    EXPECT_EQ(cmd.getTextureID(), renderEnv.getTextureName(red));
    EXPECT_EQ(cmd.getType(), RenderCommand::Type::BATCH_COMMAND);
    // The queue is given a pointer to a local command, which must stay alive until render has run.
    renderer->addCommand(&cmd);
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    // The quads are white and the texture is red, so a red cell shows that the command bound the
    // atlas's texture.
    EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kRed));
    EXPECT_EQ(describe(target.cell(1, 0, 4)), describe(kRed));
    EXPECT_DEATH(cmd.init(0, nullptr, BlendFunc::DISABLE, atlas, Mat4()), "shader cannot be null");
    EXPECT_DEATH(cmd.init(0, program(), BlendFunc::DISABLE, nullptr, Mat4()), "textureAtlas cannot be null");
    red->release();
}

}  // namespace
}  // namespace tern
