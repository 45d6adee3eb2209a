/*
 * Builds the two charges, each in the same steps: construct, initialise from the record, apply its
 * own settings, and hand the result to tern::autoreleasedOrNull with the success flag. The UID of
 * the element that laid the charge travels in the record under "operatorElementUID", so writer and
 * reader must use the same key. A mine reuses the bullet set-up and then overrides parts of it,
 * while the dynamite stick starts from the plain element and adds its own sprite and body.
 */
#include "game/elements/MineElementLayer.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/net/ElementData.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Create.h"
#include "tern/scene/Sprite.h"

namespace {
// Shared by both charges, so that mines and dynamite lie at the same depth.
constexpr int kGroundZ = -1050;
}

MineElementLayer::MineElementLayer() : BulletElementLayer("MineElementLayer") {}
MineElementLayer::~MineElementLayer() = default;

MineElementLayer* MineElementLayer::createMineWithPredefinedData(ElementData* data) {
    auto* mine = new MineElementLayer();
    // The && matters: a mine whose base init failed is not set up any further.
    bool ok = mine->initDefaultWithPredefinedData(data) && mine->setupMine(false, data->getValue("operatorElementUID"));
    return tern::autoreleasedOrNull(mine, ok);
}

ElementData* MineElementLayer::getElementData(int uid, const tern::Vec2& pos, int operatorUID, ExplosionSize size) {
    ElementData* data = BulletElementLayer::getElementData(uid, pos, GFX_MINE, operatorUID, tern::Vec2::ZERO, size);
    data->setType(ELEMENT_MINE);
    return data;
}

// Order matters here: setupBullet runs first and is given a small explosion, and the lines after
// it replace the bullet's values with the mine's. Moved above it, they could be overwritten again.
bool MineElementLayer::setupMine(bool isMy, int operatorUID) {
    if (!setupBullet(GFX_MINE, isMy, operatorUID, tern::Vec2::ZERO, 0, EXPLOSION_SMALL)) return false;
    setMaxTTL(GameSettings::secMineLife());
    setRad(GameSettings::mineRadius());
    _explosionSize = EXPLOSION_LARGE;
    _lastCollidedElement = nullptr;
    setLocalZOrder(kGroundZ);
    return true;
}

void MineElementLayer::doCollision(qvDefaultElement* other) {
    // The laying element can stand on its own mine, because a contact with its UID returns before
    // the remove flag is set.
    if (!other || other == _lastCollidedElement || other->getElementUID() == _operatorElementUID) return;
    setRemoveFlag();
}

DynamiteElementLayer::DynamiteElementLayer() { gameLogLifecycle("DynamiteElementLayer", "constructor"); }
DynamiteElementLayer::~DynamiteElementLayer() { gameLogLifecycle("DynamiteElementLayer", "destructor"); }

DynamiteElementLayer* DynamiteElementLayer::createDynamiteWithPredefinedData(ElementData* data) {
    auto* stick = new DynamiteElementLayer();
    return tern::autoreleasedOrNull(stick, stick->initDynamiteWithPredefinedData(data));
}

ElementData* DynamiteElementLayer::getElementData(int uid, const tern::Vec2& pos, int operatorUID) {
    ElementData* data =
        DefaultElementLayer::getElementData(uid, pos, 0, 0.0f, ELEMENT_DYNAMITE, GameSettings::secDynamiteLife());
    data->addElementValue("operatorElementUID", operatorUID);
    return data;
}

ElementData* DynamiteElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("operatorElementUID", _operatorElementUID);
    return data;
}

bool DynamiteElementLayer::initDynamiteWithPredefinedData(ElementData* data) {
    if (!initDefaultWithPredefinedData(data)) return false;
    setMaxTTL(GameSettings::secDynamiteLife());
    setLocalZOrder(kGroundZ);
    _operatorElementUID = data->getValue("operatorElementUID");
    // Without the image the stick gets no picture, yet the init still succeeds, so its body and
    // lifetime work as usual.
    if (tern::Sprite* sprite = ElementSprites::imageSprite("dynamiteDrop0_.png")) {
        addChild(sprite);
        // One round lasts 2.1 s: 0.7 s stretching to 1.3 in width only, 0.7 s bouncing back to 1.0
        // and 0.7 s of rest. The closing nullptr ends the argument list and must stay.
        auto* pulse = tern::Sequence::create(
            tern::EaseElasticOut::create(tern::ScaleTo::create(0.7f, 1.3f, 1.0f), 3.0f),
            tern::EaseBounceOut::create(tern::ScaleTo::create(0.7f, 1.0f)), tern::DelayTime::create(0.7f), nullptr);
        sprite->runAction(tern::RepeatForever::create(pulse));
    }
    return true;
}

void DynamiteElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.fixedRotation = true;
    b2CircleShape circle;
    circle.m_radius = GameSettings::dynamiteRadius();
    b2FixtureDef fixture;
    // A sensor reports contacts but pushes nothing away, so elements can move across the stick.
    fixture.isSensor = true;
    Collision::kDecoration.applyTo(fixture);
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}
