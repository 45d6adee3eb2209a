/*
 * Builds decorations, doors and checkpoints, the level pieces whose bodies are static. Their
 * factories initialise the base, then the piece's own setup where it has one, and return an
 * autoreleased element or null. The bodies come later, when the element enters the scene and
 * createBody runs, so the subtype or the open state stored during setup decides the shape or
 * whether the body takes part in collisions. Decorations and doors also write that state into
 * their record, from which the same setup can be repeated.
 */
#include "game/elements/DecorationElements.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementSprites.h"
#include "game/net/ElementData.h"
#include "tern/base/Create.h"
#include "tern/scene/Sprite.h"

namespace {

// Box2D gives static bodies no mass, so the density has no effect on them; friction and
// restitution still count when something touches the piece. With active false the body exists but
// collides with nothing until it is enabled.
b2Body* createStaticBody(b2World* world, qvDefaultElement* element, b2Shape& shape, float density, float friction,
                         float restitution, const CollisionFilter& filter, bool active) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.fixedRotation = true;
    def.enabled = active;
    b2FixtureDef fixture;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = restitution;
    filter.applyTo(fixture);
    return ElementPhysics::createBody(world, element, def, shape, fixture);
}

}  // namespace

// --- decoration ---

DecorationElementLayer::DecorationElementLayer() { gameLogLifecycle("DecorationElementLayer", "constructor"); }
DecorationElementLayer::~DecorationElementLayer() { gameLogLifecycle("DecorationElementLayer", "destructor"); }

DecorationElementLayer* DecorationElementLayer::createDecoWithSubtype(int uid, int subtype) {
    auto* deco = new DecorationElementLayer();
    return tern::autoreleasedOrNull(deco, deco->initDefault(uid) && deco->setupWithSubtype(subtype));
}

DecorationElementLayer* DecorationElementLayer::createDecoWithPredefinedData(ElementData* data) {
    auto* deco = new DecorationElementLayer();
    // The subtype is read only after the base has accepted the record, since && stops at the first
    // failure.
    bool ok = deco->initDefaultWithPredefinedData(data) && deco->setupWithSubtype(data->getValue("decoSubtype"));
    return tern::autoreleasedOrNull(deco, ok);
}

ElementData* DecorationElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("decoSubtype", _decoSubtype);
    return data;
}

// A cell is 128 divided by the scaling on each side. Subtypes 2 to 4 continue the first row, 5 to
// 7 fill the second, and 1 or less takes the first cell. With a scaling of 2, subtype 6 gives left
// 64, top 64 and a side of 64.
tern::Rect DecorationElementLayer::cellForSubtype(int subtype) {
    float c = 128.0f / GameSettings::scaling();
    switch (subtype) {
    case 2:
        return tern::Rect(c, 0, c, c);
    case 3:
        return tern::Rect(2 * c, 0, c, c);
    case 4:
        return tern::Rect(3 * c, 0, c, c);
    case 5:
        return tern::Rect(0, c, c, c);
    case 6:
        return tern::Rect(c, c, c, c);
    case 7:
        return tern::Rect(2 * c, c, c, c);
    default:
        if (subtype >= 8) return tern::Rect(c, c * (8.0f * NumberUtils::fRand_0_1() + 3.0f), c, c);
        return tern::Rect(0, 0, c, c);
    }
}

// The body's circle is centred on the element's position, so the anchor decides which part of the
// picture it surrounds: for subtypes 3 to 7 a point a fifth along the height, otherwise the
// middle.
tern::Vec2 DecorationElementLayer::anchorForSubtype(int subtype) {
    return subtype >= 3 && subtype <= 7 ? tern::Vec2(0.5f, 0.2f) : tern::Vec2(0.5f, 0.5f);
}

float DecorationElementLayer::radiusForSubtype(int subtype, float contentWidth) {
    if (subtype == 3 || subtype == 4) return contentWidth / 2.5f;
    if (subtype >= 5 && subtype <= 7) return contentWidth / 4.0f;
    return contentWidth / 2.0f;
}

// The content size is the basis of the body's radius and does not follow the picture, so it must
// be set before the element enters the scene. A missing picture is no failure: the decoration is
// then invisible but still has its body.
bool DecorationElementLayer::setupWithSubtype(int subtype) {
    _decoSubtype = subtype;
    setContentSize(tern::Size(30.0f, 30.0f));
    if (tern::Sprite* image = ElementSprites::imageSprite("elements_city.png", cellForSubtype(subtype))) {
        image->setAnchorPoint(anchorForSubtype(subtype));
        addChild(image);
    }
    return true;
}

void DecorationElementLayer::createBody() {
    b2CircleShape circle;
    circle.m_radius = radiusForSubtype(_decoSubtype, getContentSize().width) / ElementPhysics::kPointsPerMetre;
    setBody(createStaticBody(_world, this, circle, 1.0f, 0.5f, 0.5f, Collision::kDecoration, true));
}

