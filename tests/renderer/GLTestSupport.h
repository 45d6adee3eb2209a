#pragma once
// Support for the renderer's GL tests: a hidden GLFW window with a compatibility context (made again
// when a window view of an earlier test ended GLFW), a drivable GLEnvironment, and a 1x1 render
// target for reading back what a shader drew.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" with LIBGL_ALWAYS_SOFTWARE=1.
#include "tern/renderer/TNGL.h"  // epoxy before GLFW

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"

namespace tern::test {

// Whether `window`'s context is the current one. Asked quietly: with GLFW ended the question is an error.
inline bool isCurrentContext(GLFWwindow* window) {
    GLFWerrorfun callback = glfwSetErrorCallback(nullptr);
    const bool current = glfwGetCurrentContext() == window;
    glfwSetErrorCallback(callback);
    return current;
}

inline bool ensureGLContext() {
    // A window view's end ends GLFW and every window with it. So the hidden window is made again
    // whenever its context is no longer the current one (one still there goes when GLFW ends).
    static GLFWwindow* window = nullptr;
    if (window && isCurrentContext(window)) return true;
    // Says why, when the display or the context cannot be had.
    glfwSetErrorCallback([](int code, const char* text) { fprintf(stderr, "GLFW error %d: %s\n", code, text); });
    window = nullptr;
    if (!initGLFW()) return false;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(64, 64, "tern renderer test", nullptr, nullptr);
    if (!window) return false;
    pinLoadedModules();
    glfwMakeContextCurrent(window);
    return true;
}

// An environment whose matrices, clock and configuration a test sets.
class TestEnvironment : public GLEnvironment {
public:
    const Mat4& getProjectionMatrix() const override { return projection; }
    const Mat4& getModelViewMatrix() const override { return modelView; }
    unsigned int getTotalFrames() const override { return totalFrames; }
    float getAnimationInterval() const override { return animationInterval; }
    float getContentScaleFactor() const override { return contentScaleFactor; }
    TextureCache* getTextureCache() const override { return textureCache; }
    void resetMatrixStack() override { ++matrixStackResets; }
    bool supportsShareableVAO() const override { return shareableVAO; }
    int getMaxSupportDirLightInShader() const override { return dirLights; }
    int getMaxSupportPointLightInShader() const override { return pointLights; }
    int getMaxSupportSpotLightInShader() const override { return spotLights; }
    void addConfigFileLoadedListener(std::function<void()> callback) override {
        configListeners.push_back(std::move(callback));
    }
    void dispatchConfigFileLoaded() {
        for (auto& listener : configListeners) listener();
    }

    Mat4 projection;
    Mat4 modelView;
    unsigned int totalFrames = 0;
    float animationInterval = 1.0f / 60;
    float contentScaleFactor = 1.0f;
    TextureCache* textureCache = nullptr;
    int matrixStackResets = 0;
    bool shareableVAO = true;
    int dirLights = 1, pointLights = 1, spotLights = 1;
    std::vector<std::function<void()>> configListeners;
};

// Puts GL and the state cache into one known state: no program, no arrays, no VAO, unit 0 active,
// lines one pixel wide (a draw node leaves its own width set).
inline void resetGLState() {
    glUseProgram(0);
    glLineWidth(1.0f);
    glBindVertexArray(0);
    for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    GL::invalidateStateCache();
    // The cache keeps its active unit across invalidation: two calls bring it and GL together.
    GL::activeTexture(GL_TEXTURE1);
    GL::activeTexture(GL_TEXTURE0);
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Fixture for GL tests: context current, a TestEnvironment installed, a fresh render-state record, a
// local autorelease pool.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGLContext()) << "no GL context: run under xvfb-run";
        GLEnvironment::set(&env);
        RenderState::finalize();
        RenderState::initialize();
        resetGLState();
    }
    void TearDown() override {
        // Without a context (SetUp failed) any GL call would abort the process and hide the failure.
        if (!ensureGLContext()) return;
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        resetGLState();
        RenderState::finalize();
        GLEnvironment::set(nullptr);
    }

    TestEnvironment env;
};

inline GLint currentInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

inline GLuint makeTexture(std::array<unsigned char, 4> texel) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// A 1x1 RGBA8 frame buffer; draw() covers it with one quad whose vertices all carry the same attribute
// values, so the fragment sees exactly those values.
class PixelTarget {
public:
    PixelTarget() {
        glGenTextures(1, &_color);
        glBindTexture(GL_TEXTURE_2D, _color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
        glViewport(0, 0, 1, 1);
    }
    ~PixelTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteTextures(1, &_color);
    }

    // Clears to `clear`, then draws with the current program: location -> constant attribute value.
    std::array<float, 4> draw(const std::vector<std::pair<GLuint, std::array<float, 4>>>& attributes,
                              std::array<float, 4> clear = {0.2f, 0.4f, 0.6f, 0.8f}) {
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        static const float corners[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
        glBindVertexArray(0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, corners);
        for (const auto& [location, value] : attributes) {
            glDisableVertexAttribArray(location);
            glVertexAttrib4fv(location, value.data());
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
    }

private:
    GLuint _fbo = 0;
    GLuint _color = 0;
};

}  // namespace tern::test
