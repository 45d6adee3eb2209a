#pragma once
// Pieces that furnish a level: decorations cut from the city sheet (two subtypes are flattened by
// vehicles), doors that block the way until the doors of their map id open, and checkpoints with
// the rule that tells whether a character newly entered one. Main thread only.
#include "game/elements/DefaultElementLayer.h"

class DecorationElementLayer : public DefaultElementLayer {
public:
    static DecorationElementLayer* createDecoWithSubtype(int uid, int subtype);
    static DecorationElementLayer* createDecoWithPredefinedData(ElementData* data);
    ~DecorationElementLayer() override;

    GameElementType getType() override { return ELEMENT_DECORATION; }
    // The base record plus "decoSubtype".
    ElementData* getElementData() override;
    void createBody() override;

    bool setupWithSubtype(int subtype);
    // Subtypes 5 and 6: flattened when a vehicle drives into them.
    bool isDestroyable() const { return _decoSubtype == 5 || _decoSubtype == 6; }
    int getSubtype() const { return _decoSubtype; }
    // The sheet cell of a subtype (left, top, width, height; top counted from the sheet's top) and
    // its anchor. Subtypes 8 and above take a random cell of the second column.
    static tern::Rect cellForSubtype(int subtype);
    static tern::Vec2 anchorForSubtype(int subtype);
    // The body's radius in points for a content width.
    static float radiusForSubtype(int subtype, float contentWidth);

protected:
    DecorationElementLayer();
    int _decoSubtype = 0;
};

class DoorElementLayer : public DefaultElementLayer {
public:
    static constexpr int kLockTag = 1;

    static DoorElementLayer* createDoor(int uid);
    static DoorElementLayer* createDoorWithPredefinedData(ElementData* data);
    ~DoorElementLayer() override;

    GameElementType getType() override { return ELEMENT_DOOR; }
    // The base record plus "doorOpen" (1 open, 0 closed).
    ElementData* getElementData() override;
    // A wall-like box, inactive once the door is open.
    void createBody() override;

    bool setupDoor(bool open);
    // Opens once: the body stops colliding and the lock disappears.
    void openDoor();
    bool isOpen() const { return _doorOpen; }

protected:
    DoorElementLayer();
    bool _doorOpen = false;
};

class CheckpointElementLayer : public DefaultElementLayer {
public:
    static CheckpointElementLayer* createCheckpoint(int uid);
    static CheckpointElementLayer* createCheckpointWithPredefinedData(ElementData* data);
    ~CheckpointElementLayer() override;

    GameElementType getType() override { return ELEMENT_CHECKPOINT; }
    void createBody() override;
    // Whether the element, touching at pos, enters now: once on arrival; again only after more
    // than 2 s without contact at another whole-point position, or after another element entered.
    bool shouldEnterCheckpoint(int elementUID, const tern::Vec2& pos);

protected:
    CheckpointElementLayer();

    int _lastEntryX = 0;
    int _lastEntryY = 0;
    int _lastEntryUID = 0;
    bool _hasEntry = false;
    float _lastEntryTime = 0.0f;
};
