#pragma once
// "EVENT_APPLY_GAME_MODE_UPDATE": the host's steps of a match's flow ("countdown", "goalScored",
// "celebrate", "timeout", "explode", "pause", "restart", and the camera and speech actions), one row
// per name of GameModeActions (game/net/CommandNames.h). First every local player's input is stopped,
// reset or blocked as the action asks; then the match record, the music, the characters and the model
// events that the display, the camera, the menus and (on the host) the rules react to; a joining
// game's "restart" asks the host's next map with the session and senders its queue was handed
// (CommandRoles). An action no row names is dropped with a line. A "goalScored" without both values or with a team
// other than 0 or 1 is dropped whole.
#include "game/commands/DefaultApplyCommand.h"

class LevelModel;
class MatchData;
class QVJoystickEventDispatcher;

class ApplyGameModeUpdateCMD : public DefaultApplyCommand {
public:
    // What an action does to one local player's input; the joystick and the match may be null.
    using LocalPlayerStep = void (*)(LevelModel* model, QVJoystickEventDispatcher* joystick, MatchData* match);

    ApplyGameModeUpdateCMD() : DefaultApplyCommand("ApplyGameModeUpdateCMD") {}
    void run(void* command) override;

private:
    void eachLocalPlayer(LocalPlayerStep step);
};
