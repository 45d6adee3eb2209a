#pragma once
// Stands in for the match layer's view of this peer's players (qvPlayerExistance): the player is
// whatever element the test sets.
#include "game/elements/qvDefaultElement.h"
#include "game/elements/qvPlayerExistance.h"

namespace game::test {

class TestPlayers : public qvPlayerExistance {
public:
    qvDefaultElement* getPlayer() override { return player; }
    int getPlayerUID() override { return player ? player->getElementUID() : -1; }

    qvDefaultElement* player = nullptr;  // not retained
};

} // namespace game::test
