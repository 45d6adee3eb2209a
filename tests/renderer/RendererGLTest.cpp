/*
 * Draws through a real Renderer into GL frame buffers and checks the result by reading back
 * pixels, depth values and GL state. A typical test makes a renderer with useRenderer, binds a
 * ColourTarget, files commands through Grid or by hand, calls render() and compares cells of the
 * target. Commands are filed by pointer and their callbacks run inside render(), so the objects
 * behind them have to outlive that call. The GL context is shared, so tests that change depth or
 * culling state by hand set it back at their end.
 */
#include "RendererGLTestSupport.h"

#include <deque>

#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/QuadCommand.h"
#include "tern/renderer/RenderState.h"

namespace tern {
namespace {

using test::clipQuad;
using test::ColourTarget;
using test::describe;
using test::RendererGLTest;
using test::translation;

// kBlack equals the colour ColourTarget clears itself to, so it stands for a cell nothing was
// drawn in.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

// Quads of 0.5 clip units placed on a 4 x 4 grid, each command owning one quad.
class Grid {
public:
    Grid(Renderer& renderer, GLProgramState* state) : _renderer(renderer), _state(state) {}

    // The quad spans 0 to 0.5 before its transform, so the translation alone picks the cell:
    // column 0 starts at clip x -1, and column 3 at -1 + 1.5 = 0.5 and ends at the right edge, 1.
    // Rows count upwards from the bottom in the same way.
    QuadCommand* add(int column, int row, uint32_t texture, Color4B colour = Color4B(255, 255, 255, 255),
                     float globalOrder = 0) {
        V3F_C4B_T2F_Quad& quad = _quads.emplace_back(clipQuad(0.5f, colour));
        QuadCommand& cmd = _commands.emplace_back();
        cmd.init(globalOrder, texture, _state, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1,
                 translation(-1 + 0.5f * float(column), -1 + 0.5f * float(row)));
        _renderer.addCommand(&cmd);
        return &cmd;
    }

private:
    Renderer& _renderer;
    GLProgramState* _state;
    // Deques keep references to their elements valid when emplace_back adds more. The renderer is
    // handed the address of each command, and the command that of its quad, so a vector that
    // reallocates would leave earlier ones dangling before render().
    std::deque<V3F_C4B_T2F_Quad> _quads;
    std::deque<QuadCommand> _commands;
};

// Colours are vertex data, so sixteen different ones don't split the batch; texture, program state
// and blend function are the same throughout. The vertex count is that of the indices: two
// triangles per quad give 16 * 6 = 96. Both buffer set-ups, with and without a vertex array
// object, must give the same picture.
TEST_F(RendererGLTest, QuadsOfOneMaterialAreDrawnWithOneDrawCallAndLandWhereTheirTransformsPutThem) {
    for (bool vao : {true, false}) {
        useRenderer(vao);
        ColourTarget target(32);
        Texture2D* white = renderEnv.makeTexture(Color4B(255, 255, 255, 255));
        Grid grid(*renderer, noMVPState());
        std::vector<Color4B> colours;
        for (int i = 0; i < 16; ++i) {
            // Gives each cell its own colour within the range of a byte: cell 5 gets (75, 180, 60)
            // and cell 15 gets (225, 30, 180). A quad landing in the wrong cell therefore shows up
            // as a mismatch.
            colours.emplace_back(uint8_t(15 * i), uint8_t(255 - 15 * i), uint8_t(60 * (i % 4)), 255);
            grid.add(i % 4, i / 4, renderEnv.getTextureName(white), colours.back());
        }
        // The statistics are reset just before render(), so the counts below are those of this one
        // call.
        renderer->clearDrawStats();
        renderer->render();

        EXPECT_EQ(renderer->getDrawnBatches(), 1) << "vao " << vao;
        EXPECT_EQ(renderer->getDrawnVertices(), 16 * 6) << "vao " << vao;
        // With 32 pixels and 4 cells the step is 8, so the samples are taken at 4, 12, 20 and 28,
        // well away from the edges between quads.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(describe(target.cell(i % 4, i / 4, 4)), describe(colours[size_t(i)]))
                << "cell " << i << " vao " << vao;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        white->release();
    }
}

// The quads are white, so the colour read back is that of the texture. The first red quad can't
// join the later ones without changing the drawing order, while the last two are neighbours and
// merge: red, green, red + red make three draws.
TEST_F(RendererGLTest, AnotherTextureInTheMiddleSplitsTheRunAndEachDrawUsesItsOwnTexture) {
    useRenderer(true);
    ColourTarget target(32);
    Texture2D* red = renderEnv.makeTexture(kRed);
    Texture2D* green = renderEnv.makeTexture(kGreen);
    Grid grid(*renderer, noMVPState());
    grid.add(0, 0, renderEnv.getTextureName(red));
    grid.add(1, 0, renderEnv.getTextureName(green));
    grid.add(2, 0, renderEnv.getTextureName(red));
    grid.add(3, 0, renderEnv.getTextureName(red));
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(describe(target.cell(0, 0, 4)), describe(kRed));
    EXPECT_EQ(describe(target.cell(1, 0, 4)), describe(kGreen));
    EXPECT_EQ(describe(target.cell(2, 0, 4)), describe(kRed));
    EXPECT_EQ(describe(target.cell(3, 0, 4)), describe(kRed));
    red->release();
    green->release();
}

TEST_F(RendererGLTest, CustomAndGroupCommandsRunInOrderAfterWhatWasFiledBeforeThemIsDrawn) {
    useRenderer(true);
    ColourTarget target(32);
    Texture2D* white = renderEnv.makeTexture(Color4B(255, 255, 255, 255));
    const uint32_t texture = renderEnv.getTextureName(white);
    Grid grid(*renderer, noMVPState());
    std::vector<std::string> seen;
    std::deque<CustomCommand> customs;
    auto custom = [&](std::string name, int column) {
        CustomCommand& cmd = customs.emplace_back();
        cmd.init(0);
        // The callback runs later, inside render(), so name and column are captured by value; the
        // parameters of the enclosing lambda are gone by then. Reading the target at that moment
        // shows which quads have been drawn so far.
        cmd.drawCallback = [&seen, &target, name, column] {
            seen.push_back(name + " sees " + describe(target.cell(column, 0, 4)));
        };
        renderer->addCommand(&cmd);
    };

    grid.add(0, 0, texture, kRed);
    custom("first", 0);
    GroupCommand group;
    group.init(0);
    // The group is filed before pushGroup, so it lands in the outer queue and marks the place
    // where its own queue is run. From the push to popGroup, addCommand files into the group's
    // queue.
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    grid.add(1, 0, texture, kGreen);
    custom("nested", 1);
    renderer->popGroup();
    custom("after the group", 2);
    grid.add(2, 0, texture, kBlue);
    renderer->render();

    // Each callback finds the quad filed just before it already drawn, which means the pending
    // batch was flushed first. The last one looks at column 2 before the blue quad, filed after
    // it, has been drawn, and so sees the cleared black.
    EXPECT_EQ(seen, (std::vector<std::string>{"first sees " + describe(kRed), "nested sees " + describe(kGreen),
                                              "after the group sees " + describe(kBlack)}));
    EXPECT_EQ(describe(target.cell(2, 0, 4)), describe(kBlue));
    white->release();
}

TEST_F(RendererGLTest, GroupsDrawWithTheirDepthBlendAndCullStateAndTheQueueRestoresWhatWasBefore) {
    useRenderer(true);
    struct State {
        bool depthTest, depthWrite, blend, cull;
        bool operator==(const State&) const = default;
    };
    // Asks GL itself, while the next lambda reads the renderer's own record of the state.
    // Comparing the two inside the callbacks catches a change that reached one and not the other.
    auto current = [] {
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        return State{glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, mask == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE,
                     glIsEnabled(GL_CULL_FACE) == GL_TRUE};
    };
    auto recorded = [] {
        auto* block = RenderState::StateBlock::_defaultState;
        return State{block->isDepthTestEnabled(), block->isDepthWriteEnabled(), block->isBlendEnabled(),
                     block->isCullFaceEnabled()};
    };

    for (bool depthFor2D : {true, false}) {
        renderer->setDepthTest(depthFor2D);
        // These starting values differ from what the 2D group, the last to run, leaves behind, so
        // a missing restore is noticed. Culling differs in both rounds, the depth test when it is
        // on for 2D, and depth writes when it is off.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        const State before = current();

        std::deque<CustomCommand> commands;
        std::vector<std::pair<State, State>> seen;  // GL, record
        auto file = [&](bool is3D, bool transparent) {
            CustomCommand& cmd = commands.emplace_back();
            cmd.init(0, Mat4(), is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
            cmd.setTransparent(transparent);
            cmd.drawCallback = [&] { seen.emplace_back(current(), recorded()); };
            renderer->addCommand(&cmd);
        };
        // Filed in another order than they are drawn: the opaque 3D command comes out first, then
        // the transparent 3D one, then the 2D one. The indices into seen below follow the drawing
        // order.
        file(false, true);
        file(true, false);
        file(true, true);
        renderer->render();

        ASSERT_EQ(seen.size(), 3u);
        // The values are in the order depth test, depth writes, blend, cull. Transparent 3D
        // commands still test depth but don't write it; 2D commands take both depth settings from
        // setDepthTest and turn culling off.
        const State opaque{true, true, false, true}, transparent{true, false, true, true};
        const State flat{depthFor2D, depthFor2D, true, false};
        EXPECT_EQ(seen[0].first, opaque);
        EXPECT_EQ(seen[1].first, transparent);
        EXPECT_EQ(seen[2].first, flat) << "depth test for 2D " << depthFor2D;
        for (const auto& [gl, record] : seen) EXPECT_EQ(gl, record);
        // The queue puts back depth test, depth writes and culling; blending stays as the last group left it.
        const State after = current();
        EXPECT_EQ(after.depthTest, before.depthTest);
        EXPECT_EQ(after.depthWrite, before.depthWrite);
        EXPECT_EQ(after.cull, before.cull);
        EXPECT_EQ(recorded().cull, before.cull);
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
}

TEST_F(RendererGLTest, ClearUsesTheClearColourAndLeavesDepthWritesOff) {
    ColourTarget target(8);
    renderer->setClearColor(Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    renderer->clear();
    // The float channels scale by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    EXPECT_EQ(describe(target.pixel(3, 3)), describe(Color4B(51, 102, 153, 255)));
    // Starts as the opposite of the expected value, so the check can't pass on a variable GL
    // didn't write.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_FALSE(RenderState::StateBlock::_defaultState->isDepthWriteEnabled());
}

// Uploads over frames: a frame of two runs, the second small, then frames that need more room than
// that last upload had; each run draws its own vertices.
TEST_F(RendererGLTest, RunsOfSeveralFramesEachDrawTheirOwnVertices) {
    for (bool vao : {true, false}) {
        SCOPED_TRACE(vao ? "vao" : "no vao");
        useRenderer(vao);
        ColourTarget target(32);
        Texture2D* white = renderEnv.makeTexture(Color4B(255, 255, 255, 255));
        const uint32_t texture = renderEnv.getTextureName(white);
        const Color4B colours[] = {kRed, kGreen, kBlue};
        for (int frame = 0; frame < 3; ++frame) {
            renderer->clear();
            Grid grid(*renderer, noMVPState());
            std::deque<CustomCommand> customs;
            // Frame 0 ends on a one-quad run; frames 1 and 2 fill the grid in one run.
            const int quads = frame == 0 ? 4 : 16;
            const Color4B colour = colours[frame];
            for (int i = 0; i < quads; ++i) {
                // A custom command ends the current run even without a callback, so frame 0 draws
                // three quads and then one: two batches, the second of a single quad.
                if (frame == 0 && i == 3) {
                    customs.emplace_back().init(0);
                    renderer->addCommand(&customs.back());
                }
                grid.add(i % 4, i / 4, texture, colour);
            }
            renderer->clearDrawStats();
            renderer->render();
            // Flat quads don't test depth, so the depth part of clear() may still be pending here;
            // dropping it keeps it out of the next frame.
            DeferredClear::drop();
            EXPECT_EQ(renderer->getDrawnBatches(), frame == 0 ? 2 : 1) << "frame " << frame;
            for (int i = 0; i < 16; ++i) {
                const Color4B expected = i < quads ? colour : kBlack;
                EXPECT_EQ(describe(target.cell(i % 4, i / 4, 4)), describe(expected))
                    << "frame " << frame << " cell " << i;
            }
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        white->release();
    }
}

// The clear's depth part is made before the first thing that may test depth, in the framebuffer and
// scissor box it was asked in, and not at all when nothing does.
TEST_F(RendererGLTest, DepthClearIsMadeBeforeWhatMayTestDepth) {
    enum class Then { Nothing, FlatQuads, DepthTestedQuads, CustomCommand, Flush };
    struct Case {
        const char* name;
        Then then;
        bool scissored;               // a scissor box over the bottom-left 16 x 16 pixels when clear is called
        bool otherTarget;             // another framebuffer bound after clear
        float nearCorner, farCorner;  // depth read at (5, 5) and (30, 30) in the window afterwards
    };
    // The depth buffer is filled with 0.25 beforehand, so 0.25 afterwards means that the clear
    // didn't reach that pixel and 1 means that it did. In the scissored case (5, 5) lies inside
    // the 16 x 16 box and (30, 30) outside it.
    const Case cases[] = {
        {"flat quads only", Then::FlatQuads, false, false, 0.25f, 0.25f},
        {"quads with the depth test", Then::DepthTestedQuads, false, false, 1, 1},
        {"custom command", Then::CustomCommand, false, false, 1, 1},
        {"flush", Then::Flush, false, false, 1, 1},
        {"flush in the scissor box", Then::Flush, true, false, 1, 0.25f},
        {"custom command drawing elsewhere", Then::CustomCommand, false, true, 1, 1},
    };
    useRenderer(true);
    Texture2D* white = renderEnv.makeTexture(Color4B(255, 255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 64, 64);
        // glClear obeys the depth mask, and renderer->clear() leaves it off, so without this line
        // the 0.25 would not be written from the second case on.
        glDepthMask(GL_TRUE);
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1);
        if (c.scissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 16, 16);
        }
        renderer->clear();
        // The box is gone before the pending depth clear is made, so the scissored case passes
        // only if the box was remembered when clear() was called.
        glDisable(GL_SCISSOR_TEST);

        std::unique_ptr<ColourTarget> other;
        // Constructing the target binds its own frame buffer, after clear() was asked for in the
        // window. The depth clear still has to go to the window and leave this binding as it was.
        if (c.otherTarget) other = std::make_unique<ColourTarget>(8);
        // Depth values lie between 0 and 1, so -1 shows that the callback did not run.
        float seenInCallback = -1;
        CustomCommand custom;
        Grid grid(*renderer, noMVPState());
        renderer->setDepthTest(c.then == Then::DepthTestedQuads);
        // In the 64 x 64 viewport this quad covers pixels 48 to 63 both ways, away from the two
        // depth samples, so depth it writes itself can't be taken for the clear.
        if (c.then == Then::FlatQuads || c.then == Then::DepthTestedQuads)
            grid.add(3, 3, renderEnv.getTextureName(white));
        if (c.then == Then::CustomCommand) {
            custom.init(0);
            custom.drawCallback = [&seenInCallback] {
                // The window's frame buffer is bound just for the read and the earlier binding put
                // back, so the comparison of boundBefore and boundAfter tests the renderer and not
                // this callback.
                GLint bound = 0;
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &seenInCallback);
                glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
            };
            renderer->addCommand(&custom);
        }
        if (c.then == Then::Flush) DeferredClear::flush();
        GLint boundBefore = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundBefore);
        renderer->render();
        DeferredClear::drop();
        renderer->setDepthTest(false);

        GLint boundAfter = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundAfter);
        EXPECT_EQ(boundAfter, boundBefore);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        if (c.then == Then::CustomCommand) {
            EXPECT_FLOAT_EQ(seenInCallback, 1.0f);
        }
        other.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        float nearCorner = -1, farCorner = -1;
        glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &nearCorner);
        glReadPixels(30, 30, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &farCorner);
        EXPECT_NEAR(nearCorner, c.nearCorner, 1e-6);
        EXPECT_NEAR(farCorner, c.farCorner, 1e-6);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Leaves depth writes off for later tests, as renderer->clear() does.
    glDepthMask(GL_FALSE);
    white->release();
}

}  // namespace
}  // namespace tern
