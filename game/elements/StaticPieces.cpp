/*
 * Builds the bodies and data records of four immovable kinds: walls, invisible blockers, sensors
 * and teleporters. A factory stores place and size through a setup method and returns an
 * autoreleased object. The Box2D body comes later, when createBody is called with the world; all
 * four kinds go through createStaticBox with their own BoxSpec. getElementData writes a record
 * from which the matching predefined-data factory can rebuild the piece; a wall's record holds its
 * corner, the others hold their centre.
 */
#include "game/elements/StaticPieces.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/elements/ElementPhysics.h"
#include "game/net/ElementData.h"
#include "tern/base/Create.h"

namespace {

// The traits in which the kinds differ; place and size are passed separately because they belong
// to the single piece.
struct BoxSpec {
    float density;
    float friction;
    float restitution;
    bool sensor;
    CollisionFilter filter;
};

// Takes the middle of the box in points, not a corner, since the shape spreads evenly around the
// body's position.
b2Body* createStaticBox(b2World* world, qvDefaultElement* element, const tern::Vec2& center, const tern::Size& size,
                        const BoxSpec& spec) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ElementPhysics::toMetres(center);
    def.angle = 0.0f;
    b2PolygonShape box;
    // SetAsBox takes half the width and half the height, hence the division by two after the
    // change to metres.
    box.SetAsBox(size.width / ElementPhysics::kPointsPerMetre / 2.0f,
                 size.height / ElementPhysics::kPointsPerMetre / 2.0f);
    b2FixtureDef fixture;
    fixture.density = spec.density;
    fixture.friction = spec.friction;
    fixture.restitution = spec.restitution;
    fixture.isSensor = spec.sensor;
    spec.filter.applyTo(fixture);
    return ElementPhysics::createBody(world, element, def, box, fixture);
}

// A missing key reads as 0. The type test relies on the scalar types standing before VECTOR in the
// enum.
float floatProperty(const tern::ValueMap& properties, const char* key) {
    auto it = properties.find(key);
    // A map object's attributes are scalars; a property of the same name could be anything.
    if (it == properties.end() || it->second.getType() >= tern::Value::Type::VECTOR) return 0.0f;
    return it->second.asFloat();
}

// Whole points, truncated toward zero.
int wholePoints(float value) { return int(value); }

// By default Box2D mixes friction as a geometric mean, so 0 here means no friction against any
// partner. Restitution is mixed as the larger of the two, so a bouncy partner still rebounds from
// a wall. Density has no effect on a static body.
constexpr BoxSpec kWallBox{0.0f, 0.0f, 0.0f, false, Collision::kWall};
constexpr BoxSpec kInvisibleBox{1.0f, 0.3f, 0.5f, false, Collision::kInvisible};
constexpr BoxSpec kSensorBox{1.0f, 0.3f, 0.5f, true, Collision::kSensor};
constexpr BoxSpec kTeleportBox{1.0f, 0.3f, 0.5f, true, Collision::kWall};

// Sensors and teleporters share this fixed square, which is why their records carry no size.
const tern::Size kMarkerSize(50.0f, 50.0f);

}  // namespace

WallElement::WallElement() { gameLogLifecycle("WallElement", "constructor"); }
WallElement::~WallElement() { gameLogLifecycle("WallElement", "destructor"); }

WallElement* WallElement::createWallWithProperties(const tern::ValueMap& properties) {
    tern::Vec2 corner(floatProperty(properties, "x"), floatProperty(properties, "y"));
    tern::Size size(floatProperty(properties, "width"), floatProperty(properties, "height"));
    auto* wall = new WallElement();
    return tern::autoreleasedOrNull(wall, wall->setupWithPosAndSize(corner, size));
}

WallElement* WallElement::createWallWithPredefinedData(ElementData* data) {
    // The record's position is the wall's corner, and a missing width or height counts as 0.
    tern::Size size(float(data->getValueOr("w", 0)), float(data->getValueOr("h", 0)));
    auto* wall = new WallElement();
    return tern::autoreleasedOrNull(wall, wall->setupWithPosAndSize(data->getPos(), size));
}

bool WallElement::setupWithPosAndSize(const tern::Vec2& corner, const tern::Size& size) {
    _size = size;
    _origin = corner;
    // Corner (100, 40) with size 64 by 32 gives the centre (132, 56). Both are kept: the body
    // needs the centre, the record the corner.
    _center = corner + tern::Vec2(size.width / 2.0f, size.height / 2.0f);
    return true;
}

