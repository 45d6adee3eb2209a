#pragma once
// One wave of a campaign level: built from the wave's entry of the level script, it owns the actions
// and observers the entry names, starts them together, drives them every frame, pauses and resumes
// them together, and adds an observer's action to itself and runs it when the observer fires.
//
// The entry: {"observers": [observer entries], "actions": [action entries]}. An action entry is
// {"name": class, "active": optional flag, ...its own keys}; an observer entry the same, plus
// "action": an action's class name or an action entry. Broken data never stops the wave: a missing
// list is empty, and an entry with an unknown name, without "name" or of the wrong kind is logged
// and skipped.
//
// Once every spawning action of the wave has spent its list, the wave arms its kill-all observers.
// Main thread only.
#include <optional>
#include <string>

#include "game/models/GameModels.h"

#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"

class DefaultLevelAction;
class CurrentMatch;
class DefaultLevelObserver;
class HostSenders;
class qvGameWorld;

class LevelWave : public tern::Ref {
public:
    LevelWave();
    ~LevelWave() override;

    // Builds the wave; true. Its actions are handed the roles and the models (not owned; they outlive
    // the wave; null models for none).
    bool initWithWaveProperties(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                const GameModels* models, const tern::ValueMap& properties);
    static bool hasProperty(const tern::ValueMap& properties, std::string key) { return properties.count(key) != 0; }
    // The named action with the wave's world, or null.
    DefaultLevelAction* createActionByName(std::string name);
    // The action of an entry, or null (inactive, unknown or without a name).
    DefaultLevelAction* createActionByProperties(const tern::ValueMap& properties);

    // Resumes, starts every observer, then runs every action.
    void startWave();
    void update(float dt);
    void pause(bool paused);
    // The call-back the observers hold.
    void onObserverAppliedNewAction(tern::Ref* sender);

    bool isPaused() const { return _paused; }
    const tern::Vector<DefaultLevelAction*>& getActions() const { return _actions; }
    const tern::Vector<DefaultLevelObserver*>& getObservers() const { return _observers; }

private:
    // Arms the kill-all observers once every spawning action has spent its list.
    void armWhenSpawnsAreSpent();

    qvGameWorld* _world = nullptr;
    const CurrentMatch* _match = nullptr;
    HostSenders* _host = nullptr;
    std::optional<GameModels> _models;
    bool _paused = false;
    tern::Vector<DefaultLevelAction*> _actions;
    tern::Vector<DefaultLevelObserver*> _observers;
};
