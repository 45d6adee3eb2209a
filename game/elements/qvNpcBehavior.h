#pragma once
// What a computer-controlled element asks of its behaviour each frame (host only). The rules
// implement the behaviours and install the maker at start-up, with the roles of the network play
// the behaviours serve; the elements only hold what it makes.
#include <functional>

#include "tern/base/Ref.h"

class qvGameWorld;
class qvNpc;
class qvPlayerExistance;
struct NpcExtras;

class qvNpcBehavior : public tern::Ref {
public:
    // One step of decisions; it records wanted changes and does not move the element itself.
    virtual void update(float dt) = 0;
    // Sends the recorded changes as one NPC-update command; nothing when there are none.
    virtual void sendChanges() = 0;
    // The element carrying the behaviour entered the stage.
    virtual void onEnter() = 0;
};

// Makes the autoreleased behaviour of the extras, or null.
using NpcBehaviorMaker =
    std::function<qvNpcBehavior*(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world, qvPlayerExistance* players)>;

// Installs the maker (null removes it).
void setNpcBehaviorMaker(NpcBehaviorMaker maker);
// The maker's behaviour; null with a log line when no maker is installed (the element then keeps no
// behaviour and stands still).
qvNpcBehavior* makeNpcBehavior(qvNpc* npc, const NpcExtras& extras, qvGameWorld* world, qvPlayerExistance* players);
