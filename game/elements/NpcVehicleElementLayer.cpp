/*
 * Connects computer players to vehicles: npc commands are checked and passed on to the vehicle's
 * own speed, aim and fire methods, and the behaviour is stepped after the vehicle each frame. The
 * factories construct, initialise and then set up, and the set-up chooses the behaviour index, so
 * it must run before startNpcBehaviorWithExtras reads the extras. The tank replaces the hull and
 * its animations. The boss adds a head that turns separately from the body and carries the
 * weapon's position with it.
 */
#include "game/elements/NpcVehicleElementLayer.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/qvNpcBehavior.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Sprite.h"

namespace {
// The largest 32-bit signed integer; adding even one round to it would overflow.
constexpr int kUnlimitedAmmo = 2147483647;
}  // namespace

// --- computer-driven vehicle ---

NpcVehicleElementLayer::NpcVehicleElementLayer() { _npcExtras = NpcExtras::createExtras(false, BEHAVIOR_IDLE); }

NpcVehicleElementLayer::~NpcVehicleElementLayer() = default;

bool NpcVehicleElementLayer::initNpcVehicle(int uid, WeaponType weapon, int ammo) {
    return initMoveable(uid, weapon, ammo);
}

bool NpcVehicleElementLayer::initNpcVehicleWithPredefinedData(ElementData* data) {
    return initMoveableWithPredefinedData(data);
}

// Fresh extras are made first and the hunter index is written afterwards; the other order would
// lose it.
bool NpcVehicleElementLayer::setupNpcVehicle(qvGameWorld* world) {
    setHp(10, 0);
    _gameWorld = world;
    _npcExtras = NpcExtras::createExtras(false, BEHAVIOR_IDLE);
    _npcExtras.behaviorIndex = BEHAVIOR_HUNTER;
    return true;
}

void NpcVehicleElementLayer::update(float dt) {
    // The vehicle moves on first, so the behaviour decides from this frame's state.
    VehicleElementLayer::update(dt);
    stepBehavior(dt);
}

void NpcVehicleElementLayer::onEnter() {
    VehicleElementLayer::onEnter();
    enterBehavior();
}

void NpcVehicleElementLayer::onExit() { VehicleElementLayer::onExit(); }

// Stricter than the moveable base, whose test lets infinity through. An infinite speed would turn
// into an unusable body velocity.
bool NpcVehicleElementLayer::isUsableSpeed(float speed) { return std::isfinite(speed) && speed >= 0.0f; }

void NpcVehicleElementLayer::takeTurnSpeed(float speed) {
    if (isUsableSpeed(speed)) {
        // Only stored, because npcRotateSlowlyTo turns right after this call and the moveable
        // base's turn recomputes the velocity. The value -1 does not arrive here from there, as it
        // means that the speed is kept.
        setSpeed(speed, false);
    } else {
        gameLog("NpcVehicleElementLayer::npcRotateSlowlyTo ignored speed %f", double(speed));
    }
}

void NpcVehicleElementLayer::npcRotateAndAimAt(qvDefaultElement* target) { rotateAndAimAt(target); }

void NpcVehicleElementLayer::setNpcSpeed(float speed) {
    if (!isUsableSpeed(speed)) {
        gameLog("NpcVehicleElementLayer::setNpcSpeed ignored speed %f", double(speed));
        return;
    }
    setSpeed(speed, true);
}

void NpcVehicleElementLayer::npcFireStart() { fireStart(); }

void NpcVehicleElementLayer::npcFireEnd() { fireEnd(); }

// Base speeds have no meaning for a vehicle, so the command changes nothing and only leaves a log
// line.
void NpcVehicleElementLayer::npcUpdateBaseSpeed(float, float, float) {
    gameLog("NpcVehicleElementLayer::npcUpdateBaseSpeed not supported for vehicles (uid %i)", getElementUID());
}

// --- computer-driven tank ---

NpcTank1Element::NpcTank1Element() { gameLogLifecycle("NpcTank1Element", "constructor"); }
NpcTank1Element::~NpcTank1Element() { gameLogLifecycle("NpcTank1Element", "destructor"); }

NpcTank1Element* NpcTank1Element::createNpcTank1(int uid, qvGameWorld* world) {
    auto* tank = new NpcTank1Element();
    // The tank starts unarmed: for WEAPON_NONE updateWeapon returns before it uses the ammunition.
    bool ok = tank->initNpcVehicle(uid, WEAPON_NONE, kUnlimitedAmmo) && tank->setupNpcVehicle(world);
    return tern::autoreleasedOrNull(tank, ok);
}

