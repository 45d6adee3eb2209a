// One frame of 10,000 same-material quads through the renderer: filing (each command re-initialised as
// a node's draw does), sorting and batching into the shared arrays, with the GL work left out; and the
// same frame end to end on a GL context (Mesa llvmpipe under Xvfb), skipped when no display is there.
#include <benchmark/benchmark.h>

#include "tern/renderer/TNGL.h"  // epoxy before GLFW

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <deque>
#include <vector>

#include "bench/support/CpuOnlyRenderer.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/QuadCommand.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"

using namespace tern;

namespace {

constexpr int kQuads = 10000;

// The quads and commands of 10,000 sprites on a 100 x 100 grid.
struct SpriteField {
    std::vector<V3F_C4B_T2F_Quad> quads = std::vector<V3F_C4B_T2F_Quad>(kQuads);
    std::deque<QuadCommand> commands = std::deque<QuadCommand>(kQuads);
    std::vector<Mat4> transforms = std::vector<Mat4>(kQuads);

    SpriteField() {
        for (int i = 0; i < kQuads; ++i) {
            V3F_C4B_T2F_Quad& q = quads[size_t(i)];
            const float s = 0.02f;
            q.topLeft.position = Vec3(0, s, 0);
            q.bottomLeft.position = Vec3(0, 0, 0);
            q.topRight.position = Vec3(s, s, 0);
            q.bottomRight.position = Vec3(s, 0, 0);
            for (V3F_C4B_T2F* v : {&q.topLeft, &q.bottomLeft, &q.topRight, &q.bottomRight})
                v->color = Color4B(255, 255, 255, 255);
            transforms[size_t(i)].m[12] = -1 + 0.02f * float(i % 100);
            transforms[size_t(i)].m[13] = -1 + 0.02f * float(i / 100);
        }
    }

    // Files every sprite as its draw would; globalOrders != 0 spreads them over the sorted group.
    void file(Renderer& renderer, GLProgramState* state, uint32_t texture, bool spreadOrders) {
        for (int i = 0; i < kQuads; ++i) {
            const float order = spreadOrders ? float(1 + (i * 7919) % 97) : 0.0f;
            commands[size_t(i)].init(order, texture, state, BlendFunc::ALPHA_PREMULTIPLIED, &quads[size_t(i)], 1,
                                     transforms[size_t(i)]);
            renderer.addCommand(&commands[size_t(i)]);
        }
    }
};

void runCpuFrame(benchmark::State& state, bool spreadOrders) {
    bench::CpuOnlyRenderer renderer;
    renderer.initGLView();
    auto* program = new GLProgram();  // unlinked: no GL, name 0
    GLProgramState* programState = GLProgramState::create(program);
    programState->retain();
    program->release();
    SpriteField field;
    for (auto _ : state) {
        field.file(renderer, programState, 1, spreadOrders);
        renderer.render();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    state.counters["draws/frame"] = double(renderer.draws) / double(state.iterations());
    programState->release();
}

void BM_RendererCpuFrameSameMaterialQuads(benchmark::State& state) { runCpuFrame(state, false); }
BENCHMARK(BM_RendererCpuFrameSameMaterialQuads)->Unit(benchmark::kMicrosecond);

// The same quads spread over 97 positive global orders, so the queue's sort has work to do.
void BM_RendererCpuFrameSortedQuads(benchmark::State& state) { runCpuFrame(state, true); }
BENCHMARK(BM_RendererCpuFrameSortedQuads)->Unit(benchmark::kMicrosecond);

GLFWwindow* glContext() {
    static GLFWwindow* window = [] {
        if (!tern::initGLFW()) return static_cast<GLFWwindow*>(nullptr);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        return glfwCreateWindow(256, 256, "tern renderer bench", nullptr, nullptr);
    }();
    if (window) glfwMakeContextCurrent(window);
    return window;
}

void BM_RendererGLFrameSameMaterialQuads(benchmark::State& state) {
    if (!glContext()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    RenderState::initialize();
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    GLProgramState* programState = GLProgramState::getOrCreateWithGLProgram(program);
    GLuint texture = 0;
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    glViewport(0, 0, 256, 256);

    {
        Renderer renderer;
        renderer.initGLView();
        SpriteField field;
        for (auto _ : state) {
            renderer.clearDrawStats();
            renderer.clear();
            field.file(renderer, programState, texture, false);
            renderer.render();
            glFinish();  // count the drawing, not just its submission
        }
        state.SetItemsProcessed(state.iterations() * kQuads);
        state.counters["draws/frame"] = double(renderer.getDrawnBatches());
    }
    glDeleteTextures(1, &texture);
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_RendererGLFrameSameMaterialQuads)->Unit(benchmark::kMillisecond);

}  // namespace
