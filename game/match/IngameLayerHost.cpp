// The host's fixed update: contacts into outcomes, and the outcomes themselves (hits, respawns,
// debris, explosions, rewards). Everything but the removal mark travels as host commands. And the
// host's answer to a client's map request: the whole world, to that client alone.
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/match/IngameLayer.h"
#include "game/models/LevelModel.h"
#include "game/net/ClientRequests.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/world/MapLayer.h"
#include "game/world/MyContactListener.h"
#include "tern/base/Macros.h"

namespace {

void addKill(const CurrentMatch& match, int charUID) {
    if (PlayerStats* stats = match.getCountingStatsByCharUID(charUID)) stats->totalKills += 1;
}

bool isMarked(qvDefaultElement* element) {
    auto* layer = dynamic_cast<DefaultElementLayer*>(element);
    return layer && layer->getRemoveFlag();
}

// The ammunition a collected weapon comes with.
int collectedAmmo(CollectableElementLayer* item) {
    return item->getSubelementID() == WEAPON_SIMPLE_1 ? GameSettings::collectedWeaponAmmoSimple()
                                                      : GameSettings::collectedWeaponAmmoMine();
}

void sendWeaponUpdate(HostSenders& host, int elementUID, int weaponType, int ammo) {
    UpdateWeaponData* data = UpdateWeaponData::create();
    data->elementUID = elementUID;
    data->weaponType = weaponType;
    data->ammo = ammo;
    host.sendUpdateWeaponCommandFromHost(data);
}

}  // namespace

void IngameLayer::fixedUpdate(float dt) {
    // A host that lost its connection has no match left to decide, however long this screen stays.
    if (!_map || !_currentMatch.isHost()) return;
    CharElementLayer* enterChar = nullptr;
    MoveableElementLayer* enterVehicle = nullptr;
    resolveContacts(enterChar, enterVehicle);
    _ignoredBulletLogCountdown -= dt;
    if (_ignoredBulletLogCountdown <= 0.0f) {
        _ignoredBulletLogCountdown = kIgnoredBulletLogSeconds;
        if (_ignoredBulletContacts > 0) {
            gameDetailLog("IngameLayer ignored %i contacts of bullets being removed in %.0f s", _ignoredBulletContacts,
                          double(kIgnoredBulletLogSeconds));
        }
        _ignoredBulletContacts = 0;
    }
    reportAmmoAndHp();
    if (enterChar && enterVehicle) {
        _hostSenders.sendEnterVehicleFromHost(enterChar->getElementUID(), enterVehicle->getElementUID(),
                                              enterChar->getLastAngle(), enterChar->getCurrentSpeed());
        enterChar->setRemoveFlag(0.0f);
    }
    if (_positionCorrectionCountdown < 0.0f) {
        _positionCorrectionCountdown = 100.0f;
        sendPositionCorrection();
    } else {
        _positionCorrectionCountdown -= dt;
    }
}

void IngameLayer::resolveContacts(CharElementLayer*& enterChar, MoveableElementLayer*& enterVehicle) {
    // The list does not change during the walk: every outcome waits for its command.
    for (const MyContact& contact : _map->getContacts()) {
        qvDefaultElement* first = ElementPhysics::elementOf(contact.fixtureA->GetBody());
        qvDefaultElement* second = ElementPhysics::elementOf(contact.fixtureB->GetBody());
        if (!first || !second) continue;
        if (isMarked(first) || isMarked(second)) {
            if (first->isBullet() || second->isBullet()) ++_ignoredBulletContacts;
            continue;
        }
        // The kinds make a pair match one rule at most; the order settles a bullet against an explosion.
        if (bulletHits(first, second)) continue;
        if (vehicleBreaksDecoration(first, second)) continue;
        if (explosionHits(first, second)) continue;
        if (characterCollects(first, second)) continue;
        if (vehicleMeetsCharacter(first, second, enterChar, enterVehicle)) continue;
        boosterKnocksDown(first, second);
    }
}