NpcTank1Element* NpcTank1Element::createNpcTank1WithPredefinedData(qvGameWorld* world, ElementData* data) {
    auto* tank = new NpcTank1Element();
    bool ok = tank->initNpcVehicleWithPredefinedData(data) && tank->setupNpcVehicle(world);
    return tern::autoreleasedOrNull(tank, ok);
}

void NpcTank1Element::onEnter() {
    // Not the vehicle's enter: no generic hull and no behaviour enter.
    MoveableElementLayer::onEnter();
    // A tank that enters the stage again keeps the hull it already has.
    if (_vehicleBodySprite) return;
    tern::Sprite* hull = createSpriteByImgName("playertank1f_drive_0_0000");
    addChild(hull);
    hull->setPosition(tern::Vec2::ZERO);
    setVehicleBodySprite(hull);
}

void NpcTank1Element::onSingleFireShootAboutToStart() {
    // The number in the name is the facing, so index 5 plays "playertank1f_shoot_5".
    playBodyAnimation(tern::StringUtils::format("playertank1f_shoot_%i", getAnimationRotationIndex()));
}

void NpcTank1Element::onMoveAnimation(int level) {
    static const char* const kMoveNames[] = {"playertank1f_driveslow_%i", "playertank1f_drivemed_%i",
                                             "playertank1f_drivefast_%i"};
    // Protects the table below: levels 1 to 3 become entries 0 to 2, so level 2 plays the
    // "drivemed" animation, and other levels leave the current one running.
    if (level < 1 || level > 3) return;
    playBodyAnimation(tern::StringUtils::format(kMoveNames[level - 1], getAnimationRotationIndex()));
}

void NpcTank1Element::onIdleAnimation() {
    playBodyAnimation(tern::StringUtils::format("playertank1f_stand_%i", getAnimationRotationIndex()));
}

void NpcTank1Element::onHitAnimation() {
    playBodyAnimation(tern::StringUtils::format("playertank1f_hit_%i", getAnimationRotationIndex()));
}

// --- boss ---

BossNpcElementLayer::BossNpcElementLayer() { gameLogLifecycle("BossNpcElementLayer", "constructor"); }

BossNpcElementLayer::~BossNpcElementLayer() {
    gameLogLifecycle("BossNpcElementLayer", "destructor");
    setHeadSprite(nullptr);
}

BossNpcElementLayer* BossNpcElementLayer::createBossNpc(int uid, qvGameWorld* world) {
    auto* boss = new BossNpcElementLayer();
    bool ok = boss->initBossNpc(uid) && boss->setupBossNpc(world);
    return tern::autoreleasedOrNull(boss, ok);
}

BossNpcElementLayer* BossNpcElementLayer::createBossNpcWithPredefinedData(qvGameWorld* world, ElementData* data) {
    auto* boss = new BossNpcElementLayer();
    bool ok = boss->initBossNpcWithPredefinedData(data) && boss->setupBossNpc(world);
    return tern::autoreleasedOrNull(boss, ok);
}

bool BossNpcElementLayer::initBossNpc(int uid) { return initNpcVehicle(uid, WEAPON_LASER, kUnlimitedAmmo); }

bool BossNpcElementLayer::initBossNpcWithPredefinedData(ElementData* data) {
    return initNpcVehicleWithPredefinedData(data);
}

// Called in place of setupNpcVehicle, so the boss index goes into the extras that the constructor
// made.
bool BossNpcElementLayer::setupBossNpc(qvGameWorld*) {
    _speedFactor = 0.25f;
    _angleEasing = 0.01f;
    _npcExtras.behaviorIndex = BEHAVIOR_BOSS;
    return true;
}

// The head is retained in addition to being a child, so the pointer stays valid if the node is
// removed from the tree. The new sprite is retained before the old one is released.
void BossNpcElementLayer::setHeadSprite(tern::Sprite* sprite) {
    if (sprite == _headSprite) return;
    if (sprite) sprite->retain();
    if (_headSprite) _headSprite->release();
    _headSprite = sprite;
}

