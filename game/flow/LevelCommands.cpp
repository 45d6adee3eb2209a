/*
 * Carries out the match-flow commands on objects handed in by reference, plus the shared sound,
 * gamepad and level models. Pause, resume and restart first fetch the match record through
 * currentMatch and stop if there is none; leaving needs no record. Resume and leave run inside
 * createAndRun, whereas pause and restart are only built by create and wait for a call to run. A
 * host's change of the pause goes out through HostSenders, while a client's pause command touches
 * nothing but its own menu.
 */
#include "game/flow/LevelCommands.h"

#include "game/base/GameLog.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"
#include "game/sound/SoundModel.h"
#include "tern/base/Create.h"

namespace {

// The match record these commands act on; null (with a line) when the connections are gone.
MatchData* currentMatch(const CurrentMatch& current, const char* command) {
    MatchData* match = current.getArenaMatchData();
    if (!match) gameLog("%s: no match; nothing done", command);
    return match;
}

}  // namespace

PauseLevelCMD::PauseLevelCMD(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow)
    : _match(match), _host(host), _flow(flow) {
    gameLogLifecycle("PauseLevelCMD", "constructor");
}
PauseLevelCMD::~PauseLevelCMD() { gameLogLifecycle("PauseLevelCMD", "destructor"); }

PauseLevelCMD* PauseLevelCMD::create(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow) {
    return tern::autoreleasedOrNull(new PauseLevelCMD(match, host, flow), true);
}

void PauseLevelCMD::run() {
    MatchData* match = currentMatch(_match, "PauseLevelCMD::run");
    if (!match) return;
    const bool paused = _match.isPaused();
    // The host sends the opposite of the current pause state, so the same command pauses and
    // resumes. A client does nothing while the match is paused.
    if (_match.isHost()) {
        _host.sendPauseFromHost(!paused);
    } else if (!paused) {
        // The menu opens only on a match being played: before it no screen holds the menu, and after
        // it the menu would take the result screen's place.
        const bool played = match->isBeginning() || match->isRunning();
        // An open menu can be closed at any stage, while a closed one opens only if the match is
        // beginning or running. After the match, for example, played is false: a visible menu is
        // hidden, and a hidden one stays hidden.
        if (_flow.isIngameMenuVisible() || played) _flow.showIngameMenuLayer(!_flow.isIngameMenuVisible());
    }
}

ResumeLevelCMD::ResumeLevelCMD(const CurrentMatch& match, HostSenders& host) : _match(match), _host(host) {
    gameLogLifecycle("ResumeLevelCMD", "constructor");
}
ResumeLevelCMD::~ResumeLevelCMD() { gameLogLifecycle("ResumeLevelCMD", "destructor"); }

ResumeLevelCMD* ResumeLevelCMD::createAndRun(const CurrentMatch& match, HostSenders& host) {
    auto* command = tern::autoreleasedOrNull(new ResumeLevelCMD(match, host), true);
    // The work is done before the pointer is returned, so callers may ignore the result; whoever
    // wants to keep the command has to retain it.
    command->initAndRun();
    return command;
}

bool ResumeLevelCMD::initAndRun() {
    if (!currentMatch(_match, "ResumeLevelCMD::initAndRun")) return true;
    // Sends a fixed false and not the opposite of the current state, so running it on a match that
    // is not paused cannot pause it.
    if (_match.isHost()) _host.sendPauseFromHost(false);
    return true;
}

QuitLevelCMD::QuitLevelCMD(ServerModel& server) : _server(server) { gameLogLifecycle("QuitLevelCMD", "constructor"); }
QuitLevelCMD::~QuitLevelCMD() { gameLogLifecycle("QuitLevelCMD", "destructor"); }

QuitLevelCMD* QuitLevelCMD::createAndRun(ServerModel& server) {
    auto* command = tern::autoreleasedOrNull(new QuitLevelCMD(server), true);
    command->initAndRun();
    return command;
}

// Makes no check for a match record, so it also cleans up when the connection is already gone. The
// host is withdrawn before the connections are closed.
bool QuitLevelCMD::initAndRun() {
    SoundModel::sharedInstance()->stopAll();
    _server.publishCurrentHost(false);
    _server.closeAllConnections();
    LevelModel::removeAllModels();
    // With the list empty, the next key or mouse press in KeyboardGamepadHandler only connects the
    // pseudo gamepad again.
    GamepadModel::sharedInstance()->removeAll();
    return true;
}

RestartLevelCMD::RestartLevelCMD(const CurrentMatch& match, HostSenders& host, ServerModel& server)
    : _match(match), _host(host), _server(server) {
    gameLogLifecycle("RestartLevelCMD", "constructor");
}
RestartLevelCMD::~RestartLevelCMD() { gameLogLifecycle("RestartLevelCMD", "destructor"); }

RestartLevelCMD* RestartLevelCMD::create(const CurrentMatch& match, HostSenders& host, ServerModel& server) {
    return tern::autoreleasedOrNull(new RestartLevelCMD(match, host, server), true);
}

// Unlike QuitLevelCMD, this keeps the connections and the gamepad list, so the same players can go
// on in the same match record.
void RestartLevelCMD::run() {
    MatchData* match = currentMatch(_match, "RestartLevelCMD::run");
    if (!match) return;
    LevelModel::removeAllModels();
    SoundModel::sharedInstance()->stopAll();
    // The record is reset and put into the prepare stage before it is sent; sent any earlier, it
    // would carry the finished match to the clients. The restart command follows the record.
    match->reset();
    match->updateState(MATCH_STATE_PREPARE);
    _host.sendMatchFromHost();
    _host.sendGameModeUpdateFromHost(GameModeActions::RESTART, nullptr);
    _server.publishCurrentHost(false);
}

StartLevelCMD::StartLevelCMD(int mode, int level) : _mode(mode), _level(level) {
    gameLogLifecycle("StartLevelCMD", "constructor");
}
StartLevelCMD::~StartLevelCMD() { gameLogLifecycle("StartLevelCMD", "destructor"); }

StartLevelCMD* StartLevelCMD::create(int mode, int level) {
    return tern::autoreleasedOrNull(new StartLevelCMD(mode, level), true);
}

FullscreenCMD::FullscreenCMD() { gameLogLifecycle("FullscreenCMD", "constructor"); }
FullscreenCMD::~FullscreenCMD() { gameLogLifecycle("FullscreenCMD", "destructor"); }

FullscreenCMD* FullscreenCMD::create() { return tern::autoreleasedOrNull(new FullscreenCMD(), true); }
