// After each test of a binary that links game/models: no gamepad, level model or applied item of the
// test is left. The global model is not made here: its first use reads and writes the game's files,
// which a later test may expect its own launch to do.
#include "game/models/GamepadModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    LevelModel::removeAllModels();
    GamepadModel::sharedInstance()->removeAll();
    ItemModel::sharedInstance()->removeAppliedItems();
});

}  // namespace