// --- door ---

DoorElementLayer::DoorElementLayer() { gameLogLifecycle("DoorElementLayer", "constructor"); }
DoorElementLayer::~DoorElementLayer() { gameLogLifecycle("DoorElementLayer", "destructor"); }

DoorElementLayer* DoorElementLayer::createDoor(int uid) {
    auto* door = new DoorElementLayer();
    return tern::autoreleasedOrNull(door, door->initDefault(uid) && door->setupDoor(false));
}

DoorElementLayer* DoorElementLayer::createDoorWithPredefinedData(ElementData* data) {
    auto* door = new DoorElementLayer();
    bool ok = door->initDefaultWithPredefinedData(data) && door->setupDoor(data->getValue("doorOpen") == 1);
    return tern::autoreleasedOrNull(door, ok);
}

ElementData* DoorElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("doorOpen", _doorOpen ? 1 : 0);
    return data;
}

// Runs before the body exists. An open door therefore only sets its flag and hides the lock here,
// and createBody later reads the flag and creates the body disabled.
bool DoorElementLayer::setupDoor(bool open) {
    tern::Sprite* lock = ElementSprites::imageSprite("lock_closed.png");
    // The lock keeps its tag even without its picture, so that opening hides the same node.
    if (!lock) lock = tern::Sprite::create();
    addChild(lock, 0, kLockTag);
    // The lock must already be a child at this point, because openDoor looks it up by its tag.
    if (open) openDoor();
    return true;
}

void DoorElementLayer::openDoor() {
    if (_doorOpen) return;
    _doorOpen = true;
    gameLog("DoorElementLayer::openDoor()");
    // Box2D does not allow this while the world is stepping, so a door must not be opened directly
    // from a contact callback.
    if (_body) _body->SetEnabled(false);
    if (tern::Node* lock = getChildByTag(kLockTag)) lock->setVisible(false);
}

void DoorElementLayer::createBody() {
    b2PolygonShape box;
    // SetAsBox takes half sizes, so the door is 2 m wide and 1 m high.
    box.SetAsBox(1.0f, 0.5f);
    setBody(createStaticBody(_world, this, box, 0.0f, 0.2f, 0.0f, Collision::kWall, !_doorOpen));
}

// --- checkpoint ---

CheckpointElementLayer::CheckpointElementLayer() { gameLogLifecycle("CheckpointElementLayer", "constructor"); }
CheckpointElementLayer::~CheckpointElementLayer() { gameLogLifecycle("CheckpointElementLayer", "destructor"); }

CheckpointElementLayer* CheckpointElementLayer::createCheckpoint(int uid) {
    auto* checkpoint = new CheckpointElementLayer();
    return tern::autoreleasedOrNull(checkpoint, checkpoint->initDefault(uid));
}

CheckpointElementLayer* CheckpointElementLayer::createCheckpointWithPredefinedData(ElementData* data) {
    auto* checkpoint = new CheckpointElementLayer();
    return tern::autoreleasedOrNull(checkpoint, checkpoint->initDefaultWithPredefinedData(data));
}

void CheckpointElementLayer::createBody() {
    // Set before the radius is read from it: a width of 30 points gives a circle of 15 points.
    setContentSize(tern::Size(30.0f, 30.0f));
    b2CircleShape circle;
    circle.m_radius = getContentSize().width / 2.0f / ElementPhysics::kPointsPerMetre;
    setBody(createStaticBody(_world, this, circle, 0.0f, 0.2f, 0.0f, Collision::kWall, true));
}

// Say element 7 enters at 10 s. Touches at 11.5 s and 13 s are refused, each within 2 s of the one
// before. A touch at 15.5 s counts as a new entry if the position differs, and is refused if it is
// the same. Only one entry is remembered, so two elements touching in turn enter each time.
bool CheckpointElementLayer::shouldEnterCheckpoint(int elementUID, const tern::Vec2& pos) {
    float now = getCurTime();
    // The cast drops the fraction, so small shifts such as 12.1 to 12.9 count as the same place.
    int x = int(pos.x);
    int y = int(pos.y);
    if (_hasEntry && elementUID == _lastEntryUID) {
        if (now <= _lastEntryTime + 2.0f || (x == _lastEntryX && y == _lastEntryY)) {
            // A refusal moves only the time forward, so lasting contact keeps the 2 s from running
            // out. The position compared stays that of the last accepted entry.
            _lastEntryTime = now;
            return false;
        }
    }
    _hasEntry = true;
    _lastEntryX = x;
    _lastEntryY = y;
    _lastEntryTime = now;
    _lastEntryUID = elementUID;
    return true;
}