void BossNpcElementLayer::onEnter() {
    NpcVehicleElementLayer::onEnter();
    if (!_vehicleBodySprite) {
        tern::Sprite* body = createSpriteByImgName("bucketov_body0001");
        addChild(body, 0);
        body->setPosition(tern::Vec2(0.0f, 20.0f));
        setVehicleBodySprite(body);
    }
    // Body and head share one position, and the higher child order draws the head on top. The
    // check keeps a second entry from adding another head.
    if (!_headSprite) {
        tern::Sprite* head = createSpriteByImgName("bucketov_head0001");
        setHeadSprite(head);
        addChild(head, 1);
        head->setPosition(tern::Vec2(0.0f, 20.0f));
    }
}

void BossNpcElementLayer::destroyBody() {
    NpcVehicleElementLayer::destroyBody();
    // With the pointer cleared, playing head animations has no old sprite to reach, and the next
    // onEnter creates a new head.
    setHeadSprite(nullptr);
}

// Goes straight to the moveable base, past the vehicle class. A null target turns nothing but is
// still stored, which stops the head from following in update.
void BossNpcElementLayer::rotateAndAimAt(qvDefaultElement* target) {
    MoveableElementLayer::rotateAndAimAt(target);
    _aimTarget = target;
    gameLog("BossNpcElementLayer::rotateAndAimAt type %i", target ? int(target->getType()) : 0);
}

// Turns an aim angle in radians into a picture index, 0 to 15 for 16 directions and otherwise 0 to
// 7. An aim of 3pi/2 gives d = -11, wrapped to 349, which is index 0. An aim of pi/2 gives 169,
// and (169 - 11.25) / 22.5 = 7.01 makes index 8, or index 4 with eight directions.
int BossNpcElementLayer::headRotationIndexFor(float aimAngle, int directions) {
    float d = float(360.0 - double(aimAngle) * angles::kDegPerRad - 90.0 - 11.0);
    // Truncation rounds toward zero, so a negative d needs one more turn taken off to end up
    // positive. An exact -360 becomes 360, which the upper limit below still maps to index 0.
    double turns = std::trunc(double(d) / 360.0) - (d < 0.0f ? 1.0 : 0.0);
    double deg = double(d) - 360.0 * turns;
    if (directions == 16) {
        if (deg < 11.25 || deg >= 348.75) return 0;
        return int((deg - 11.25) / 22.5) + 1;
    }
    // The sector of index 0 lies across the wrap, so both of its ends are tested before the
    // division.
    if (deg < 22.5 || deg >= 337.5) return 0;
    return int((deg - 22.5) / 45.0) + 1;
}

// -1 means that there is no direction to show: body or weapon is missing, or the weapon angle is
// exactly 0, which counts as not aimed. update then leaves the head as it is.
int BossNpcElementLayer::getHeadAnimationRotationIndex() {
    if (!_body || !_weapon) return -1;
    float a = _weapon->getWeaponAngleRadian();
    if (a == 0.0f) return -1;
    return headRotationIndexFor(a, getTotalAnimationDirections());
}

void BossNpcElementLayer::playHeadAnimation(const std::string& name) {
    ElementSprites::playAnimation(_headSprite, name);
}

void BossNpcElementLayer::update(float dt) {
    NpcVehicleElementLayer::update(dt);
    if (!_aimTarget) return;
    int index = getHeadAnimationRotationIndex();
    // The animation restarts only when the index changes; restarting it each frame would hold it
    // at its beginning. The weapon below therefore moves in the same steps as the head.
    if (index == _headRotationIndex || index == -1) return;
    _headRotationIndex = index;
    // The pictures are numbered the other way round, from 16 down to 1: index 0 plays
    // "bucketov_head_16" and index 15 "bucketov_head_1".
    playHeadAnimation(tern::StringUtils::format("bucketov_head_%i", 16 - index));
    float a = _weapon ? _weapon->getWeaponAngleRadian() : 0.0f;
    // A missing weapon also gives 0 here, so this test guards the pointer used below.
    if (a == 0.0f) return;
    // Moves the weapon along an ellipse around (0, 55), 30 wide and 20 high to each side: an aim
    // of pi/2 puts it at (0, 75), an aim of pi at (-30, 55).
    _weapon->setPosition(tern::Vec2(std::cos(a) * 30.0f, std::sin(a) * 20.0f + 55.0f));
}

// The boss has one body animation per facing, so the speed level is ignored, and standing and
// being hit play the same one.
void BossNpcElementLayer::onMoveAnimation(int) {
    playBodyAnimation(tern::StringUtils::format("bucketov_body_%i", 16 - getAnimationRotationIndex()));
}

void BossNpcElementLayer::onIdleAnimation() { onMoveAnimation(0); }

void BossNpcElementLayer::onHitAnimation() { onMoveAnimation(0); }
