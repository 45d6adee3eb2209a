/*
 * Builds the things characters carry or run into: their pictures, their static bodies and the
 * extra values another peer needs to rebuild them. Each factory runs the element base's init first
 * and the setup for its kind only if that succeeded; where a kind has values of its own,
 * getElementData writes them under the keys its record-based factory reads. createBody is a
 * separate step, and for an explodable it relies on the content size that setup chose. A
 * collectable also owns a shadow that lives in the elements container rather than under the item,
 * so entering, updating and leaving must keep the two together.
 */
#include "game/elements/PickupElements.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/action/Animate.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Animation.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

// The eased curve starts and ends each step slowly, so a back-and-forth loop turns round without a
// jerk.
tern::ActionInterval* easedInOut(tern::ActionInterval* action) { return tern::EaseInOut::create(action, 2.0f); }

}  // namespace

// --- pick-up object ---

PickupableElementLayer::~PickupableElementLayer() = default;

// A failed base init ends here, and its false result also keeps the factories from running their
// own setup.
bool PickupableElementLayer::initDefault(int uid) {
    if (!DefaultElementLayer::initDefault(uid)) return false;
    setContentSize(tern::Size(30.0f, 30.0f));
    return true;
}

void PickupableElementLayer::markPrePickup(bool mark) {
    // An unchanged state returns early, so repeated calls neither log nor rebuild the square.
    if (mark == _prePickupMarked) return;
    _prePickupMarked = mark;
    gameLog("PickupableElementLayer::markPrePickup %i", mark ? 1 : 0);
    // Removing by tag before adding keeps at most one square on the element.
    if (getChildByTag(kPrePickupMarkTag)) removeChildByTag(kPrePickupMarkTag, true);
    if (!mark) return;
    tern::LayerColor* square = tern::LayerColor::create(tern::Color4B(255, 255, 255, 255), 20.0f, 20.0f);
    square->setTag(kPrePickupMarkTag);
    // A layer is placed by its lower left corner, so -10, -10 centres the 20 by 20 square on the
    // element's origin.
    square->setPosition(tern::Vec2(-10.0f, -10.0f));
    addChild(square);
}

// Only shape, sensor flag, friction and filter differ between pick-up objects. Forces and contacts
// do not move a static body, so it needs no density. Callers may pass a shape from their stack
// because Box2D copies it into the fixture.
b2Body* PickupableElementLayer::createStaticBody(b2Shape& shape, bool sensor, float friction,
                                                 const CollisionFilter& filter) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.fixedRotation = true;
    b2FixtureDef fixture;
    fixture.density = 0.0f;
    fixture.friction = friction;
    fixture.restitution = 0.0f;
    fixture.isSensor = sensor;
    filter.applyTo(fixture);
    return ElementPhysics::createBody(_world, this, def, shape, fixture);
}

// --- ammunition box ---

AmmoBoxElementLayer::AmmoBoxElementLayer() { gameLogLifecycle("AmmoBoxElementLayer", "constructor"); }
AmmoBoxElementLayer::~AmmoBoxElementLayer() { gameLogLifecycle("AmmoBoxElementLayer", "destructor"); }

AmmoBoxElementLayer* AmmoBoxElementLayer::createAmmoBox(int uid) {
    auto* box = new AmmoBoxElementLayer();
    // The order matters: setup is skipped when init has failed.
    return tern::autoreleasedOrNull(box, box->initDefault(uid) && box->setupAmmoBox());
}

AmmoBoxElementLayer* AmmoBoxElementLayer::createAmmoBoxWithPredefinedData(ElementData* data) {
    auto* box = new AmmoBoxElementLayer();
    return tern::autoreleasedOrNull(box, box->initDefaultWithPredefinedData(data) && box->setupAmmoBox());
}

bool AmmoBoxElementLayer::setupAmmoBox() {
    // A missing icon is no failure; the box then simply has no picture.
    if (tern::Sprite* icon = ElementSprites::imageSprite("ammo_icon.png")) addChild(icon);
    return true;
}

void AmmoBoxElementLayer::createBody() {
    b2PolygonShape box;
    // SetAsBox takes half extents, so the box measures 0.6 by 0.6 metres whatever the content size
    // is. It is solid, not a sensor.
    box.SetAsBox(0.3f, 0.3f);
    setBody(createStaticBody(box, false, 0.2f, Collision::kAmmoBox));
}

// --- explodable ---

ExplodableElementLayer::ExplodableElementLayer() { gameLogLifecycle("ExplodableElementLayer", "constructor"); }
ExplodableElementLayer::~ExplodableElementLayer() { gameLogLifecycle("ExplodableElementLayer", "destructor"); }

ExplodableElementLayer* ExplodableElementLayer::createExplodableWithSubtype(int uid, int subtype) {
    auto* explodable = new ExplodableElementLayer();
    return tern::autoreleasedOrNull(explodable, explodable->initDefault(uid) && explodable->setupExplodable(subtype));
}

