#pragma once
// The messages from the host to its clients. Each is a class named exactly as the message's "name":
// create() gives one with the defaults below, toString() writes the compact text with the members in
// their fixed order, and fromDocument() reads a parsed object back (WireMessage.h), both from its one
// list of members in fields(). Every kind that is queued by apply time carries `applyTime`, ms on
// the server clock; HostCommandRegistry lists the kinds, one row each. Main thread only.
//
// The kinds live in one header per family, all included here: the elements (HostElementCommands.h),
// their movement (HostMovementCommands.h), weapons (HostWeaponCommands.h) and the match as a whole
// (HostMatchCommands.h).
#include "game/net/HostElementCommands.h"
#include "game/net/HostMatchCommands.h"
#include "game/net/HostMovementCommands.h"
#include "game/net/HostWeaponCommands.h"
