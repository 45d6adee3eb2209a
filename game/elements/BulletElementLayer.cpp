/*
 * Bullets are built in two steps: a factory runs the element base's init and then a setup method,
 * which fills in kind, owner, velocity and picture. createBody later turns the stored velocity,
 * radius and hit allowance into a Box2D body, so these must be final before it runs. For the
 * network, getElementData writes named values that the predefined-data factories read back, and
 * both sides must use the same keys. The variants reuse setupBullet and differ mainly in
 * doCollision: a plain bullet flags itself for removal, an explosive one scatters shrapnel, an
 * area one sends explosion records to the host, and a laser hole flags removal on more kinds of
 * contact.
 */
#include "game/elements/BulletElementLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/HostElementUIDs.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/action/Animate.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Sprite.h"

namespace {

// Projectiles made on this peer take their UIDs from their owner's block; an owner without one
// gives 0, which must not reach the element base (it insists on host-made UIDs).
bool validLocalUID(int uid, const char* what) {
    if (uid > 0) return true;
    gameLog("%s: no uid for a new projectile", what);
    return false;
}

// Sort value for the records only; the layer itself gets its local z order in setupBullet.
constexpr int kRecordZ = -10;

// The picture of a kind, with its extra settings applied to the bullet.
tern::Sprite* makeBulletSprite(int gfx, float& smokeCountdown, float& smokeScale) {
    // The two references are the bullet's own smoke fields; a kind that does not write them keeps
    // the values the bullet already had.
    switch (gfx) {
    case BulletElementLayer::GFX_GUN:
        return ElementSprites::imageSprite("gunBullet_0_.png");
    case BulletElementLayer::GFX_TANK:
        smokeScale = 1.25f;
        return ElementSprites::imageSprite("tankBullet_0_0000.png");
    case BulletElementLayer::GFX_SHRAPNEL: {
        // Index 2, for example, gives debris_soldier1_0002.
        std::string name = tern::StringUtils::format("debris_soldier1_00%02d", ElementSprites::randomIndex(3));
        return DefaultElementLayer::createSpriteByImgName(name.c_str());
    }
    case BulletElementLayer::GFX_MINE:
        // A countdown of 100000 s, more than a day, keeps a mine from ever smoking in practice.
        smokeCountdown = 100000.0f;
        // Only the first frame is shown here; onEnter starts the animation itself.
        return ElementSprites::firstFrameSprite(ElementSprites::effectAnimation("mine", 0));
    case BulletElementLayer::GFX_LASER_HOLE: {
        tern::Sprite* sprite = ElementSprites::imageSprite("laserhole.png");
        if (sprite) sprite->setScale(0.3f);
        return sprite;
    }
    default:
        return nullptr;
    }
}

// The unit vector at the angle in degrees.
tern::Vec2 unitAtDegrees(double degrees) {
    double radians = angles::degToRadByFloatPi(degrees);
    return tern::Vec2(float(std::cos(radians)), float(std::sin(radians)));
}

}  // namespace

BulletElementLayer::BulletElementLayer() : BulletElementLayer("BulletElementLayer") {}

// Subclasses pass their own name, so the constructor and destructor log lines show which kind of
// bullet lived and died.
BulletElementLayer::BulletElementLayer(const char* className) : _className(className) {
    gameLogLifecycle(_className, "constructor");
}

BulletElementLayer::~BulletElementLayer() {
    gameLogLifecycle(_className, "destructor");
    // Gives back the reference that setCurSprite took on the picture.
    setCurSprite(nullptr);
}

// Both paths build the same bullet apart from the stored flag, which an explosive bullet hands on
// to its shrapnel.
BulletElementLayer* BulletElementLayer::createWithMyCharFlag(int uid, int gfx, bool isMy, int operatorUID,
                                                             const tern::Vec2& force, int hitAllowance) {
    return isMy ? createByMyChar(uid, gfx, operatorUID, force, hitAllowance)
                : createByForeignChar(uid, gfx, operatorUID, force, hitAllowance);
}

