#pragma once
// The match layer's view of the players of this peer, kept by the factory and the elements that
// need it. The match layer implements it; tests use a stand-in.
class qvDefaultElement;

class qvPlayerExistance {
public:
    // The element of the first local player's gamepad, or null.
    virtual qvDefaultElement* getPlayer() = 0;
    // That element's UID, or -1.
    virtual int getPlayerUID() = 0;

protected:
    ~qvPlayerExistance() = default;
};
