/*
 * Builds vehicles, moves their driver in and out, and dresses the player tank with cabin, driver
 * sprite and hit-point bar. The driver pointer, the lock flag and the wanted body type are the
 * shared state: entering, leaving and locking change them, and the physics body and its one circle
 * follow. Leaving starts a timed lock that the per-frame update ends. The tank's overrides wrap
 * the base calls, adding their sprites after a driver is in and removing them before he is let
 * out.
 */
#include "game/elements/VehicleElementLayer.h"

#include <box2d/box2d.h>

#include <cmath>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "game/widgets/HpBar.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Sprite.h"

namespace {

// Gives up the reference the slot holds and nulls it, so a second call does nothing. The sprite is
// detached only while it is still a child of this parent.
void removeSprite(tern::Node* parent, tern::Sprite*& slot) {
    if (!slot) return;
    if (slot->getParent() == parent) parent->removeChild(slot, true);
    slot->release();
    slot = nullptr;
}

}  // namespace

// A null driver also fails the cast and gets the default style.
int VehicleElementLayer::driverStyleOf(MoveableElementLayer* driver) {
    auto* character = dynamic_cast<CharElementLayer*>(driver);
    return character ? character->getCharAnimationStyle() : STYLE_REICH;
}

// Setting null through the setters drops the retained references.
VehicleElementLayer::~VehicleElementLayer() {
    setChar(nullptr);
    setVehicleBodySprite(nullptr);
}

void VehicleElementLayer::setChar(MoveableElementLayer* driver) { game::setRetained(_char, driver); }
void VehicleElementLayer::setVehicleBodySprite(tern::Sprite* sprite) { game::setRetained(_vehicleBodySprite, sprite); }

// The driver's record is nested in the vehicle's, so one record describes both.
ElementData* VehicleElementLayer::getElementData() {
    ElementData* data = MoveableElementLayer::getElementData();
    if (_char) data->addPayload(_char->getElementData());
    return data;
}

// The type comes from the stored value, so a vehicle entered or locked before it had a body starts
// with the right one. The fixture is left to updateFixtures, which knows the lock state.
void VehicleElementLayer::createBody() {
    b2BodyDef def;
    ElementPhysics::setElement(def, this);
    def.fixedRotation = true;
    def.type = b2BodyType(_bodyType);
    def.linearDamping = 0.0f;
    def.angularDamping = 5.0f;
    setBody(_world->CreateBody(&def));
    updateFixtures();
}