BulletElementLayer* BulletElementLayer::createByMyChar(int uid, int gfx, int operatorUID, const tern::Vec2& force,
                                                       int hitAllowance) {
    // The UID is checked before anything is allocated, so a refused bullet leaves nothing to clean
    // up.
    if (!validLocalUID(uid, "BulletElementLayer")) return nullptr;
    auto* bullet = new BulletElementLayer();
    bool ok =
        bullet->initDefault(uid) && bullet->setupBullet(gfx, true, operatorUID, force, hitAllowance, EXPLOSION_SMALL);
    return tern::autoreleasedOrNull(bullet, ok);
}

BulletElementLayer* BulletElementLayer::createByForeignChar(int uid, int gfx, int operatorUID, const tern::Vec2& force,
                                                            int hitAllowance) {
    if (!validLocalUID(uid, "BulletElementLayer")) return nullptr;
    auto* bullet = new BulletElementLayer();
    bool ok =
        bullet->initDefault(uid) && bullet->setupBullet(gfx, false, operatorUID, force, hitAllowance, EXPLOSION_SMALL);
    return tern::autoreleasedOrNull(bullet, ok);
}

BulletElementLayer* BulletElementLayer::createBulletWithPredefinedData(ElementData* data) {
    auto* bullet = new BulletElementLayer();
    // The record has no hit allowance, so a copy gets 1 and its body becomes a sensor, even if the
    // source bullet could bounce. The values are read only after the base init has accepted the
    // record, because && stops at the first failure.
    bool ok = bullet->initDefaultWithPredefinedData(data) &&
              bullet->setupBullet(data->getValue("gfx"), false, data->getValue("operatorElementUID"),
                                  data->getVec2Value("force"), 1, ExplosionSize(data->getValue("explosionSize")));
    return tern::autoreleasedOrNull(bullet, ok);
}

// Describes a bullet that need not exist as a layer yet. The four keys are the ones
// createBulletWithPredefinedData reads, so renaming one means changing both places.
ElementData* BulletElementLayer::getElementData(int uid, const tern::Vec2& pos, int gfx, int operatorUID,
                                                const tern::Vec2& force, ExplosionSize explosionSize) {
    ElementData* data =
        DefaultElementLayer::getElementData(uid, pos, 0, 0.0f, ELEMENT_BULLET, GameSettings::secBulletLife());
    data->addElementValue("explosionSize", explosionSize);
    data->addElementValue("gfx", gfx);
    data->addElementValue("operatorElementUID", operatorUID);
    data->addVec2ElementValue("force", force);
    data->setZSort(kRecordZ);
    return data;
}

ElementData* BulletElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("explosionSize", _explosionSize);
    data->addElementValue("gfx", _gfx);
    data->addElementValue("operatorElementUID", _operatorElementUID);
    // The velocity at this moment is recorded, not the launch value, so a copy made after a bounce
    // or a steering turn flies the way this bullet flies now.
    data->addVec2ElementValue("force", getCurrentForceVec());
    data->setZSort(kRecordZ);
    return data;
}

