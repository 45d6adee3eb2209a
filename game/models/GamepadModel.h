#pragma once
// The gamepads connected on this machine, oldest first, each name once, and the events that
// announce a connection and a disconnection. Keyboard and mouse together count as one pseudo
// gamepad, "touch" and a number drawn once per process. Its own event target. Main thread only.
#include <string>
#include <vector>

#include "game/base/QVEventDispatcher.h"
#include "tern/math/ternTypes.h"

class GamepadModel : public QVEventDispatcher {
public:
    static GamepadModel* sharedInstance();

    bool hasGamepad(const std::string& name) const;
    // Logs; appends the name and posts the connected event unless it is present.
    void connectGamepad(const std::string& name);
    // Removes the name and posts the disconnected event when it is present.
    void disconnectGamepad(const std::string& name);
    // Merges the platform's complete list: connects the new names in the list's order, then
    // disconnects the names that are gone, oldest first.
    void updateGamepadList(const std::vector<std::string>& names);
    // The live list; copy it before iterating when the walk may connect or disconnect.
    const std::vector<std::string>& getGamepadNames() const { return _gamepadNames; }
    // Empties the list; posts nothing.
    void removeAll() { _gamepadNames.clear(); }

    // The oldest connected name; empty while no gamepad has connected (callers skip then).
    static const std::string& getFirstPlayerGamepadName();
    static const std::string& getTouchScreenGamepadName();
    // The colour of player index 0 to 7; magenta for any other index.
    static tern::Color4B getGamepadColor(int index);

private:
    GamepadModel() = default;

    std::vector<std::string> _gamepadNames;
};