ExplodableElementLayer* ExplodableElementLayer::createExplodableWithPredefinedData(ElementData* data) {
    auto* explodable = new ExplodableElementLayer();
    // The subtype is read only after the base init has accepted the record.
    bool ok =
        explodable->initDefaultWithPredefinedData(data) && explodable->setupExplodable(data->getValue("explSubtype"));
    return tern::autoreleasedOrNull(explodable, ok);
}

// The base makes the record and this adds the one value needed to rebuild the object. The key must
// stay equal to the one read in createExplodableWithPredefinedData.
ElementData* ExplodableElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("explSubtype", _explSubtype);
    return data;
}

// Has to run before createBody, which turns the content size set here into a radius. A subtype
// other than BARREL and RUBBLE is stored and accepted, but gets no picture and keeps the size it
// had.
bool ExplodableElementLayer::setupExplodable(int subtype) {
    _explSubtype = subtype;
    if (subtype == BARREL) {
        tern::Sprite* barrel = ElementSprites::firstFrameSprite(ElementSprites::effectAnimation("barrelExplosive1", 0));
        if (barrel) {
            barrel->setAnchorPoint(tern::Vec2(0.5f, 0.43f));
            addChild(barrel);
        }
        setContentSize(tern::Size(64.0f, 64.0f));
    } else if (subtype == RUBBLE) {
        // The picture is drawn at random and the choice is not recorded, so a pile built from a
        // record draws again and may look different.
        std::string file = tern::StringUtils::format("rubble%i_.png", ElementSprites::randomIndex(3));
        if (tern::Sprite* rubble = ElementSprites::imageSprite(file)) addChild(rubble);
        setContentSize(tern::Size(128.0f, 128.0f));
    }
    return true;
}

void ExplodableElementLayer::createBody() {
    float width = getContentSize().width;
    b2CircleShape circle;
    // A barrel 64 points wide gets a radius of 32 points and rubble of 128 gets 64, then converted
    // to metres for Box2D. Setup sets no size for subtypes 3 and 4, so their width is the one left
    // by init.
    circle.m_radius = (_explSubtype == 3 || _explSubtype == 4 ? width : width / 2.0f) / ElementPhysics::kPointsPerMetre;
    setBody(createStaticBody(circle, false, 0.2f, Collision::kDecoration));
}

// --- collectable ---

CollectableElementLayer::CollectableElementLayer() {
    gameLogLifecycle("CollectableElementLayer", "constructor");
    // Set in the constructor so that it applies whichever factory builds the item.
    setMaxTTL(GameSettings::secCollectableLife());
}

CollectableElementLayer::~CollectableElementLayer() {
    gameLogLifecycle("CollectableElementLayer", "destructor");
    // Needed only when the item dies without a last onExit, which releases the shadow and clears
    // the pointer.
    if (_shadow) _shadow->release();
}

CollectableElementLayer* CollectableElementLayer::createCollectionWithType(int uid, CollectableType type,
                                                                           int subelementID) {
    auto* item = new CollectableElementLayer();
    // Only the base init can fail; the setup returns nothing, and an item without a picture still
    // counts as created.
    if (!item->initDefault(uid)) return tern::autoreleasedOrNull(item, false);
    item->autorelease();
    item->setupCollectableByType(type, subelementID);
    return item;
}

CollectableElementLayer* CollectableElementLayer::createCollectionWithPredefinedData(ElementData* data) {
    auto* item = new CollectableElementLayer();
    if (!item->initDefaultWithPredefinedData(data)) return tern::autoreleasedOrNull(item, false);
    item->autorelease();
    // The recorded number is cast as it is; one that matches no type reaches the default case of
    // the setup.
    item->setupCollectableByType(CollectableType(data->getValue("collectableType")), data->getValue("subelementID"));
    return item;
}

// Picture and label text are not recorded because setupCollectableByType derives them from these
// two values.
ElementData* CollectableElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("collectableType", _collectableType);
    data->addElementValue("subelementID", _subelementID);
    return data;
}

const char* CollectableElementLayer::weaponImage(int weaponType) {
    switch (weaponType) {
    case WEAPON_SIMPLE_1:
        return "gun0_.png";
    case WEAPON_MINE_LAYER:
        return "mine0_0004.png";
    case WEAPON_DYNAMITE_LAYER:
        return "dynamite0_.png";
    default:
        return nullptr;
    }
}

// The meaning of subelementID depends on the type: it selects the image of a weapon and is the
// number in the text of ammunition and keys. Coins and boosters only store it.
void CollectableElementLayer::setupCollectableByType(CollectableType type, int subelementID) {
    _collectableType = type;
    _subelementID = subelementID;
    switch (type) {
    case COLLECTABLE_WEAPON:
        setupWeapon(subelementID);
        break;
    case COLLECTABLE_AMMO:
        setupLabel(12.0f, tern::StringUtils::format("ammo%i", subelementID), "ammo_icon.png");
        break;
    case COLLECTABLE_COIN:
        setupCoin();
        break;
    case COLLECTABLE_KEY:
        setupLabel(14.0f, tern::StringUtils::format("key%i", subelementID), nullptr);
        break;
    case COLLECTABLE_BOOSTER:
        setupBooster();
        break;
    default:
        break;
    }
}

