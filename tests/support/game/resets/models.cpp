// After each test of a binary that links game/models: no gamepad, level model or applied item of the
// test is left. Nor is the global model: the next test's first use makes it anew, reading and writing
// the files of that test's writable path, as its own launch would. Nor is the usage log with a web endpoint or
// request sender of the test (the tests' build has none), nor an in-match menu it opened.
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    LevelModel::removeAllModels();
    GamepadModel::sharedInstance()->removeAll();
    ItemModel::sharedInstance()->removeAppliedItems();
    GlobalLevelModel::forgetSharedInstance();
    UsageLog::forgetSharedInstance();
    ScreenFlow::forgetSharedInstance();
});

}  // namespace
