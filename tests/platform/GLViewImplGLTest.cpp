// Under Xvfb: the desktop window with its GL context, the paced run loop, and GLFW input turned into
// engine events. Each test makes one window.
#include "tern/platform/desktop/GLViewImpl.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <functional>

#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/IMEDelegate.h"
#include "tern/runtime/Scheduler.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

// GLFW's action values, as its callbacks receive them.
constexpr int RELEASE = 0, PRESS = 1, REPEAT = 2;

// The game's start-up, reduced: a 1600 x 900 window with its design resolution and a first scene;
// the scene's update stands in for frame work of a chosen length and ends the game after five frames.
class WindowApp : public test::CountingApplication {
public:
    explicit WindowApp(test::ManualClock& clock) : _clock(clock) {}

    void initGLContextAttrs() override {
        GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
    }

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        auto* view = GLViewImpl::createWithRect("ravtok", Rect(0, 0, 1600, 900), 1.0f, false);
        if (!view) return false;
        pinLoadedModules();
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
        director->setAnimationInterval(1.0f / 60);
        view->setDesignResolutionSize(1600, 900, ResolutionPolicy::COVER);

        frameSize = view->getFrameSize();
        winSize = director->getWinSize();
        topLeftInScene = director->convertToGL(Vec2(0, 0));
        bottomRightInScene = director->convertToGL(Vec2(1600, 900));
        sceneTopLeftInWindow = director->convertToUI(Vec2(0, 900));

        director->getScheduler()->schedulePerFrame([this](float) { onFrame(); }, this, 0, false);
        // Each frame is cleared with the director's clear colour before anything is drawn.
        director->setClearColor(Color4F(1, 0, 0, 1));
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [this](EventCustom*) {
            if (centrePixel[3] == 0) glReadPixels(800, 450, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centrePixel);
        });
        director->runWithScene(Scene::create());
        return true;
    }

    void onFrame() {
        ++frames;
        // Frames 1 to 3 take 3 ms, frame 4 takes 20 ms, frame 5 ends the game.
        if (frames <= 3) _clock.advanceMs(3);
        if (frames == 4) _clock.advanceMs(20);
        if (frames == 5) {
            if (askCloseInsteadOfEnding) {
                // As a signal handler does it.
                Application::requestClose();
            } else if (closeWindowInsteadOfEnding) {
                // As the user closing the window does it.
                auto* view = static_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
                glfwSetWindowShouldClose(view->getWindow(), 1);
            } else {
                Director::getInstance()->end();
            }
        }
    }

    bool closeWindowInsteadOfEnding = false;
    bool askCloseInsteadOfEnding = false;

    int frames = 0;
    unsigned char centrePixel[4] = {0, 0, 0, 0};
    Size frameSize, winSize;
    Vec2 topLeftInScene, bottomRightInScene, sceneTopLeftInWindow;

private:
    test::ManualClock& _clock;
};

class TextField : public IMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t len) override { inserted.emplace_back(text, len); }
    void deleteBackward() override { ++deletes; }
    void controlKey(EventKeyboard::KeyCode keyCode) override { controls.push_back(keyCode); }

    std::vector<std::string> inserted;
    int deletes = 0;
    std::vector<EventKeyboard::KeyCode> controls;
};

struct MouseRecord {
    EventMouse::MouseEventType type;
    int button;
    float x, y, scrollX, scrollY;
};

}  // namespace

TEST(GLViewImplGL, WindowOpensRunsPacedFramesAndEndsThroughTheDirector) {
    test::ManualClock clock;
    WindowApp app(clock);
    EXPECT_EQ(app.run(), 0);

    EXPECT_FLOAT_EQ(app.frameSize.width, 1600);
    EXPECT_FLOAT_EQ(app.frameSize.height, 900);
    EXPECT_FLOAT_EQ(app.winSize.width, 1600);
    EXPECT_FLOAT_EQ(app.winSize.height, 900);
    // The 2D projection: the window's top left is the scene's (0, 900), its bottom right (1600, 0).
    EXPECT_NEAR(app.topLeftInScene.x, 0, 1e-3);
    EXPECT_NEAR(app.topLeftInScene.y, 900, 1e-3);
    EXPECT_NEAR(app.bottomRightInScene.x, 1600, 1e-3);
    EXPECT_NEAR(app.bottomRightInScene.y, 0, 1e-3);
    EXPECT_NEAR(app.sceneTopLeftInWindow.x, 0, 1e-3);
    EXPECT_NEAR(app.sceneTopLeftInWindow.y, 0, 1e-3);

    EXPECT_EQ(app.frames, 5);
    EXPECT_EQ(app.centrePixel[0], 255);
    EXPECT_EQ(app.centrePixel[1], 0);
    EXPECT_EQ(app.centrePixel[3], 255);
    // 16 ms passes: three 3 ms frames sleep 13 ms, the 20 ms frame not at all, the last frame and the
    // purging pass take no time.
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{13000, 13000, 13000, 16000, 16000}));
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
}

