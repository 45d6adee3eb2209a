/*
 * Ties a scene node to a Box2D body for every kind of element. The world must be set before the
 * element enters the scene; entering creates the body through the subclass's createBody and
 * exiting destroys it, while position and target angle stay in the element. In each update the
 * node takes the body's position, and the body is eased toward _lastAngle. The remove flag turns
 * an element into a ghost for a time by changing its fixtures, and marks on the fixtures allow
 * this to be undone. New elements are announced by posting events, either as the element itself or
 * as its record with a delay.
 */
#include "game/elements/DefaultElementLayer.h"

#include <cmath>

#include <box2d/box2d.h>

#include "game/base/Angles.h"
#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementPhysics.h"
#include "game/net/ElementData.h"
#include "tern/base/Macros.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace {

// Fixtures this element turned into sensors while ghosted carry this mark, so that un-ghosting
// leaves the fixtures that are sensors by design (explosions, debris) as they are.
constexpr uintptr_t kGhostedFixture = 1;
// A ghost that keeps meeting the walls: its fixture's own mask waits above kOwnMaskShift.
constexpr uintptr_t kWalledGhost = 2;
// The 16-bit mask lies in bits 16 to 31, clear of the two flags, and so fits a 32-bit pointer as
// well.
constexpr int kOwnMaskShift = 16;
// What never moves and holds a walking element: walls and the invisible blocks.
constexpr uint16_t kStillSolids = Collision::kWall.category | Collision::kInvisible.category;

}  // namespace

DefaultElementLayer::~DefaultElementLayer() = default;

bool DefaultElementLayer::initDefault(int uid) {
    TN_ASSERT(uid > 0, "invalid elemement uid. probabliy because tried to create uid via client, not host");
    _elementUID = uid;
    return tern::Layer::init();
}

// Takes only uid, position and TTL. The angle and z order that getElementData also writes are not
// applied here.
bool DefaultElementLayer::initDefaultWithPredefinedData(ElementData* data) {
    if (!initDefault(data->getElementUID())) return false;
    setPosition(data->getPos());
    setTTL(data->getTTL());
    return true;
}

void DefaultElementLayer::setWorld4Element(b2World* world, qvElementsContainer* container) {
    _world = world;
    _elementsContainer = container;
}

// _ttl is a moment on the TimeUtil clock, not a duration, so it can be copied into a record and
// back unchanged.
bool DefaultElementLayer::hasTTL() { return _ttl > TimeUtil::getCurTime(); }

void DefaultElementLayer::setMaxTTL(float seconds) { _ttl = TimeUtil::getCurTime() + seconds; }

ElementData* DefaultElementLayer::getElementData() {
    TN_ASSERT(_elementUID != 0, "element uid not set");
    ElementData* data = ElementData::create();
    data->setElementUID(_elementUID);
    data->setPos(getPosition());
    data->setZSort(getLocalZOrder());
    // The angle the element is turning toward, which can differ from the body's current one while
    // it is still easing.
    data->setAngle(_lastAngle);
    data->setType(getType());
    data->setTTL(_ttl);
    return data;
}

// Describes an element that need not exist yet. The TTL is given as a duration and stored as an
// end time; with 0 it ends now, which hasTTL already counts as over.
ElementData* DefaultElementLayer::getElementData(int uid, const tern::Vec2& pos, int z, float angle,
                                                 GameElementType type, float ttlSeconds) {
    TN_ASSERT(uid != 0, "element uid not set");
    ElementData* data = ElementData::create();
    data->setElementUID(uid);
    data->setPos(pos);
    data->setZSort(z);
    data->setAngle(angle);
    data->setType(type);
    data->setTTL(TimeUtil::getCurTime() + ttlSeconds);
    return data;
}

void DefaultElementLayer::createBody() {
    TN_ASSERT(_body != nullptr, "you have to create a body in inherited classes");
}

void DefaultElementLayer::onEnter() {
    TN_ASSERT(_world != nullptr, "world not set. before adding to stage, you need to set world in ElementsContainer");
    createBody();
    TN_ASSERT(_body != nullptr, "you have to create a body in inherited classes");
    // Positions and angles set before entering had no body to act on, so they are carried over
    // here. The angle is taken at once, without easing.
    _body->SetTransform(ElementPhysics::toMetres(getPosition()), _lastAngle);
    tern::Layer::onEnter();
    setVisible(true);
}

void DefaultElementLayer::onExit() {
    destroyBody();
    setVisible(false);
    tern::Layer::onExit();
}

// DestroyBody ends the body's contacts and can thereby call the contact listener, so the link to
// this element is cleared first. Setting _body to null makes a second call do nothing.
void DefaultElementLayer::destroyBody() {
    if (!_body) return;
    ElementPhysics::clearElement(_body);
    if (_world) _world->DestroyBody(_body);
    _body = nullptr;
}

void DefaultElementLayer::freeze(bool) {}

