/*
 * Resolves a gamepad name to its player's element, character or data by way of the level model and
 * the world's element uids. elementOf is the base: characterOf steps from a vehicle to the
 * character in it, and dataOf builds on both. A missing model or element, or one of another type,
 * ends in null.
 */
#include "game/world/PlayerLookup.h"

#include "game/elements/CharElementLayer.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/world/MapLayer.h"

MoveableElementLayer* PlayerLookup::elementOf(MapLayer* world, const std::string& gamepadName) {
    if (!world || !LevelModel::hasInstanceByGamepadName(gamepadName)) return nullptr;
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    const int uid = model->isInTank() ? model->getPlayerVehicleElementUID() : model->getPlayerCharElementUID();
    // The cast also gives null when the uid belongs to an element that cannot move.
    return dynamic_cast<MoveableElementLayer*>(world->getElementByUID(uid));
}

CharElementLayer* PlayerLookup::characterOf(MapLayer* world, const std::string& gamepadName) {
    MoveableElementLayer* element = elementOf(world, gamepadName);
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
        // Asks the vehicle for its character rather than looking up the character's uid in the
        // world.
        return dynamic_cast<CharElementLayer*>(vehicle->getChar());
    }
    return dynamic_cast<CharElementLayer*>(element);
}

// Takes a uid directly, so no level model is needed.
PlayerUIData* PlayerLookup::dataOfElement(MapLayer* world, int uid) {
    auto* element = world ? dynamic_cast<MoveableElementLayer*>(world->getElementByUID(uid)) : nullptr;
    return element ? element->getPlayerData() : nullptr;
}

PlayerUIData* PlayerLookup::dataOf(MapLayer* world, const std::string& gamepadName) {
    if (!LevelModel::hasInstanceByGamepadName(gamepadName)) return nullptr;
    if (CharElementLayer* character = characterOf(world, gamepadName)) return character->getPlayerData();
    // Reached when there is no character, for example when the vehicle gives none; the steered
    // element's own data then serves.
    MoveableElementLayer* element = elementOf(world, gamepadName);
    return element ? element->getPlayerData() : nullptr;
}

qvDefaultElement* PlayerLookup::firstLocalPlayer(MapLayer* world) {
    const std::string& gamepad = GamepadModel::getFirstPlayerGamepadName();
    if (gamepad.empty()) return nullptr;
    return elementOf(world, gamepad);
}

std::string PlayerLookup::gamepadOfCharacter(int charUID) {
    // Rejected before the search, as a model whose character uid is -1 would otherwise match.
    if (charUID == -1) return std::string();
    for (const auto& [name, model] : LevelModel::getLevelModels()) {
        if (model->getPlayerCharElementUID() == charUID) return name;
    }
    return std::string();
}
