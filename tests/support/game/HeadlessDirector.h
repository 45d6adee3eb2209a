#pragma once
// The director of headless game tests: no view is ever set, so its event dispatcher, which the
// engine enables together with a view, is enabled here.
#include "tern/base/Director.h"
#include "tern/base/EventDispatcher.h"

namespace game::test {

inline tern::Director* headlessDirector() {
    tern::Director* director = tern::Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    return director;
}

} // namespace game::test