void DefaultElementLayer::setPosition(const tern::Vec2& position) {
    b2Vec2 metres = ElementPhysics::toMetres(position);
    // The node following its body sets the same place back: no need to touch the broad phase then.
    if (!_body || metres == _body->GetPosition()) {
        tern::Layer::setPosition(position);
        return;
    }
    // A jump (a correction, a prediction, a reset) lands short of a wall rather than in it.
    tern::Vec2 point = position;
    // Only the first fixture in the list counts for the wall test. Its m_radius is the true radius
    // for a circle, but only Box2D's thin skin for a polygon.
    const b2Fixture* fixture = _body->GetFixtureList();
    if (fixture && _body->GetType() == b2_dynamicBody) {
        // Read from the fixture as it is now, so a ghosted character is tested with its reduced
        // mask.
        const b2Filter& filter = fixture->GetFilterData();
        const b2Vec2 rest = ElementPhysics::stopAtWall(_world, CollisionFilter{filter.categoryBits, filter.maskBits},
                                                       _body->GetPosition(), metres, fixture->GetShape()->m_radius);
        if (!(rest == metres)) {
            metres = rest;
            point = ElementPhysics::toPoints(rest);
        }
    }
    tern::Layer::setPosition(point);
    // The body keeps its own angle, so a jump does not cut short a turn in progress. Box2D does
    // not allow this call while the world is stepping.
    _body->SetTransform(metres, _body->GetAngle());
}

void DefaultElementLayer::adjustLayerPositionByBody() {
    if (_body) setPosition(ElementPhysics::toPoints(_body->GetPosition()));
}

// 370 gives 10 and -30 gives 330. The extra turn for negative input means that -360 gives 360 and
// not 0, so the upper end can occur.
float DefaultElementLayer::normaliseDegrees(float degrees) {
    float turns = std::trunc(degrees / 360.0f) - (degrees < 0.0f ? 1.0f : 0.0f);
    return degrees - 360.0f * turns;
}

// Turns the body immediately, unlike rotateSlowlyTo, which changes only the target and leaves the
// turning to update.
void DefaultElementLayer::setAngle(float angle) {
    _lastAngle = normaliseDegrees(angle * angles::kDegPerRadF) * angles::kRadPerDegF;
    if (_body) _body->SetTransform(_body->GetPosition(), _lastAngle);
}

// Changes of up to 0.0001 rad are ignored, and the result tells whether the target moved. The
// angle is stored without being normalised.
bool DefaultElementLayer::rotateSlowlyTo(float angle) {
    if (std::fabs(angle - _lastAngle) * 10000.0f > 1.0f) {
        _lastAngle = angle;
        return true;
    }
    return false;
}

bool DefaultElementLayer::rotateSlowlyTo(const tern::Vec2& target) {
    return rotateSlowlyTo(getAngleTo(getPosition(), target));
}

// Counts from the body's present angle, not from the target, so several calls before the body has
// turned do not add up.
void DefaultElementLayer::rotateSlowlyBy(float delta) { rotateSlowlyTo(getAngle() + delta); }

void DefaultElementLayer::setAngleTo(const tern::Vec2& target) { setAngle(getAngleTo(getPosition(), target)); }

// Without a body this is 0, even if a target angle has been set.
float DefaultElementLayer::getAngle() { return _body ? _body->GetAngle() : 0.0f; }

float DefaultElementLayer::getAngleTo(const tern::Vec2& from, const tern::Vec2& to) {
    return angles::headingTo(from, to);
}

float DefaultElementLayer::getAngleDegFrom(const tern::Vec2& from, const tern::Vec2& to) {
    return normaliseDegrees(getAngleTo(from, to) * angles::kDegPerRadF);
}

// Sectors are 45 degrees wide and centred on multiples of 45, and the index falls as the angle
// grows: 0 gives 2, 45 gives 1, 90 gives 0, 135 gives 7. An input of -90 becomes 270 and gives 4.
int DefaultElementLayer::getRotationIndex8(int degrees) {
    float x = float(degrees % 360);
    if (x < 0) x += 360.0f;
    if (x < 22.5f || x >= 337.5f) return 2;
    if (x < 67.5f) return 1;
    if (x < 112.5f) return 0;
    if (x < 157.5f) return 7;
    if (x < 202.5f) return 6;
    if (x < 247.5f) return 5;
    if (x < 292.5f) return 4;
    return 3;
}

// Sectors are 22.5 degrees wide and, unlike the eight-way index, count upward with the angle,
// starting at -90 degrees. An input of 0 becomes 90, and (90 - 11.25) / 22.5 = 3.5 is cut to 3,
// giving 4.
int DefaultElementLayer::getRotationIndex16(int degrees) {
    float x = float((degrees + 90) % 360);
    if (x < 0) x += 360.0f;
    if (x < 11.25f || x >= 348.75f) return 0;
    return int((x - 11.25f) / 22.5f) + 1;
}

// Uses the body's angle and not the target, so the picture turns along with the easing. The
// comparison below is written negated so that NaN also ends in index 0.
int DefaultElementLayer::getAnimationRotationIndex() {
    if (!_body) return 0;
    float degrees = _body->GetAngle() * angles::kDegPerRadF;
    // Far outside any turn count the body can reach, but an int cast of it would be undefined.
    if (!(std::fabs(degrees) < 1.0e9f)) return 0;
    int d = int(degrees);
    return getTotalAnimationDirections() == 16 ? getRotationIndex16(d) : getRotationIndex8(d);
}