bool IngameLayer::bulletHits(qvDefaultElement* first, qvDefaultElement* second) {
    if (!first->isBullet() && !second->isBullet()) return false;
    qvDefaultElement* bulletElement = first->isBullet() ? first : second;
    qvDefaultElement* other = bulletElement == first ? second : first;
    gameDetailLog("IngameLayer bullet has collision");
    auto* bullet = dynamic_cast<BulletElementLayer*>(bulletElement);
    TN_ASSERT(bullet, "if the type is bullet it should inherit the bullet class");
    bullet->doCollision(other);
    if (!bullet->shouldBeRemoved()) {
        gameDetailLog("IngameLayer wont remove bullet(%i) collided with(uid:%i,type:%i)", bullet->getElementUID(),
                      other->getElementUID(), int(other->getType()));
        return true;
    }
    const int op = bullet->getOperatorElementUID();
    const ExplosionSize size = bullet->getExplosionSize();
    if (bullet->isLandmine() && other->isExplosion()) {
        sendElement2ExplodeFromServer(op, other);
    } else if (size == EXPLOSION_SMALL && other->isChar(-1)) {
        if (auto* character = dynamic_cast<CharElementLayer*>(other)) {
            hitAndRespawn(character, bullet->getPosition(), HIT_SHOT);
        }
    } else {
        createExplosionByHost(op, bullet->getPosition(), size, 0.0f);
    }
    if (other->isChar(-1)) {
        sendDebrisFromHost(other->getElementPosition(), DebrisElementLayer::GUTS);
        addKill(_currentMatch, op);
    }
    sendElementToServerForRemoval(bullet);
    return true;
}

bool IngameLayer::vehicleBreaksDecoration(qvDefaultElement* first, qvDefaultElement* second) {
    if (!(first->isVehicle(-1) && second->isDecoration()) && !(second->isVehicle(-1) && first->isDecoration())) {
        return false;
    }
    auto* decoration = dynamic_cast<DecorationElementLayer*>(first->isDecoration() ? first : second);
    if (decoration && decoration->isDestroyable()) sendElementToServerForRemoval(decoration);
    return true;
}

bool IngameLayer::explosionHits(qvDefaultElement* first, qvDefaultElement* second) {
    const bool firstIsExplosion = first->isExplosion();
    if (!firstIsExplosion && !second->isExplosion()) return false;
    auto* explosion = dynamic_cast<ExplosionElementLayer*>(firstIsExplosion ? first : second);
    qvDefaultElement* other = firstIsExplosion ? second : first;
    TN_ASSERT(explosion, "unknown condition");
    if (other->isChar(-1)) {
        if (auto* character = dynamic_cast<CharElementLayer*>(other)) explosionHitsCharacter(explosion, character);
    } else if (other->isVehicle(-1)) {
        if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(other)) explosionHitsVehicle(explosion, vehicle);
    } else if (other->canExplode()) {
        sendElement2ExplodeFromServer(explosion->getOperatorElementUID(), other);
    }
    return true;
}

void IngameLayer::explosionHitsCharacter(ExplosionElementLayer* explosion, CharElementLayer* character) {
    if (!explosion->canHit(character)) return;
    HitType hitType = HIT_NONE;
    switch (explosion->getExplosionSize()) {
    case EXPLOSION_SMALL:
        hitType = HIT_SHOT;
        break;
    case EXPLOSION_MEDIUM:
    case EXPLOSION_LARGE:
    case EXPLOSION_HUGE:
        hitType = HIT_EXPLOSION;
        break;
    default:
        return;
    }
    hitAndRespawn(character, explosion->getPosition(), hitType);
    addKill(_currentMatch, explosion->getOperatorElementUID());
    if (hitType == HIT_EXPLOSION) {
        ElementData* remains = DebrisElementLayer::getElementData(_map->getNextHostElementUIDSeed(),
                                                                  character->getPosition() + tern::Vec2(0.0f, 10.0f),
                                                                  tern::Vec2::ZERO, DebrisElementLayer::BLOWN_UP_BODY);
        _hostSenders.sendNewElementFromHost(remains, GameSettings::secHitTime());
    }
}

void IngameLayer::explosionHitsVehicle(ExplosionElementLayer* explosion, VehicleElementLayer* vehicle) {
    if (!explosion->canHit(vehicle)) return;
    HitCommand* hit = HitCommand::create();
    hit->elementUID = vehicle->getElementUID();
    hit->elementWasHitPos = vehicle->getPosition();
    hit->operatorPos = explosion->getPosition();
    hit->hitType = HIT_EXPLOSION;
    // The explosion's size is its damage.
    hit->hpLeft = vehicle->getHp() - int(explosion->getExplosionSize());
    hit->explosionSize = 0;
    _hostSenders.sendHitFromHost(hit);
    if (hit->hpLeft > 0) return;
    if (auto* driver = dynamic_cast<CharElementLayer*>(vehicle->getChar())) {
        _hostSenders.sendExitVehicleFromHost(driver->getElementUID(), vehicle->getElementUID(), 0.0f, 0.0f);
        respawn(driver, 0);
    }
    sendElementToServerForRemoval(vehicle);
    sendDebrisFromHost(vehicle->getPosition(), DebrisElementLayer::TANK_SCRAP);
}

