#pragma once
// GL fixture for the renderer's drawing tests: the shared hidden-window context and GL environment of
// GLTestSupport.h, plus a renderer installed as the director's, a renderer environment that makes real GL
// textures for Texture2D objects, and a colour frame buffer to draw into and read back.
#include "GLTestSupport.h"  // epoxy and GLFW first
#include "RendererTestSupport.h"

#include <memory>

#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Texture2D.h"

namespace tern::test {

// Texture2D objects backed by GL textures this environment makes and deletes.
class GLRendererEnvironment : public TestRendererEnvironment {
public:
    ~GLRendererEnvironment() override {
        for (auto& [texture, name] : textureNames) glDeleteTextures(1, &name);
    }

    Texture2D* createTextureWithData(const void* data, size_t length, Texture2D::PixelFormat format, uint32_t width,
                                     uint32_t height, const Size&) override {
        lastLength = length;
        lastFormat = format;
        auto* texture = new Texture2D();
        textureNames[texture] = uploadTexture(static_cast<const unsigned char*>(data), width, height);
        return texture;
    }

    // A texture of one colour; the environment keeps it alive (the test holds the returned reference).
    Texture2D* makeTexture(Color4B colour) {
        auto* texture = new Texture2D();
        const unsigned char texel[4] = {colour.r, colour.g, colour.b, colour.a};
        textureNames[texture] = uploadTexture(texel, 1, 1);
        return texture;
    }

    static GLuint uploadTexture(const unsigned char* rgba, uint32_t width, uint32_t height) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, 0);
        GL::invalidateStateCache();  // the raw bind above went around the cache
        return name;
    }

    size_t lastLength = 0;
    Texture2D::PixelFormat lastFormat = Texture2D::PixelFormat::NONE;
};

// A size x size RGBA8 frame buffer, bound with a matching viewport while it lives.
class ColourTarget {
public:
    explicit ColourTarget(int size) : _size(size) {
        glGenTextures(1, &_colour);
        glBindTexture(GL_TEXTURE_2D, _colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
        glViewport(0, 0, size, size);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GL::invalidateStateCache();
    }
    ~ColourTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteTextures(1, &_colour);
    }

    Color4B pixel(int x, int y) const { return readPixel(x, y); }
    // The pixel at the centre of cell (column, row) of a cells x cells grid.
    Color4B cell(int column, int row, int cells) const {
        const int step = _size / cells;
        return readPixel(column * step + step / 2, row * step + step / 2);
    }

    static Color4B readPixel(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

private:
    int _size;
    GLuint _fbo = 0;
    GLuint _colour = 0;
};

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// The GL fixture with a real renderer as the director's.
class RendererGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        renderEnv.renderer = renderer.get();
        RendererEnvironment::set(&renderEnv);
    }
    void TearDown() override {
        renderer.reset();
        RendererEnvironment::set(nullptr);
        GLTest::TearDown();
    }
    // Makes a fresh renderer, with or without a vertex array object for its shared buffers.
    void useRenderer(bool shareableVAO) {
        env.shareableVAO = shareableVAO;
        GL::invalidateStateCache();
        renderer = std::make_unique<Renderer>();
        renderEnv.renderer = renderer.get();
        renderer->initGLView();
    }
    // The shared state of the built-in program that expects world-space positions.
    static GLProgramState* noMVPState() {
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        EXPECT_NE(program, nullptr);
        return GLProgramState::getOrCreateWithGLProgram(program);
    }

    GLRendererEnvironment renderEnv;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};

// A quad covering [0, size] x [0, size] in clip units before its transform, of one colour.
inline V3F_C4B_T2F_Quad clipQuad(float size, Color4B colour) {
    V3F_C4B_T2F_Quad q{};
    q.topLeft.position = Vec3(0, size, 0);
    q.bottomLeft.position = Vec3(0, 0, 0);
    q.topRight.position = Vec3(size, size, 0);
    q.bottomRight.position = Vec3(size, 0, 0);
    for (V3F_C4B_T2F* v : {&q.topLeft, &q.bottomLeft, &q.topRight, &q.bottomRight}) {
        v->color = colour;
        v->texCoord = Tex2F(0.5f, 0.5f);
    }
    return q;
}

inline Mat4 translation(float x, float y) {
    Mat4 m;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

}  // namespace tern::test
