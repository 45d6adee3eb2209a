// After each test of a binary that links game/elements: computer players get no behaviour until a
// test installs a maker again.
#include "game/elements/qvNpcBehavior.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] { setNpcBehaviorMaker(nullptr); });

}  // namespace
