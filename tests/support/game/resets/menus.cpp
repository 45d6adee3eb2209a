// After each test of a binary that links game/menus: no match container maker of the test is left.
#include "game/menus/MatchContainerCreators.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] { MatchContainerCreators::install({}); });

}  // namespace
