/*
 * Carries out the host's decisions by building commands and element records and passing them to
 * the senders, with a delay where an effect is due later. A deadly hit leads on to the respawn,
 * which queues a timed series of updates; an exploding element goes through debris, removal and
 * explosion in that order. The rewards all pass through one method that finds the player's
 * gamepad. Removal and respawn also change the host's own element at once. New elements take their
 * UIDs from the map's host seed.
 */
#include "game/rules/HostOutcomes.h"

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/LevelModel.h"
#include "game/net/CommandData.h"
#include "game/net/CommandNames.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/world/MapLayer.h"
#include "tern/base/Macros.h"

void HostOutcomes::sendElementToServerForRemoval(qvDefaultElement* element) {
    auto* layer = dynamic_cast<DefaultElementLayer*>(element);
    if (!layer || layer->getRemoveFlag()) return;
    // The flag is set before the command goes out; it is what makes a second call for the same
    // element return above.
    layer->setRemoveFlag(0.0f);
    _host.sendElementRemoveFromHost(layer->getElementUID(), 0.0f);
}

void HostOutcomes::hitAndRespawn(CharElementLayer* character, tern::Vec2 operatorPos, HitType hitType) {
    gameDetailLog("IngameLayer::hitAndRespawn(%i)", character->getElementUID());
    HitCommand* hit = HitCommand::create();
    hit->elementUID = character->getElementUID();
    hit->elementWasHitPos = character->getPosition();
    hit->operatorPos = operatorPos;
    hit->hitType = hitType;
    hit->hpLeft = 0;
    hit->explosionSize = 0;
    _host.sendHitFromHost(hit);
    // The hit time is kept in seconds and the respawn wants milliseconds: 1.5 s becomes 1500.
    respawn(character, static_cast<long long>(1000.0f * GameSettings::secHitTime()));
}

void HostOutcomes::respawn(CharElementLayer* character, long long delayMs) {
    gameDetailLog("IngameLayer::respawn(%i)", character->getElementUID());
    character->setHp(0, 0);
    // This time is in seconds and covers the wait plus the blinking. With a delay of 2000 ms and a
    // blink time of 3 s it is 5 s, the moment at which the blink-off update below is due.
    character->setRemoveFlag(GameSettings::secBlinkTime() + float(delayMs) / 1000.0f);
    character->setSpeed(0.0f, true);
    const int team = character->getTeamIndex();
    const tern::Size size = _map.getSize();
    // The team is checked here because getRandSpawnPoint asserts on an index outside 0 to 2.
    const tern::Vec2 spawn =
        (team >= 0 && team <= 2) ? getRandSpawnPoint(team) : tern::Vec2(size.width / 2, size.height / 2);
    // Turns the host's character and also returns the angle, which the body update then carries to
    // the peers.
    const int angleDeg = character->setAngleByTeamIndex();
    const int uid = character->getElementUID();
    // This update and the next three share delayMs, so that the move to the spawn point, the start
    // of blinking, the hit points and the movement reset fall due together. A change to one delay
    // would pull them apart.
    _host.sendElementBodyUpdateFromHost(uid, spawn, tern::Vec2::ZERO, angleDeg, delayMs);
    ElementData* blinkOn = ElementData::create();
    blinkOn->addElementValue(PropertyKeys::BLINK, 1);
    _host.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::BLINK, uid, blinkOn);
    _host.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::REGAIN_HP, uid, nullptr);
    _host.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::RESET_MOVEMENT, uid, nullptr);
    // The end of blinking needs a record of its own, as it carries another value and falls due
    // later: with a delay of 2000 ms and a blink time of 3 s, at 5000 ms.
    ElementData* blinkOff = ElementData::create();
    blinkOff->addElementValue(PropertyKeys::BLINK, 0);
    _host.sendElementPropertyUpdateFromHost(delayMs + int64_t(1000.0f * GameSettings::secBlinkTime()),
                                            ElementProperties::BLINK, uid, blinkOff);
}

void HostOutcomes::sendDebrisFromHost(tern::Vec2 position, int debrisType) {
    const int pieces =
        (debrisType == DebrisElementLayer::TANK_SCRAP || debrisType == DebrisElementLayer::RUBBLE) ? 16 : 8;
    // Each piece makes two draws from the random generator, first for its strength and then for
    // its direction.
    for (int i = 0; i < pieces; ++i) {
        const float r = NumberUtils::fRand_0_1();
        const float s = NumberUtils::fRand_0_1();
        // Sixteen pieces get a force between 1 and 11, so none stays on the spot; eight get one
        // between 0 and 5.
        const tern::Vec2 force = pieces == 16 ? tern::Vec2(r * 10.0f + 1.0f, 0.0f) : tern::Vec2(r * 5.0f, 0.0f);
        // Piece i flies somewhere inside its own 45 degree sector: i = 3 with s = 0.5 gives 157.5
        // degrees. Eight pieces fill the circle once, sixteen go round twice and put two in each
        // sector.
        const float radians = angles::degToRadF(float(i) * 45.0f + s * 45.0f);
        const tern::Vec2 rotated(force.x * std::cos(radians) - force.y * std::sin(radians),
                                 force.x * std::sin(radians) + force.y * std::cos(radians));
        ElementData* record =
            DebrisElementLayer::getElementData(_map.getNextHostElementUIDSeed(), position, rotated, debrisType);
        _host.sendNewElementFromHost(record, 0.0f);
    }
}

