#pragma once
// Explosions (kind 25): a motionless sensor circle with the explosion animation that lives 1 s. Its
// size sets its radius and picture; the host's match layer turns the size into damage and asks
// canHit, which judges each target once per explosion, spares a shielded target facing it and
// never hurts the elements on whose behalf it was set off.
// Debris (kind 30): a small sliding piece thrown out when something is destroyed; characters and
// tanks push it, and it vanishes at a wall after its first second, or after 100 s.
// Main thread only.
#include <vector>

#include "game/base/GameSettings.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementTypes.h"
#include "tern/base/Ref.h"

class qvHitable;

class ExplosionElementLayer : public DefaultElementLayer {
public:
    // Null when the UID or the values are refused.
    static ExplosionElementLayer* createExplosion(int uid, int operator1, int operator2, ExplosionSize size);
    static ExplosionElementLayer* createExplosionWithPredefinedData(ElementData* data);
    // z 0, angle 0, 1 s to live, "operator1ElementUID", "operator2ElementUID", "explosionSize".
    static ElementData* getElementData(int uid, const tern::Vec2& pos, int operator1, int operator2,
                                       ExplosionSize size);
    static float getExplosionTTL() { return GameSettings::secExplosionLife(); }
    static bool isKnownSize(int size) { return size >= EXPLOSION_SMALL && size <= EXPLOSION_HUGE; }
    // The circle's radius in metres for a size.
    static float radiusForSize(int size);

    ~ExplosionElementLayer() override;
    GameElementType getType() override { return ELEMENT_EXPLOSION; }
    ElementData* getElementData() override;
    void createBody() override;

    [[nodiscard]] bool setupExplosion(int operator1, int operator2, ExplosionSize size);
    // Whether the explosion may hurt the target now; the first call for a target decides, every
    // later one answers false. Null is a programming error ("hitable not set").
    bool canHit(qvHitable* target);
    // Operator 1, else operator 2, else 0: whom the kills count for.
    int getOperatorElementUID() const;
    ExplosionSize getExplosionSize() const { return _explosionSize; }
    float getCircleRadius() const { return _circleRadius; }
    int getOperator1() const { return _operator1; }
    int getOperator2() const { return _operator2; }

protected:
    ExplosionElementLayer();

    float _circleRadius = 0.6f;
    ExplosionSize _explosionSize = ExplosionSize(0);
    int _operator1 = -1;
    int _operator2 = -1;
    std::vector<qvHitable*> _hitList;  // not owned; compared only
};

class DebrisElementLayer : public DefaultElementLayer {
public:
    enum DebrisType : int { GUTS = 1, BLOWN_UP_BODY = 2, TANK_SCRAP = 3, BARREL_SCRAP = 4, RUBBLE = 5 };
    static bool isKnownType(int type) { return type >= GUTS && type <= RUBBLE; }

    static DebrisElementLayer* createDebris(int uid, const tern::Vec2& force, int type);
    static DebrisElementLayer* createDebrisWithPredefinedData(ElementData* data);
    // z 0, angle 0, 100 s to live, "debrisForce", "debrisType".
    static ElementData* getElementData(int uid, const tern::Vec2& pos, const tern::Vec2& force, int type);

    ~DebrisElementLayer() override;
    GameElementType getType() override { return ELEMENT_DEBRIS; }
    void update(float dt) override;
    ElementData* getElementData() override;
    // A sensor circle; every type but the blown-up body gets its impulse and a spin.
    void createBody() override;
    void onEnter() override { DefaultElementLayer::onEnter(); }

    virtual tern::Sprite* getCurrentSprite() { return _currentSprite; }
    virtual void setCurrentSprite(tern::Sprite* sprite);

    // False for a type outside 1 to 5.
    [[nodiscard]] bool setupDebris(const tern::Vec2& force, int type);
    // A push along the angle (degrees), at most every 0.1 s and not in the first second.
    bool tryMoveInDirection(float degrees);
    bool shouldRemoveOnCollisionWithWall() const { return _moveCooldown < 0.0f; }
    int getDebrisType() const { return _debrisType; }
    const tern::Vec2& getDebrisForce() const { return _debrisForce; }

protected:
    DebrisElementLayer();

    float _moveCooldown = 1.0f;
    int _debrisType = 0;
    tern::Vec2 _debrisForce;
    tern::Sprite* _currentSprite = nullptr;  // retained
};

// Holds nothing; kept for the callers that make one.
class ExplosionUtils : public tern::Ref {
public:
    static ExplosionUtils* create();
    ~ExplosionUtils() override;

protected:
    ExplosionUtils();
};