bool IngameLayer::characterCollects(qvDefaultElement* first, qvDefaultElement* second) {
    if (!(first->isCollectable() && second->isChar(-1)) && !(second->isCollectable() && first->isChar(-1))) {
        return false;
    }
    auto* item = dynamic_cast<CollectableElementLayer*>(first->isCollectable() ? first : second);
    auto* character = dynamic_cast<CharElementLayer*>(first->isCollectable() ? second : first);
    if (!item || !character) return true;
    if (character->isNpc(-1)) {
        // The referee leaves everything lying.
        if (character->getCharAnimationStyle() == STYLE_REFEREE) return true;
        npcCollects(item, character);
    } else {
        playerCollects(item, character);
    }
    sendElementToServerForRemoval(item);
    return true;
}

void IngameLayer::npcCollects(CollectableElementLayer* item, CharElementLayer* character) {
    const int type = item->getCollectableType();
    if (type == COLLECTABLE_WEAPON) {
        sendWeaponUpdate(_hostSenders, character->getElementUID(), item->getSubelementID(), collectedAmmo(item));
        _hostSenders.sendPlaySoundFromHost(SOUND_COLLECT_GUN);
    } else if (type == COLLECTABLE_BOOSTER) {
        _hostSenders.sendPlaySoundFromHost(SOUND_COLLECT_BOOSTER);
    }
}

void IngameLayer::playerCollects(CollectableElementLayer* item, CharElementLayer* character) {
    const tern::Vec2 p =
        item->getParent() ? item->getParent()->convertToWorldSpace(item->getPosition()) : item->getPosition();
    const int uid = character->getElementUID();
    const int type = item->getCollectableType();
    if (type == COLLECTABLE_WEAPON) {
        sendWeaponUpdate(_hostSenders, uid, item->getSubelementID(), collectedAmmo(item));
        _hostSenders.sendPlaySoundFromHost(SOUND_COLLECT_GUN);
    } else if (type == COLLECTABLE_COIN) {
        sendAddCoinToPlayer(uid, p);
    } else if (type == COLLECTABLE_KEY) {
        sendAddKeyToPlayer(uid, p);
    } else if (type == COLLECTABLE_BOOSTER) {
        sendAddBoosterToPlayer(uid, p);
        _hostSenders.sendPlaySoundFromHost(SOUND_COLLECT_BOOSTER);
    }
}

bool IngameLayer::vehicleMeetsCharacter(qvDefaultElement* first, qvDefaultElement* second, CharElementLayer*& enterChar,
                                        MoveableElementLayer*& enterVehicle) {
    if (!(first->isChar(-1) && second->isVehicle(-1)) && !(second->isChar(-1) && first->isVehicle(-1))) {
        return false;
    }
    auto* character = dynamic_cast<CharElementLayer*>(first->isChar(-1) ? first : second);
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(first->isChar(-1) ? second : first);
    if (!character || !vehicle) return true;
    if (vehicle->getChar() && vehicle->getCurrentSpeed() > 0.0f) {
        vehicleRunsOver(vehicle, character);
    } else if (vehicle->isEmpty() && !character->isNpc(-1) && !vehicle->isLockedFromEntering()) {
        // The later pair of the walk wins: one vehicle entry per tick.
        enterChar = character;
        enterVehicle = vehicle;
    }
    return true;
}

void IngameLayer::vehicleRunsOver(VehicleElementLayer* vehicle, CharElementLayer* character) {
    const tern::Vec2 v = vehicle->getPosition();
    const tern::Vec2 c = character->getPosition();
    const double a = angles::heading(double(v.y - c.y), double(c.x - v.x));
    const float arc = angles::shortestArc(vehicle->getLastAngle(), float(a));
    // Only a character ahead of the vehicle, less than 60 degrees off its heading.
    if (std::fabs(arc) * angles::kDegPerRad >= 60.0) return;
    hitAndRespawn(character, v, HIT_RUN_OVER);
    sendDebrisFromHost(c, DebrisElementLayer::GUTS);
    addKill(_currentMatch, vehicle->getChar()->getElementUID());
}

