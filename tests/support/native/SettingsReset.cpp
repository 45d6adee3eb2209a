// After each test of a binary that links the platform side: whatever a test set of the platform
// side's settings or of the settings a program takes from its environment, even where an assertion
// ended the test early, the next test finds as a new process has it.
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "native/platform/NativeSettings.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    NativeSettings::reset();
    GameSettings::resetStartSettings();
    setGameDetailLog(false);
});

}  // namespace
