#pragma once
// Computer players that stand, approach, shoot or flee by the distance band of a target: the hunter,
// the boss, the zombie and the mobile gun. Each decides when its timer runs out and then rearms it.
// Fleeing from a point means turning to the heading away from it at full speed.
#include "game/rules/DefaultNpcBehavior.h"

class HunterNpcBehavior : public DefaultNpcBehavior {
public:
    HunterNpcBehavior();
    ~HunterNpcBehavior() override;
    void update(float dt) override;

private:
    float _timer = 0.0f;
};

// Works against the local player through the player view; without one it decides nothing.
class BossNpcBehavior : public DefaultNpcBehavior {
public:
    BossNpcBehavior();
    ~BossNpcBehavior() override;
    void update(float dt) override;
    // The element nearest to the NPC (the first of equally near ones), or null when none lies
    // closer than 100000.
    DefaultElementLayer* getNearestElement2Npc(const tern::Vector<DefaultElementLayer*>& elements);

private:
    void decide();

    float _timer = 0.0f;
    float _fireCooldown = 5.0f;
};

// Walks at the nearest target; runs from a manned vehicle unless it carries a bomb. Never fires.
class ZombieNpcBehavior : public DefaultNpcBehavior {
public:
    ZombieNpcBehavior();
    ~ZombieNpcBehavior() override;
    void update(float dt) override;
    // The first player tank without driver closer than the distance, or null.
    DefaultElementLayer* getNextEmptyVehicleByDistance(float maxDistance);

private:
    float _timer = 0.0f;
};

// Turns to the nearest element a player's gun may shoot at and fires at it inside 300. Never moves.
class MobileGunNpcBehavior : public DefaultNpcBehavior {
public:
    MobileGunNpcBehavior();
    ~MobileGunNpcBehavior() override;
    void update(float dt) override;

private:
    float _timer = 1.0f;
};

// The heading away from `threat` as seen from `position`: angles::headingToWide + pi, not reduced.
float fleeHeading(const tern::Vec2& position, const tern::Vec2& threat);
