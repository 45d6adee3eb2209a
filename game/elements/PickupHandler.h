#pragma once
// The local side of picking up and putting down a carriable element for one local player. Its owner
// passes the UID of the nearest pick-up candidate to update (0 for none) as often as it likes; the
// handler marks that element in the world, tells the player's level model whether a pick-up is
// possible, and turns the player's pick-up and put-down input into requests to the host, which
// decides. Nothing in a match creates one today: the host picks up and puts down on its own.
// Main thread only.
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"

class CharElementLayer;
class ClientSenders;
class PickupableElementLayer;
class qvGameWorld;
class qvPlayerExistance;

class PickupHandler : public tern::Ref {
public:
    PickupHandler();
    ~PickupHandler() override;

    // The local player's gamepad (its level model is told), the world (to find elements by UID), the
    // match layer's view of the player and the client's senders the requests go out with. None is
    // retained: all must outlive the handler.
    void setUp(const std::string& gamepadName, qvGameWorld* world, qvPlayerExistance* playerExistance,
               ClientSenders& senders);

    // Offers the candidate (0 = none) to the local player; a player carrying an element is offered
    // nothing and the marker stays.
    void update(int candidateUID);
    // Shows or hides the pick-up marker of the element when it is a pick-up object.
    void mark(int uid);
    void unmark(int uid);
    // Asks the host to pick up the marked candidate / put the carried element down. Nothing is sent
    // when a piece is missing.
    void onUIPickup();
    void onUIPickdown();

    int getMarkedElementUID() const { return _markedElementUID; }

private:
    PickupableElementLayer* pickupObject(int uid) const;
    CharElementLayer* localCharacter() const;

    std::string _gamepadName;
    int32_t _markedElementUID = 0;
    qvGameWorld* _gameWorld = nullptr;              // not owned
    qvPlayerExistance* _playerExistance = nullptr;  // not owned
    ClientSenders* _senders = nullptr;              // not owned
};
