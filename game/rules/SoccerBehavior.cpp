/*
 * Runs a soccer match from the host's side: it fills the computer slots with characters, drops
 * items, tanks and barrels, refills tank ammunition and ends the match on time. A behaviour is
 * created for a world, then start puts out the ball and doormats, update drives everything by
 * countdown timers, and stop ends it. What it decides goes out mostly as host commands, while
 * score, state and team slots are read from the match record, which can be null. Spots come from
 * marker elements of the map; where a kind is missing, that step is logged and skipped. A serial
 * number tells delayed actions whether their match is still the current one.
 */
#include "game/rules/SoccerBehavior.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/elements/Characters.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/StaticElement.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {
// Items keep this distance from the left and right ends of the world.
constexpr float kDropsMargin = 1000.0f;
// The farthest an item falls above or below the middle line.
constexpr float kDropsSpread = 300.0f;
constexpr float kNearDistance = 100.0f;
constexpr float kRefereeOffset = 300.0f;
constexpr float kSpawnSpread = 25.0f;
constexpr int kDoormatSprite = 3;
constexpr int kDoormatZ = -1800;

// Gives null for a missing team or an index outside the list, so the helpers below can ask for any
// slot of a team that has fewer.
PlayerSlotData* slotAt(TeamSlots* team, int index) {
    if (!team || index < 0 || index >= team->playerSlotList.size()) return nullptr;
    return team->playerSlotList.at(size_t(index));
}

CharAnimationStyle slotStyle(TeamSlots* team, int index) {
    // Falls back to STYLE_UNDEFINED when the slot is empty or has no player properties.
    PlayerSlotData* slot = slotAt(team, index);
    return slot && slot->getPlayerProp() ? slot->getPlayerProp()->charAnimationStyle : STYLE_UNDEFINED;
}

bool isComputerSlot(TeamSlots* team, int index) {
    PlayerSlotData* slot = slotAt(team, index);
    return slot && slot->type == SLOT_TYPE_NPC;
}

}  // namespace

SoccerBehavior::SoccerBehavior() { gameLogLifecycle("SoccerBehavior", "constructor"); }

SoccerBehavior::~SoccerBehavior() { gameLogLifecycle("SoccerBehavior", "destructor"); }

// The object is handed over autoreleased, so a caller that keeps it has to retain it. After a
// failed init it is deleted directly, before any pool knows of it.
SoccerBehavior* SoccerBehavior::createLevelBehavior(qvGameWorld* world, HostSenders& host, const CurrentMatch& match,
                                                    const ClientSession& session) {
    auto* behavior = new SoccerBehavior();
    if (!behavior->initWithLevelProperties(world, host, match, session)) {
        delete behavior;
        return nullptr;
    }
    behavior->autorelease();
    return behavior;
}

bool SoccerBehavior::initWithLevelProperties(qvGameWorld* world, HostSenders& host, const CurrentMatch& match,
                                             const ClientSession& session) {
    _eventListeners.clear();
    _world = world;
    // Only the addresses are kept: host, match and session must outlive this object.
    _host = &host;
    _match = &match;
    _session = &session;
    _npcSpawnTimer = kNpcSpawnInterval;
    _vehicleAmmoTimer = kVehicleAmmoInterval;
    // Both drop timers start at 1 s, so the first item and barrels come soon after play begins,
    // whatever their later intervals.
    _itemDropTimer = 1.0f;
    _explodableDropTimer = 1.0f;
    _spawnPointIndex0 = 0;
    _spawnPointIndex1 = 0;
    return true;
}

// Null outside a level. Callers fetch it afresh and test it instead of keeping the pointer between
// frames.
MatchData* SoccerBehavior::record() const { return _match->isInLevel() ? _match->getArenaMatchData() : nullptr; }

void SoccerBehavior::start() {
    // Clearing first keeps a second start from leaving two listeners, which would run the reset
    // twice for one countdown.
    removeListeners();
    ++_matchSerial;
    _started = true;
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The listener holds a plain `this`, so stop has to be called before the object goes.
    _eventListeners.push_back(dispatcher->addCustomEventListener(EventNames::LEVELMODEL_COUNTDOWN_START,
                                                                 [this](tern::EventCustom*) { onCountdownStart(); }));
    addBall();
    addDoormats();
}

