/*
 * Holds one process-wide maker and passes every request for a behaviour on to it. An empty
 * function tests false, so installing null brings back the state before installation.
 */
#include "game/elements/qvNpcBehavior.h"

#include <utility>

#include "game/base/GameLog.h"

namespace {
NpcBehaviorMaker gMaker = nullptr;
}

void setNpcBehaviorMaker(NpcBehaviorMaker maker) { gMaker = std::move(maker); }

qvNpcBehavior* makeNpcBehavior(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world, qvPlayerExistance* players) {
    if (!gMaker) {
        gameLog("makeNpcBehavior no behaviour maker installed; the element stands still");
        return nullptr;
    }
    return gMaker(npc, extras, world, players);
}