void IngameLayer::boosterKnocksDown(qvDefaultElement* first, qvDefaultElement* second) {
    if (!first->isChar(-1) || !second->isChar(-1)) return;
    auto* a = dynamic_cast<CharElementLayer*>(first);
    auto* b = dynamic_cast<CharElementLayer*>(second);
    if (!a || !b || a->isSpeedMultFast() == b->isSpeedMultFast()) return;
    CharElementLayer* booster = a->isSpeedMultFast() ? a : b;
    CharElementLayer* victim = booster == a ? b : a;
    if (booster->getCurrentSpeed() <= 0.1f) return;
    victim->setRemoveFlag(GameSettings::secFallTime());
    _hostSenders.sendDodgeAndFallFromHost(victim->getPosition(), victim->getElementUID(), booster->getElementUID());
    if (PlayerStats* stats = _currentMatch.getCountingStatsByCharUID(booster->getElementUID())) stats->totalDodge += 1;
}

void IngameLayer::reportAmmoAndHp() {
    for (DefaultElementLayer* layer : _map->getAllElementsLayers()) {
        auto* element = dynamic_cast<MoveableElementLayer*>(layer);
        if (!element) continue;
        PlayerUIData* data = element->getPlayerData();
        if (!data) continue;
        const int uid = element->getElementUID();
        const int ammo = element->getAmmo();
        if (ammo != data->_lastReportedAmmo) {
            data->_lastReportedAmmo = ammo;
            if (LevelModel::hasInstanceByElementUID(uid))
                LevelModel::getInstanceByElementUID(uid)->inagameChangeCurrentAmmo(ammo);
            if (ammo == 0) sendWeaponUpdate(_hostSenders, uid, WEAPON_NONE, 0);
        }
        const int hp = element->getHp();
        if (hp != data->_lastReportedHp) {
            data->_lastReportedHp = hp;
            if (LevelModel::hasInstanceByElementUID(uid)) LevelModel::getInstanceByElementUID(uid)->ingameHpChange(hp);
        }
    }
}

void IngameLayer::sendPositionCorrection() {
    tern::Vector<ElementData*> list;
    for (b2Body* body = _map->getBodyList(); body; body = body->GetNext()) {
        qvDefaultElement* element = ElementPhysics::elementOf(body);
        if (!element || !element->hasTTL()) continue;
        if (!element->isSoccerBall() && !element->isVehicle(-1) && !element->isChar(-1)) continue;
        auto* moving = dynamic_cast<qvPositionChange*>(element);
        if (!moving) continue;
        ElementData* record = ElementData::create();
        record->setElementUID(element->getElementUID());
        record->setPos(moving->getPredictedFuturePosition(HostSenders::delayApply()));
        list.pushBack(record);
    }
    _hostSenders.sendElementPositionCorrectionFromHost(list);
}

void IngameLayer::sendElementToServerForRemoval(qvDefaultElement* element) {
    auto* layer = dynamic_cast<DefaultElementLayer*>(element);
    if (!layer || layer->getRemoveFlag()) return;
    layer->setRemoveFlag(0.0f);
    _hostSenders.sendElementRemoveFromHost(layer->getElementUID(), 0.0f);
}

void IngameLayer::hitAndRespawn(CharElementLayer* character, tern::Vec2 operatorPos, HitType hitType) {
    gameDetailLog("IngameLayer::hitAndRespawn(%i)", character->getElementUID());
    HitCommand* hit = HitCommand::create();
    hit->elementUID = character->getElementUID();
    hit->elementWasHitPos = character->getPosition();
    hit->operatorPos = operatorPos;
    hit->hitType = hitType;
    hit->hpLeft = 0;
    hit->explosionSize = 0;
    _hostSenders.sendHitFromHost(hit);
    respawn(character, static_cast<long long>(1000.0f * GameSettings::secHitTime()));
}

void IngameLayer::respawn(CharElementLayer* character, long long delayMs) {
    gameDetailLog("IngameLayer::respawn(%i)", character->getElementUID());
    character->setHp(0, 0);
    character->setRemoveFlag(GameSettings::secBlinkTime() + float(delayMs) / 1000.0f);
    character->setSpeed(0.0f, true);
    const int team = character->getTeamIndex();
    const tern::Vec2 spawn =
        (team >= 0 && team <= 2) ? getRandSpawnPoint(team) : tern::Vec2(getSize().width / 2, getSize().height / 2);
    const int angleDeg = character->setAngleByTeamIndex();
    const int uid = character->getElementUID();
    _hostSenders.sendElementBodyUpdateFromHost(uid, spawn, tern::Vec2::ZERO, angleDeg, delayMs);
    ElementData* blinkOn = ElementData::create();
    blinkOn->addElementValue(PropertyKeys::BLINK, 1);
    _hostSenders.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::BLINK, uid, blinkOn);
    _hostSenders.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::REGAIN_HP, uid, nullptr);
    _hostSenders.sendElementPropertyUpdateFromHost(delayMs, ElementProperties::RESET_MOVEMENT, uid, nullptr);
    ElementData* blinkOff = ElementData::create();
    blinkOff->addElementValue(PropertyKeys::BLINK, 0);
    _hostSenders.sendElementPropertyUpdateFromHost(delayMs + int64_t(1000.0f * GameSettings::secBlinkTime()),
                                                   ElementProperties::BLINK, uid, blinkOff);
}