void DefaultElementLayer::update(float dt) {
    adjustLayerPositionByBody();
    // A target of exactly 0 counts as no target, and the body then keeps its own angle.
    if (_lastAngle != 0.0f && _body) {
        float b = _body->GetAngle();
        if (b != _lastAngle)
            _body->SetTransform(_body->GetPosition(), b - angles::shortestArc(_lastAngle, b) * _angleEasing);
    }
    // -1 means that no countdown is running.
    if (_removeCountdown != -1.0f) {
        _removeCountdown -= dt;
        if (_removeCountdown < 0.0f) unsetRemoveFlag();
    }
}

// An argument of 0 stands for no planned end: 99999 s is more than 27 hours.
void DefaultElementLayer::setRemoveFlag(float seconds) {
    _removeCountdown = seconds == 0.0f ? 99999.0f : seconds;
    if (!_body) return;
    // A knocked-down character gets up by the server clock, the countdown runs on frame time: with
    // long frames the player walks on while still a ghost, and the walls must hold it all the same.
    const bool keepsWalls = isVehicleOrChar(-1);
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        uintptr_t& mark = f->GetUserData().pointer;
        // Skipping marked fixtures lets a second call restart the countdown without saving the
        // already reduced mask over the original one.
        if (f->IsSensor() || (mark & (kGhostedFixture | kWalledGhost))) continue;
        if (keepsWalls) {
            b2Filter filter = f->GetFilterData();
            // Saved before the mask is cut down: a mask of 0x0013 leaves the mark at 0x00130002.
            // The cut only removes bits, so a fixture that did not meet walls before does not
            // start to.
            mark |= kWalledGhost | (uintptr_t(filter.maskBits) << kOwnMaskShift);
            filter.maskBits &= kStillSolids;
            f->SetFilterData(filter);
        } else {
            f->SetSensor(true);
            mark |= kGhostedFixture;
        }
    }
}

void DefaultElementLayer::unsetRemoveFlag() {
    _removeCountdown = -1.0f;
    if (!_body) return;
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        uintptr_t& mark = f->GetUserData().pointer;
        if (mark & kWalledGhost) {
            b2Filter filter = f->GetFilterData();
            filter.maskBits = uint16_t(mark >> kOwnMaskShift);
            // The saved mask is cleared along with the flag; setRemoveFlag adds its bits with |=,
            // so leftovers would mix into the next saved mask.
            mark &= ~(kWalledGhost | (uintptr_t(0xFFFF) << kOwnMaskShift));
            f->SetFilterData(filter);
        } else if (mark & kGhostedFixture) {
            f->SetSensor(false);
            mark &= ~kGhostedFixture;
        }
    }
}

void DefaultElementLayer::setStaticBody() {
    // Box2D also zeroes the velocities of a body made static. From then on setPosition moves it
    // without the wall test, which is for dynamic bodies.
    if (_body) _body->SetType(b2_staticBody);
}

float DefaultElementLayer::getCurTime() { return TimeUtil::getCurTime(); }

tern::SpriteFrameCache* DefaultElementLayer::getFrameCache() { return tern::SpriteFrameCache::getInstance(); }

// An unknown name gives an empty sprite instead of null, so callers can add the result without a
// check.
tern::Sprite* DefaultElementLayer::createSpriteByImgName(const char* name) {
    tern::SpriteFrame* frame = getFrameCache()->getSpriteFrameByName(name);
    if (!frame) {
        gameLog("DefaultElementLayer::createSpriteByImgName unknown img name %s", name);
        return tern::Sprite::create();
    }
    tern::Sprite* sprite = tern::Sprite::createWithSpriteFrame(frame);
    sprite->setTexture(frame->getTexture());
    return sprite;
}

tern::Animation* DefaultElementLayer::createAnimationByImgNames(const std::vector<std::string>& names, int loops,
                                                                float fps) {
    return AnimationCacheLoader::createAnimationByImgNames(names, loops, fps);
}

void DefaultElementLayer::addElement2Stage(qvDefaultElement* element) {
    QVEventData::post(EventNames::ADD_ELEMENT_2_STAGE, element);
}

// The record is taken now, not when the delay ends, so later changes to the element do not reach
// it. The call is virtual and includes the keys of the subclass.
void DefaultElementLayer::addElement2Host(qvDefaultElement* element, float delay) {
    addElement2Host(element->getElementData(), delay);
}

void DefaultElementLayer::addElement2Host(ElementData* data, float delay) {
    DelayedElementData* delayed = DelayedElementData::create();
    delayed->_delay = delay;
    delayed->setData(data);
    addElement2Host(delayed);
}

void DefaultElementLayer::addElement2Host(DelayedElementData* data) {
    QVEventData::post(EventNames::ADD_ELEMENT_2_HOST, data);
}
