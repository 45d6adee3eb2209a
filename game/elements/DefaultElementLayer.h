#pragma once
// The base of every element that is a node: a tern::Layer with one Box2D body. The body carries the
// physics and the node follows it every frame. The registry (the world's element container) hands
// the element its physics world and itself before the element enters the stage; entering builds the
// body (each kind's createBody), leaving destroys it.
//
// Angles are radians, counter-clockwise from +x with y up; node positions are points, body positions
// metres (ElementPhysics). Times to live are absolute match times (TimeUtil::getCurTime). Main
// thread only.
#include <cfloat>
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "game/elements/qvDefaultElement.h"
#include "tern/scene/Layer.h"

namespace tern {
class Animation;
class Sprite;
class SpriteFrameCache;
}  // namespace tern
class b2World;
class DelayedElementData;
class qvElementsContainer;

class DefaultElementLayer : public qvDefaultElement, public tern::Layer {
public:
    // qvDefaultElement. getType stays to the kinds.
    // Alive while the time to live lies after the match time (strictly).
    bool hasTTL() override;
    // Node follows body, angle easing, remove countdown.
    void update(float dt) override;
    int getElementUID() override { return _elementUID; }
    b2Body* getBody() override { return _body; }
    // The node position.
    tern::Vec2 getElementPosition() override { return getPosition(); }
    // The node's content size.
    tern::Size getElementSize() override { return getContentSize(); }
    // uid, x/y (node position), z (local z order), angle (target angle), type and ttl. Kinds add
    // their keys to it. An element without UID is a programming error ("element uid not set").
    ElementData* getElementData() override;

    // Stores the pointer only.
    virtual void setBody(b2Body* body) { _body = body; }
    // Kinds build their body and fixtures here; the base only requires one to exist.
    virtual void createBody();
    // Builds the body at the node position with the target angle, then enters.
    void onEnter() override;
    // Destroys the body, hides the node, then exits.
    void onExit() override;
    // Moves the node and the body (keeping its angle).
    void setPosition(const tern::Vec2& position) override;
    using tern::Layer::setPosition;
    // In radians, normalised to [0, 2 pi) and stored as the target angle; the body turns at once.
    virtual void setAngle(float angle);
    // A new target angle to ease toward (not normalised); false when it is within 0.0001 rad of the
    // current one.
    virtual bool rotateSlowlyTo(float angle);
    virtual bool rotateSlowlyTo(const tern::Vec2& target);
    // Clears the body's link to the element and destroys it in the physics world.
    virtual void destroyBody();
    // Pauses or resumes the element's pictures; nothing here.
    virtual void freeze(bool paused);
    virtual int getTotalAnimationDirections() { return 8; }

    // UID above 0 (UIDs are made on the host); initialises the layer.
    [[nodiscard]] bool initDefault(int uid);
    // initDefault with the record's UID, then its position and time to live (not its angle).
    [[nodiscard]] bool initDefaultWithPredefinedData(ElementData* data);

    // Set by the registry before the element enters the stage.
    void setWorld4Element(b2World* world, qvElementsContainer* container);
    b2World* getWorld() const { return _world; }
    qvElementsContainer* getElementsContainer() const { return _elementsContainer; }

    float getTTL() const { return _ttl; }
    // Absolute match time.
    void setTTL(float ttl) { _ttl = ttl; }
    // The match time now plus the seconds.
    void setMaxTTL(float seconds);

    // The body's angle, 0 without a body.
    float getAngle();
    float getLastAngle() const { return _lastAngle; }
    void rotateSlowlyBy(float delta);
    void setAngleTo(const tern::Vec2& target);
    // The node position from the body's.
    void adjustLayerPositionByBody();
    // Turns the body static.
    void setStaticBody();
    bool isOnStage() { return getParent() != nullptr; }

    // Ghosting until the countdown (seconds of frame time; 0 stands for 99999) runs out, or until
    // unsetRemoveFlag: the element passes through the others. A character's or a vehicle's fixtures
    // keep meeting the walls (and the invisible blocks), since it may be steered again before the
    // countdown ends; every other element's fixtures become sensors.
    void setRemoveFlag(float seconds);
    void unsetRemoveFlag();
    bool getRemoveFlag() const { return _removeCountdown > 0.0f; }
    float getRemoveCountdown() const { return _removeCountdown; }

    // The direction sector (0 to 7, or 0 to 15 for 16 directions) of the body angle; 0 without body.
    int getAnimationRotationIndex();

    // A record for an element that does not exist yet: the base keys, a time to live of the match
    // time now plus ttlSeconds.
    static ElementData* getElementData(int uid, const tern::Vec2& pos, int z, float angle, GameElementType type,
                                       float ttlSeconds);
    // Radians, toward `to` as seen from `from` (angles::headingTo, pi to 3pi).
    static float getAngleTo(const tern::Vec2& from, const tern::Vec2& to);
    // The same in degrees, normalised to [0, 360).
    static float getAngleDegFrom(const tern::Vec2& from, const tern::Vec2& to);
    // Degrees normalised as setAngle does: d - 360 (trunc(d / 360) - (d < 0)).
    static float normaliseDegrees(float degrees);
    static int getRotationIndex8(int degrees);
    static int getRotationIndex16(int degrees);
    static float getCurTime();
    static tern::SpriteFrameCache* getFrameCache();

    // A sprite of the named frame of the frame cache; an empty sprite (and a log line) when the
    // cache has no such frame.
    static tern::Sprite* createSpriteByImgName(const char* name);
    // AnimationCacheLoader::createAnimationByImgNames: the named frames as an autoreleased animation
    // of 1/fps s per frame, frames missing from the cache left out (with a log line).
    static tern::Animation* createAnimationByImgNames(const std::vector<std::string>& names, int loops, float fps);

    // Requests to the match layer, posted at once as event records (QVEventData::post) on the
    // director's dispatcher. "addElement2Stage" with the element: added to this peer's world only.
    void addElement2Stage(qvDefaultElement* element);
    // "addElement2Host" with a DelayedElementData: on the host, sent to every peer after the delay.
    void addElement2Host(qvDefaultElement* element, float delay);
    void addElement2Host(ElementData* data, float delay);
    void addElement2Host(DelayedElementData* data);

    // The tile map's id of the element ("elementMapID" of its layer); -1 for none. Doors open by it.
    int _elementMapID = -1;

protected:
    DefaultElementLayer() = default;
    ~DefaultElementLayer() override;

    b2World* _world = nullptr;                          // not owned
    qvElementsContainer* _elementsContainer = nullptr;  // not owned
    int _elementUID = 0;
    b2Body* _body = nullptr;  // owned through _world
    float _lastAngle = 0.0f;
    float _ttl = FLT_MAX;
    float _removeCountdown = -1.0f;
    float _angleEasing = 0.1f;
};
