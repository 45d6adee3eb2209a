#pragma once
// "EVENT_APPLY_GAME_MODE_UPDATE": the host's steps of a match's flow ("countdown", "goalScored",
// "celebrate", "timeout", "explode", "pause", "restart", and the camera and speech actions). First
// every local player's input is stopped, reset or blocked as the action asks; then the match record,
// the music, the characters and the model events that the display, the camera, the menus and (on the
// host) the rules react to. An action no row names does nothing. A "goalScored" without both values
// or with a team other than 0 or 1 is dropped whole.
#include "game/commands/DefaultApplyCommand.h"

class GameModeCommand;

class ApplyGameModeUpdateCMD : public DefaultApplyCommand {
public:
    ApplyGameModeUpdateCMD() : DefaultApplyCommand("ApplyGameModeUpdateCMD") {}
    void run(void* command) override;

private:
    void localPlayerPhase(const std::string& action);
    void globalPhase(const std::string& action, GameModeCommand* command);
    void celebrate(int team);
    void explode();
};
