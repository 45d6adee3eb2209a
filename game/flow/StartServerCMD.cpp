/*
 * Prepares a match and sees its hosting through to the point where the local client joins.
 * initAndRun registers the listeners, fills the record and hands it to ServerModel; the rest
 * happens when an event reports the outcome. A started host leads to onHostStarted, a failed start
 * to an error on the screen flow, and a lost connection just ends the waiting. Each of these
 * outcomes removes all the listeners, so the command serves one hosting attempt.
 */
#include "game/flow/StartServerCMD.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/flow/Connect2ServerCMD.h"
#include "game/models/PlayerModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"

namespace {

// The index is the team number; initAndRun relies on there being an entry for both teams.
constexpr CharAnimationStyle kDefaultStyles[] = {STYLE_ALAKBA, STYLE_REICH};

TeamSlots* createTeam(int teamIndex) {
    TeamSlots* team = TeamSlots::create();
    team->teamIndex = teamIndex;
    return team;
}

}  // namespace

StartServerCMD::StartServerCMD(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                               ScreenFlow& flow)
    : _server(server), _match(match), _session(session), _client(client), _flow(flow) {
    gameLogLifecycle("StartServerCMD", "constructor");
}
StartServerCMD::~StartServerCMD() { gameLogLifecycle("StartServerCMD", "destructor"); }

StartServerCMD* StartServerCMD::createAndRun(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                             ClientSenders& client, ScreenFlow& flow,
                                             std::vector<CharAnimationStyle>& styles) {
    auto* command = new StartServerCMD(server, match, session, client, flow);
    // The command still holds its initial reference while it runs, and gives it to the autorelease
    // pool only afterwards.
    command->initAndRun(styles);
    command->autorelease();
    return command;
}

StartServerCMD* StartServerCMD::createAndRun(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                             ClientSenders& client, ScreenFlow& flow) {
    // A named vector is needed because the other overload takes a non-const reference, which a
    // temporary cannot bind to.
    std::vector<CharAnimationStyle> styles(std::begin(kDefaultStyles), std::end(kDefaultStyles));
    return createAndRun(server, match, session, client, flow, styles);
}

bool StartServerCMD::initAndRun(std::vector<CharAnimationStyle>& styles) {
    // In place before hosting is asked for, so that the start report cannot be missed.
    addListener(EventNames::LOCAL_HOST_STARTED, [this](tern::EventCustom*) {
        onHostStarted();
        removeAllListeners();
    });
    // Ends quietly, without the error screen. A start report that arrives later finds no listener,
    // so it neither publishes nor joins.
    addListener(EventNames::CONNECTION_TO_HOST_LOST, [this](tern::EventCustom*) { removeAllListeners(); });
    addListener(EventNames::LOCAL_HOST_START_FAILED, [this](tern::EventCustom*) {
        gameLog("StartServerCMD: the host did not start");
        removeAllListeners();
        _flow.showHostStartFailed();
    });

    MatchData* match = MatchData::create();
    match->setCurrentLevel(5);
    match->setTeam0(createTeam(0));
    match->setTeam1(createTeam(1));
    // Filled with the defaults first, so the loop only has to overwrite what the caller supplied.
    // With one entry in `styles`, team 0 gets it, team 1 keeps its default and one line is logged;
    // entries past the second are ignored.
    CharAnimationStyle chosen[2] = {kDefaultStyles[0], kDefaultStyles[1]};
    for (size_t i = 0; i < 2; ++i) {
        if (i < styles.size()) {
            chosen[i] = styles[i];
        } else {
            gameLog("StartServerCMD: no look for team %zu; the default one", i);
        }
    }
    PlayerModel* players = PlayerModel::sharedInstance();
    tern::Vector<PlayerSlotData*> slots0 = players->createSlotList(0, chosen[0]);
    tern::Vector<PlayerSlotData*> slots1 = players->createSlotList(1, chosen[1]);
    // The slot lists go in through the teams held by the record, so setTeam0 and setTeam1 must
    // have run before.
    match->getTeam0()->playerSlotList = slots0;
    match->getTeam1()->playerSlotList = slots1;
    match->setScoreByTeam(0, 0);
    match->setScoreByTeam(1, 0);
    match->updateState(MATCH_STATE_PREPARE);
    match->setCountdownCompleteTimestamp(0);
    match->setTimeoutTimestamp(0);

    // Comes last because the record has to be complete, with teams, slots, scores and stage,
    // before the server takes it over.
    _server.startAsHost(match);
    return true;
}

void StartServerCMD::onHostStarted() {
    _server.publishCurrentHost(true);
    // The host name is read from the server at this point and not stored earlier, as this runs
    // only once the host has reported its start.
    Connect2ServerCMD::createAndRun(_match, _session, _client, _server, _flow, _server.getCurrentHostName());
}
