/*
 * Chooses a behaviour class by the index in the NPC's extras, creates the object, gives it the
 * player view and initialises it for its NPC. The elements get there through the maker that
 * install registers, which adds the host's senders and the match to what the element passes in.
 */
#include "game/rules/NpcBehaviorFactory.h"

#include "game/base/GameLog.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/rules/CombatNpcBehaviors.h"
#include "game/rules/RefereeNpcBehavior.h"
#include "game/rules/SimpleNpcBehaviors.h"
#include "game/rules/SoccerPlayerNpcBehavior.h"
#include "game/rules/SupportNpcBehaviors.h"
#include "tern/base/Create.h"

namespace {

// Gives back a bare object that is neither initialised nor autoreleased; the caller has to do
// both.
DefaultNpcBehavior* newBehavior(NpcBehaviorIndex index) {
    switch (index) {
    case BEHAVIOR_IDLE:
        return new IdleNpcBehavior();
    case BEHAVIOR_ZOMBIE:
        return new ZombieNpcBehavior();
    case BEHAVIOR_SCARED:
        return new ScaredNpcBehavior();
    case BEHAVIOR_ARTILLERY:
        return new ArtilleryNpcBehavior();
    case BEHAVIOR_PATROL_H:
        return new PatrolHNpcBehavior();
    case BEHAVIOR_HUNTER:
        return new HunterNpcBehavior();
    case BEHAVIOR_FIND_NEXT_VEHICLE:
        return new FindNextVehicleBehavior();
    case BEHAVIOR_PROTECTOR:
        return new ProtectorNpcBehavior();
    case BEHAVIOR_BOSS:
        return new BossNpcBehavior();
    case BEHAVIOR_MOBILE_GUN:
        return new MobileGunNpcBehavior();
    // The three soccer roles share one class. It can still tell them apart, because initWithNpc
    // receives the extras with the index.
    case BEHAVIOR_SOCCER_ATTACKER:
    case BEHAVIOR_SOCCER_DEFENDER:
    case BEHAVIOR_SOCCER_KEEPER:
        return new SoccerPlayerNpcBehavior();
    case BEHAVIOR_REFEREE:
        return new RefereeNpcBehavior();
    }
    // Reached by an index without a case above, so a new behaviour needs its case here or its NPC
    // gets none.
    return nullptr;
}

}  // namespace

NpcBehaviorFactory::NpcBehaviorFactory() { gameLogLifecycle("NpcBehaviorFactory", "constructor"); }
NpcBehaviorFactory::~NpcBehaviorFactory() { gameLogLifecycle("NpcBehaviorFactory", "destructor"); }

DefaultNpcBehavior* NpcBehaviorFactory::createBehaviorByNpc(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world,
                                                            HostSenders& host, const CurrentMatch& match,
                                                            qvPlayerExistance* players) {
    DefaultNpcBehavior* behavior = newBehavior(extras.behaviorIndex);
    if (!behavior) return nullptr;
    // Set before initWithNpc runs, so the initialisation can already use the player view.
    behavior->setPlayerExistance(players);
    return tern::autoreleasedOrNull(behavior, behavior->initWithNpc(npc, extras, world, host, match));
}

void NpcBehaviorFactory::install(HostSenders& host, const CurrentMatch& match) {
    // Host and match are captured by reference, so the maker itself also depends on them staying
    // alive.
    setNpcBehaviorMaker([&host, &match](qvNpc* npc, const NpcExtras& extras, qvGameWorld* world,
                                        qvPlayerExistance* players) -> qvNpcBehavior* {
        return createBehaviorByNpc(npc, extras, world, host, match, players);
    });
}