// Shared by every kind of bullet. It resets radius, content size and explosion size, so a subclass
// that wants other values must set them after this call. Only an unknown kind fails; a missing
// picture leaves an invisible bullet that still flies and collides.
bool BulletElementLayer::setupBullet(int gfx, bool isMy, int operatorUID, const tern::Vec2& force, int hitAllowance,
                                     ExplosionSize explosionSize) {
    if (!isKnownGfx(gfx)) {
        gameLog("BulletElementLayer::setupBullet unknown gfx %i", gfx);
        return false;
    }
    setMaxTTL(GameSettings::secBulletLife());
    _operatorElementUID = operatorUID;
    _isMyChar = isMy;
    _explosionSize = explosionSize;
    _gfx = gfx;
    _rad = 0.2f;
    _lastCollidedElement = nullptr;
    _remainingHits = 1;
    _force = force;
    setLocalZOrder(10010);
    _hitAllowance = hitAllowance;
    tern::Sprite* sprite = makeBulletSprite(gfx, _smokeCountdown, _smokeScale);
    // The bullet holds its own reference besides the one the child list takes.
    setCurSprite(sprite);
    if (sprite) addChild(sprite);
    tern::Size half = GameSettings::getTileSize();
    setContentSize(tern::Size(half.width / 2.0f, half.height / 2.0f));
    if (sprite && gfx != GFX_MINE) {
        // The angle is cut to whole degrees and turned into the sprite's rotation: 30.7 becomes 30
        // and gives 60. Mines are left upright.
        sprite->setRotation(90.0f - float(int(getAngleDegFrom(tern::Vec2::ZERO, force))));
    }
    return true;
}

// Retains the new sprite before releasing the old one and does nothing for the same sprite. It
// manages the reference only: adding the sprite to the layer or removing the previous one from it
// is up to the caller.
void BulletElementLayer::setCurSprite(tern::Sprite* sprite) {
    if (sprite == _curSprite) return;
    if (sprite) sprite->retain();
    if (_curSprite) _curSprite->release();
    _curSprite = sprite;
}

// The radius is in metres and the content size in points: 0.5 gives a square one metre wide. A
// body that already exists keeps its old circle, so this belongs before createBody.
void BulletElementLayer::setRad(float rad) {
    _rad = rad;
    float side = 2.0f * rad * ElementPhysics::kPointsPerMetre;
    setContentSize(tern::Size(side, side));
}

// Despite the name this is a velocity in metres per second. Before the body exists it is the
// launch value, which createBody uses unchanged as the body's linear velocity.
tern::Vec2 BulletElementLayer::getCurrentForceVec() {
    if (!_body) return _force;
    b2Vec2 v = _body->GetLinearVelocity();
    return tern::Vec2(v.x, v.y);
}

void BulletElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    // Box2D then uses continuous collision for the body, so a fast bullet does not pass through
    // other moving bodies between two steps.
    def.bullet = true;
    def.linearVelocity = b2Vec2(_force.x, _force.y);
    b2CircleShape circle;
    circle.m_radius = _rad;
    b2FixtureDef fixture;
    fixture.friction = 0.0f;
    fixture.density = 0.0f;
    Collision::kBullet.applyTo(fixture);
    // With an allowance of 0 or 1 the body is a sensor: it reports contacts without being
    // deflected. Any higher value makes it solid and fully elastic, with two hits whether the
    // allowance is 2 or 5.
    if (_hitAllowance <= 1) {
        _remainingHits = 1;
        fixture.restitution = 0.0f;
        fixture.isSensor = true;
    } else {
        _remainingHits = 2;
        fixture.restitution = 1.0f;
        fixture.isSensor = false;
    }
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}

void BulletElementLayer::onEnter() {
    DefaultElementLayer::onEnter();
    // An action needs the sprite on a running stage to advance, so the mine's animation starts
    // here and not during setup.
    if (_gfx == GFX_MINE && _curSprite) {
        if (tern::Animation* mine = ElementSprites::effectAnimation("mine", 0)) {
            _curSprite->runAction(tern::Animate::create(mine));
        }
    }
}

void BulletElementLayer::onExit() { DefaultElementLayer::onExit(); }

// Takes radians, while the sprite turns in degrees: pi/2 leads to rotation 0. The picture eases
// there over 0.3 s; in setupBullet it is set at once.
void BulletElementLayer::setAngle(float angle) {
    DefaultElementLayer::setAngle(angle);
    if (_curSprite && _gfx != GFX_MINE) {
        _curSprite->runAction(tern::RotateTo::create(0.3f, 90.0f - angle * angles::kDegPerRadF));
    }
}

void BulletElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    setPositionChange(dt, getPosition());
    _smokeCountdown -= dt;
    if (_smokeCountdown >= 0.0f) return;
    // The next puff follows after 0.05 to 0.15 s, shifted by up to 5 points on each axis so the
    // trail looks uneven. The countdown is renewed before the container check, so a bullet without
    // a container does not try again every frame.
    _smokeCountdown = 0.05f + 0.1f * NumberUtils::fRand_0_1();
    float dx = 10.0f * NumberUtils::fRand_0_1() - 5.0f;
    float dy = 10.0f * NumberUtils::fRand_0_1() - 5.0f;
    if (!_elementsContainer) return;
    tern::Sprite* puff = ElementSprites::tempEffectSprite("smokeCloud", 0);
    if (!puff) return;
    puff->setPosition(getPosition() + tern::Vec2(dx, dy));
    puff->setScale(_smokeScale);
    // The puff goes into the container, not onto the bullet, so it stays behind as the bullet
    // flies on. Its z order of 10030 lies above the bullet's 10010.
    _elementsContainer->addChild(puff, 10030);
}

// Other bullets and explosions never spend a plain bullet, nor does the element that fired it,
// which it may still overlap right after launch. Everything else sets the removal flag; the layer
// is not taken off the stage here.
void BulletElementLayer::doCollision(qvDefaultElement* other) {
    if (!other || other->isBullet() || other->isExplosion()) return;
    bool notLast = other != _lastCollidedElement;
    bool notOperator = other->getElementUID() != _operatorElementUID;
    if (notLast && notOperator) {
        setRemoveFlag();
        return;
    }
    gameDetailLog("BulletElementLayer doCollision did nothing because: %i, %i", notLast ? 1 : 0, notOperator ? 1 : 0);
}

// --- explosive bullet ---

ExplosiveBulletElementLayer::ExplosiveBulletElementLayer() : BulletElementLayer("ExplosiveBulletElementLayer") {}
ExplosiveBulletElementLayer::~ExplosiveBulletElementLayer() = default;

ExplosiveBulletElementLayer* ExplosiveBulletElementLayer::createExplosiveBullet(int uid, int operatorUID,
                                                                                const tern::Vec2& force) {
    if (!validLocalUID(uid, "ExplosiveBulletElementLayer")) return nullptr;
    auto* bullet = new ExplosiveBulletElementLayer();
    // The launch force is halved once, here: (8, 0) flies at (4, 0), and that is the velocity
    // getElementData later records.
    bool ok = bullet->initDefault(uid) && bullet->setupExplosive(false, operatorUID, force * 0.5f);
    return tern::autoreleasedOrNull(bullet, ok);
}

ExplosiveBulletElementLayer* ExplosiveBulletElementLayer::createExplosiveBulletWithPredefinedData(ElementData* data) {
    auto* bullet = new ExplosiveBulletElementLayer();
    // The record carries the velocity the bullet flew with; halving it again would slow every copy.
    bool ok = bullet->initDefaultWithPredefinedData(data) &&
              bullet->setupExplosive(false, data->getValue("operatorElementUID"), data->getVec2Value("force"));
    return tern::autoreleasedOrNull(bullet, ok);
}

bool ExplosiveBulletElementLayer::setupExplosive(bool isMy, int operatorUID, const tern::Vec2& velocity) {
    if (!setupBullet(GFX_SHRAPNEL, isMy, operatorUID, velocity, 1, EXPLOSION_SMALL)) return false;
    // Must follow setupBullet, which resets the radius to 0.2.
    setRad(0.5f);
    return true;
}

