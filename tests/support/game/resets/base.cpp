// After each test of a binary that links game/base: the match time and the server clock's offset
// start from 0, no peer's log allowance nor refusal's or host command's line window is left over, the
// detail lines are off again, and the match length and the logs' periods are the standard ones.
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/HostCommandLogScope.h"
#include "game/base/PeerLogScope.h"
#include "game/base/RefusalLog.h"
#include "game/base/TimeUtil.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    TimeUtil::setServerTimeDiff(0);
    TimeUtil::setCurTime(0.0f);
    PeerLogScope::forgetAll();
    forgetRefusalLines();
    HostCommandLogScope::forgetAll();
    setGameDetailLog(false);
    GameSettings::resetStartSettings();
});

}  // namespace
