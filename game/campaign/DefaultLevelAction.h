#pragma once
// The base of the actions of a campaign wave: something the level does (spawn enemies, start a
// speech, open doors, move on). The wave runs an action when it starts, or when one of its observers
// applies it, then updates it every frame while the wave is not paused. An action keeps its entry of
// the level script as its property map and reads its own keys from it. The level runs on the host:
// an action is handed the match it reads, the host's senders its changes go out through and the
// game's models (the persisted progress, the screen flow the doors open through; null for none, a
// harness's wave: the actions that need them do nothing); none owned, all outlive it. Main thread only.
#include <string>

#include "tern/base/Create.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

class CurrentMatch;
class GlobalLevelModel;
class HostSenders;
class ScreenFlow;
struct GameModels;
class qvGameWorld;

class DefaultLevelAction : public tern::Ref {
public:
    ~DefaultLevelAction() override;

    // Concrete actions override at most these three; the base does nothing.
    virtual void run();
    virtual void pause(bool paused);
    virtual void update(float dt);

    // Keeps the world (not retained) and the roles; true.
    virtual bool setupWithWorld(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                const GameModels* models);
    // Copies the properties, then setupWithWorld.
    virtual bool setupWithProperties(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                     const GameModels* models, const tern::ValueMap& properties);
    // The parameter the observer that applied this action handed over (retained), or null.
    virtual tern::Ref* getAdditionalParameterFromObservers() const { return _additionalParameterFromObservers; }
    virtual void setAdditionalParameterFromObservers(tern::Ref* parameter);
    virtual bool init() { return true; }

    // Presence only: a key whose value is empty or false counts.
    bool hasProperty(std::string key) const { return _properties.count(key) != 0; }
    const tern::ValueMap& getProperties() const { return _properties; }
    qvGameWorld* getWorld() const { return _world; }

protected:
    DefaultLevelAction();

    tern::Ref* _additionalParameterFromObservers = nullptr;
    qvGameWorld* _world = nullptr;
    // Null until set up.
    const CurrentMatch* _match = nullptr;
    HostSenders* _host = nullptr;
    GlobalLevelModel* _saved = nullptr;
    ScreenFlow* _flow = nullptr;
    tern::ValueMap _properties;
};

// The two-phase create of the actions and observers: construct, init, autorelease (null when init
// fails).
template <class T>
T* createLevelPiece() {
    T* piece = new T();
    return tern::autoreleasedOrNull(piece, piece->init());
}
