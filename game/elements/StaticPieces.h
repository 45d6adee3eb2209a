#pragma once
// The fixed frame of a match world: walls, invisible blockers, sensors (markers) and teleporters.
// Each is a static body with one box fixture and nothing else: no node, no per-frame work, no UID.
// Positions and sizes in points.
#include "game/elements/StaticElement.h"
#include "tern/base/Value.h"

class WallElement : public StaticElement {
public:
    ~WallElement() override;

    // The map object's "x", "y" (lower-left corner), "width" and "height".
    static WallElement* createWallWithProperties(const tern::ValueMap& properties);
    // The record's position (the corner) and "w", "h".
    static WallElement* createWallWithPredefinedData(ElementData* data);

    GameElementType getType() override { return ELEMENT_WALL; }
    tern::Size getElementSize() override { return _size; }
    // Corner, "w" and "h" in whole points (truncated), UID 0.
    ElementData* getElementData() override;
    void createBody(b2World* world) override;

    bool setupWithPosAndSize(const tern::Vec2& corner, const tern::Size& size);
    const tern::Vec2& getCenter() const { return _center; }
    const tern::Vec2& getOrigin() const { return _origin; }

protected:
    WallElement();

    tern::Vec2 _center;
    tern::Vec2 _origin;
    tern::Size _size;
};

// A 64-point square that stops characters, the ball, guns and vehicles but lets bullets and debris
// through.
class InvisibleElementLayer : public StaticElement {
public:
    ~InvisibleElementLayer() override;

    // The UID is not used (static elements have none).
    static InvisibleElementLayer* createInvisibleElement(int uid, const tern::Vec2& center);
    // The record's position (the centre), "w" and "h".
    static InvisibleElementLayer* createInvisibleElementWithPredefinedData(ElementData* data);

    GameElementType getType() override { return ELEMENT_INVISIBLE; }
    tern::Size getElementSize() override { return _size; }
    ElementData* getElementData() override;
    void createBody(b2World* world) override;

    bool setupWithPos(const tern::Vec2& center, const tern::Size& size);

protected:
    InvisibleElementLayer();

    tern::Vec2 _position;
    tern::Size _size;
};

// A 50-point marker that touches nothing; its kind (14 to 23) says what it marks.
class SensorElement : public StaticElement {
public:
    ~SensorElement() override;

    static SensorElement* createSensorWithType(const tern::Vec2& center, GameElementType kind);
    static SensorElement* createSensorWithPredefinedData(ElementData* data);

    GameElementType getType() override { return _sensorType; }
    tern::Size getElementSize() override { return _size; }
    ElementData* getElementData() override;
    void createBody(b2World* world) override;

    bool setupWithPos(const tern::Vec2& center, GameElementType kind);

protected:
    SensorElement();

    tern::Vec2 _position;
    tern::Size _size;
    GameElementType _sensorType = kNoElementType;
};

// A 50-point area that reports contacts with what a wall stops, without stopping anything.
class TeleportElementLayer : public StaticElement {
public:
    ~TeleportElementLayer() override;

    static TeleportElementLayer* createTeleport(const tern::Vec2& center);
    static TeleportElementLayer* createTeleportWithPredefinedData(ElementData* data);

    GameElementType getType() override { return ELEMENT_TELEPORT; }
    tern::Size getElementSize() override { return _size; }
    ElementData* getElementData() override;
    void createBody(b2World* world) override;

    bool setupTeleport(const tern::Vec2& center);

protected:
    TeleportElementLayer();

    tern::Vec2 _position;
    tern::Size _size;
};