ElementData* WallElement::getElementData() {
    ElementData* data = ElementData::create();
    data->setElementUID(getElementUID());
    // Writing the centre here instead would shift the rebuilt wall by half its size.
    data->setPos(_origin);
    data->setType(getType());
    // The fraction is dropped, so a width of 63.9 goes out as 63 and a rebuilt wall can be almost
    // a point smaller each way.
    data->addElementValue("w", wholePoints(_size.width));
    data->addElementValue("h", wholePoints(_size.height));
    return data;
}

void WallElement::createBody(b2World* world) { setBody(createStaticBox(world, this, _center, _size, kWallBox)); }

InvisibleElementLayer::InvisibleElementLayer() { gameLogLifecycle("InvisibleElementLayer", "constructor"); }
InvisibleElementLayer::~InvisibleElementLayer() { gameLogLifecycle("InvisibleElementLayer", "destructor"); }

// The first argument is ignored; static elements answer 0 as their UID.
InvisibleElementLayer* InvisibleElementLayer::createInvisibleElement(int, const tern::Vec2& center) {
    auto* element = new InvisibleElementLayer();
    return tern::autoreleasedOrNull(element, element->setupWithPos(center, tern::Size(64.0f, 64.0f)));
}

InvisibleElementLayer* InvisibleElementLayer::createInvisibleElementWithPredefinedData(ElementData* data) {
    // Width and height fall back to 64 separately, so a record with only one of them is still
    // accepted.
    tern::Size size(float(data->getValueOr("w", 64)), float(data->getValueOr("h", 64)));
    auto* element = new InvisibleElementLayer();
    return tern::autoreleasedOrNull(element, element->setupWithPos(data->getPos(), size));
}

bool InvisibleElementLayer::setupWithPos(const tern::Vec2& center, const tern::Size& size) {
    _position = center;
    _size = size;
    return true;
}

ElementData* InvisibleElementLayer::getElementData() {
    ElementData* data = ElementData::create();
    data->setPos(_position);
    data->setType(getType());
    data->addElementValue("w", wholePoints(_size.width));
    data->addElementValue("h", wholePoints(_size.height));
    return data;
}

void InvisibleElementLayer::createBody(b2World* world) {
    // The blocker is always the 64-point square; the record's size only describes it.
    setBody(createStaticBox(world, this, _position, tern::Size(64.0f, 64.0f), kInvisibleBox));
}

SensorElement::SensorElement() { gameLogLifecycle("SensorElement", "constructor"); }
SensorElement::~SensorElement() { gameLogLifecycle("SensorElement", "destructor"); }

SensorElement* SensorElement::createSensorWithType(const tern::Vec2& center, GameElementType kind) {
    auto* sensor = new SensorElement();
    return tern::autoreleasedOrNull(sensor, sensor->setupWithPos(center, kind));
}

SensorElement* SensorElement::createSensorWithPredefinedData(ElementData* data) {
    // One class serves several marker kinds, and the record's type number selects which.
    return createSensorWithType(data->getPos(), GameElementType(data->getType()));
}

bool SensorElement::setupWithPos(const tern::Vec2& center, GameElementType kind) {
    _sensorType = kind;
    _position = center;
    _size = kMarkerSize;
    gameDetailLog("SensorElement::setupWithPos type %i", int(kind));
    return true;
}

ElementData* SensorElement::getElementData() {
    ElementData* data = ElementData::create();
    data->setPos(_position);
    data->setType(getType());
    return data;
}

void SensorElement::createBody(b2World* world) { setBody(createStaticBox(world, this, _position, _size, kSensorBox)); }

TeleportElementLayer::TeleportElementLayer() { gameLogLifecycle("TeleportElementLayer", "constructor"); }
TeleportElementLayer::~TeleportElementLayer() { gameLogLifecycle("TeleportElementLayer", "destructor"); }

TeleportElementLayer* TeleportElementLayer::createTeleport(const tern::Vec2& center) {
    auto* teleport = new TeleportElementLayer();
    return tern::autoreleasedOrNull(teleport, teleport->setupTeleport(center));
}

TeleportElementLayer* TeleportElementLayer::createTeleportWithPredefinedData(ElementData* data) {
    return createTeleport(data->getPos());
}

bool TeleportElementLayer::setupTeleport(const tern::Vec2& center) {
    _position = center;
    _size = kMarkerSize;
    return true;
}

ElementData* TeleportElementLayer::getElementData() {
    ElementData* data = ElementData::create();
    data->setPos(_position);
    data->setType(getType());
    return data;
}

// The fixture is a sensor, so it reports overlaps without pushing back and can be entered. Unlike
// a SensorElement it carries the wall filter, so it meets whatever walls are set to meet.
void TeleportElementLayer::createBody(b2World* world) {
    setBody(createStaticBox(world, this, _position, _size, kTeleportBox));
}
