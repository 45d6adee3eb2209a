/*
 * Gives two kinds of gun their body, weapon and targeting. Candidates come from the world by
 * element type, pass checkElement2Add and are reduced to the nearest one in range. The stationary
 * gun runs this search in its own update on a timer and starts or ends its weapon directly; the
 * mobile gun takes its fire calls through npcFireStart and npcFireEnd. Setup makes the weapon, so
 * it has to succeed before a gun is used. Records written by getElementData are read back by the
 * matching create method.
 */
#include "game/elements/GunElements.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/FiringWeapons.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/net/ElementData.h"
#include "game/widgets/HpBar.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Sprite.h"

namespace {

// The guns' square body: a static box of 0.6 m with the vehicles' category.
b2Body* createGunBody(b2World* world, qvDefaultElement* element) {
    b2BodyDef def;
    // Box2D does not move static bodies by forces or impulses, so shots and collisions cannot push
    // the gun; static bodies also make no contacts with each other.
    def.type = b2_staticBody;
    def.fixedRotation = true;
    b2PolygonShape box;
    box.SetAsBox(0.3f, 0.3f);
    b2FixtureDef fixture;
    Collision::kVehicle.applyTo(fixture);
    return ElementPhysics::createBody(world, element, def, box, fixture);
}

// Appends to out without clearing it, so the order of the calls fixes the order of the candidates,
// which decides ties in getElement2ShootAtFromList.
void appendAccepted(tern::Vector<DefaultElementLayer*>& out, const tern::Vector<DefaultElementLayer*>& in, int uid,
                    int ownerUid) {
    for (DefaultElementLayer* element : in) {
        if (GunAimHelper::checkElement2Add(element, uid, ownerUid)) out.pushBack(element);
    }
}

}  // namespace

// --- aim helper ---

GunAimHelper::GunAimHelper() { gameLogLifecycle("GunAimHelper", "constructor"); }
GunAimHelper::~GunAimHelper() { gameLogLifecycle("GunAimHelper", "destructor"); }

// With uid 7 and ownerUid 3, elements 7 and 3, a tank driven by 3 and a computer player owned by 7
// are refused, while an unrelated character 5 passes.
bool GunAimHelper::checkElement2Add(DefaultElementLayer* element, int uid, int ownerUid) {
    if (!element) return false;
    int own = element->getElementUID();
    if (own == uid || own == ownerUid) return false;
    if (element->isVehicle(-1)) {
        auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
        if (!vehicle || vehicle->isEmpty()) return false;
        int driver = vehicle->getChar()->getElementUID();
        if (driver == uid || driver == ownerUid) return false;
    }
    if (element->isNpc(-1)) {
        // An element that reports itself as an NPC but does not cast to qvNpc has no owner to
        // compare and stays a target.
        if (auto* npc = dynamic_cast<qvNpc*>(element)) {
            int owner = npc->ownerUID();
            if (owner == uid || owner == ownerUid) return false;
        }
    }
    return true;
}

tern::Vector<DefaultElementLayer*> GunAimHelper::getElements2ShootAt4Npcs(qvGameWorld* world, int uid, int ownerUid) {
    tern::Vector<DefaultElementLayer*> result;
    if (!world) return result;
    GameElementType none = kNoElementType;
    auto first = world->getElementLayerListByType(ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, none, none, none);
    auto second =
        world->getElementLayerListByType(ELEMENT_NPC_SOLDIER, ELEMENT_MOBILE_GUN, ELEMENT_NPC_TANK, none, none);
    appendAccepted(result, first, uid, ownerUid);
    appendAccepted(result, second, uid, ownerUid);
    return result;
}

tern::Vector<DefaultElementLayer*> GunAimHelper::getElements2ShootAt4Player(qvGameWorld* world, int uid, int ownerUid) {
    tern::Vector<DefaultElementLayer*> result;
    if (!world) return result;
    GameElementType none = kNoElementType;
    auto first = world->getElementLayerListByType(ELEMENT_NPC_SOLDIER, ELEMENT_MOBILE_GUN, ELEMENT_NPC_TANK,
                                                  ELEMENT_BOSS_NPC, none);
    auto second =
        world->getElementLayerListByType(ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, ELEMENT_STATIONARY_GUN, none, none);
    appendAccepted(result, first, uid, ownerUid);
    appendAccepted(result, second, uid, ownerUid);
    return result;
}

DefaultElementLayer* GunAimHelper::getElement2ShootAtFromList(const tern::Vec2& position,
                                                              const tern::Vector<DefaultElementLayer*>& list) {
    // Any start value of at least kRange works, because a candidate must pass both tests below.
    // For distances 700, 250, 250 and 1000 the second element wins: the strict comparison keeps it
    // over the third, and 1000 is out of range.
    float best = 100000.0f;
    DefaultElementLayer* result = nullptr;
    for (DefaultElementLayer* element : list) {
        float d = position.distance(element->getPosition());
        if (d < best && d < kRange) {
            best = d;
            result = element;
        }
    }
    return result;
}

