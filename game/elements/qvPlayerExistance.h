#pragma once
// The match layer's view of the players of this peer, kept by the factory, the command executors
// and the computer players that react to the local player. "The player" is the player of the first
// local gamepad; his element is his vehicle while he sits in one, else his character. The match
// layer implements it; tests use a stand-in.
#include "game/elements/DefaultElementLayer.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class qvDefaultElement;

class qvPlayerExistance {
public:
    virtual ~qvPlayerExistance() = default;

    virtual bool playerInVehicle() = 0;
    // The player has an element with hit points left.
    virtual bool playerAlive() = 0;
    // The node position of the player's element, or (0, 0) without one.
    virtual tern::Vec2 getPlayersPosition() = 0;
    // A new list: the mobile guns, then the computer-controlled characters that belong to a player,
    // in the world's order.
    virtual tern::Vector<DefaultElementLayer*> getPlayersElements() = 0;
    // The player's element, or null.
    virtual qvDefaultElement* getPlayer() = 0;
    // That element's UID, or -1.
    virtual int getPlayerUID() = 0;
    // Stores the match time (seconds) in the match layer.
    virtual void setCurrentTime(float seconds) = 0;
};
