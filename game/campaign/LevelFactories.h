#pragma once
// Level actions and observers by the class names the level scripts use. The names compare exactly
// (case and blanks count); an unknown name gives null. The result is neither set up nor started.
#include <string>

#include "tern/base/Ref.h"

class DefaultLevelAction;
class DefaultLevelObserver;

class LevelActionFactory : public tern::Ref {
public:
    // "ActionSquadSpawn", "ActionWaveSpawn", "ActionSpeech", "ActionWinGame", "ActionNextLevel",
    // "ActionNextWave", "ActionOpenDoors", "ActionNpcSpawn"; autoreleased.
    static DefaultLevelAction* createActionByName(std::string name);
};

class LevelObserverFactory : public tern::Ref {
public:
    // "SpeechStopObserver", "KillAllNpcsObserver", "KillNpcObserver", "TeleportObserver",
    // "NpcDistanceObserver"; autoreleased.
    static DefaultLevelObserver* createObserverByName(std::string name);
};
