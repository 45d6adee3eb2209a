#pragma once
// Turns the behaviour index an NPC element carries in its extras into the behaviour that steers it.
// The elements reach it through the behaviour maker they were given (install).
#include "game/elements/qvNpc.h"
#include "tern/base/Ref.h"

class DefaultNpcBehavior;
class qvGameWorld;
class qvPlayerExistance;

class NpcBehaviorFactory : public tern::Ref {
public:
    // The autoreleased behaviour of the extras' index, initialised for the NPC, with the player view
    // (may be null); null for an index without a behaviour.
    static DefaultNpcBehavior* createBehaviorByNpc(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world,
                                                   qvPlayerExistance* players = nullptr);
    // Makes createBehaviorByNpc the elements' behaviour maker. Once at start-up.
    static void install();

private:
    NpcBehaviorFactory();
    ~NpcBehaviorFactory() override;
};