TEST(GLViewImplGL, InputCallbacksBecomeEngineEvents) {
    test::CountingApplication app;
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("input", Rect(0, 0, 1000, 500), 1.0f, false);
    ASSERT_NE(view, nullptr);
    pinLoadedModules();
    view->retain();
    GLFWwindow* window = view->getWindow();
    director->setOpenGLView(view);

    // Resizes before the first design resolution are ignored.
    view->onGLFWWindowSizeFunCallback(window, 500, 300);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 1000);

    view->setDesignResolutionSize(800, 600, ResolutionPolicy::COVER);  // scales 1.25, viewport (0, -125, 1000, 750)

    std::vector<std::pair<EventKeyboard::KeyCode, bool>> keys;
    std::vector<MouseRecord> mice;
    std::vector<std::string> touches;
    EventDispatcher* dispatcher = director->getEventDispatcher();
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(code, true); };
    keyboard->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(code, false); };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    auto* mouse = EventListenerMouse::create();
    auto record = [&](EventMouse* e) {
        mice.push_back({e->getMouseEventType(), e->getMouseButton(), e->getCursorX(), e->getCursorY(), e->getScrollX(),
                        e->getScrollY()});
    };
    mouse->onMouseDown = mouse->onMouseUp = mouse->onMouseMove = mouse->onMouseScroll = record;
    dispatcher->addEventListenerWithFixedPriority(mouse, 1);
    auto* touch = EventListenerTouchAllAtOnce::create();
    touch->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
        touches.push_back("began " + std::to_string(t.at(0)->getID()));
    };
    touch->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) {
        touches.push_back("ended " + std::to_string(t.at(0)->getID()));
    };
    dispatcher->addEventListenerWithFixedPriority(touch, 1);
    TextField field;
    ASSERT_TRUE(field.attachWithIME());

    // Keys: repeats send no keyboard event but still edit the text field.
    using K = EventKeyboard::KeyCode;
    view->onGLFWKeyCallback(window, 65, 0, PRESS, 0);
    view->onGLFWKeyCallback(window, 65, 0, REPEAT, 0);
    view->onGLFWKeyCallback(window, 65, 0, RELEASE, 0);
    view->onGLFWKeyCallback(window, 259, 0, PRESS, 0);  // backspace
    view->onGLFWKeyCallback(window, 259, 0, REPEAT, 0);
    view->onGLFWKeyCallback(window, 259, 0, RELEASE, 0);
    view->onGLFWKeyCallback(window, 263, 0, PRESS, 0);  // left
    view->onGLFWKeyCallback(window, 348, 0, PRESS, 0);  // menu: the later row gives 0
    view->onGLFWKeyCallback(window, 325, 0, PRESS, 0);  // keypad 5
    view->onGLFWKeyCallback(window, 53, 0, PRESS, 0);   // digit 5
    view->onGLFWKeyCallback(window, 335, 0, PRESS, 0);  // keypad enter
    view->onGLFWKeyCallback(window, 257, 0, PRESS, 0);  // enter
    view->onGLFWKeyCallback(window, 310, 0, PRESS, 0);  // F21: no engine key
    const std::vector<std::pair<K, bool>> expectedKeys = {
        {K::KEY_A, true},        {K::KEY_A, false},    {K::KEY_BACKSPACE, true}, {K::KEY_BACKSPACE, false},
        {K::KEY_LEFT, true},     {K::KEY_NONE, true},  {K::KEY_5, true},         {K::KEY_5, true},
        {K::KEY_KP_ENTER, true}, {K::KEY_ENTER, true}, {K::KEY_NONE, true},
    };
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(field.deletes, 2);
    EXPECT_EQ(field.controls, (std::vector<K>{K::KEY_LEFT, K::KEY_KP_ENTER, K::KEY_ENTER}));

    // Characters: whole code points in UTF-8, the private-use function-key characters dropped.
    view->onGLFWCharCallback(window, 0xE9);     // é
    view->onGLFWCharCallback(window, 0xF702);   // left-arrow character
    view->onGLFWCharCallback(window, 0x1F600);  // outside the basic plane
    view->onGLFWCharCallback(window, 0xD800);   // a lone surrogate converts to nothing
    EXPECT_EQ(field.inserted, (std::vector<std::string>{"\xC3\xA9", "\xF0\x9F\x98\x80"}));

    // Mouse: design units with the origin at the bottom left; the left button is touch 0.
    view->onGLFWMouseMoveCallBack(window, 500, 250);
    view->onGLFWMouseCallBack(window, 0, PRESS, 0);
    view->onGLFWMouseCallBack(window, 0, RELEASE, 0);
    view->onGLFWMouseCallBack(window, 1, PRESS, 0);
    view->onGLFWMouseCallBack(window, 1, RELEASE, 0);
    view->onGLFWMouseScrollCallback(window, 0, -1);
    ASSERT_EQ(mice.size(), 6u);
    EXPECT_EQ(mice[0].type, EventMouse::MouseEventType::MOUSE_MOVE);
    EXPECT_EQ(mice[0].button, -1);
    EXPECT_FLOAT_EQ(mice[0].x, 400);
    EXPECT_FLOAT_EQ(mice[0].y, 300);
    EXPECT_EQ(mice[1].type, EventMouse::MouseEventType::MOUSE_DOWN);
    EXPECT_EQ(mice[1].button, 0);
    EXPECT_EQ(mice[2].type, EventMouse::MouseEventType::MOUSE_UP);
    EXPECT_EQ(mice[3].button, 1);
    EXPECT_EQ(mice[5].type, EventMouse::MouseEventType::MOUSE_SCROLL);
    EXPECT_FLOAT_EQ(mice[5].scrollX, 0);
    EXPECT_FLOAT_EQ(mice[5].scrollY, 1);
    EXPECT_FLOAT_EQ(mice[5].x, 400);
    EXPECT_EQ(touches, (std::vector<std::string>{"began 0", "ended 0"}));  // the right click is no touch

    // Iconifying reaches the application's background and foreground callbacks.
    view->onGLFWWindowIconifyCallback(window, 1);
    view->onGLFWWindowIconifyCallback(window, 0);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);

    // Once a window exists, each GLFW error replaces the text.
    view->onGLFWError(65544, "first");
    view->onGLFWError(65545, "second");
    EXPECT_EQ(view->getGLFWError(), "GLFWError #65545 Happen, second");

    // The scissor box, in design units both ways.
    view->setDesignResolutionSize(1000, 500, ResolutionPolicy::COVER);
    view->setScissorInPoints(10.7f, 0, 100.9f, 50);
    Rect scissor = view->getScissorRect();
    EXPECT_FLOAT_EQ(scissor.origin.x, 10);
    EXPECT_FLOAT_EQ(scissor.size.width, 100);
    EXPECT_FLOAT_EQ(scissor.size.height, 50);

    // The director holds one reference to the default frame buffer and gives up exactly that one.
    experimental::FrameBuffer* fbo = experimental::FrameBuffer::getOrCreateDefaultFBO(view);
    ASSERT_NE(fbo, nullptr);
    fbo->retain();
    unsigned referencesBeforePurge = fbo->getReferenceCount();

    field.detachWithIME();
    director->end();
    director->mainLoop();
    EXPECT_EQ(fbo->getReferenceCount(), referencesBeforePurge - 1);
    fbo->release();
    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_TRUE(view->windowShouldClose());
    // Late input after the purge is dropped instead of reaching (or recreating) a director.
    view->onGLFWKeyCallback(window, 65, 0, PRESS, 0);
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    view->release();
}

