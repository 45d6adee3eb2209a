/*
 * Builds explosions and debris, either from plain values or from an ElementData record whose keys
 * the getElementData methods write. Each factory first initialises the element and then runs its
 * setup method, which chooses the picture and the size. createBody relies on that size, so setup
 * has to come first. Pictures are optional: without the sprite sheets the elements still get their
 * bodies. After that, an explosion is asked through canHit whom it may hurt, while debris is
 * pushed through tryMoveInDirection and slowed by damping.
 */
#include "game/elements/ExplosionElementLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/RefusalLog.h"
#include "game/elements/ElementAbilities.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/net/ElementData.h"
#include "tern/action/Animate.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"

namespace {

// The picture's scale by size (the radii are GameSettings::explosionRadius).
constexpr float kScales[] = {0.5f, 1.25f, 1.5f, 1.5f};

// One catalogue per debris type, with its ground order.
struct DebrisRow {
    // Null for the blown-up body, whose picture comes from a character animation instead of a
    // catalogue.
    const char* catalogue;
    int z;
};
// Rows follow DebrisType, which starts at 1, so a type's row is type - 1: TANK_SCRAP (3) reads row
// 2, "tankScrapparts" at z -1600. A new type needs its row in the same place.
constexpr DebrisRow kDebris[] = {{"guts", -1300},
                                 {nullptr, -1200},
                                 {"tankScrapparts", -1600},
                                 {"barrelExplosive1scrap", -1500},
                                 {"rubbleParticles", -1700}};

}  // namespace

// --- explosion ---

ExplosionElementLayer::ExplosionElementLayer() { gameLogLifecycle("ExplosionElementLayer", "constructor"); }
ExplosionElementLayer::~ExplosionElementLayer() { gameLogLifecycle("ExplosionElementLayer", "destructor"); }

float ExplosionElementLayer::radiusForSize(int size) { return GameSettings::explosionRadius(size); }

ExplosionElementLayer* ExplosionElementLayer::createExplosion(int uid, int operator1, int operator2,
                                                              ExplosionSize size) {
    if (uid <= 0) {
        gameCommandLog("ExplosionElementLayer::createExplosion invalid uid %i", uid);
        return nullptr;
    }
    auto* explosion = new ExplosionElementLayer();
    // The && keeps setup from running on an element whose initialisation was refused.
    bool ok = explosion->initDefault(uid) && explosion->setupExplosion(operator1, operator2, size);
    return tern::autoreleasedOrNull(explosion, ok);
}

ExplosionElementLayer* ExplosionElementLayer::createExplosionWithPredefinedData(ElementData* data) {
    auto* explosion = new ExplosionElementLayer();
    // The record's own values are read only once initDefaultWithPredefinedData has accepted it.
    bool ok = explosion->initDefaultWithPredefinedData(data) &&
              explosion->setupExplosion(data->getValue("operator1ElementUID"), data->getValue("operator2ElementUID"),
                                        ExplosionSize(data->getValue("explosionSize")));
    return tern::autoreleasedOrNull(explosion, ok);
}

ElementData* ExplosionElementLayer::getElementData(int uid, const tern::Vec2& pos, int operator1, int operator2,
                                                   ExplosionSize size) {
    ElementData* data =
        DefaultElementLayer::getElementData(uid, pos, 0, 0.0f, ELEMENT_EXPLOSION, GameSettings::secExplosionLife());
    // These three keys are the ones createExplosionWithPredefinedData reads; a renamed key has to
    // change in both places and in the member getElementData.
    data->addElementValue("operator1ElementUID", operator1);
    data->addElementValue("operator2ElementUID", operator2);
    data->addElementValue("explosionSize", size);
    return data;
}

ElementData* ExplosionElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("operator1ElementUID", _operator1);
    data->addElementValue("operator2ElementUID", _operator2);
    data->addElementValue("explosionSize", _explosionSize);
    return data;
}

bool ExplosionElementLayer::setupExplosion(int operator1, int operator2, ExplosionSize size) {
    setMaxTTL(GameSettings::secExplosionLife());
    _explosionSize = size;
    _operator1 = operator1;
    _operator2 = operator2;
    tern::Sprite* sprite = nullptr;
    // Without the animation the explosion stays invisible but keeps its radius, life and
    // operators.
    if (tern::Animation* animation = ElementSprites::effectAnimation("explosion", 0)) {
        sprite = tern::Sprite::create();
        sprite->runAction(tern::Animate::create(animation));
        addChild(sprite);
    }
    setLocalZOrder(10020);
    _circleRadius = radiusForSize(size);
    // The check guards the table: EXPLOSION_MEDIUM (2) reads entry 1, a scale of 1.25, while a
    // size outside 1 to 4 leaves the sprite unscaled.
    if (sprite && isKnownSize(size)) sprite->setScale(kScales[size - 1]);
    return true;
}

void ExplosionElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    b2CircleShape circle;
    circle.m_radius = _circleRadius;
    b2FixtureDef fixture;
    // A sensor reports contacts without pushing anything. The mask of kExplosion leaves out the
    // wall bit 0x0001, so walls do not even give it a contact.
    fixture.isSensor = true;
    fixture.friction = 0.0f;
    fixture.restitution = 0.0f;
    fixture.density = 0.0f;
    Collision::kExplosion.applyTo(fixture);
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}

bool ExplosionElementLayer::canHit(qvHitable* target) {
    TN_ASSERT(target != nullptr, "hitable not set");
    if (std::find(_hitList.begin(), _hitList.end(), target) != _hitList.end()) return false;
    // Recorded before the checks below, so a refusal is as final as a hit: a shielded target that
    // turns away while the same explosion lasts is still spared.
    _hitList.push_back(target);
    auto* element = dynamic_cast<qvDefaultElement*>(target);
    if (target->hasShield() && element) {
        tern::Vec2 t = element->getElementPosition();
        tern::Vec2 e = getPosition();
        float toExplosion = angles::headingTo(t, e);
        float facing = element->getBody() ? element->getBody()->GetAngle() : 0.0f;
        // The shield covers the half circle in front of the target. With the explosion at heading
        // 0, a target facing 60 degrees is spared and one facing 120 degrees is not; exactly 90
        // still counts as covered. A target without a body is taken to face angle 0.
        if (std::fabs(angles::shortestArc(toExplosion, facing)) * angles::kDegPerRadF <= 90.0f) return false;
    }
    // A target that is not an element has no UID or position to compare, so neither the shield nor
    // the operators spare it.
    if (element) {
        int uid = element->getElementUID();
        if (uid == _operator1 || uid == _operator2) return false;
    }
    return true;
}

// -1 stands for no operator: with operators -1 and 7 the answer is 7, with -1 and -1 it is 0.
int ExplosionElementLayer::getOperatorElementUID() const {
    if (_operator1 != -1) return _operator1;
    if (_operator2 != -1) return _operator2;
    return 0;
}

// --- debris ---

DebrisElementLayer::DebrisElementLayer() { gameLogLifecycle("DebrisElementLayer", "constructor"); }

DebrisElementLayer::~DebrisElementLayer() {
    gameLogLifecycle("DebrisElementLayer", "destructor");
    // Gives back the reference taken when the sprite was set.
    setCurrentSprite(nullptr);
}

DebrisElementLayer* DebrisElementLayer::createDebris(int uid, const tern::Vec2& force, int type) {
    auto* debris = new DebrisElementLayer();
    bool ok = debris->initDefault(uid) && debris->setupDebris(force, type);
    return tern::autoreleasedOrNull(debris, ok);
}

DebrisElementLayer* DebrisElementLayer::createDebrisWithPredefinedData(ElementData* data) {
    auto* debris = new DebrisElementLayer();
    bool ok = debris->initDefaultWithPredefinedData(data) &&
              debris->setupDebris(data->getVec2Value("debrisForce"), data->getValue("debrisType"));
    return tern::autoreleasedOrNull(debris, ok);
}

ElementData* DebrisElementLayer::getElementData(int uid, const tern::Vec2& pos, const tern::Vec2& force, int type) {
    ElementData* data = DefaultElementLayer::getElementData(uid, pos, 0, 0.0f, ELEMENT_DEBRIS, 100.0f);
    data->addVec2ElementValue("debrisForce", force);
    data->addElementValue("debrisType", type);
    return data;
}

ElementData* DebrisElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addVec2ElementValue("debrisForce", _debrisForce);
    data->addElementValue("debrisType", _debrisType);
    return data;
}

void DebrisElementLayer::setCurrentSprite(tern::Sprite* sprite) {
    if (sprite == _currentSprite) return;
    // The new sprite is retained before the old one is released, so the old one's end cannot take
    // the new one with it.
    if (sprite) sprite->retain();
    if (_currentSprite) _currentSprite->release();
    _currentSprite = sprite;
}

