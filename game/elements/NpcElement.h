#pragma once
// What every element a computer player steers shares, whichever element it is: the qvNpc answers
// read from the element (position, UID, the extras it keeps), a turn that hands the command's speed
// to takeTurnSpeed before turning, and the behaviour the host keeps for it (made from the extras,
// retained, stepped each frame, told when the element enters the stage). `Element` is the element
// class extended (a DefaultElementLayer); aiming, speed, fire and base speeds are the element's own.
// Main thread only.
#include "game/base/RetainedSetter.h"
#include "game/elements/qvNpc.h"
#include "game/elements/qvNpcBehavior.h"
#include "tern/math/Vec2.h"

class qvGameWorld;
class qvPlayerExistance;

template <class Element>
class NpcElement : public Element, public qvNpc {
public:
    NpcExtras* getNpcExtras() override { return &_npcExtras; }
    // A speed of -1 keeps the element's speed.
    bool npcRotateSlowlyTo(float angle, float speed) override {
        if (speed != -1.0f) takeTurnSpeed(speed);
        return this->rotateSlowlyTo(angle);
    }
    bool npcRotateSlowlyTo(tern::Vec2& target, float speed) override {
        if (speed != -1.0f) takeTurnSpeed(speed);
        return this->rotateSlowlyTo(target);
    }
    void setNpcPos(tern::Vec2& position) override { this->setPosition(position); }
    tern::Vec2 getNpcPos() override { return this->getPosition(); }
    int getNpcUID() override { return this->getElementUID(); }
    // Host only: asks the installed behaviour maker for the extras' behaviour and keeps it.
    void startNpcBehaviorWithExtras() override {
        setCurrentBehavior(makeNpcBehavior(this, _npcExtras, _gameWorld, _players));
    }

    virtual qvNpcBehavior* getCurrentBehavior() { return _currentBehavior; }
    // Retains the new behaviour, releases the old one.
    virtual void setCurrentBehavior(qvNpcBehavior* behavior) { game::setRetained(_currentBehavior, behavior); }
    // The players of this peer, handed to the behaviour; not owned.
    void setPlayerExistance(qvPlayerExistance* players) { _players = players; }

protected:
    NpcElement() = default;
    ~NpcElement() override { setCurrentBehavior(nullptr); }

    // What a turn command does with its speed (other than -1); by default nothing.
    virtual void takeTurnSpeed(float speed) { (void)speed; }
    // One step of the behaviour, which decides and sends its changes (only the host has one).
    void stepBehavior(float dt) {
        if (!_currentBehavior) return;
        _currentBehavior->update(dt);
        _currentBehavior->sendChanges();
    }
    // Tells the behaviour that its element entered the stage.
    void enterBehavior() {
        if (_currentBehavior) _currentBehavior->onEnter();
    }

    NpcExtras _npcExtras;
    qvGameWorld* _gameWorld = nullptr;          // not owned
    qvPlayerExistance* _players = nullptr;      // not owned
    qvNpcBehavior* _currentBehavior = nullptr;  // retained; host only
};
