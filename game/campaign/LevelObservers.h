#pragma once
// The observers of a campaign wave. Event observers hold one custom-event listener while they run
// (registered by start and by resuming, removed by pausing and by their destructor):
//   KillNpcObserver     "LevelModel EVENT_KILL_NPC": fires at the "value"-th kill (default 1) and
//                       at every kill after it.
//   SpeechStopObserver  "SpeechModel EVENT_SPEECH_STOP": fires at every event.
//   TeleportObserver    "LevelModel EVENT_TELEPORT": fires at every event.
// Polling observers test the world on a countdown from update:
//   KillAllNpcsObserver once armed (onWaveFinish), every 2 s while no computer tank or soldier is
//                       left.
//   NpcDistanceObserver once per start, when a computer soldier or tank (of map id "elementMapID"
//                       when given) comes within 200 points of a player; it hands that element's
//                       map id on as a tern::__Integer when it watches one map id.
// Main thread only.
#include <functional>
#include <string>

#include "game/campaign/DefaultLevelObserver.h"

namespace tern {
class EventListenerCustom;
}

// The listener bookkeeping of the event observers.
class EventLevelObserver : public DefaultLevelObserver {
public:
    // Removes a listener that is still registered.
    ~EventLevelObserver() override;

    // Drops the listener; resuming registers a new one.
    void pause(bool paused) override;
    void start() override { pause(false); }

    bool isListening() const { return _listener != nullptr; }

protected:
    // The handler is called at every event while registered; the event's data is not read.
    EventLevelObserver(const char* eventName, std::function<void()> handler)
        : _eventName(eventName), _handler(std::move(handler)) {}

private:
    void removeListener();

    const char* _eventName;
    std::function<void()> _handler;
    tern::EventListenerCustom* _listener = nullptr;  // not retained
};

class KillNpcObserver : public EventLevelObserver {
public:
    static KillNpcObserver* create() { return createLevelPiece<KillNpcObserver>(); }
    KillNpcObserver();
    ~KillNpcObserver() override;

    void start() override;
    void onNpcKilled();
    int getNpcsToKill() const { return _npcsToKill; }

private:
    int _npcsToKill = 1;
};

class SpeechStopObserver : public EventLevelObserver {
public:
    static SpeechStopObserver* create() { return createLevelPiece<SpeechStopObserver>(); }
    SpeechStopObserver();
    ~SpeechStopObserver() override;
    void update(float) override {}
    void onStopSpeech() { applyDefinedAction(nullptr); }
};

class TeleportObserver : public EventLevelObserver {
public:
    static TeleportObserver* create() { return createLevelPiece<TeleportObserver>(); }
    TeleportObserver();
    ~TeleportObserver() override;
    void onEnterTeleport() { applyDefinedAction(nullptr); }
};

class KillAllNpcsObserver : public DefaultLevelObserver {
public:
    static KillAllNpcsObserver* create() { return createLevelPiece<KillAllNpcsObserver>(); }
    KillAllNpcsObserver();
    ~KillAllNpcsObserver() override;

    void start() override;
    void pause(bool) override {}
    void update(float dt) override;
    // Arms the check (the wave calls it once its spawns are spent).
    void onWaveFinish() { _waveFinished = true; }
    bool isArmed() const { return _waveFinished; }

private:
    float _checkTimer = 2.0f;
    bool _waveFinished = false;
};

class NpcDistanceObserver : public DefaultLevelObserver {
public:
    static NpcDistanceObserver* create() { return createLevelPiece<NpcDistanceObserver>(); }
    NpcDistanceObserver();
    ~NpcDistanceObserver() override;

    void start() override;
    // Without a player element the check is skipped until the next one.
    void update(float dt) override;
    bool isDone() const { return _isDone; }

private:
    bool _isDone = false;
    int _elementMapID = -1;
    float _checkTimer = 1.0f;
};