// Replaces the circle instead of resizing it, so radius and filter change together. The old
// fixture is destroyed only if it belongs to the current body.
void VehicleElementLayer::updateFixtures() {
    if (!_body) return;
    if (_vehicleFixture && _vehicleFixture->GetBody() == _body) _body->DestroyFixture(_vehicleFixture);
    _vehicleFixture = nullptr;
    float radius = getElementRad();
    CollisionFilter filter = Collision::kVehicle;
    if (_lockedFromEntering) {
        // Adds the driver's diameter and a tenth. With a driver radius of 0.25 the circle grows
        // from 0.78125 to (0.78125 + 0.5) * 1.1, about 1.41 metres.
        radius = (radius + 2.0f * _driverRadius) * 1.1f;
        filter = Collision::kVehicleLocked;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.5f;
    fixture.restitution = 0.0f;
    fixture.density = 1.0f;
    filter.applyTo(fixture);
    _vehicleFixture = _body->CreateFixture(&fixture);
}

// Destroying a Box2D body frees its fixtures, so the pointer is cleared before the base method
// runs.
void VehicleElementLayer::destroyBody() {
    if (_vehicleFixture && _body) _body->DestroyFixture(_vehicleFixture);
    _vehicleFixture = nullptr;
    MoveableElementLayer::destroyBody();
}

// Can run again when the node re-enters a scene; a hull that is already there is kept.
void VehicleElementLayer::onEnter() {
    MoveableElementLayer::onEnter();
    if (_vehicleBodySprite) return;
    tern::Sprite* hull = ElementSprites::firstFrameSprite(
        ElementSprites::cachedAnimation(ElementSprites::tankAnimationName(PART_BODY, 0)));
    if (!hull) return;
    // The lowest layer: the tank puts its cabin at -99 and the driver at -98, above the hull.
    addChild(hull, -200);
    hull->setPosition(tern::Vec2::ZERO);
    setVehicleBodySprite(hull);
}

void VehicleElementLayer::freeze(bool paused) {
    if (!_vehicleBodySprite) return;
    if (paused) {
        _vehicleBodySprite->pause();
    } else {
        _vehicleBodySprite->resume();
    }
}

// With a factor of 3 a speed of 2 becomes 6; zero stays zero, so stopping works at any factor.
void VehicleElementLayer::setSpeed(float speed, bool apply) {
    MoveableElementLayer::setSpeed(speed * _speedFactor, apply);
}

void VehicleElementLayer::setAngleAndSpeed(float angle, float speed) {
    MoveableElementLayer::setAngleAndSpeed(angle, speed * _speedFactor);
}

void VehicleElementLayer::hit(int damage) { MoveableElementLayer::hit(damage); }

void VehicleElementLayer::playBodyAnimation(const std::string& name) {
    ElementSprites::playAnimation(_vehicleBodySprite, name);
}

// The wreck is not added to any node here. Its position is in the coordinates of the vehicle's
// parent, so it belongs under that same parent.
tern::Sprite* VehicleElementLayer::getCrushedSprite() {
    tern::Sprite* wreck = ElementSprites::firstFrameSprite(
        ElementSprites::cachedAnimation(ElementSprites::tankAnimationName(PART_CRUSHED, getAnimationRotationIndex())));
    if (wreck) wreck->setPosition(getPosition());
    return wreck;
}

// Must not run during a physics step, because Box2D does not allow a body's type to change then.
// The driver is stopped and hidden, and the vehicle takes over his team and ownership.
bool VehicleElementLayer::enterVehicle(MoveableElementLayer* driver) {
    gameCommandLog("VehicleElementLayer::enterVehicle()");
    if (!driver || !isEmpty()) {
        gameCommandLog("VehicleElementLayer::enterVehicle refused: %s", driver ? "not empty" : "no driver");
        return false;
    }
    setChar(driver);
    // Kept apart from the driver pointer, since the locked circle needs the radius after he has
    // left.
    _driverRadius = driver->getElementRad();
    _bodyType = b2_dynamicBody;
    if (_body) _body->SetType(b2_dynamicBody);
    driver->setSpeed(0.0f, true);
    driver->rotateSlowlyTo(0.0f);
    driver->setVisible(false);
    setIsMy(driver->getIsMy());
    setTeamIndex(driver->getTeamIndex());
    if (_weapon) _weapon->setIsMy(driver->getIsMy());
    return true;
}

// Starts the lock, stops the vehicle, then sets the driver down ahead of it and clears team and
// ownership.
MoveableElementLayer* VehicleElementLayer::leaveVehicle() {
    gameCommandLog("VehicleElementLayer::leaveVehicle()");
    if (isEmpty()) {
        gameCommandLog("VehicleElementLayer::leaveVehicle refused: nobody drives");
        return nullptr;
    }
    lockVehicle(true, GameSettings::secVehicleLockAfterLeaving());
    setSpeed(0.0f, true);
    MoveableElementLayer* driver = _char;
    // Clearing the driver may drop the last reference to him, so he is held here until the
    // autorelease at the end.
    driver->retain();
    setChar(nullptr);
    // Set here as well because lockVehicle returns early when the vehicle is already locked.
    _bodyType = b2_dynamicBody;
    if (_body) {
        setBodyVelociy(0.0f, b2Vec2(0.0f, 0.0f));
        _body->SetAngularVelocity(0.0f);
        _body->SetAngularDamping(5.0f);
        _body->SetType(b2_dynamicBody);
    }
    // The radii are in metres, the distance in points. With radii 0.78125 and 0.25 the driver
    // appears 1.2375 metres away, inside the grown circle of about 1.41, which is why the locked
    // filter has to let characters through.
    float distance = (getElementRad() + driver->getElementRad()) * ElementPhysics::kPointsPerMetre * 1.2f;
    float angle = getLastAngle();
    // A vehicle facing a wall lets its driver out short of the wall, not into it.
    const tern::Vec2 door = getPosition() + tern::Vec2(std::cos(angle) * distance, std::sin(angle) * distance);
    // The wall test works in metres, so both ends are converted and the result is turned back into
    // points.
    driver->setPosition(ElementPhysics::toPoints(
        ElementPhysics::stopAtWall(_world, Collision::kCharacter, ElementPhysics::toMetres(getPosition()),
                                   ElementPhysics::toMetres(door), driver->getElementRad())));
    driver->setAngle(angle);
    driver->setVisible(true);
    if (_elementsContainer) _elementsContainer->addElement(driver, 0);
    _teamIndex = -1;
    setIsMy(false);
    if (_weapon) _weapon->setIsMy(false);
    driver->autorelease();
    return driver;
}

// An unchanged state returns at once, which keeps the end time of a running lock. Locking makes
// the vehicle dynamic, unlocking makes it static again.
void VehicleElementLayer::lockVehicle(bool lock, float seconds) {
    if (lock == _lockedFromEntering) return;
    _lockedFromEntering = lock;
    if (lock) {
        _lockEndTime = getCurTime() + seconds;
        _bodyType = b2_dynamicBody;
    } else {
        _lockEndTime = 0.0f;
        _bodyType = b2_staticBody;
    }
    // Box2D refuses body type and fixture changes during a step, so only the stored state changes
    // then.
    if (_world && _world->IsLocked()) return;
    if (!_body) return;
    _body->SetType(b2BodyType(_bodyType));
    updateFixtures();
}

void VehicleElementLayer::update(float dt) {
    MoveableElementLayer::update(dt);
    // The comparison is strict: a lock of 0.3 s set at 10.0 still holds at 10.3 and ends at the
    // first update after it.
    if (_lockedFromEntering && getCurTime() > _lockEndTime) lockVehicle(false, 0.0f);
}

// --- player tank ---

PlayerTank1Element::PlayerTank1Element() { gameLogLifecycle("PlayerTank1Element", "constructor"); }

PlayerTank1Element::~PlayerTank1Element() {
    gameLogLifecycle("PlayerTank1Element", "destructor");
    setTankHpBar(nullptr);
    setVehicleCabinSprite(nullptr);
    setVehicleCabinCharSprite(nullptr);
}

PlayerTank1Element* PlayerTank1Element::createPlayerTank(int uid) {
    auto* tank = new PlayerTank1Element();
    return tern::autoreleasedOrNull(tank, tank->initPlayerTank(uid));
}

PlayerTank1Element* PlayerTank1Element::createPlayerTankWithPredefinedData(ElementData* data) {
    auto* tank = new PlayerTank1Element();
    return tern::autoreleasedOrNull(tank, tank->initPlayerTankWithPredefinedData(data));
}

// Hit points are set only once the base init has succeeded, with current and maximum equal.
bool PlayerTank1Element::initPlayerTank(int uid) {
    if (!initMoveable(uid, WEAPON_TANK_1, GameSettings::startPlayerTankAmmo())) return false;
    setHp(GameSettings::startPlayerTankHP(), GameSettings::startPlayerTankHP());
    return true;
}

// Sets no hit points or ammunition of its own; the base init gets the whole record.
bool PlayerTank1Element::initPlayerTankWithPredefinedData(ElementData* data) {
    return initMoveableWithPredefinedData(data);
}

void PlayerTank1Element::setTankHpBar(HpBar* bar) { game::setRetained(_tankHpBar, bar); }
void PlayerTank1Element::setVehicleCabinSprite(tern::Sprite* sprite) { game::setRetained(_vehicleCabinSprite, sprite); }
void PlayerTank1Element::setVehicleCabinCharSprite(tern::Sprite* sprite) {
    game::setRetained(_vehicleCabinCharSprite, sprite);
}

void PlayerTank1Element::onEnter() {
    VehicleElementLayer::onEnter();
    if (!_vehicleCabinSprite) {
        tern::Sprite* cabin = ElementSprites::firstFrameSprite(
            ElementSprites::cachedAnimation(ElementSprites::tankAnimationName(PART_CABIN, 0)));
        if (cabin) {
            addChild(cabin, -99);
            cabin->setPosition(tern::Vec2(0.0f, 60.0f));
            setVehicleCabinSprite(cabin);
        }
    }
    // Covers a driver who was set before the tank entered the scene.
    if (!isEmpty()) setCharSprite();
}

// The bar is refreshed after the base has handled the hit, so it reads the resulting hit points.
// There is no bar while nobody drives.
void PlayerTank1Element::hit(int damage) {
    VehicleElementLayer::hit(damage);
    gameDetailLog("PlayerTank1Element::hit %i", damage);
    if (_tankHpBar) _tankHpBar->updateHP(getHp(), getMaxHp());
}

// The base gets the first chance at the index; only what it declines is handled here.
bool PlayerTank1Element::runAnimationByIndex(int index) {
    if (VehicleElementLayer::runAnimationByIndex(index)) return true;
    if (index != 1) return false;
    if (isMoving()) {
        onMoveAnimation();
    } else {
        onIdleAnimation();
    }
    return true;
}

// The base must accept the driver first, because the driver sprite's style is read from him.
bool PlayerTank1Element::enterVehicle(MoveableElementLayer* driver) {
    if (!VehicleElementLayer::enterVehicle(driver)) return false;
    if (!_tankHpBar) {
        HpBar* bar = HpBar::create();
        TN_ASSERT(bar, "a hit-point bar cannot fail to build");
        addChild(bar);
        // Centres the bar below the tank's origin: a width of 60 gives x = -30.
        bar->setPosition(tern::Vec2(-bar->getContentSize().width / 2.0f, -40.0f));
        setTankHpBar(bar);
    }
    _tankHpBar->updateHP(getHp(), getMaxHp());
    setCharSprite();
    return true;
}

// An empty tank goes straight to the base, which logs the refusal. Otherwise the bar and driver
// sprite go first, while the driver is still set.
MoveableElementLayer* PlayerTank1Element::leaveVehicle() {
    if (isEmpty()) return VehicleElementLayer::leaveVehicle();
    if (_tankHpBar) {
        if (_tankHpBar->getParent() == this) removeChild(_tankHpBar, true);
        setTankHpBar(nullptr);
    }
    removeCharSprite();
    return VehicleElementLayer::leaveVehicle();
}

// Removing the old sprite first keeps a repeated call from stacking two drivers. If the animation
// gives no sprite, the driver is simply not drawn.
void PlayerTank1Element::setCharSprite() {
    removeCharSprite();
    std::string name =
        ElementSprites::characterAnimationName(driverStyleOf(_char), kActionDrive, getAnimationRotationIndex());
    tern::Sprite* sprite = ElementSprites::firstFrameSprite(ElementSprites::cachedAnimation(name));
    if (!sprite) return;
    addChild(sprite, -98);
    sprite->setPosition(tern::Vec2(0.0f, 76.0f));
    setVehicleCabinCharSprite(sprite);
}

void PlayerTank1Element::removeCharSprite() { removeSprite(this, _vehicleCabinCharSprite); }

void PlayerTank1Element::playCabinAnimation(const std::string& name) {
    ElementSprites::playAnimation(_vehicleCabinSprite, name);
}

void PlayerTank1Element::playCharAnimation(const std::string& name) {
    ElementSprites::playAnimation(_vehicleCabinCharSprite, name);
    if (!_vehicleCabinSprite) return;
    int r = getAnimationRotationIndex();
    // The cabin height follows the direction: 45 for 1 and 7, 50 for 0 and 4, 60 for 2, 3, 5 and
    // 6.
    float y = (r == 1 || r == 7) ? 45.0f : (r == 0 || r == 4) ? 50.0f : 60.0f;
    _vehicleCabinSprite->setPosition(tern::Vec2(0.0f, y));
}

// One direction index is used for hull, cabin and driver so that the layers face the same way.
void PlayerTank1Element::onMoveAnimation() {
    int r = getAnimationRotationIndex();
    playBodyAnimation(ElementSprites::tankAnimationName(PART_BODY, r));
    playCabinAnimation(ElementSprites::tankAnimationName(PART_CABIN, r));
    if (_vehicleCabinCharSprite && _char) {
        playCharAnimation(ElementSprites::characterAnimationName(driverStyleOf(_char), kActionDrive, r));
    }
}

// Only the hull is stopped; cabin and driver keep what they are playing.
void PlayerTank1Element::onIdleAnimation() {
    if (_vehicleBodySprite) _vehicleBodySprite->stopAllActions();
}
