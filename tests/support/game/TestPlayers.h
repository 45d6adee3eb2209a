#pragma once
// Stands in for the match layer's view of this peer's players (qvPlayerExistance): the player is
// whatever element the test sets, his own elements whatever the test puts in the list.
#include "game/elements/qvDefaultElement.h"
#include "game/elements/qvPlayerExistance.h"

namespace game::test {

class TestPlayers : public qvPlayerExistance {
public:
    bool playerInVehicle() override { return player && player->isVehicle(-1); }
    bool playerAlive() override { return player != nullptr; }
    tern::Vec2 getPlayersPosition() override { return player ? player->getElementPosition() : tern::Vec2::ZERO; }
    tern::Vector<DefaultElementLayer*> getPlayersElements() override { return elements; }
    qvDefaultElement* getPlayer() override { return player; }
    int getPlayerUID() override { return player ? player->getElementUID() : -1; }
    void setCurrentTime(float seconds) override { currentTime = seconds; }

    qvDefaultElement* player = nullptr;  // not retained
    tern::Vector<DefaultElementLayer*> elements;
    float currentTime = 0.0f;
};

}  // namespace game::test
