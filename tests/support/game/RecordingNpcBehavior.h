#pragma once
// Stands in for the rules' computer-player behaviours: a behaviour that records its calls, and a
// maker (installed with setNpcBehaviorMaker) that makes one per element and remembers what it was
// given.
#include <string>
#include <vector>

#include "game/elements/qvNpc.h"
#include "game/elements/qvNpcBehavior.h"

namespace game::test {

class RecordingNpcBehavior : public qvNpcBehavior {
public:
    static RecordingNpcBehavior* create() {
        auto* behavior = new RecordingNpcBehavior();
        behavior->autorelease();
        return behavior;
    }
    void update(float dt) override { calls.push_back("update " + std::to_string(dt)); }
    void sendChanges() override { calls.push_back("sendChanges"); }
    void onEnter() override { calls.push_back("onEnter"); }

    std::vector<std::string> calls;
};

// What the maker was last asked for.
struct NpcBehaviorRequest {
    qvNpc* npc = nullptr;
    NpcExtras extras;
    qvGameWorld* world = nullptr;
    qvPlayerExistance* players = nullptr;
    RecordingNpcBehavior* made = nullptr;
};

inline NpcBehaviorRequest& lastNpcBehaviorRequest() {
    static NpcBehaviorRequest request;
    return request;
}

inline qvNpcBehavior* makeRecordingNpcBehavior(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world,
                                               qvPlayerExistance* players) {
    NpcBehaviorRequest& request = lastNpcBehaviorRequest();
    request = {npc, extras, world, players, RecordingNpcBehavior::create()};
    return request.made;
}

}  // namespace game::test
