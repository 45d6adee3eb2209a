// The floor for bench_sprites: the same scenario (window, sprite count and size, texture, motion, frames,
// command line and result line) drawn with raw GL as cheaply as we know how, so that the engine's figure
// can be read against what the GL itself costs. Only the window and its context come from the engine.
//
// Per frame: move the sprites, write their quads into one array, upload it to one vertex buffer (orphaned
// each frame), clear the colour buffer and draw everything with one glDrawElements from an index buffer
// filled once. The shaders do a scale and offset, one texture read and a multiply by the vertex colour.
//
// Each corner carries what an engine sprite's corner carries by the renderer's rules: three floats of
// position, a colour of four bytes (a sprite's tint and opacity, multiplied into the texel) and two floats
// of texture coordinates. A floor without the colour would skip work that the engine cannot skip.
//
// Usage: bench_sprites_floor [N] [F]   (defaults 10000 and 300)
#include "tern/renderer/TNGL.h"  // epoxy before GLFW

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <vector>

#include "tern/platform/Application.h"
#include "tern/platform/desktop/GLViewImpl.h"

using namespace tern;

namespace {

constexpr long kDefaultSprites = 10000;
constexpr long kDefaultFrames = 300;
constexpr long kMaxCount = 10000000;
constexpr float kWidth = 1600;
constexpr float kHeight = 900;
constexpr int kTextureSide = 16;
constexpr float kHalfSide = kTextureSide / 2.0f;
// A sprite's texture coordinates stop half a texel inside the texture's edges, as the engine's do: the
// same picture, texel for texel.
constexpr float kTexelLow = 1.0f / (2 * kTextureSide);
constexpr float kTexelHigh = 1.0f - kTexelLow;

// The window's focus callbacks reach the application singleton.
class BenchApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

long parseCount(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxCount) return -1;
    return value;
}

// Pixels in, clip space out.
const char kVertexShader[] = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position.xy * u_scale - 1.0, a_position.z, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kFragmentShader[] = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        std::fprintf(stderr, "bench_sprites_floor: shader: %s\n", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint makeProgram() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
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
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "bench_sprites_floor: the program does not link\n");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The same white disc with a soft rim as bench_sprites', premultiplied, with the same sampling.
GLuint makeTexture() {
    std::vector<unsigned char> pixels(kTextureSide * kTextureSide * 4);
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            const float dx = float(x) + 0.5f - kTextureSide / 2.0f;
            const float dy = float(y) + 0.5f - kTextureSide / 2.0f;
            const float d = kTextureSide / 2.0f - std::sqrt(dx * dx + dy * dy);
            const auto a = static_cast<unsigned char>(d <= 0 ? 0 : d >= 1 ? 255 : int(d * 255));
            unsigned char* p = &pixels[size_t(y * kTextureSide + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

struct Mover {
    float x, y, vx, vy;
};

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

void bounce(float& position, float& velocity, float limit) {
    if (position < 0) {
        position = -position;
        velocity = -velocity;
    } else if (position > limit) {
        position = 2 * limit - position;
        velocity = -velocity;
    }
}

}  // namespace

int main(int argc, char** argv) {
    long sprites = kDefaultSprites;
    long frames = kDefaultFrames;
    if (argc > 3 || (argc > 1 && (sprites = parseCount(argv[1])) < 0) ||
        (argc > 2 && (frames = parseCount(argv[2])) < 0)) {
        std::fprintf(stderr, "usage: %s [sprites] [frames]\n  whole numbers from 1 to %ld; defaults %ld and %ld\n",
                     argv[0], kMaxCount, kDefaultSprites, kDefaultFrames);
        return 2;
    }

    std::fflush(stdout);
    const int resultFd = dup(STDOUT_FILENO);
    if (resultFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("bench_sprites_floor: standard output");
        return 1;
    }

    BenchApplication app;
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
    auto* view = GLViewImpl::createWithRect("tern sprites floor", Rect(0, 0, kWidth, kHeight), 1.0f, false);
    if (!view) {
        std::fprintf(stderr, "bench_sprites_floor: cannot open the window (is there a display?)\n");
        return 1;
    }
    // Autoreleased, and no pool is drained here: it lives as long as the program.
    glfwSwapInterval(0);
    int framebufferWidth = 0, framebufferHeight = 0;
    glfwGetFramebufferSize(view->getWindow(), &framebufferWidth, &framebufferHeight);
    glViewport(0, 0, framebufferWidth, framebufferHeight);

    const GLuint program = makeProgram();
    const GLuint texture = makeTexture();
    if (!program || !texture) return 1;
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_scale"), 2.0f / kWidth, 2.0f / kHeight);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);

    // Same seed and the same draws in the same order as bench_sprites: the same field.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> along(0.0f, kWidth);
    std::uniform_real_distribution<float> across(0.0f, kHeight);
    std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
    std::vector<Mover> movers;
    movers.reserve(size_t(sprites));
    for (long i = 0; i < sprites; ++i)
        movers.push_back(Mover{along(random), across(random), speed(random), speed(random)});

    // Indices are the same every frame: filled once. 32-bit ones only when 16 bits cannot reach.
    const bool wideIndices = sprites * 4 > 65536;
    const GLenum indexType = wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    std::vector<uint32_t> wide;
    std::vector<uint16_t> narrow;
    for (long i = 0; i < sprites; ++i) {
        const auto base = uint32_t(i * 4);
        for (const uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) {
            if (wideIndices)
                wide.push_back(base + corner);
            else
                narrow.push_back(uint16_t(base + corner));
        }
    }

    GLuint vao = 0;
    if (epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_vertex_array_object")) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    if (wideIndices)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(wide.size() * sizeof(uint32_t)), wide.data(), GL_STATIC_DRAW);
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(uint16_t)), narrow.data(),
                     GL_STATIC_DRAW);
    const auto vertexBytes = GLsizeiptr(size_t(sprites) * 4 * sizeof(Vertex));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<GLvoid*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<GLvoid*>(offsetof(Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<GLvoid*>(offsetof(Vertex, u)));
    std::vector<Vertex> vertices(size_t(sprites) * 4);
    const auto indexCount = GLsizei(sprites * 6);

    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        glfwPollEvents();
        Vertex* out = vertices.data();
        for (Mover& m : movers) {
            m.x += m.vx;
            m.y += m.vy;
            bounce(m.x, m.vx, kWidth);
            bounce(m.y, m.vy, kHeight);
            const float left = m.x - kHalfSide, right = m.x + kHalfSide;
            const float bottom = m.y - kHalfSide, top = m.y + kHalfSide;
            out[0] = Vertex{left, top, 0, 255, 255, 255, 255, kTexelLow, kTexelLow};
            out[1] = Vertex{left, bottom, 0, 255, 255, 255, 255, kTexelLow, kTexelHigh};
            out[2] = Vertex{right, top, 0, 255, 255, 255, 255, kTexelHigh, kTexelLow};
            out[3] = Vertex{right, bottom, 0, 255, 255, 255, 255, kTexelHigh, kTexelHigh};
            out += 4;
        }
        // Fresh storage every frame: writing over storage that the last frame drew from makes the
        // software rasteriser finish that frame first, and costs it half its speed at 10,000 sprites.
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices.data());
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, indexCount, indexType, nullptr);
        glfwSwapBuffers(view->getWindow());
    }
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();

    glDeleteBuffers(2, buffers);
    if (vao) glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);

    std::fflush(stdout);
    dprintf(resultFd, "sprites=%ld frames=%ld ms_per_frame=%.3f\n", sprites, frames, ms / double(frames));
    close(resultFd);
    return 0;
}
