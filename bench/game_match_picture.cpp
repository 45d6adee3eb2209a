// One frame of a match as the player sees it, drawn through the real renderer, against its floor.
// A hosted 4 against 4 match of computer players on the generated map, with the match screen (its
// tile layers, the elements, the top bar and the rest of the heads-up display), in a 1600 x 900
// window with vsync off, played for 10 s so that every player is on the pitch. Then the director is
// paused, so that the picture stands still, and F frames are drawn back to back:
//   engine  the director's frame: events, the scene's visit, sorting, batching, the render commands
//           and the swap;
//   floor   the same textured quads with raw GL in the fastest way we know: the frame's quads, taken
//           once from the renderer as it executed them, written into one vertex array and uploaded
//           to one orphaned buffer each frame (as a moving match needs), one glDrawElements per run
//           of equal texture, blend and program, a minimal program (texture times vertex colour,
//           the texture's alpha alone for text), and the swap.
// Prints one line on standard output:
//   mode=engine|floor frames=F ms_per_frame=X quads=Q draws=D skipped=S
// Q and D are the floor's counts of the captured frame; S counts the commands the floor cannot
// replay (custom drawing, meshes), which it leaves out. BENCH_PICTURE=FILE.png also writes the last
// frame (its time counted in), to compare the two modes' pictures.
//
// Usage: bench_game_match_picture engine|floor [F]   (F defaults to 300)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/WindowBench.h"  // epoxy before GLFW
#include "game/match/MatchSimulation.h"
#include "tern/renderer/BatchCommand.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/renderer/TrianglesCommand.h"
#include "tern/runtime/EventDispatcher.h"

using namespace tern;
using namespace tern::bench;

namespace {

constexpr float kWidth = 1600;
constexpr float kHeight = 900;
constexpr long kDefaultFrames = 300;

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(Vertex) == sizeof(V3F_C4B_T2F), "the engine's vertex layout");

// A run of quads drawn with one call.
struct Run {
    GLuint texture = 0;
    BlendFunc blend = BlendFunc::DISABLE;
    bool alphaOnly = false;  // a label's glyphs: only the texture's alpha counts
    size_t firstIndex = 0;
    size_t indexCount = 0;
};

// The frame's geometry in window pixels, as the renderer executed it.
struct Capture {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Run> runs;
    int skipped = 0;

    void add(const V3F_C4B_T2F* source, int vertexCount, const unsigned short* sourceIndices, int indexCount,
             const Mat4& transform, GLuint texture, BlendFunc blend, bool alphaOnly) {
        const auto base = uint32_t(vertices.size());
        for (int i = 0; i < vertexCount; ++i) {
            Vec3 p = source[i].position;
            transform.transformPoint(&p);
            const Color4B& c = source[i].color;
            vertices.push_back(Vertex{p.x, p.y, p.z, c.r, c.g, c.b, c.a, source[i].texCoord.u, source[i].texCoord.v});
        }
        if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend ||
            runs.back().alphaOnly != alphaOnly) {
            runs.push_back(Run{texture, blend, alphaOnly, indices.size(), 0});
        }
        for (int i = 0; i < indexCount; ++i) indices.push_back(base + sourceIndices[i]);
        runs.back().indexCount += size_t(indexCount);
    }

    void take(RenderCommand* command) {
        switch (command->getType()) {
        case RenderCommand::Type::TRIANGLES_COMMAND: {
            auto* cmd = static_cast<TrianglesCommand*>(command);
            const GLProgram* program = cmd->getGLProgramState()->getGLProgram();
            add(cmd->getVertices(), cmd->getVertexCount(), cmd->getIndices(), cmd->getIndexCount(), cmd->getModelView(),
                cmd->getTextureID(), cmd->getBlendType(), isTextProgram(program));
            break;
        }
        case RenderCommand::Type::BATCH_COMMAND: {
            auto* cmd = static_cast<BatchCommand*>(command);
            TextureAtlas* atlas = cmd->getTextureAtlas();
            static const unsigned short kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
            const V3F_C4B_T2F_Quad* quads = atlas->getQuads();
            for (ssize_t q = 0; q < atlas->getTotalQuads(); ++q) {
                add(&quads[q].topLeft, 4, kQuadIndices, 6, cmd->getModelView(), cmd->getTextureID(),
                    cmd->getBlendType(), false);
            }
            break;
        }
        case RenderCommand::Type::GROUP_COMMAND:
            break;  // its commands follow
        default:
            ++skipped;
            break;
        }
    }

    static bool isTextProgram(const GLProgram* program) {
        auto* cache = GLProgramCache::getInstance();
        return program == cache->getGLProgram(GLProgram::SHADER_NAME_LABEL_NORMAL) ||
               program == cache->getGLProgram(GLProgram::SHADER_NAME_LABEL_OUTLINE) ||
               program == cache->getGLProgram(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL) ||
               program == cache->getGLProgram(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW);
    }
};

const char kVertexShader[] = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position.xy * u_scale - 1.0, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kTextureFragment[] = R"(
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char kAlphaFragment[] = R"(
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "bench_game_match_picture: a shader does not compile\n");
        return 0;
    }
    return shader;
}