DefaultElementLayer* GunAimHelper::getElement2ShootAt4Npcs(const tern::Vec2& position, qvGameWorld* world, int uid,
                                                           int ownerUid) {
    return getElement2ShootAtFromList(position, getElements2ShootAt4Npcs(world, uid, ownerUid));
}

DefaultElementLayer* GunAimHelper::getElement2ShootAt4Player(const tern::Vec2& position, qvGameWorld* world, int uid,
                                                             int ownerUid) {
    return getElement2ShootAtFromList(position, getElements2ShootAt4Player(world, uid, ownerUid));
}

// --- stationary gun ---

StationaryGunElementLayer::StationaryGunElementLayer() { gameLogLifecycle("StationaryGunElementLayer", "constructor"); }

StationaryGunElementLayer::~StationaryGunElementLayer() {
    gameLogLifecycle("StationaryGunElementLayer", "destructor");
    setWeapon(nullptr);
}

StationaryGunElementLayer* StationaryGunElementLayer::createStationaryGun(int uid, qvGameWorld* world) {
    auto* gun = new StationaryGunElementLayer();
    return tern::autoreleasedOrNull(gun, gun->initDefault(uid) && gun->setupStationaryGun(world));
}

StationaryGunElementLayer* StationaryGunElementLayer::createStationaryGunWithPredefinedData(qvGameWorld* world,
                                                                                            ElementData* data) {
    auto* gun = new StationaryGunElementLayer();
    bool ok = gun->initDefaultWithPredefinedData(data) && gun->setupStationaryGun(world);
    // Restored only after a successful setup. getElementData writes the same key, so the two must
    // change together.
    if (ok) gun->setLastAvailableElementUID(data->getValue("lastAvailableElementUID"));
    return tern::autoreleasedOrNull(gun, ok);
}

// Swaps only the held reference: it neither adds the new weapon as a child nor removes the old
// one. The first weapon is added in setupStationaryGun.
void StationaryGunElementLayer::setWeapon(DefaultWeapon* weapon) { game::setRetained(_weapon, weapon); }

bool StationaryGunElementLayer::setupStationaryGun(qvGameWorld* world) {
    _gameWorld = world;
    if (tern::Sprite* sprite = ElementSprites::imageSprite("stationary_gun.png")) addChild(sprite);
    setWeapon(TankWeapon::create(this, 1, EXPLOSION_MEDIUM));
    if (!_weapon) return false;
    addChild(_weapon);
    _weapon->setIsMy(false);
    return true;
}

ElementData* StationaryGunElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("lastAvailableElementUID", getLastAvailableElementUID());
    return data;
}

void StationaryGunElementLayer::createBody() { setBody(createGunBody(_world, this)); }

void StationaryGunElementLayer::onEnter() {
    DefaultElementLayer::onEnter();
    _aimTimer = 1.0f;
    if (_weapon) _weapon->fireEnd();
}

void StationaryGunElementLayer::onExit() {
    DefaultElementLayer::onExit();
    _aimTimer = 1.0f;
    if (_weapon) _weapon->fireEnd();
}

void StationaryGunElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    // Stepped on every update, ahead of the timer's early return, because the weapon's fire cycle
    // must go on between searches.
    if (_weapon) _weapon->update();
    _aimTimer -= dt;
    // The timer has to drop below zero, not just reach it. With dt 0.25 it falls from 1.0 to 0 in
    // four updates and the search runs in the fifth; the reset to 0.5 discards the overshoot, so
    // the next search comes three updates later.
    if (_aimTimer >= 0.0f) return;
    _aimTimer = 0.5f;
    tern::Vec2 p = getPosition();
    DefaultElementLayer* target = GunAimHelper::getElement2ShootAt4Npcs(p, _gameWorld, getElementUID(), 0);
    if (!target) {
        if (_weapon) _weapon->fireEnd();
        return;
    }
    tern::Vec2 t = target->getPosition();
    // The search has already dropped anything at 1000 points or more, so the else branch means
    // closer than 300: 299 fires, 300 only turns. isInFarDistance is also false from 1000 up, so
    // raising kRange alone would make the gun fire at those distances.
    if (isInFarDistance(p.distance(t))) {
        rotateSlowlyTo(t);
        if (_weapon) _weapon->fireEnd();
    } else {
        if (_weapon) _weapon->fireStart(_body, p, _elementsContainer);
        rotateSlowlyTo(t);
    }
}

// --- mobile gun ---

MobileGunElementLayer::MobileGunElementLayer() { gameLogLifecycle("MobileGunElementLayer", "constructor"); }

MobileGunElementLayer::~MobileGunElementLayer() {
    gameLogLifecycle("MobileGunElementLayer", "destructor");
    setWeapon(nullptr);
    setGunHpBar(nullptr);
}