std::string CollectableElementLayer::getLabelText() const { return _labelText; }

void CollectableElementLayer::setupWeapon(int weaponType) {
    const char* file = weaponImage(weaponType);
    tern::Sprite* image = file ? ElementSprites::imageSprite(file) : nullptr;
    // The item stays without a picture then; its body and shadow do not depend on one.
    if (!image) return;
    addChild(image);
    hoover(image);
}

// Keeps the text even if no label can be made, so getLabelText does not depend on the font.
// Ammunition with subelementID 3 reads "ammo3".
void CollectableElementLayer::setupLabel(float fontSize, const std::string& text, const char* icon) {
    _labelText = text;
    tern::Layer* holder = tern::Layer::create();
    tern::Label* label = tern::Label::createWithSystemFont("", "", fontSize);
    if (label) {
        label->setAnchorPoint(tern::Vec2(0.5f, 0.5f));
        label->setContentSize(tern::Size(50.0f, 50.0f));
        label->setDimensions(50.0f, 50.0f);
        label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        label->setVerticalAlignment(tern::TextVAlignment::CENTER);
        label->setPosition(tern::Vec2::ZERO);
        label->setTextColor(tern::Color4B(0, 0, 0, 255));
        holder->addChild(label);
    }
    // The z-order of 1 keeps the text above the icon, which is added later at the default order.
    addChild(holder, 1, 1);
    if (label) label->setString(text);
    if (icon) {
        if (tern::Sprite* image = ElementSprites::imageSprite(icon)) addChild(image);
    }
}

void CollectableElementLayer::setupCoin() {
    if (tern::Sprite* coin = ElementSprites::imageSprite("item_coin.png")) addChild(coin);
}

void CollectableElementLayer::setupBooster() {
    tern::Animation* syringe = ElementSprites::cachedAnimation("syringe");
    tern::Sprite* sprite = ElementSprites::firstFrameSprite(syringe);
    // Without a first frame there is nothing to animate, so the booster stays without a picture.
    if (!sprite) return;
    addChild(sprite);
    sprite->runAction(tern::RepeatForever::create(tern::Animate::create(syringe)));
    hoover(sprite);
}

// The targets are absolute positions in the parent, not offsets. A node starting at 0 first rises
// to 25, then swings between 10 and 25, taking two seconds a cycle; its x is pulled to 0.
void CollectableElementLayer::hoover(tern::Node* node) {
    auto* bob = tern::Sequence::create(easedInOut(tern::MoveTo::create(1.0f, tern::Vec2(0.0f, 25.0f))),
                                       easedInOut(tern::MoveTo::create(1.0f, tern::Vec2(0.0f, 10.0f))), nullptr);
    node->runAction(tern::RepeatForever::create(bob));
}

// The scales are absolute too: a node at scale 1 first shrinks to 0.6 and only then swings between
// 0.6 and 0.9.
void CollectableElementLayer::scaleUpDown(tern::Node* node) {
    auto* pulse = tern::Sequence::create(easedInOut(tern::ScaleTo::create(1.0f, 0.6f)),
                                         easedInOut(tern::ScaleTo::create(1.0f, 0.9f)), nullptr);
    node->runAction(tern::RepeatForever::create(pulse));
}

void CollectableElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.fixedRotation = true;
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    b2FixtureDef fixture;
    fixture.density = 0.0f;
    fixture.friction = 0.2f;
    fixture.restitution = 0.0f;
    // A sensor reports contacts without pushing back, so a character runs through the item instead
    // of being stopped by it.
    fixture.isSensor = true;
    Collision::kCollectable.applyTo(fixture);
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}

void CollectableElementLayer::onEnter() {
    DefaultElementLayer::onEnter();
    // A shadow that is still held is not made twice, and without a container there is nowhere to
    // put one.
    if (_shadow || !_elementsContainer) return;
    _shadow = ElementSprites::imageSprite("shadow.png");
    if (!_shadow) return;
    // Held by the item itself because the container takes the sprite only after a delay and the
    // item goes on using the pointer.
    _shadow->retain();
    scaleUpDown(_shadow);
    _elementsContainer->addChildWithDelay(0.1f, _shadow, -1100);
}

void CollectableElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    // The shadow is not a child of the item, so it has to be moved by hand; it lies 10 points
    // below and does not follow the bobbing picture.
    if (_shadow) _shadow->setPosition(getPosition() + tern::Vec2(0.0f, -10.0f));
}

void CollectableElementLayer::onExit() {
    if (_shadow) {
        if (_elementsContainer) _elementsContainer->removeChild(_shadow);
        _shadow->release();
        // Clearing the pointer lets a later onEnter make a new shadow and keeps the destructor
        // from releasing this one again.
        _shadow = nullptr;
    }
    DefaultElementLayer::onExit();
}
