/*
 * The new object is autoreleased, so whoever keeps it must retain it.
 */
#include "game/elements/PlayerUIData.h"

#include "tern/base/Create.h"

PlayerUIData* PlayerUIData::create() { return tern::autoreleasedOrNull(new PlayerUIData(), true); }
