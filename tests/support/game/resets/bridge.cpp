// After each test of a binary that links game/bridge: no LAN host name is known, as in a new process.
#include "game/bridge/HostNames.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] { forgetLanHostNames(); });

}  // namespace
