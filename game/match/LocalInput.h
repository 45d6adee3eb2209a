#pragma once
// The input of this machine's players during a match, turned into requests to the host: fire,
// boost, leaving a tank, the weapon, the moves (sent again while the host does not answer) and the
// weapon's direction. Requests go out only for the players of this machine's gamepads: the host
// keeps a level model for every player of the match, remote ones too, and their resets (countdown,
// goal, speech) would otherwise send requests for characters it does not steer, which it refuses.
// Each entry starts with that check.
//
// Made by the match layer, handed the match, the client's senders and the match's clock (not owned;
// they outlive it), and told the layer's world whenever it changes. Log lines keep the match
// layer's names: the play scripts read them. Main thread only.
#include <string>

class ClientSenders;
class CurrentMatch;
class MapLayer;
class MoveCommandData;
class MoveableElementLayer;
class PlayerUIData;
struct POSCHANGE;

class LocalInput {
public:
    // `now` is the match's time in seconds, which the match layer keeps.
    LocalInput(const CurrentMatch& match, ClientSenders& client, const float& now)
        : _match(match), _client(client), _now(now) {}

    // The world the players are found in (not owned), or null.
    void setWorld(MapLayer* world) { _world = world; }

    void onUIFireStart(const std::string& gamepadName);
    void onUIFireStop(const std::string& gamepadName);
    void onUIBoostSpeed(const std::string& gamepadName, bool start);
    void onUIExitTankRequest(const std::string& gamepadName);
    void onUIUpdateWeapon(const std::string& gamepadName);
    // Whether a move request went out.
    bool changePlayerDirection(const std::string& gamepadName, float heading, float moving);
    // Sends a move request again that the host has not answered in a while (lost on the way), a few
    // times at growing waits, then gives it up. Every frame.
    void resendUnansweredMoves();
    void lockWeaponDirection(const std::string& gamepadName, bool lock);
    void changeWeaponDirection(const std::string& gamepadName, POSCHANGE& change);
    // The weapon's angle the change asks (radians): its own, or towards its cursor from the element.
    static float getWeaponAngle(MoveableElementLayer* element, POSCHANGE& change);
    static bool steeredHere(const std::string& gamepadName);

private:
    // The player's last requested move, to the host.
    MoveCommandData* requestMove(MoveableElementLayer* element, PlayerUIData* data);

    const CurrentMatch& _match;
    ClientSenders& _client;
    const float& _now;
    MapLayer* _world = nullptr;  // not owned
    // The number of this machine's last new move request (MoveCommandData::requestNumber).
    int _lastMoveRequestNumber = 0;
};