void IngameLayer::sendDebrisFromHost(tern::Vec2 position, int debrisType) {
    if (!_map) return;
    const int pieces =
        (debrisType == DebrisElementLayer::TANK_SCRAP || debrisType == DebrisElementLayer::RUBBLE) ? 16 : 8;
    for (int i = 0; i < pieces; ++i) {
        const float r = NumberUtils::fRand_0_1();
        const float s = NumberUtils::fRand_0_1();
        const tern::Vec2 force = pieces == 16 ? tern::Vec2(r * 10.0f + 1.0f, 0.0f) : tern::Vec2(r * 5.0f, 0.0f);
        const float radians = angles::degToRadF(float(i) * 45.0f + s * 45.0f);
        const tern::Vec2 rotated(force.x * std::cos(radians) - force.y * std::sin(radians),
                                 force.x * std::sin(radians) + force.y * std::cos(radians));
        ElementData* record =
            DebrisElementLayer::getElementData(_map->getNextHostElementUIDSeed(), position, rotated, debrisType);
        _hostSenders.sendNewElementFromHost(record, 0.0f);
    }
}

void IngameLayer::sendElement2ExplodeFromServer(int operatorUID, qvDefaultElement* element) {
    if (!element) return;
    const tern::Vec2 position = element->getElementPosition();
    if (element->getType() == ELEMENT_EXPLODABLE) {
        if (auto* explodable = dynamic_cast<ExplodableElementLayer*>(element)) {
            if (explodable->getSubType() == 1) {
                _hostSenders.sendAddSpriteFromHost(2, position, -1400, 0);
                sendDebrisFromHost(position, DebrisElementLayer::BARREL_SCRAP);
            } else if (explodable->getSubType() == 2) {
                sendDebrisFromHost(position, DebrisElementLayer::RUBBLE);
            }
        }
    }
    sendElementToServerForRemoval(element);
    createExplosionByHost(operatorUID, position, EXPLOSION_HUGE, 0.1f);
}

void IngameLayer::createExplosionByHost(int operatorUID, tern::Vec2 position, ExplosionSize size, float delaySec) {
    if (!_map) return;
    int secondOperator = -1;
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(_map->getElementByUID(operatorUID))) {
        if (vehicle->getChar()) secondOperator = vehicle->getChar()->getElementUID();
    }
    ElementData* record = ExplosionElementLayer::getElementData(_map->getNextHostElementUIDSeed(), position,
                                                                operatorUID, secondOperator, size);
    _hostSenders.sendNewElementFromHost(record, delaySec);
}

void IngameLayer::sendPlayerReward(int charUID, PlayerPropertyUpdateCommand* command) {
    // Only human players have a model; computer players get no rewards.
    if (!LevelModel::hasInstanceByElementUID(charUID)) {
        gameLog("IngameLayer: reward for element %i without a player; dropped", charUID);
        return;
    }
    command->operatorElementUID = charUID;
    const std::string gamepad = LevelModel::getInstanceByElementUID(charUID)->getGamepadName();
    _hostSenders.sendPlayerPropertyUpdateFromHost(gamepad, command);
}

void IngameLayer::sendAddCoinToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addCoins = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

void IngameLayer::sendAddKeyToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addKeys = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

void IngameLayer::sendAddBoosterToPlayer(int charUID, tern::Vec2 position) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addBooster = 1;
    command->position = position;
    sendPlayerReward(charUID, command);
}

void IngameLayer::sendNpcKillCounterToPlayer(int charUID) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addNpcKillCounter = 1;
    sendPlayerReward(charUID, command);
}

void IngameLayer::sendAddTankAmmoToPlayer(int charUID, int ammo) {
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->addVehicleAmmo = ammo;
    sendPlayerReward(charUID, command);
}

void IngameLayer::onMapRequest(MapCommandRequest* request) {
    TN_ASSERT(_currentMatch.isHost(), "method only allowed when host");
    if (!_map) return;
    tern::Vector<ElementData*> records = _map->getAllElementsDataList();
    _hostSenders.sendMapFromHost(request->clientUID, TimeUtil::getCurTime(), _mapName, records);
}
