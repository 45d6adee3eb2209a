#pragma once
// The set-up shared by the standalone programs that measure whole frames in a window: the application
// the director needs, their count arguments, the result line kept apart from the engine's log, the
// window with the director drawing into it, and a texture from pixels.
#include "tern/renderer/TNGL.h"  // epoxy before GLFW

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tern/platform/Application.h"
#include "tern/platform/Image.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"

namespace tern::bench {

// Only there because the director needs the application singleton; the programs set everything up
// themselves.
class BenchApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A whole number in [1, max], or -1.
inline long parseCount(const char* text, long max) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > max) return -1;
    return value;
}

// The engine logs to standard output: sends that to standard error and returns a descriptor of the
// real standard output, which then carries the result line alone; -1 (reported) when that fails.
inline int takeResultOutput(const char* program) {
    std::fflush(stdout);
    const int resultFd = dup(STDOUT_FILENO);
    if (resultFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror((std::string(program) + ": standard output").c_str());
        return -1;
    }
    return resultFd;
}

// A width x height window, the director drawing into it in 2D with vsync off; null (reported) without a
// display. The caller releases the view once the director has ended.
inline GLViewImpl* openWindow(const char* program, const char* title, float width, float height) {
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createWithRect(title, Rect(0, 0, width, height), 1.0f, false);
    if (!view) {
        std::fprintf(stderr, "%s: cannot open the window (is there a display?)\n", program);
        return nullptr;
    }
    // The view's context is current: no waiting for the vertical blank on swap.
    glfwSwapInterval(0);
    // As Application::run does: the view outlives the director's purge, which still needs its context.
    view->retain();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    view->setDesignResolutionSize(width, height, ResolutionPolicy::COVER);
    return view;
}

// A side x side RGBA8888 texture of premultiplied pixels, on which the caller holds one reference; null
// when it cannot be made.
inline Texture2D* textureFromPixels(const std::vector<unsigned char>& pixels, int side) {
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), ssize_t(pixels.size()), side, side, 8, true)) {
        texture = new Texture2D();
        if (!texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888)) {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

}  // namespace tern::bench