void HostOutcomes::sendElement2ExplodeFromServer(int operatorUID, qvDefaultElement* element) {
    if (!element) return;
    // Read once up front, so that sprite, debris and explosion share the place the element had
    // before its removal.
    const tern::Vec2 position = element->getElementPosition();
    if (element->getType() == ELEMENT_EXPLODABLE) {
        if (auto* explodable = dynamic_cast<ExplodableElementLayer*>(element)) {
            // Another subtype, like an element of another type, leaves no debris and goes straight
            // to removal and explosion.
            if (explodable->getSubType() == 1) {
                _host.sendAddSpriteFromHost(2, position, -1400, 0);
                sendDebrisFromHost(position, DebrisElementLayer::BARREL_SCRAP);
            } else if (explodable->getSubType() == 2) {
                sendDebrisFromHost(position, DebrisElementLayer::RUBBLE);
            }
        }
    }
    sendElementToServerForRemoval(element);
    // The removal has no delay and the explosion a tenth of a second, so the element is due to go
    // before the blast appears.
    createExplosionByHost(operatorUID, position, EXPLOSION_HUGE, 0.1f);
}

void HostOutcomes::createExplosionByHost(int operatorUID, tern::Vec2 position, ExplosionSize size, float delaySec) {
    // -1 stands for no second operator. It remains when the operator is not a vehicle, is no
    // longer in the map, or is a vehicle without a driver.
    int secondOperator = -1;
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(_map.getElementByUID(operatorUID))) {
        if (vehicle->getChar()) secondOperator = vehicle->getChar()->getElementUID();
    }
    ElementData* record = ExplosionElementLayer::getElementData(_map.getNextHostElementUIDSeed(), position, operatorUID,
                                                                secondOperator, size);
    _host.sendNewElementFromHost(record, delaySec);
}

// The common end of the reward methods: they fill in what is gained, and this adds the operator's
// UID and finds the gamepad to address. The model has to be checked before it is fetched.
void HostOutcomes::sendPlayerReward(int charUID, PlayerPropertyUpdateCommand* command) {
    // Only human players have a model; computer players get no rewards.
    if (!LevelModel::hasInstanceByElementUID(charUID)) {
        gameLog("IngameLayer: reward for element %i without a player; dropped", charUID);
        return;
    }
    command->operatorElementUID = charUID;
    const std::string gamepad = LevelModel::getInstanceByElementUID(charUID)->getGamepadName();
    _host.sendPlayerPropertyUpdateFromHost(gamepad, command);
}

void HostOutcomes::sendAddCoinToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addCoins = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

void HostOutcomes::sendAddKeyToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addKeys = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

void HostOutcomes::sendAddBoosterToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addBooster = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

// Unlike the pick-up rewards, this one and the ammunition reward set no position.
void HostOutcomes::sendNpcKillCounterToPlayer(int charUID) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addNpcKillCounter = 1;
    sendPlayerReward(charUID, command);
}

void HostOutcomes::sendAddTankAmmoToPlayer(int charUID, int ammo) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addVehicleAmmo = ammo;
    sendPlayerReward(charUID, command);
}

// Only announces the weapon; the host's element is not touched here.
void HostOutcomes::sendWeaponUpdate(int elementUID, int weaponType, int ammo) {
    UpdateWeaponData* data = UpdateWeaponData::create();
    data->elementUID = elementUID;
    data->weaponType = weaponType;
    data->ammo = ammo;
    _host.sendUpdateWeaponCommandFromHost(data);
}

tern::Vec2 HostOutcomes::getRandSpawnPoint(int teamIndex) {
    TN_ASSERT(teamIndex >= 0 && teamIndex <= 2, "invalid teamIndex");
    const GameElementType kind = teamIndex == 0 ? ELEMENT_SENSOR_SPAWN_TEAM0 : ELEMENT_SENSOR_SPAWN_TEAM1;
    const tern::Size size = _map.getSize();
    tern::Vector<StaticElement*> spawns =
        _map.getStaticElementListByType(kind, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    // Besides giving the fallback, this keeps count - 1 below from wrapping round, since count is
    // unsigned.
    if (spawns.empty()) return tern::Vec2(size.width / 2, size.height / 2);
    // The draw is scaled by the count and cut to a whole index: with 4 points, 0.6 gives 2.4 and
    // so index 2. A draw of exactly 1 would give 4, one past the end, and is held at 3.
    const size_t count = size_t(spawns.size());
    // A whole draw of the shared generator, as every random choice of the match makes it.
    const size_t index = std::min(size_t(float(count) * NumberUtils::fRand_0_1()), count - 1);
    return spawns.at(static_cast<int64_t>(index))->getElementPosition();
}
