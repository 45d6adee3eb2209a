#pragma once
// The screen-flow and match events through which the menus, the match and the flow commands talk,
// and the in-match menu's flag they share. Each poster posts one event (see EventNames) with this
// object as its target. Main thread only.
#include "game/base/QVEventDispatcher.h"

class MapData;

class ScreenFlow : public QVEventDispatcher {
public:
    // Created by the first call; never destroyed.
    static ScreenFlow* sharedInstance();
    // Tests: lets the shared one go, so that the next call starts with the menu closed. Nothing may
    // hold the old one.
    static void forgetSharedInstance();

    void showMoreGamesAndStart();
    void showMoreGamesDetails();
    void showControls();
    void showModeSelect();
    void showTeamPreselectSelect();
    void showTeamSelect();
    void showIngameContainerAndCreateMap();
    // With the map the client received.
    void showIngameContainerWithExistingMap(MapData* mapData);
    void ingameContainerCreated();
    void startMatch();
    void showAskLeaveApp();
    // `loss` says how the connection ended (ServerModel::ConnectionLoss), for the screen to say why.
    void showConnectionLost(int loss = 0);
    // The host could not start: the screens show an error instead of waiting for players.
    void showHostStartFailed();
    void showLevelSelectLayer(bool show);

    // Sets the flag before posting, so listeners already read it.
    void showIngameMenuLayer(bool show);
    bool isIngameMenuVisible() const { return _ingameMenuVisible; }
    // Records the menu's visibility without posting: the menu itself keeps the record true while it
    // is on stage and false once it has gone, however it went.
    void setIngameMenuVisible(bool visible) { _ingameMenuVisible = visible; }

    void pauseLevelFromHost();
    void startCountdown();
    void timeout();
    void showScoreUpdate(int teamIndex);
    // The payload is the door's number.
    void openDoors(int door);
    void enterCheckpoint(bool entered);
    void loadedLevel();

private:
    ScreenFlow();

    bool _ingameMenuVisible = false;
};
