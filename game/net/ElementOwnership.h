#pragma once
// What the host asks its match world before it acts on a client's request for an element (move,
// fire, weapon, weapon direction, boost, vehicle exit, pick-up, item): which player character
// steers that element. The host then looks for the slot that holds that character and obeys only
// the connection in that slot, so ownership follows the slot and its connection, never a name a
// peer chooses. The match layer, which knows the world, implements it and installs it with
// HostIntake::setElementOwnership; until then the host trusts only the character UIDs the match
// record holds for the sender's slots. Main thread only.

class ElementOwnership {
public:
    virtual ~ElementOwnership() = default;

    // The UID of the player character that steers the element: the character itself, the one
    // driving the vehicle, or the one owning the mobile gun. -1 for every other element (computer
    // players, items, unknown UIDs).
    virtual int getSteeringCharacter(int elementUID) = 0;
};
