/*
 * Turns a class name from a level script into a new action or observer. Each factory method walks
 * its own static table of names and creator functions and calls the first creator whose name
 * matches. The two tables share nothing, so an action name handed to the observer factory gives
 * null.
 */
#include "game/campaign/LevelFactories.h"

#include <utility>

#include "game/campaign/LevelFlowActions.h"
#include "game/campaign/LevelObservers.h"
#include "game/campaign/LevelSpawnActions.h"

DefaultLevelAction* LevelActionFactory::createActionByName(std::string name) {
    // The lambdas capture nothing and therefore convert to plain function pointers. Their explicit
    // return type gives the entries one common pointer type, although each create() returns its
    // own class.
    static const std::pair<const char*, DefaultLevelAction* (*)()> kActions[] = {
        {"ActionSquadSpawn", []() -> DefaultLevelAction* { return ActionSquadSpawn::create(); }},
        {"ActionWaveSpawn", []() -> DefaultLevelAction* { return ActionWaveSpawn::create(); }},
        {"ActionSpeech", []() -> DefaultLevelAction* { return ActionSpeech::create(); }},
        {"ActionWinGame", []() -> DefaultLevelAction* { return ActionWinGame::create(); }},
        {"ActionNextLevel", []() -> DefaultLevelAction* { return ActionNextLevel::create(); }},
        {"ActionNextWave", []() -> DefaultLevelAction* { return ActionNextWave::create(); }},
        {"ActionOpenDoors", []() -> DefaultLevelAction* { return ActionOpenDoors::create(); }},
        {"ActionNpcSpawn", []() -> DefaultLevelAction* { return ActionNpcSpawn::create(); }},
    };
    for (const auto& [known, make] : kActions) {
        // The std::string on the left makes this a comparison of characters, not of pointers.
        if (name == known) return make();
    }
    // A caller has to test the result before using it.
    return nullptr;
}

DefaultLevelObserver* LevelObserverFactory::createObserverByName(std::string name) {
    // A new observer class needs an entry here as well, or scripts that name it get null.
    static const std::pair<const char*, DefaultLevelObserver* (*)()> kObservers[] = {
        {"SpeechStopObserver", []() -> DefaultLevelObserver* { return SpeechStopObserver::create(); }},
        {"KillAllNpcsObserver", []() -> DefaultLevelObserver* { return KillAllNpcsObserver::create(); }},
        {"KillNpcObserver", []() -> DefaultLevelObserver* { return KillNpcObserver::create(); }},
        {"TeleportObserver", []() -> DefaultLevelObserver* { return TeleportObserver::create(); }},
        {"NpcDistanceObserver", []() -> DefaultLevelObserver* { return NpcDistanceObserver::create(); }},
    };
    for (const auto& [known, make] : kObservers) {
        if (name == known) return make();
    }
    return nullptr;
}
