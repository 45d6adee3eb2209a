/*
 * Waits until a wave's condition is met and then calls applyDefinedAction. For the event
 * observers, start() or a resume registers a listener on the director's dispatcher, and its
 * callback runs the handler that the subclass gave to the base constructor. The polling observers
 * count a timer down in update() and query the world only when it has run out.
 */
#include "game/campaign/LevelObservers.h"

#include <climits>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/campaign/LevelProperties.h"
#include "game/elements/qvGameWorld.h"
#include "tern/deprecated/Integer.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

tern::EventDispatcher* dispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// EventLevelObserver

EventLevelObserver::~EventLevelObserver() { removeListener(); }

// Clearing the pointer makes a second call do nothing, which matters because both pause() and the
// destructor come here.
void EventLevelObserver::removeListener() {
    if (!_listener) return;
    dispatcher()->removeEventListener(_listener);
    _listener = nullptr;
}

// Removes before it adds, so start() after a resume leaves one listener, not two; with two, a
// single kill would count twice.
void EventLevelObserver::pause(bool paused) {
    removeListener();
    if (paused) return;
    // The callback captures the observer without retaining it; the destructor removes it.
    _listener = dispatcher()->addCustomEventListener(_eventName, [this](tern::EventCustom*) { _handler(); });
}

// KillNpcObserver

KillNpcObserver::KillNpcObserver() : EventLevelObserver(EventNames::LEVELMODEL_KILL_NPC, [this] { onNpcKilled(); }) {
    // The lambda given to the base only stores this. It is first called after start() has
    // registered the listener, when the object is complete.
    gameLogLifecycle("KillNpcObserver", "constructor");
}

KillNpcObserver::~KillNpcObserver() { gameLogLifecycle("KillNpcObserver", "destructor"); }

void KillNpcObserver::start() {
    // Set before the read, because readInt leaves the variable alone when it fails. It also
    // restores the count on a restart.
    _npcsToKill = 1;
    LevelProperties::readInt(_properties, "value", "KillNpcObserver", &_npcsToKill);
    // Pausing and resuming later does not touch the count: earlier kills stay counted, and kills
    // during the pause are not seen.
    pause(false);
}

void KillNpcObserver::onNpcKilled() {
    gameLog("KillNpcObserver::onNpcKilled()");
    // With "value" 3 the count goes 2, 1, 0 and the third kill applies the action; a fourth makes
    // it -1 and applies it again. The INT_MIN test keeps the decrement from overflowing.
    if (_npcsToKill > INT_MIN) --_npcsToKill;
    if (_npcsToKill <= 0) applyDefinedAction(nullptr);
}

// SpeechStopObserver

SpeechStopObserver::SpeechStopObserver()
    : EventLevelObserver(EventNames::SPEECHMODEL_SPEECH_STOP, [this] { onStopSpeech(); }) {
    gameLogLifecycle("SpeechStopObserver", "constructor");
}

SpeechStopObserver::~SpeechStopObserver() { gameLogLifecycle("SpeechStopObserver", "destructor"); }

// TeleportObserver

TeleportObserver::TeleportObserver()
    : EventLevelObserver(EventNames::LEVELMODEL_TELEPORT, [this] { onEnterTeleport(); }) {
    gameLogLifecycle("TeleportObserver", "constructor");
}

TeleportObserver::~TeleportObserver() { gameLogLifecycle("TeleportObserver", "destructor"); }

// KillAllNpcsObserver

KillAllNpcsObserver::KillAllNpcsObserver() { gameLogLifecycle("KillAllNpcsObserver", "constructor"); }

KillAllNpcsObserver::~KillAllNpcsObserver() { gameLogLifecycle("KillAllNpcsObserver", "destructor"); }

void KillAllNpcsObserver::start() {
    // Disarms the check, so onWaveFinish() has to come after start() to have an effect.
    _waveFinished = false;
    _checkTimer = 2.0f;
    pause(false);
}

void KillAllNpcsObserver::update(float dt) {
    // The timer stands still until the observer is armed, so the first check comes about 2 s after
    // that and not after start().
    if (!_waveFinished) return;
    _checkTimer -= dt;
    // Exactly 0 still waits: with frames of 0.5 s the timer reads 0 after the fourth and the check
    // runs on the fifth.
    if (!(_checkTimer < 0.0f)) return;
    _checkTimer = 2.0f;
    if (!_world) return;
    if (_world
            ->getElementLayerListByType(ELEMENT_NPC_TANK, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType,
                                        kNoElementType)
            .empty()) {
        applyDefinedAction(nullptr);
    }
}

// NpcDistanceObserver

NpcDistanceObserver::NpcDistanceObserver() { gameLogLifecycle("NpcDistanceObserver", "constructor"); }

NpcDistanceObserver::~NpcDistanceObserver() { gameLogLifecycle("NpcDistanceObserver", "destructor"); }

void NpcDistanceObserver::start() {
    _isDone = false;
    _checkTimer = 1.0f;
    _elementMapID = -1;
    LevelProperties::readInt(_properties, "elementMapID", "NpcDistanceObserver", &_elementMapID);
}

void NpcDistanceObserver::update(float dt) {
    if (_isDone) return;
    _checkTimer -= dt;
    if (!(_checkTimer < 0.0f)) return;
    // Set before the exits below, so a missing world or player is tried again after half a second
    // and not on every frame.
    _checkTimer = 0.5f;
    if (!_world) return;
    DefaultElementLayer* player = getSomePlayer();
    if (!player) return;
    const tern::Vec2 playerPosition = player->getElementPosition();
    tern::Vector<DefaultElementLayer*> enemies = _world->getElementLayerListByType(
        ELEMENT_NPC_SOLDIER, ELEMENT_NPC_TANK, kNoElementType, kNoElementType, kNoElementType);
    for (DefaultElementLayer* enemy : enemies) {
        if (!enemy) continue;
        if (_elementMapID != -1 && enemy->_elementMapID != _elementMapID) continue;
        // A distance of exactly 200 does not count as near.
        if (!(enemy->getPosition().distance(playerPosition) < 200.0f)) continue;
        _checkTimer = 100000.0f;
        // Stops further checks after the first hit. start() resets both the flag and the timer, so
        // a restarted observer can fire again.
        _isDone = true;
        // The speech action picks its speaker by map id, so the map id is what goes with it.
        if (_elementMapID == -1) {
            applyDefinedAction(nullptr);
        } else {
            applyDefinedAction(tern::__Integer::create(enemy->_elementMapID));
        }
        return;
    }
}
