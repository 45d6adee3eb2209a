/*
 * Keeps one borrowed world pointer and hands out that world's UIDs, so only the last installed
 * world counts.
 */
#include "game/elements/HostElementUIDs.h"

#include "game/elements/qvGameWorld.h"

namespace HostElementUIDs {

namespace {
qvGameWorld* g_world = nullptr;
}

void install(qvGameWorld* world) { g_world = world; }

void uninstall(qvGameWorld* world) {
    if (g_world == world) g_world = nullptr;
}

int next() { return g_world ? g_world->getNextHostElementUIDSeed() : 0; }

}  // namespace HostElementUIDs
