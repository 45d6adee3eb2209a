#pragma once
// The host's answers to its players' requests during a match, each sent to every peer as host
// commands: fire, boost, moves, weapons and their direction, leaving a vehicle, picking up and
// putting down, a player leaving, and the projectiles its weapons fire ("addBullet2Host"). The
// network play has already refused requests for elements the sender does not steer; an answer for
// an element the world does not hold sends nothing.
//
// Host only. Made by the match layer for each world, handed the host's senders, the world and the
// match layer's element ownership (not owned; the world's owner keeps the world while it keeps
// this, the others outlive it). Log lines keep the match layer's names: the play scripts read them.
// Main thread only.
#include <string>

class BoostSpeedCommandRequest;
class ElementData;
class ElementOwnership;
class ExitVehicleCommandRequest;
class FireStartCommandRequest;
class HostSenders;
class MapLayer;
class MoveCommandRequest;
class PickupCommandRequest;
class UpdateWeaponCommandRequest;
class UpdateWeaponDirectionRequest;

class HostAnswers {
public:
    HostAnswers(HostSenders& host, MapLayer& map, ElementOwnership& ownership)
        : _host(host), _map(map), _ownership(ownership) {}

    void onFireStartRequest(FireStartCommandRequest* request);
    void onBoostSpeedRequest(BoostSpeedCommandRequest* request);
    // The move from where the element will be when the command applies.
    void onMoveRequest(MoveCommandRequest* request);
    void onUpdateWeaponRequest(UpdateWeaponCommandRequest* request);
    void onUpdateWeaponDirectionRequest(UpdateWeaponDirectionRequest* request);
    void onExitVehicleRequest(ExitVehicleCommandRequest* request);
    // Only what the character carries can be put down, a little ahead of it.
    void onPickupOrDownRequest(PickupCommandRequest* request);
    // The gamepad's player leaves the world: its vehicle while it drives, else its character.
    void onRemovePlayerRequest(const std::string& gamepadName);
    // A projectile request: a mine, a bullet or a shell.
    void addBullet2Host(ElementData* data);

private:
    HostSenders& _host;
    MapLayer& _map;
    ElementOwnership& _ownership;
};
