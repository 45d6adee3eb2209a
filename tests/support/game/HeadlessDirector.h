#pragma once
// The director of headless game tests (scenes run when a HeadlessApplication exists): no view is ever set, so its event
// dispatcher, which the engine enables together with a view, is enabled here.
#include "tern/platform/Application.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace game::test {

inline tern::Director* headlessDirector() {
    tern::Director* director = tern::Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    return director;
}

// The application object the director reports to when it runs scenes; one per test process.
class HeadlessApplication : public tern::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace game::test
