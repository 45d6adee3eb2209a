/*
 * Turns each call of the menus, the match or the flow commands into one event, so that the caller
 * needs no knowledge of who shows the screen. The only state is the in-match menu's flag, which
 * two of the posters also change before they dispatch; the others leave it alone. Arguments travel
 * as the event's payload without being checked here.
 */
#include "game/models/ScreenFlow.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/net/MapData.h"

namespace {
ScreenFlow* s_screenFlow = nullptr;
}  // namespace

ScreenFlow* ScreenFlow::sharedInstance() {
    if (!s_screenFlow) s_screenFlow = new ScreenFlow();
    return s_screenFlow;
}

void ScreenFlow::forgetSharedInstance() {
    // release() gives up the reference that `new` made in sharedInstance(); clearing the pointer
    // makes the next call build a new object.
    if (s_screenFlow) s_screenFlow->release();
    s_screenFlow = nullptr;
}

// Makes this object the target of its own events, which has to be settled before the first post.
ScreenFlow::ScreenFlow() { initWithTarget(this); }

void ScreenFlow::showMoreGamesAndStart() { dispatchEvent(EventNames::SHOW_MORE_GAMES_AND_START); }

void ScreenFlow::showMoreGamesDetails() { dispatchEvent(EventNames::SHOW_MORE_GAMES_DETAILS); }

void ScreenFlow::showControls() { dispatchEvent(EventNames::SHOW_CONTROLS); }

void ScreenFlow::showModeSelect() { dispatchEvent(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER); }

void ScreenFlow::showTeamPreselectSelect() { dispatchEvent(EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER); }

void ScreenFlow::showTeamSelect() { dispatchEvent(EventNames::LEVELMODEL_SHOW_TEAM_SELECT); }

void ScreenFlow::showIngameContainerAndCreateMap() { dispatchEvent(EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP); }

void ScreenFlow::showIngameContainerWithExistingMap(MapData* mapData) {
    dispatchEvent(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, mapData);
}

void ScreenFlow::ingameContainerCreated() {
    // A new match screen has no menu open: one asked for before it (a client's escape on the player
    // selection) would otherwise keep the buttons, and the player's keys, on menu focus in the match.
    _ingameMenuVisible = false;
    // Comes after the reset: a listener that opens the menu during this event would otherwise have
    // its flag cleared again.
    dispatchEvent(EventNames::INGAME_CONTAINER_CREATED);
}

void ScreenFlow::startMatch() { dispatchEvent(EventNames::START_MATCH); }

void ScreenFlow::showAskLeaveApp() { dispatchEvent(EventNames::SHOW_ASK_LEAVE_APP_LAYER); }

void ScreenFlow::showConnectionLost(int loss) {
    dispatchEvent(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER, loss);
}

void ScreenFlow::showHostStartFailed() { dispatchEvent(EventNames::SHOW_HOST_START_FAILED); }

// Opening and closing share one event, so a listener has to look at the payload before it acts.
void ScreenFlow::showLevelSelectLayer(bool show) {
    dispatchEvent(EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER, show);
}

void ScreenFlow::showIngameMenuLayer(bool show) {
    _ingameMenuVisible = show;
    dispatchEvent(EventNames::LEVELMODEL_SHOW_INGAME_MENU, show);
}

// Posts only: the menu's flag stays as it is, unlike in showIngameMenuLayer().
void ScreenFlow::pauseLevelFromHost() { dispatchEvent(EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST); }

void ScreenFlow::startCountdown() { dispatchEvent(EventNames::LEVELMODEL_COUNTDOWN_START); }

void ScreenFlow::timeout() { dispatchEvent(EventNames::LEVELMODEL_LEVEL_TIMEOUT); }

// The event names the team, not its new score, which a listener has to get elsewhere.
void ScreenFlow::showScoreUpdate(int teamIndex) { dispatchEvent(EventNames::LEVELMODEL_SCORE_UPDATE, teamIndex); }

void ScreenFlow::openDoors(int door) { dispatchEvent(EventNames::LEVELMODEL_OPEN_DOORS, door); }

void ScreenFlow::enterCheckpoint(bool entered) {
    gameLog("ScreenFlow::enterCheckpoint");
    dispatchEvent(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, entered);
}

void ScreenFlow::loadedLevel() { dispatchEvent(EventNames::LEVELMODEL_LEVEL_LOADED); }
