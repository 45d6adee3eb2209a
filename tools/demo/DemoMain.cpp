// A small engine demo; it grows with the engine until the game executable replaces it.
//
// Opens the 1600 x 900 window with its design resolution, shows the demo scene in paced frames and
// exits 0 after a number of frames (first argument, default 300; 0 runs until the window is closed).
#include <cerrno>
#include <cstdlib>

#include "demo/DemoScene.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/tern.h"

namespace {

constexpr long kDefaultFrameLimit = 300;

class DemoApplication : public tern::Application {
public:
    explicit DemoApplication(long frameLimit) : _frameLimit(frameLimit) {}

    // A window's pixel format is fixed when its context is created, so these values must be stored
    // before createWithRect() makes the view.
    void initGLContextAttrs() override {
        tern::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        tern::GLView::setGLContextAttrs(attrs);
    }

    bool applicationDidFinishLaunching() override {
        tern::Director* director = tern::Director::getInstance();
        auto* view = tern::GLViewImpl::createWithRect("tern demo", tern::Rect(0, 0, 1600, 900), 1.0f, false);
        if (!view) return false;
        director->setOpenGLView(view);
        director->setProjection(tern::Director::Projection::_2D);
        director->setAnimationInterval(1.0f / 60);
        view->setDesignResolutionSize(1600, 900, tern::ResolutionPolicy::COVER);
        // The callback captures this, and this is also the key it is registered under, so the
        // application object must outlive the scheduler's use of it.
        director->getScheduler()->schedulePerFrame([this](float dt) { onFrame(dt); }, this, 0, false);
        demo::DemoScene* scene = demo::DemoScene::create(true);
        if (!scene) return false;
        director->runWithScene(scene);
        tern::log("tern: demo: window %.0f x %.0f, design %.0f x %.0f, %s", view->getFrameSize().width,
                  view->getFrameSize().height, view->getDesignResolutionSize().width,
                  view->getDesignResolutionSize().height,
                  _frameLimit > 0 ? "ends after its frame limit" : "runs until closed");
        return true;
    }

    void applicationDidEnterBackground() override { tern::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { tern::Director::getInstance()->startAnimation(); }

private:
    // Counts scheduler ticks, so the limit is in frames, not seconds: 300 frames at 1/60 s take
    // about five seconds. The test is for equality, so end() is asked for once even if more ticks
    // follow; a limit of 0 skips it.
    void onFrame(float dt) {
        ++_frames;
        _seconds += dt;
        if (_frameLimit > 0 && _frames == _frameLimit) {
            tern::log("tern: demo: %ld frames in %.2f s of game time; ending", _frames, _seconds);
            tern::Director::getInstance()->end();
        }
    }

    long _frameLimit;
    long _frames = 0;
    // A double, so that a long run can add many small float steps without losing them to rounding.
    double _seconds = 0;
};

// Accepts a whole decimal number from 0 up. "120" gives 120 and "0" gives 0, while "12x" (text
// left over), "" (no digits) and "-5" fall back to the default with a log line.
long parseFrameLimit(int argc, char** argv) {
    if (argc < 2) return kDefaultFrameLimit;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || value < 0) {
        tern::log("tern: demo: frame limit \"%s\" is not a whole number of frames; using %ld", argv[1],
                  kDefaultFrameLimit);
        return kDefaultFrameLimit;
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    // Lives on main's stack for the whole run, because the per-frame callback holds its address.
    DemoApplication app(parseFrameLimit(argc, argv));
    return tern::Application::getInstance()->run();
}