bool DebrisElementLayer::setupDebris(const tern::Vec2& force, int type) {
    // Has to precede the table lookup, which would otherwise read outside kDebris.
    if (!isKnownType(type)) {
        gameLog("DebrisElementLayer::setupDebris unknown type %i", type);
        return false;
    }
    _debrisType = type;
    const DebrisRow& row = kDebris[type - 1];
    tern::Sprite* sprite = nullptr;
    tern::Vec2 spritePos;
    // This type must not reach the other branch: its catalogue is null, and cachedAnimation takes
    // a std::string, which cannot be built from a null pointer.
    if (type == BLOWN_UP_BODY) {
        sprite = ElementSprites::lastFrameSprite(
            ElementSprites::cachedAnimation(ElementSprites::characterAnimationName(STYLE_REICH, 10, 0)));
        spritePos = tern::Vec2(0.0f, 20.0f);
    } else {
        tern::Animation* catalogue = ElementSprites::cachedAnimation(row.catalogue);
        int count = catalogue ? int(catalogue->getFrames().size()) : 0;
        // A missing catalogue counts 0 frames, which gives index 0 and then a null sprite. The
        // picked frame is not among the values saved with the debris, so a piece rebuilt from its
        // record picks again.
        sprite = ElementSprites::frameSprite(catalogue, ElementSprites::randomIndex(count));
    }
    setLocalZOrder(row.z);
    _debrisForce = force;
    // createBody takes its circle from this width: 30 / 2 / 128, about 0.117 m.
    setContentSize(tern::Size(30.0f, 30.0f));
    setCurrentSprite(sprite);
    if (sprite) {
        addChild(sprite);
        sprite->setPosition(spritePos);
    }
    return true;
}

void DebrisElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = getContentSize().width / 2.0f / ElementPhysics::kPointsPerMetre;
    b2FixtureDef fixture;
    fixture.isSensor = true;
    fixture.friction = 0.0f;
    fixture.restitution = 0.0f;
    fixture.density = 0.0f;
    Collision::kDebris.applyTo(fixture);
    b2Body* body = ElementPhysics::createBody(_world, this, def, circle, fixture);
    if (_debrisType != BLOWN_UP_BODY) {
        // Needs the 1 kg that ElementPhysics::createBody has just given the body, since an impulse
        // on a body without mass changes nothing. At 1 kg the force's numbers are directly the
        // starting speed in metres per second.
        body->ApplyLinearImpulseToCenter(b2Vec2(_debrisForce.x, _debrisForce.y), true);
        // Set directly, because a body without rotational inertia gets no spin from impulses.
        body->SetAngularVelocity(10.0f * NumberUtils::fRand_0_1());
    }
    b2MassData mass;
    // Box2D turns a mass of zero into 1 kg, so the piece can still be pushed later.
    mass.mass = 0.0f;
    mass.center.SetZero();
    mass.I = 0.0f;
    body->SetMassData(&mass);
    // Box2D divides the speed by 1 + 5 * dt in each step, so at 60 steps a second about 8 percent
    // is lost per step and the piece soon slides to a halt.
    body->SetLinearDamping(5.0f);
    body->SetAngularDamping(5.0f);
    setBody(body);
}

void DebrisElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    // Box2D's angle is in radians and runs the other way round from the sprite's degrees: a
    // quarter turn of 1.5708 becomes -90.
    if (_currentSprite && _body) _currentSprite->setRotation(-_body->GetAngle() * angles::kDegPerRadF);
    // Runs on below zero. A negative value both allows a push and lets a wall remove the piece, so
    // each push also puts off that removal for 0.1 s.
    _moveCooldown -= dt;
}

bool DebrisElementLayer::tryMoveInDirection(float degrees) {
    if (!(_moveCooldown < 0.0f)) return false;
    float r = NumberUtils::fRand_0_1();
    if (_body) {
        float a = degrees / angles::kDegPerRadF;
        // At 1 kg the random strength r adds up to 1 m/s along the given angle.
        _body->ApplyLinearImpulseToCenter(b2Vec2(r * std::cos(a), r * std::sin(a)), true);
        if (_debrisType == GUTS) _body->SetAngularVelocity(10.0f * NumberUtils::fRand_0_1());
    }
    _moveCooldown = 0.1f;
    return true;
}

// --- utils ---

ExplosionUtils::ExplosionUtils() { gameLogLifecycle("ExplosionUtils", "constructor"); }
ExplosionUtils::~ExplosionUtils() { gameLogLifecycle("ExplosionUtils", "destructor"); }

ExplosionUtils* ExplosionUtils::create() {
    auto* utils = new ExplosionUtils();
    utils->autorelease();
    return utils;
}
