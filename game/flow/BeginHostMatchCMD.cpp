/*
 * Takes a hosted match from loading to running in event-driven steps. The first step creates level
 * models and asks for the match screen; the container event then marks the local gamepads' slots
 * ready, and ready reports, departures or a one-shot deadline lead to the running state. Stage
 * changes go through changeState, which sends at once, so the fields a stage needs are set before
 * it. The listeners keep the command alive between steps, and the destructor cancels the deadline,
 * whose callback holds a bare pointer to the command.
 */
#include "game/flow/BeginHostMatchCMD.h"

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/TimeUtil.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace {

// Together with the command's address this key names its timer, so cancelling leaves another
// command's deadline alone.
constexpr const char* kReadyDeadline = "BeginHostMatchCMD ready deadline";

tern::Scheduler* scheduler() { return tern::Director::getInstance()->getScheduler(); }

}  // namespace

BeginHostMatchCMD::BeginHostMatchCMD(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                     ScreenFlow& flow)
    : _match(match), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("BeginHostMatchCMD", "constructor");
}
BeginHostMatchCMD::~BeginHostMatchCMD() {
    // A command that outlives the director (ended at exit) must not make a new one to unschedule.
    if (tern::Director* director = tern::Director::getInstanceIfCreated()) {
        director->getScheduler()->unschedule(kReadyDeadline, this);
    }
    gameLogLifecycle("BeginHostMatchCMD", "destructor");
}

BeginHostMatchCMD* BeginHostMatchCMD::createAndRun(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                                   ScreenFlow& flow) {
    auto* command = new BeginHostMatchCMD(match, host, server, flow);
    // A refused command has registered no listener, so the creation reference is its last and
    // release() destroys it. An accepted one outlives the pool through the reference its listeners
    // made it take.
    if (!command->initAndRun()) {
        command->release();
        return nullptr;
    }
    command->autorelease();
    return command;
}

void BeginHostMatchCMD::changeState(MatchData* match, int state) {
    match->updateState(state);
    _host.sendMatchFromHost();
}

bool BeginHostMatchCMD::initAndRun() {
    if (!_match.canStartHost() || GamepadModel::sharedInstance()->getGamepadNames().empty()) return false;
    // Numbered before the state change, because that change already sends the match out.
    _match.getArenaMatchData()->numberNextMatch();
    changeState(_match.getArenaMatchData(), MATCH_STATE_LOADING);
    // Clients browsing for hosts no longer find this one.
    _server.publishCurrentHost(false);
    startLoadingHostMapFirst();
    addListener(EventNames::CONNECTION_TO_HOST_LOST, [this](tern::EventCustom*) { removeAllListeners(); });
    return true;
}

void BeginHostMatchCMD::startLoadingHostMapFirst() {
    // Registered before the screen is asked for, so the event is caught even if it is dispatched
    // inside that call.
    addListener(EventNames::INGAME_CONTAINER_CREATED, [this](tern::EventCustom*) { onHostContainerCreated(); });
    // Every human player gets a level model here, remote ones included.
    if (MatchData* match = _match.getArenaMatchData()) {
        for (PlayerSlotData* slot : match->getAllSlots()) {
            if (slot->type == SLOT_TYPE_USER) LevelModel::createInstance(slot->gamepadName);
        }
    }
    _flow.showIngameContainerAndCreateMap();
}

void BeginHostMatchCMD::onHostContainerCreated() {
    MatchData* match = _match.getArenaMatchData();
    if (!match) return;
    const std::vector<std::string> gamepads = GamepadModel::sharedInstance()->getGamepadNames();
    for (const std::string& gamepad : gamepads) {
        // A gamepad connected after the slots were full plays no part.
        PlayerSlotData* slot = match->getSlotByGamepad(gamepad);
        if (slot) {
            slot->setAsReady();
        } else {
            gameLog("BeginHostMatchCMD: gamepad %s holds no slot; skipped", gamepad.c_str());
        }
    }
    changeState(match, MATCH_STATE_BEGINNING);
    listen4Players2BeReady();
    // Its work is done; left registered, another container event would put the match back to
    // beginning.
    removeListenerByName(EventNames::INGAME_CONTAINER_CREATED);
}

void BeginHostMatchCMD::listen4Players2BeReady() {
    addListener(EventNames::APPLY_PLAYER_READY, [this](tern::EventCustom*) { startWhenAllReady(); });
    // A player who leaves before reporting ready may be the last one the start waits for; no
    // report would ever come for him.
    addListener(EventNames::REQUEST_REMOVE_PLAYER, [this](tern::EventCustom*) { startWhenAllReady(); });
    // A player still loading when the wait is over joins the running match with his late report.
    scheduler()->schedule([this](float) { startWhenAllReady(true); }, this, 0.0f, 0, GameSettings::secReadyWait(),
                          false, kReadyDeadline);
    // Must follow the schedule call: an immediate start then also cancels the deadline just set.
    startWhenAllReady();
}

void BeginHostMatchCMD::startWhenAllReady(bool waitedLongEnough) {
    MatchData* match = _match.getArenaMatchData();
    if (!match) return;
    const int rest = match->totalPlayersNotReady();
    gameLog("BeginHostMatchCMD::listen4Players2BeReady() rest: %i", rest);
    // With two players unready, a ready report or a departure ends here, while the deadline passes
    // true and goes on.
    if (rest > 0 && !waitedLongEnough) return;
    if (rest > 0) {
        gameLog("BeginHostMatchCMD: %i players not ready after %.0f s; the match starts without waiting", rest,
                double(GameSettings::secReadyWait()));
    }
    // Otherwise the deadline would fire into a running match and set a new countdown and time-out.
    scheduler()->unschedule(kReadyDeadline, this);
    // Both times count from now, so the countdown runs inside the match time: at server time
    // 100000 ms, a 5 s countdown completes at 105000. They are set before the state change so that
    // the match it sends carries them.
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + GameSettings::msKickOffCountdown());
    match->setTimeoutTimestamp(TimeUtil::msNowServer() + GameSettings::msMatchTime());
    changeState(match, MATCH_STATE_RUNNING);
    _host.sendGameModeUpdateFromHost(GameModeActions::COUNTDOWN, nullptr);
    removeListenerByName(EventNames::APPLY_PLAYER_READY);
    removeListenerByName(EventNames::REQUEST_REMOVE_PLAYER);
}