TEST(GLViewImplGL, TheDirectorsEndKeepsAViewOnlyItHoldsUntilItsRendererIsGone) {
    test::CountingApplication app;
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("held by the director", Rect(0, 0, 64, 64), 1.0f, false);
    ASSERT_NE(view, nullptr);
    pinLoadedModules();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(64, 64, ResolutionPolicy::FIT);
    director->runWithScene(Scene::create());
    director->drawScene();  // the renderer makes its GL buffers
    PoolManager::getInstance()->getCurrentPool()->clear();

    // The view's last holder is the director: deleting the renderer's buffers still finds the context.
    director->end();
    director->mainLoop();
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
}

// A close asked for (a signal's) takes the window's way out.
TEST(GLViewImplGL, ClosingTheWindowOrAskingToCloseEndsTheDirectorWithOneMoreLoop) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "a close asked for" : "the window closed");
        test::ManualClock clock;
        WindowApp app(clock);
        app.closeWindowInsteadOfEnding = !asked;
        app.askCloseInsteadOfEnding = asked;
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.frames, 5);
        // The pass of the fifth frame sleeps; the purging loop after the close is not paced.
        EXPECT_EQ(clock.sleeps.size(), 4u);
        EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    }
    // The request was let go with the loop's end: the next run goes on until it ends by itself.
    test::ManualClock clock;
    WindowApp app(clock);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 5);
}
