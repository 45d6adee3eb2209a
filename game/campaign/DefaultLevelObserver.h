#pragma once
// The base of the observers of a campaign wave: each watches one condition of the running level and,
// when it holds, applies its action through applyDefinedAction. The wave that owns the observer is
// called back with the observer; it then adds the action to itself and runs it. Main thread only.
#include <string>

#include "game/campaign/DefaultLevelAction.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

class DefaultElementLayer;
class qvGameWorld;

class DefaultLevelObserver : public tern::Ref {
public:
    // The owner's call-back; it receives the observer that fired.
    using ActionAppliedCallback = void (tern::Ref::*)(tern::Ref* observer);

    ~DefaultLevelObserver() override;

    // Concrete observers override at most these three; the base does nothing.
    virtual void start();
    virtual void pause(bool paused);
    virtual void update(float dt);

    // Retained; the same object again changes nothing.
    virtual tern::Ref* getParameterPassed2Action() const { return _parameterPassed2Action; }
    virtual void setParameterPassed2Action(tern::Ref* parameter);
    virtual DefaultLevelAction* getPassedAction() const { return _passedAction; }
    virtual void setPassedAction(DefaultLevelAction* action);
    virtual bool init() { return true; }

    // Keeps the world (not retained) and a copy of the properties; the action may be null.
    void setupWithProperties(qvGameWorld* world, const tern::ValueMap& properties, DefaultLevelAction* action);
    // Set by the owner after the set-up; the target is not retained.
    void setActionAppliedCallback(tern::Ref* target, ActionAppliedCallback callback);
    bool hasProperty(std::string key) const { return _properties.count(key) != 0; }
    const tern::ValueMap& getProperties() const { return _properties; }

    // Fires: without a target, a call-back or an action nothing happens (the parameter is not
    // stored); otherwise the parameter replaces the held one (null clears it) and the owner is
    // called back.
    void applyDefinedAction(tern::Ref* parameter);
    // The first player character or player tank of the world, or null.
    DefaultElementLayer* getSomePlayer();

protected:
    DefaultLevelObserver();

    tern::Ref* _actionAppliedTarget = nullptr;
    ActionAppliedCallback _actionAppliedCallback = nullptr;
    tern::Ref* _parameterPassed2Action = nullptr;
    DefaultLevelAction* _passedAction = nullptr;
    qvGameWorld* _world = nullptr;
    tern::ValueMap _properties;
};
