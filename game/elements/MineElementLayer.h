#pragma once
// The charges that characters lay. A mine (kind 6) is a motionless sensor bullet that anything but
// the element that laid it sets off (the host then makes a large explosion there); it disappears
// by itself after 30 s. A dynamite stick (kind 8) is a pulsing marker: the weapon that lays it asks
// the host for its removal and for a large explosion at its place 5 s later. Both are built on
// every peer from the host's records. Lives, radii and the fuse are GameSettings'. Main thread only.
#include "game/elements/BulletElementLayer.h"

class MineElementLayer : public BulletElementLayer {
public:
    static MineElementLayer* createMineWithPredefinedData(ElementData* data);
    // The record the host announces: the bullet record of a mine (z -10, angle 0, a bullet's 10 s
    // to live). The mine built from it lives 30 s all the same (setupMine).
    static ElementData* getElementData(int uid, const tern::Vec2& pos, int operatorUID, ExplosionSize size);

    ~MineElementLayer() override;
    GameElementType getType() override { return ELEMENT_MINE; }
    using BulletElementLayer::getElementData;
    // Spent by anything but the element that laid it.
    void doCollision(qvDefaultElement* other) override;

    // Large explosion, 30 s to live from now (whatever the record said), radius 0.25 m, below the
    // characters.
    [[nodiscard]] bool setupMine(bool isMy, int operatorUID);

protected:
    MineElementLayer();
};

class DynamiteElementLayer : public DefaultElementLayer {
public:
    // Null when the record cannot be taken.
    static DynamiteElementLayer* createDynamiteWithPredefinedData(ElementData* data);
    // z 0, angle 0, 30 s to live, "operatorElementUID".
    static ElementData* getElementData(int uid, const tern::Vec2& pos, int operatorUID);

    ~DynamiteElementLayer() override;
    GameElementType getType() override { return ELEMENT_DYNAMITE; }
    // The base record plus "operatorElementUID".
    ElementData* getElementData() override;
    // A static sensor circle of 0.3 m.
    void createBody() override;

    [[nodiscard]] bool initDynamiteWithPredefinedData(ElementData* data);
    int getOperatorElementUID() const { return _operatorElementUID; }

protected:
    DynamiteElementLayer();
    int _operatorElementUID = 0;
};