void ExplosiveBulletElementLayer::doCollision(qvDefaultElement* other) {
    if (!other || other == _lastCollidedElement) return;
    // Remembered before the outcome is known, so repeated reports of the same contact are ignored
    // even when it caused no burst.
    _lastCollidedElement = other;
    bool burst;
    if (!other->isBullet()) {
        GameElementType type = other->getType();
        // Relies on the enum order: every type from ELEMENT_PLAYER_TANK to ELEMENT_NPC_SOLDIER
        // sets off the shrapnel, so a type inserted between them would do so too.
        burst = type >= ELEMENT_PLAYER_TANK && type <= ELEMENT_NPC_SOLDIER;
    } else {
        auto* bullet = dynamic_cast<BulletElementLayer*>(other);
        // Among bullets, only one flagged as the local player's sets it off.
        burst = bullet && bullet->getIsMy();
    }
    int nextUID = getElementUID() + 1;
    if (!burst) {
        // Any other obstacle marks the bullet as burst without releasing pieces. Bullets,
        // explosions and the owner leave it unchanged.
        if (!other->isBullet() && !other->isExplosion() && other->getElementUID() != _operatorElementUID) _burst = true;
        return;
    }
    _burst = true;
    tern::Vec2 center = getPosition();
    auto release = [&](const tern::Vec2& direction, float speed, float distance) {
        // Counting up before use makes the first piece the bullet's UID plus 2. The 27 pieces of
        // bullet 100 therefore take 102 to 128, and that range must be free. The number advances
        // even if a piece cannot be made, so the later pieces keep their UIDs.
        ++nextUID;
        BulletElementLayer* piece =
            createWithMyCharFlag(nextUID, GFX_SHRAPNEL, _isMyChar, _operatorElementUID, direction * speed, 1);
        if (!piece) return;
        piece->setPosition(center + direction * distance);
        addElement2Stage(piece);
    };
    // The outer ring has a piece every 20 degrees, from 20 to 360, starting 20 points from the
    // centre.
    for (int i = 1; i <= 18; ++i) release(unitAtDegrees(double(i) / 18.0 * 360.0), 1.5f, 20.0f);
    // The inner ring steps by 40 degrees: j = 1 gives 60 and j = 9 gives 380, the same as 20. Each
    // inner piece shares its direction with an outer one but starts closer in and flies slower, so
    // it trails behind.
    for (int j = 1; j <= 9; ++j) release(unitAtDegrees((double(j) + 0.5) / 9.0 * 360.0), 1.0f, 10.0f);
}

// --- area bullet ---

AreawideExplosionBulletElementLayer::AreawideExplosionBulletElementLayer()
    : BulletElementLayer("AreawideExplosionBulletElementLayer") {}
AreawideExplosionBulletElementLayer::~AreawideExplosionBulletElementLayer() = default;

AreawideExplosionBulletElementLayer* AreawideExplosionBulletElementLayer::createExplosiveBullet(int uid,
                                                                                                int operatorUID,
                                                                                                const tern::Vec2& force,
                                                                                                int explosions) {
    if (!validLocalUID(uid, "AreawideExplosionBulletElementLayer")) return nullptr;
    auto* bullet = new AreawideExplosionBulletElementLayer();
    bool ok = bullet->initDefault(uid) && bullet->setupExplosive(false, operatorUID, force, explosions);
    return tern::autoreleasedOrNull(bullet, ok);
}

AreawideExplosionBulletElementLayer* AreawideExplosionBulletElementLayer::createAreaExplosiveBulletWithPredefinedData(
    ElementData* data) {
    auto* bullet = new AreawideExplosionBulletElementLayer();
    bool ok = bullet->initDefaultWithPredefinedData(data) &&
              bullet->setupExplosive(false, data->getValue("operatorElementUID"), data->getVec2Value("force"),
                                     data->getValue("totalSmallExpl"));
    return tern::autoreleasedOrNull(bullet, ok);
}

bool AreawideExplosionBulletElementLayer::setupExplosive(bool isMy, int operatorUID, const tern::Vec2& force,
                                                         int explosions) {
    if (!setupBullet(GFX_TANK, isMy, operatorUID, force, 1, EXPLOSION_SMALL)) return false;
    // The lower bound of 1 also protects doCollision, which divides the circle by this number. A
    // request for 12 explosions gives 8.
    _totalSmallExpl = std::clamp(explosions, 1, 8);
    // Set after setupBullet, which has just stored the small size.
    _explosionSize = EXPLOSION_MEDIUM;
    return true;
}

