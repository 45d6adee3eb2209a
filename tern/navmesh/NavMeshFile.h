#pragma once
// The navigation-data file: a 92-byte header with Detour's navigation-mesh and tile-cache parameters,
// then tile records, each an 8-byte head (the tile's reference when saved, its size) and one
// compressed tile-cache layer in Detour's layout with its body compressed by FastLZ. Little-endian,
// as Detour's structures lie in memory. A record with reference or size 0 ends the list.
#include <cstdint>

#include <DetourNavMesh.h>
#include <DetourTileCache.h>

namespace tern {

struct NavMeshFileHeader {
    static constexpr int32_t MAGIC = 'T' << 24 | 'S' << 16 | 'E' << 8 | 'T';  // the bytes "TEST"
    static constexpr int32_t VERSION = 1;

    int32_t magic = MAGIC;
    int32_t version = VERSION;
    int32_t tileCount = 0;
    dtNavMeshParams meshParams{};
    dtTileCacheParams cacheParams{};
};
static_assert(sizeof(NavMeshFileHeader) == 92, "the file's header is 92 bytes");

struct NavMeshTileHeader {
    uint32_t tileRef = 0;
    int32_t dataSize = 0;
};
static_assert(sizeof(NavMeshTileHeader) == 8, "a tile record's head is 8 bytes");

}  // namespace tern
