#pragma once
// The network play's roles as a starter hands them to the screens and commands it makes: the
// tests that build one hand these, or a role of their own where the test is about what it reads.
#include "game/models/GameModels.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"

namespace game::test {

inline CurrentMatch& sharedMatch() { return *CurrentMatch::sharedInstance(); }
inline HostSenders& sharedHost() { return *HostSenders::sharedInstance(); }
inline ClientSenders& sharedClient() { return *ClientSenders::sharedInstance(); }
inline ClientSession& sharedSession() { return *ClientSession::sharedInstance(); }
inline ServerModel& sharedServer() { return *ServerModel::sharedInstance(); }
// The game's models as the application hands them.
inline GameModels sharedModels() { return GameModels::shared(); }
inline ScreenFlow& sharedFlow() { return *ScreenFlow::sharedInstance(); }
inline GlobalLevelModel& sharedSaved() { return *GlobalLevelModel::sharedInstance(); }
inline UsageLog& sharedUsage() { return *UsageLog::sharedInstance(); }
// The same for a call that takes them by address and keeps what it reads of them: lives to the end
// of the full expression.
struct HandedModels {
    GameModels models = GameModels::shared();
    operator const GameModels*() const { return &models; }
};

// A match role apart from the network play's: what a screen or a command reads from it shows that
// it reads what it is handed.
class OwnMatch : public CurrentMatch {
public:
    explicit OwnMatch(bool host = false, MatchData* record = nullptr) {
        setHost(host);
        setArenaMatchData(record);
    }
    ~OwnMatch() override { setArenaMatchData(nullptr); }
};

}  // namespace game::test