ElementData* AreawideExplosionBulletElementLayer::getElementData() {
    ElementData* data = BulletElementLayer::getElementData();
    // Lets a copy built from the record set off a ring of the same size.
    data->addElementValue("totalSmallExpl", _totalSmallExpl);
    return data;
}

void AreawideExplosionBulletElementLayer::doCollision(qvDefaultElement* other) {
    // The base class decides whether this contact counts; the ring depends on the removal flag it
    // sets.
    BulletElementLayer::doCollision(other);
    // Only the contact that spends the bullet sets the ring off, and only once: every further report
    // before the host's removal arrives would announce the same explosions again.
    if (_ringSetOff || !shouldBeRemoved()) return;
    // Set before the loop, so if the UIDs run out halfway, the explosions already sent stand and
    // the ring is not tried again.
    _ringSetOff = true;
    tern::Vec2 center = getPosition();
    int n = _totalSmallExpl;
    for (int i = 1; i <= n; ++i) {
        int uid = HostElementUIDs::next();
        if (uid <= 0) {
            gameLog("AreawideExplosionBulletElementLayer::doCollision no host uid source, ring not set off");
            return;
        }
        // Spreads the explosions evenly on a circle of kRingRadius: four of them lie at 90, 180,
        // 270 and 360 degrees.
        tern::Vec2 pos = center + unitAtDegrees(double(i) / double(n) * 360.0) * kRingRadius;
        ElementData* record =
            ExplosionElementLayer::getElementData(uid, pos, getElementUID(), _operatorElementUID, EXPLOSION_MEDIUM);
        // The value sent along falls by 0.05 per explosion: with four of them the first gets 0.2
        // and the last 0.05.
        addElement2Host(record, float(n - (i - 1)) / 20.0f);
    }
}

// --- laser hole ---

LaserHoleElementLayer::LaserHoleElementLayer() : BulletElementLayer("LaserHoleElementLayer") {}
LaserHoleElementLayer::~LaserHoleElementLayer() = default;

LaserHoleElementLayer* LaserHoleElementLayer::createLaserWithMyFlag(int uid, int operatorUID) {
    if (!validLocalUID(uid, "LaserHoleElementLayer")) return nullptr;
    auto* hole = new LaserHoleElementLayer();
    bool ok = hole->initDefault(uid) && hole->setupLaser(false, operatorUID);
    return tern::autoreleasedOrNull(hole, ok);
}

LaserHoleElementLayer* LaserHoleElementLayer::createLaserWithPredefinedData(ElementData* data) {
    auto* hole = new LaserHoleElementLayer();
    bool ok =
        hole->initDefaultWithPredefinedData(data) && hole->setupLaser(false, data->getValue("operatorElementUID"));
    return tern::autoreleasedOrNull(hole, ok);
}

bool LaserHoleElementLayer::setupLaser(bool isMy, int operatorUID) {
    // With no velocity the hole stays where it is placed, and the allowance of 0 makes its body a
    // sensor.
    if (!setupBullet(GFX_LASER_HOLE, isMy, operatorUID, tern::Vec2::ZERO, 0, EXPLOSION_SMALL)) return false;
    // Replaces the radius and content size that setupBullet has just set, so the order matters.
    setRad(0.25f);
    _explosionSize = EXPLOSION_SMALL;
    _lastCollidedElement = nullptr;
    return true;
}

// Does not call the base version: here bullets and explosions count as contacts too, and only the
// owner is spared by its UID.
void LaserHoleElementLayer::doCollision(qvDefaultElement* other) {
    if (!other || other == _lastCollidedElement || other->getElementUID() == _operatorElementUID) return;
    setRemoveFlag();
}
