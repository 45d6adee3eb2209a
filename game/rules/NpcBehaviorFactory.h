#pragma once
// Turns the behaviour index an NPC element carries in its extras into the behaviour that steers it,
// on the host, with the host's senders and the match it is handed. The elements reach it through
// the behaviour maker they were given (install).
#include "game/elements/qvNpc.h"
#include "tern/base/Ref.h"

class CurrentMatch;
class DefaultNpcBehavior;
class HostSenders;
class qvGameWorld;
class qvPlayerExistance;

class NpcBehaviorFactory : public tern::Ref {
public:
    // The autoreleased behaviour of the extras' index, initialised for the NPC, the roles (not owned)
    // and the player view (may be null); null for an index without a behaviour.
    static DefaultNpcBehavior* createBehaviorByNpc(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world,
                                                   HostSenders& host, const CurrentMatch& match,
                                                   qvPlayerExistance* players = nullptr);
    // Makes createBehaviorByNpc with these roles (which outlive every behaviour) the elements'
    // behaviour maker. Once at start-up.
    static void install(HostSenders& host, const CurrentMatch& match);

private:
    NpcBehaviorFactory();
    ~NpcBehaviorFactory() override;
};
