#pragma once
// What the host asks its match world before it acts on a client's request for an element (move,
// fire, weapon, weapon direction, boost, vehicle exit, pick-up, item): who steers that element.
// The match layer, which knows the world, implements it and installs it with
// ServerModel::setElementOwnership; until then the host trusts only the character UIDs the match
// record holds for the sender's slots. Main thread only.
#include <string>

class ElementOwnership {
public:
    virtual ~ElementOwnership() = default;

    // The gamepad name of the player who steers the element: the player's own character, the
    // vehicle that character drives, or a mobile gun it owns. Empty for every other element
    // (computer players, items, unknown UIDs).
    virtual std::string getSteeringGamepad(int elementUID) = 0;
};
