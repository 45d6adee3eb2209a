#pragma once
// Headless support for widget tests: a running scene seen by an orthographic camera over a 480 x 320
// screen, an event dispatcher of the test's own that takes injected touches, a test clock for touch
// timing, textures uploaded to a recording backend (labels and images work without GL), and a log
// capture. Nothing here needs a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/base/FrameClock.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Scene.h"
#include "tern/ui/ScreenHitTest.h"
#include "tern/ui/UIWidget.h"

namespace tern::test {

class UITest : public HeadlessSpriteTest {
protected:
    static constexpr float kScreenWidth = 480;
    static constexpr float kScreenHeight = 320;

    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
        Node::setDefaultEventDispatcher(dispatcher);
        setScreenSizeSource([] { return Size(kScreenWidth, kScreenHeight); });
        FrameClock::setNowFunction([this](int64_t* microseconds) {
            *microseconds = clockMs * 1000;
            return true;
        });

        scene = Scene::createWithSize(Size(kScreenWidth, kScreenHeight));
        scene->retain();
        // Without a view the scene's own camera has no projection: keep it out of touch delivery.
        scene->getDefaultCamera()->setCameraFlag(1 << 15);
        camera = Camera::createOrthographic(kScreenWidth, kScreenHeight, -1024, 1024);
        scene->addChild(camera);
        dispatcher->setRunningSceneSource([this]() -> Scene* { return scene; });
        scene->onEnter();
    }

    void TearDown() override {
        if (scene->isRunning()) scene->onExit();
        scene->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        dispatcher->setRunningSceneSource(nullptr);
        Node::setDefaultEventDispatcher(nullptr);
        dispatcher->release();
        setScreenSizeSource(nullptr);
        FrameClock::setNowFunction(nullptr);
        HeadlessSpriteTest::TearDown();
    }

    // One phase of touch 0 at a point of the screen (origin bottom left).
    void touch(EventTouch::EventCode code, const Vec2& point) {
        if (code == EventTouch::EventCode::BEGAN) {
            _touch->release();
            _touch = new Touch();
        }
        _touch->setTouchInfo(0, point.x, point.y);
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({_touch});
        dispatcher->dispatchEvent(&event);
    }
    void press(const Vec2& point) { touch(EventTouch::EventCode::BEGAN, point); }
    void move(const Vec2& point) { touch(EventTouch::EventCode::MOVED, point); }
    void release(const Vec2& point) { touch(EventTouch::EventCode::ENDED, point); }
    void cancel(const Vec2& point) { touch(EventTouch::EventCode::CANCELLED, point); }
    void tap(const Vec2& point) {
        press(point);
        release(point);
    }

    // A widget of the size, anchor at its bottom-left corner, at the position of its parent.
    template <class W = ui::Widget>
    static W* place(W* widget, Node* parent, const Rect& frame) {
        widget->setAnchorPoint(Vec2::ZERO);
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(frame.size);
        widget->setPosition(frame.origin);
        parent->addChild(widget);
        return widget;
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    int64_t clockMs = 1000;

private:
    Touch* _touch = new Touch();

public:
    ~UITest() override { _touch->release(); }
};

// Joins the lines with spaces.
inline std::string joined(const std::vector<std::string>& items) {
    std::string all;
    for (const auto& item : items) all += (all.empty() ? "" : " ") + item;
    return all;
}

}  // namespace tern::test