void SoccerBehavior::stop() {
    removeListeners();
    _host->forgetPitch();
    // Raised here too, so a countdown still waiting after a goal no longer matches once the match
    // is stopped.
    ++_matchSerial;
    _started = false;
}

void SoccerBehavior::removeListeners() {
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (tern::EventListenerCustom* listener : _eventListeners) dispatcher->removeEventListener(listener);
    _eventListeners.clear();
}

// Fills the unused type arguments with kNoElementType; the list is empty when the map has no such
// marker.
tern::Vector<StaticElement*> SoccerBehavior::markers(GameElementType kind) {
    return _world->getStaticElementListByType(kind, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
}

// On false the position is left untouched, so callers must not use it then.
bool SoccerBehavior::randomMarker(GameElementType kind, tern::Vec2& position) {
    tern::Vector<StaticElement*> list = markers(kind);
    if (list.empty()) {
        gameLog("SoccerBehavior: the map has no marker of kind %i; step skipped", int(kind));
        return false;
    }
    // With 4 markers a random value of 0.6 gives index 2. A value of exactly 1 would give 4, one
    // past the end, and is held to 3.
    size_t index = std::min(size_t(float(list.size()) * NumberUtils::fRand_0_1()), size_t(list.size() - 1));
    position = list.at(static_cast<int64_t>(index))->getElementPosition();
    return true;
}

bool SoccerBehavior::getRefereeSpawnPos(tern::Vec2& position) {
    tern::Vector<StaticElement*> spots = markers(ELEMENT_SENSOR_BALL_SPAWN);
    if (spots.empty()) {
        gameLog("SoccerBehavior: the map has no ball spot; no referee position");
        return false;
    }
    // 300 to the left of the first ball spot, so that the referee does not stand on the ball.
    position = spots.at(0)->getElementPosition() - tern::Vec2(kRefereeOffset, 0.0f);
    return true;
}

void SoccerBehavior::addBall() {
    tern::Vector<StaticElement*> spots = markers(ELEMENT_SENSOR_BALL_SPAWN);
    if (spots.empty()) {
        gameLog("SoccerBehavior::addBall the map has no ball spot; no ball");
        return;
    }
    SoccerBallElementLayer* ball = SoccerBallElementLayer::createSoccerBall(_world->getNextHostElementUIDSeed());
    if (!ball) return;
    // The ball is placed before it joins the world, and it is added there directly, not through a
    // host command like the barrels and computer players.
    ball->setPosition(spots.at(0)->getElementPosition());
    _world->addElement(ball);
}

void SoccerBehavior::addDoormats() {
    // Comes before the check of the record, so the old pitch sprites are forgotten even when no
    // new ones follow.
    _host->forgetPitch();
    MatchData* match = record();
    if (!match) {
        gameLog("SoccerBehavior::addDoormats no match record; no doormats");
        return;
    }
    // The player in slot 0 sets the style for all doormats of his team.
    const CharAnimationStyle styles[2] = {slotStyle(match->getTeam0(), 0), slotStyle(match->getTeam1(), 0)};
    const GameElementType kinds[2] = {ELEMENT_SENSOR_DOORMAT_TEAM0, ELEMENT_SENSOR_DOORMAT_TEAM1};
    for (int team = 0; team < 2; ++team) {
        for (StaticElement* spot : markers(kinds[team])) {
            _host->sendPitchSpriteFromHost(kDoormatSprite, spot->getElementPosition(), kDoormatZ, styles[team]);
        }
    }
}

void SoccerBehavior::update(float dt) {
    MatchData* match = record();
    if (!match || !match->isRunning()) return;

    // Runs ahead of the cooldown check, so missing computer players are replaced even between a
    // goal and the kick-off. Everything below waits, and the item and ammunition timers stand
    // still meanwhile.
    _npcSpawnTimer -= dt;
    if (_npcSpawnTimer < 0.0f) {
        _npcSpawnTimer = kNpcSpawnInterval;
        spawnNpcs(0);
        spawnNpcs(1);
        spawnReferee();
    }
    if (_match->isInCooldown()) return;

    // The match goes on for the rest of this frame; the new state stops the rules from the next.
    if (match->getTimeoutTimestamp() > 0 && TimeUtil::msNowServer() > match->getTimeoutTimestamp()) onTimeout();

    updateSoccerBall();
    updateNextItemDrop(dt);

    _vehicleAmmoTimer -= dt;
    if (_vehicleAmmoTimer < 0.0f) {
        _vehicleAmmoTimer = kVehicleAmmoInterval;
        updateVehicleAmmo();
    }
}

// Counts the characters present in the world, not the slots, so one that has been removed leaves a
// gap that the next spawn round fills.
int SoccerBehavior::getTotalNpcsByBehaviorIndex(NpcBehaviorIndex behavior, int teamIndex) {
    int total = 0;
    for (DefaultElementLayer* element : _world->getElementLayerListByType(
             ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        auto* npc = dynamic_cast<NpcCharElementLayer*>(element);
        if (npc && npc->getNpcExtras()->behaviorIndex == behavior && npc->getTeamIndex() == teamIndex) ++total;
    }
    return total;
}

// Tops the team up to what its computer slots ask for: slots 0 and 2 are attackers, 1 the
// defender, 3 the keeper. With two attackers wanted and one alive, n starts at 1 and a single one
// is made.
void SoccerBehavior::spawnNpcs(int teamIndex) {
    MatchData* match = record();
    TeamSlots* team = match ? match->getTeamByIndex(teamIndex) : nullptr;
    if (!team) return;

    int wantedAttackers = int(isComputerSlot(team, 0)) + int(isComputerSlot(team, 2));
    int wantedDefenders = int(isComputerSlot(team, 1));
    int wantedKeepers = int(isComputerSlot(team, 3));

    // The count is taken once and n then goes up by itself, so the loop ends correctly even if a
    // new character is not yet in the world's list.
    for (int n = getTotalNpcsByBehaviorIndex(BEHAVIOR_SOCCER_ATTACKER, teamIndex); n < wantedAttackers; ++n) {
        int uid = spawnNpc(teamIndex, BEHAVIOR_SOCCER_ATTACKER, slotStyle(team, 0));
        // A UID of 0 means that nothing was made. The rest of the team is left for the next round,
        // since a missing spawn point would stop them as well.
        if (uid == 0) return;
        // Slot 0 keeps the UID of its first character, so later attackers are noted in slot 2.
        PlayerSlotData* first = slotAt(team, 0);
        PlayerSlotData* slot = first && first->charElementUID <= 0 ? first : slotAt(team, 2);
        if (slot) slot->charElementUID = uid;
    }
    for (int n = getTotalNpcsByBehaviorIndex(BEHAVIOR_SOCCER_DEFENDER, teamIndex); n < wantedDefenders; ++n) {
        int uid = spawnNpc(teamIndex, BEHAVIOR_SOCCER_DEFENDER, slotStyle(team, 1));
        if (uid == 0) return;
        // The slot needs no null check: a defender is wanted only when slot 1 exists and is a
        // computer's.
        slotAt(team, 1)->charElementUID = uid;
    }
    for (int n = getTotalNpcsByBehaviorIndex(BEHAVIOR_SOCCER_KEEPER, teamIndex); n < wantedKeepers; ++n) {
        int uid = spawnNpc(teamIndex, BEHAVIOR_SOCCER_KEEPER, slotStyle(team, 2));
        if (uid == 0) return;
        slotAt(team, 3)->charElementUID = uid;
    }
}

void SoccerBehavior::spawnReferee() {
    // The referee belongs to team 2, outside both sides, and there is at most one: a new one is
    // made only when none is found.
    if (getTotalNpcsByBehaviorIndex(BEHAVIOR_REFEREE, 2) > 0) return;
    spawnNpc(2, BEHAVIOR_REFEREE, STYLE_REFEREE);
}

// Returns the UID of the new character, or 0 when there is no spot for it or the behaviour makes
// none.
int SoccerBehavior::spawnNpc(int teamIndex, NpcBehaviorIndex behavior, CharAnimationStyle style) {
    tern::Vec2 base;
    if (teamIndex == 0 || teamIndex == 1) {
        tern::Vector<StaticElement*> spawns =
            markers(teamIndex == 0 ? ELEMENT_SENSOR_SPAWN_TEAM0 : ELEMENT_SENSOR_SPAWN_TEAM1);
        if (spawns.empty()) {
            gameLog("SoccerBehavior::spawnNpc the map has no spawn point for team %i; no computer player", teamIndex);
            return 0;
        }
        int& index = teamIndex == 0 ? _spawnPointIndex0 : _spawnPointIndex1;
        // The index moves on before it is used: with three spots and a start at 0, the order is 1,
        // 2, 0. Both team indexes last between calls, so later spawns carry on from there.
        if (++index >= int(spawns.size())) index = 0;
        base = spawns.at(size_t(index))->getElementPosition();
    } else if (teamIndex == 2) {
        if (!getRefereeSpawnPos(base)) return 0;
    } else {
        TN_ASSERT(false, "invalid teamindex");
        // Still needed after the assertion, for builds in which it does nothing.
        return 0;
    }

    const int uid = _world->getNextHostElementUIDSeed();
    MoveableElementLayer* character = nullptr;
    switch (behavior) {
    case BEHAVIOR_REFEREE:
        TN_ASSERT(teamIndex == 2, "taem index should be 2 when its a referee");
        [[fallthrough]];
    case BEHAVIOR_IDLE:
    case BEHAVIOR_SCARED:
    case BEHAVIOR_SOCCER_ATTACKER:
    case BEHAVIOR_SOCCER_DEFENDER:
    case BEHAVIOR_SOCCER_KEEPER:
        character = Soldier1Element::createSoldierSoccerPlayer(uid, teamIndex, style, behavior, _world);
        break;
    case BEHAVIOR_BOSS:
        character = BossNpcElementLayer::createBossNpc(uid, _world);
        // The boss is created without a team, unlike the soldiers, so it is set afterwards.
        if (character) character->setTeamIndex(teamIndex);
        break;
    default:
        gameLog("SoccerBehavior::spawnNpc behaviour %i makes no character", int(behavior));
        return 0;
    }
    if (!character) return 0;
    const float r1 = NumberUtils::fRand_0_1();
    const float r2 = NumberUtils::fRand_0_1();
    // Each axis is shifted by 25 - 50 * r, between -25 and 25, so that characters sharing a spot
    // do not lie exactly on each other; r = 0.8 gives -15. This comes before the element data is
    // taken for the command.
    character->setPosition(
        base + tern::Vec2(kSpawnSpread - 2.0f * kSpawnSpread * r1, kSpawnSpread - 2.0f * kSpawnSpread * r2));
    _host->sendNewElementFromHost(character->getElementData(), 0.0f);
    return uid;
}

void SoccerBehavior::onTimeout() {
    gameLog("SoccerBehavior::onTimeout()");
    MatchData* match = record();
    if (!match) return;
    // The state changes before the match is sent, so the record that goes out already says the
    // time is up. TIMEOUT and EXPLODE then follow with the same empty data.
    match->updateState(MATCH_STATE_TIMEOUT);
    _host->sendMatchFromHost();
    GameModeData* data = GameModeData::create();
    _host->sendGameModeUpdateFromHost(GameModeActions::TIMEOUT, data);
    _host->sendGameModeUpdateFromHost(GameModeActions::EXPLODE, data);
}

int SoccerBehavior::getTotalElementsNear(const tern::Vec2& point, const tern::Vector<DefaultElementLayer*>& elements) {
    int total = 0;
    for (DefaultElementLayer* element : elements) {
        // Measured between centres; an element at exactly 100 no longer counts as near.
        if (element->getElementPosition().distance(point) < kNearDistance) ++total;
    }
    return total;
}

void SoccerBehavior::updateNextItemDrop(float dt) {
    _itemDropTimer -= dt;
    _explodableDropTimer -= dt;
    if (_explodableDropTimer < 0.0f) {
        // Barrels have their own timer, so they appear whether or not an item is due in this
        // frame.
        _explodableDropTimer = kExplodableDropInterval;
        dropExplodables();
    }
    if (_itemDropTimer >= 0.0f) return;

    // The next item follows in 3 to 8 s. Rearming comes first, so a round that ends without an
    // item also waits its turn.
    _itemDropTimer = 3.0f + 5.0f * NumberUtils::fRand_0_1();
    const tern::Size size = _world->getSize();
    const float r0 = NumberUtils::fRand_0_1();
    const float r1 = NumberUtils::fRand_0_1();
    const float r2 = NumberUtils::fRand_0_1();
    const float r3 = NumberUtils::fRand_0_1();
    // In a world 4000 wide x lies between 1000 and 3000; r1 = 0.25 gives 1500.
    const float x = kDropsMargin + r1 * (size.width - 2.0f * kDropsMargin);
    const tern::Vec2 above(x, size.height / 2.0f + kDropsSpread * r2);
    const tern::Vec2 below(x, size.height / 2.0f - kDropsSpread * r3);

    MatchData* match = record();
    const int score0 = match ? match->getScoreByTeam(0) : 0;
    const int score1 = match ? match->getScoreByTeam(1) : 0;
    const int uid = _world->getNextHostElementUIDSeed();

    CollectableElementLayer* item = nullptr;
    // r0 alone picks the kind: below 0.2 a tank, up to 0.5 a booster, and from there a weapon, of
    // subtype 2 up to 0.75 and 3 above it. When no tank can be dropped, a booster takes its place.
    if (r0 < 0.2f) {
        if (!dropTank()) item = CollectableElementLayer::createCollectionWithType(uid, COLLECTABLE_BOOSTER, 0);
    } else if (r0 < 0.5f) {
        item = CollectableElementLayer::createCollectionWithType(uid, COLLECTABLE_BOOSTER, 0);
    } else {
        item = CollectableElementLayer::createCollectionWithType(uid, COLLECTABLE_WEAPON, r0 > 0.75f ? 3 : 2);
    }

    // Items fall on the side of the team that is behind.
    bool dropAbove = false;
    if (score0 > score1) {
        dropAbove = false;
    } else if (score1 > score0) {
        dropAbove = true;
    } else {
        dropAbove = NumberUtils::fRand_0_1() > 0.5f;
    }
    // Also the way out after a dropped tank, which has already been placed and sent by dropTank.
    if (!item) return;
    item->setPosition(dropAbove ? above : below);
    addElement2Host(item, 1.0f);
}

// Gives false, so that the caller drops a booster, when a tank already exists, when there are no
// more than two characters, or when the chosen spot is missing or taken.
bool SoccerBehavior::dropTank() {
    if (!_world
             ->getElementLayerListByType(ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType,
                                         kNoElementType)
             .empty())
        return false;
    if (_world
            ->getElementLayerListByType(ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType,
                                        kNoElementType)
            .size() <= 2) {
        return false;
    }
    tern::Vec2 spot;
    // One spot is drawn and no other is tried if it is occupied.
    if (!randomMarker(ELEMENT_SENSOR_TANK_SPAWN, spot)) return false;
    // The ball is in the list too, so a tank is not set down on top of it.
    tern::Vector<DefaultElementLayer*> near = _world->getElementLayerListByType(
        ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, ELEMENT_SOCCER_BALL, kNoElementType, kNoElementType);
    if (getTotalElementsNear(spot, near) > 0) return false;
    PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(_world->getNextHostElementUIDSeed());
    if (!tank) return false;
    tank->setPosition(spot);
    addElement2Host(tank, 0.0f);
    return true;
}

void SoccerBehavior::dropExplodables() {
    tern::Vector<StaticElement*> spots = markers(ELEMENT_SENSOR_EXPLODABLE_DROP);
    if (spots.empty()) {
        gameLog("SoccerBehavior::dropExplodables the map has no barrel spot; no barrels");
        return;
    }
    // Taken once before the loop, so barrels made in this round do not count against the spots
    // that follow.
    tern::Vector<DefaultElementLayer*> barrels = _world->getElementLayerListByType(
        ELEMENT_EXPLODABLE, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    for (StaticElement* spot : spots) {
        // A spot is refilled when no barrel is within 100 of it, be it that the old one blew up or
        // was moved away.
        if (getTotalElementsNear(spot->getElementPosition(), barrels) > 0) continue;
        ExplodableElementLayer* barrel = ExplodableElementLayer::createExplodableWithSubtype(
            _world->getNextHostElementUIDSeed(), ExplodableElementLayer::BARREL);
        if (!barrel) continue;
        barrel->setPosition(spot->getElementPosition());
        _host->sendNewElementFromHost(barrel->getElementData(), 0.0f);
    }
}

void SoccerBehavior::updateVehicleAmmo() {
    for (DefaultElementLayer* element : _world->getElementLayerListByType(
             ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        auto* tank = dynamic_cast<MoveableElementLayer*>(element);
        if (!tank) continue;
        DefaultWeapon* weapon = tank->getWeapon();
        // Tanks at or above the starting amount are passed over. One without a weapon is not: it
        // gets the update as well.
        if (weapon && weapon->getAmmo() >= GameSettings::startPlayerTankAmmo()) continue;
        _host->sendElementPropertyUpdateFromHost(0, ElementProperties::VEHICLE_AMMO, tank->getElementUID(), nullptr);
    }
}