GLuint makeProgram(const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return 0;
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_scale"), 2.0f / kWidth, 2.0f / kHeight);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

// The back buffer, before its swap, as a PNG file.
void writePicture(const char* path) {
    std::vector<unsigned char> pixels(size_t(kWidth) * size_t(kHeight) * 4);
    std::vector<unsigned char> flipped(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GLsizei(kWidth), GLsizei(kHeight), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t row = size_t(kWidth) * 4;
    for (size_t y = 0; y < size_t(kHeight); ++y)
        std::memcpy(&flipped[(size_t(kHeight) - 1 - y) * row], &pixels[y * row], row);
    auto* image = new Image();
    if (image->initWithRawData(flipped.data(), ssize_t(flipped.size()), int(kWidth), int(kHeight), 8, false))
        (void)image->saveToFile(path, true);
    image->release();
}

// Draws the captured frame `frames` times with raw GL, the last one also into `picture` when that is
// not null; false when the programs cannot be made.
bool drawFloor(const Capture& capture, GLFWwindow* window, long frames, const char* picture) {
    const GLuint textured = makeProgram(kTextureFragment);
    const GLuint alphaOnly = makeProgram(kAlphaFragment);
    if (!textured || !alphaOnly) return false;
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capture.indices.size() * sizeof(uint32_t)), capture.indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<GLvoid*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<GLvoid*>(offsetof(Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<GLvoid*>(offsetof(Vertex, u)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glClearColor(0, 0, 0, 1);
    const auto vertexBytes = GLsizeiptr(capture.vertices.size() * sizeof(Vertex));

    for (long frame = 0; frame < frames; ++frame) {
        glfwPollEvents();
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, capture.vertices.data());
        glClear(GL_COLOR_BUFFER_BIT);
        GLuint program = 0, texture = 0;
        bool blending = false;
        BlendFunc blend = BlendFunc::DISABLE;
        for (const Run& run : capture.runs) {
            const GLuint wanted = run.alphaOnly ? alphaOnly : textured;
            if (wanted != program) glUseProgram(program = wanted);
            if (run.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = run.texture);
            const bool blends = !(run.blend.src == GL_ONE && run.blend.dst == GL_ZERO);
            if (blends != blending) {
                blends ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
                blending = blends;
            }
            if (blends && run.blend != blend) glBlendFunc(run.blend.src, run.blend.dst);
            if (blends) blend = run.blend;
            glDrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<GLvoid*>(run.firstIndex * sizeof(uint32_t)));
        }
        if (picture && frame == frames - 1) writePicture(picture);
        glfwSwapBuffers(window);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool floor = argc > 1 && std::strcmp(argv[1], "floor") == 0;
    long frames = kDefaultFrames;
    if (argc < 2 || argc > 3 || (!floor && std::strcmp(argv[1], "engine") != 0) ||
        (argc > 2 && (frames = parseCount(argv[2], 1000000)) < 0)) {
        std::fprintf(stderr, "usage: %s engine|floor [frames]\n", argv[0]);
        return 2;
    }
    const int resultFd = takeResultOutput("bench_game_match_picture");
    if (resultFd < 0) return 1;

    BenchApplication app;
    GLViewImpl* view = openWindow("bench_game_match_picture", "tern match picture bench", kWidth, kHeight);
    if (!view) return 1;
    Director* director = Director::getInstance();

    auto* sim = new game::test::MatchSimulation();
    sim->realPictures = true;
    sim->withContainer = true;
    sim->seed = 11;
    if (!sim->start("nnnn", "nnnn", 3600 * 1000)) {
        std::fprintf(stderr, "bench_game_match_picture: the match does not start\n");
        return 1;
    }
    sim->frames(600);
    director->pause();
    director->mainLoop();

    Capture capture;
    director->getRenderer()->setExecutionObserver([&capture](RenderCommand* command) { capture.take(command); });
    director->mainLoop();
    director->getRenderer()->setExecutionObserver(nullptr);

    // BENCH_PICTURE=FILE writes the last frame.
    const char* picture = std::getenv("BENCH_PICTURE");
    if (picture && !*picture) picture = nullptr;
    long framesLeft = frames;
    if (picture && !floor) {
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom*) {
            if (--framesLeft == 0) writePicture(picture);
        });
    }

    const auto start = std::chrono::steady_clock::now();
    if (floor) {
        if (!drawFloor(capture, view->getWindow(), frames, picture)) {
            std::fprintf(stderr, "bench_game_match_picture: the floor's programs cannot be made\n");
            return 1;
        }
    } else {
        for (long frame = 0; frame < frames; ++frame) director->mainLoop();
    }
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();

    size_t draws = capture.runs.size();
    std::fflush(stdout);
    dprintf(resultFd, "mode=%s frames=%ld ms_per_frame=%.3f quads=%zu draws=%zu skipped=%d\n",
            floor ? "floor" : "engine", frames, ms / double(frames), capture.vertices.size() / 4, draws,
            capture.skipped);
    close(resultFd);
    // The match and the director are left to the process's end: the floor has changed GL state
    // behind the engine's back.
    std::_Exit(0);
}
