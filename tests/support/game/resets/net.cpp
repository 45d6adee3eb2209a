// After each test of a binary that links game/net: the network play as a new process has it. The
// platform messages still queued are taken first, then every connection closes (which can set off
// flows and screens, so this runs before the other steps), the session's pings, the role, the host list, the world's
// ownership answers and the clients' budget clock go.
#include "game/bridge/NativeHelper.h"
#include "game/net/ServerModel.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest(
    [] {
        NativeHelper::update(0);
        ServerModel* model = ServerModel::sharedInstance();
        model->closeAllConnections();
        // Pings sent without a connection, and their answers, belong to no later test's.
        model->session().close();
        model->sendHostServiceListRequest(false);
        model->intake().setElementOwnership(nullptr);
        model->intake().setBudgetClock(nullptr);
        ServerModel::setRelayAvailable(false);
        NativeHelper::update(0);
    },
    true);

}  // namespace
