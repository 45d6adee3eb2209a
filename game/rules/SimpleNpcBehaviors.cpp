/*
 * Runs small NPC behaviours off countdown timers: update takes dt off the timer and a value below
 * zero rearms it, which for the patrol also brings a turn, while the idle one does nothing.
 */
#include "game/rules/SimpleNpcBehaviors.h"

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/elements/qvPlayerExistance.h"

IdleNpcBehavior::IdleNpcBehavior() { gameLogLifecycle("IdleNpcBehavior", "constructor"); }
IdleNpcBehavior::~IdleNpcBehavior() { gameLogLifecycle("IdleNpcBehavior", "destructor"); }

void IdleNpcBehavior::update(float) {}

FindNextVehicleBehavior::FindNextVehicleBehavior() { gameLogLifecycle("FindNextVehicleBehavior", "constructor"); }
FindNextVehicleBehavior::~FindNextVehicleBehavior() { gameLogLifecycle("FindNextVehicleBehavior", "destructor"); }

void FindNextVehicleBehavior::update(float dt) {
    _timer -= dt;
    // The timer starts at 0, so the first step with a positive dt already arms it.
    if (_timer < 0.0f) _timer = 1.0f + NumberUtils::fRand_0_1();
}

PatrolHNpcBehavior::PatrolHNpcBehavior() { gameLogLifecycle("PatrolHNpcBehavior", "constructor"); }
PatrolHNpcBehavior::~PatrolHNpcBehavior() { gameLogLifecycle("PatrolHNpcBehavior", "destructor"); }

void PatrolHNpcBehavior::onEnter() {
    _timer = 1.0f;
    setAngle(angles::kPiF / 2.0f);
}

void PatrolHNpcBehavior::update(float dt) {
    _timer -= dt;
    // onEnter sets no speed, so the half speed starts with the first turn, about 1 s after
    // entering.
    if (_timer < 0.0f) {
        _timer = kPeriod;
        setSpeed(0.5f);
        rotateSlowlyBy(kTurnStep);
        return;
    }
    if (_playerExistance && distanceTo(_playerExistance->getPlayersPosition()) < 200.0f) {
        switchToNewBehavior(BEHAVIOR_HUNTER);
    }
}
