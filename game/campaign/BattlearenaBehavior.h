#pragma once
// The host's rules of a battle-arena match. At every kick-off countdown ("LevelModel
// EVENT_COUNTDOWN_START") it puts the characters back on their teams' spawn points (kinds 15 and 16,
// handed out in turn): drivers are taken out of their tanks first, each character gets a body update
// to its point and a move command that stops it facing its team's way. No score, no clock; update
// does nothing. Everything reaches the peers as host commands. Main thread only.
//
// It has the lifecycle of the game-mode behaviours: built, initWithLevelProperties, start, update
// every frame, stop. Its listener goes with stop or with the behaviour itself.
#include <cstddef>
#include <vector>

#include "game/rules/DefaultBehavior.h"

namespace tern {
class EventListenerCustom;
}
class HostSenders;
class qvGameWorld;

class BattlearenaBehavior : public DefaultBehavior {
public:
    // The host's senders carry every reset; not owned, they outlive the behaviour.
    explicit BattlearenaBehavior(HostSenders& host);
    ~BattlearenaBehavior() override;

    // Keeps the world (not retained); true.
    bool initWithLevelProperties(qvGameWorld* world);
    void update(float dt) override;
    // Registers the countdown listener (the earlier one goes first).
    void start() override;
    void stop() override;

    void removeAllEventListeners();
    // The kick-off reset; a map without spawn points for a team is logged and left alone.
    void setElements2DefaultPos();

    qvGameWorld* getWorld() const { return _world; }
    size_t getListenerCount() const { return _listeners.size(); }

private:
    HostSenders& _host;
    qvGameWorld* _world = nullptr;
    std::vector<tern::EventListenerCustom*> _listeners;  // not retained
};