MobileGunElementLayer* MobileGunElementLayer::createMobileGun(int uid, int ownerUid, qvGameWorld* world) {
    auto* gun = new MobileGunElementLayer();
    return tern::autoreleasedOrNull(gun, gun->initDefault(uid) && gun->setupMobileGun(world, ownerUid));
}

MobileGunElementLayer* MobileGunElementLayer::createMobileGunWithPredefinedData(qvGameWorld* world, ElementData* data) {
    auto* gun = new MobileGunElementLayer();
    bool ok = gun->initDefaultWithPredefinedData(data) && gun->setupMobileGun(world, data->getValue("owner"));
    if (ok) {
        // Must follow setupMobileGun, which sets full hit points from GameSettings: with a setting
        // of 100 and a record of 30 of 80, the gun first gets 100 of 100 and then 30 of 80.
        gun->setHp(data->getValue("hp"), data->getValue("maxHp"));
        gun->setLastAvailableElementUID(data->getValue("lastAvailableElementUID"));
    }
    return tern::autoreleasedOrNull(gun, ok);
}

void MobileGunElementLayer::setGunHpBar(HpBar* bar) { game::setRetained(_gunHpBar, bar); }
void MobileGunElementLayer::setWeapon(DefaultWeapon* weapon) { game::setRetained(_weapon, weapon); }

bool MobileGunElementLayer::setupMobileGun(qvGameWorld* world, int ownerUid) {
    _npcExtras = NpcExtras::createExtras(false, BEHAVIOR_IDLE);
    _npcExtras.ownerUID = ownerUid;
    // Overwrites the BEHAVIOR_IDLE passed to createExtras, so the gun already carries the
    // mobile-gun index when onEnter calls enterBehavior.
    _npcExtras.behaviorIndex = BEHAVIOR_MOBILE_GUN;
    _gameWorld = world;
    if (tern::Sprite* sprite = ElementSprites::imageSprite("stationary_gun.png")) addChild(sprite);
    setWeapon(TankWeapon::create(this, 1, EXPLOSION_SMALL));
    if (!_weapon) return false;
    addChild(_weapon);
    _weapon->setIsMy(true);
    // The bar is not made until onEnter, so this call changes only the stored values.
    setHp(GameSettings::mobileGunHP(), GameSettings::mobileGunHP());
    return true;
}

ElementData* MobileGunElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    // createMobileGunWithPredefinedData reads these keys back; rename one in both places.
    data->addElementValue("hp", getHp());
    data->addElementValue("maxHp", getMaxHp());
    data->addElementValue("owner", _npcExtras.ownerUID);
    data->addElementValue("lastAvailableElementUID", getLastAvailableElementUID());
    return data;
}

void MobileGunElementLayer::createBody() { setBody(createGunBody(_world, this)); }

void MobileGunElementLayer::onEnter() {
    PickupableElementLayer::onEnter();
    // The bar is kept when the gun leaves the scene, so entering again does not add a second one.
    if (!_gunHpBar) {
        HpBar* bar = HpBar::create();
        TN_ASSERT(bar, "a hit-point bar cannot fail to build");
        addChild(bar);
        bar->setPosition(tern::Vec2(-bar->getContentSize().width / 2.0f, -40.0f));
        setGunHpBar(bar);
    }
    enterBehavior();
}

void MobileGunElementLayer::onExit() { PickupableElementLayer::onExit(); }

void MobileGunElementLayer::update(float dt) {
    PickupableElementLayer::update(dt);
    // The weapon is stepped before the behaviour, so a fire start or end issued within
    // stepBehavior is first seen by the weapon's update in the next frame.
    if (_weapon) _weapon->update();
    stepBehavior(dt);
}

void MobileGunElementLayer::hit(int damage) {
    qvHitable::hit(damage);
    // Drawn from the values read back after the base call, not from damage, so the bar follows
    // whatever qvHitable kept.
    if (_gunHpBar) _gunHpBar->updateHP(getHp(), getMaxHp());
}

void MobileGunElementLayer::setHp(int hp, int maxHp) {
    qvHitable::setHp(hp, maxHp);
    if (_gunHpBar) _gunHpBar->updateHP(getHp(), getMaxHp());
}

void MobileGunElementLayer::npcRotateAndAimAt(qvDefaultElement*) {
    gameLog("MobileGunElementLayer::npcRotateAndAimAt unsupported operation (uid %i)", getElementUID());
}

void MobileGunElementLayer::setNpcSpeed(float) {
    gameLog("MobileGunElementLayer::setNpcSpeed unsupported operation (uid %i)", getElementUID());
}

void MobileGunElementLayer::npcUpdateBaseSpeed(float, float, float) {
    gameLog("MobileGunElementLayer::npcUpdateBaseSpeed unsupported operation (uid %i)", getElementUID());
}

void MobileGunElementLayer::npcFireStart() {
    if (_weapon) _weapon->fireStart(_body, getPosition(), _elementsContainer);
}

void MobileGunElementLayer::npcFireEnd() {
    if (_weapon) _weapon->fireEnd();
}
