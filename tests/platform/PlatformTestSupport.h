#pragma once
// Helpers shared by the platform and director tests: an application object whose callbacks count,
// a view without a window (no GL is touched), and a frame clock the test moves by hand.
#include <cstdint>
#include <vector>

#include "tern/base/FrameClock.h"
#include "tern/platform/Application.h"
#include "tern/platform/GLView.h"

namespace tern::test {

class CountingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        return launchResult;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    void initGLContextAttrs() override { contextAttrsBeforeLaunch = launches == 0; }

    bool launchResult = true;
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
    bool contextAttrsBeforeLaunch = false;
};

// A view with only the GLView bookkeeping: the policy maths and touches, never a window.
class HeadlessView : public GLView {
public:
    HeadlessView() = default;
    void end() override { release(); }
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Replaces the frame clock for the lifetime of the object: now() answers `now` (microseconds) or
// fails while `failing`; sleeps are recorded and advance the clock.
class ManualClock {
public:
    ManualClock() {
        FrameClock::setNowFunction([this](int64_t* us) {
            if (failing) return false;
            *us = now;
            now += advancePerRead;
            return true;
        });
        FrameClock::setSleepFunction([this](int64_t us) {
            sleeps.push_back(us);
            now += us;
        });
    }
    ~ManualClock() {
        FrameClock::setNowFunction(nullptr);
        FrameClock::setSleepFunction(nullptr);
    }
    void advanceMs(double ms) { now += int64_t(ms * 1000); }

    int64_t now = 1000000000;
    int64_t advancePerRead = 0;
    bool failing = false;
    std::vector<int64_t> sleeps;
};

}  // namespace tern::test
