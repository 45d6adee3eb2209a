/*
 * Fills a default-constructed value, so the fields not passed in keep their header defaults.
 */
#include "game/elements/qvNpc.h"

NpcExtras NpcExtras::createExtras(bool hasBombAttached, NpcBehaviorIndex index) {
    NpcExtras extras;
    extras.hasBombAttached = hasBombAttached;
    extras.behaviorIndex = index;
    return extras;
}
