#pragma once
// What a navigation mesh plugs into Detour's tile cache (its allocator, compressor and mesh
// process, with the record of off-mesh connections) and the steering functions its path smoothing
// uses. Main thread only, like the mesh that owns them.
#include <cstddef>
#include <cstdint>

#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

class dtNavMeshQuery;

namespace tern {

// The off-mesh connections of a navigation mesh, read from its geometry file. Every tile the tile
// cache builds is handed all of them; Detour keeps those that start inside the tile.
struct GeomData {
    static constexpr int MAX_CONNECTIONS = 256;

    float connectionVerts[MAX_CONNECTIONS * 6] = {};  // start x, y, z, then end x, y, z
    float connectionRadii[MAX_CONNECTIONS] = {};
    unsigned char connectionDirections[MAX_CONNECTIONS] = {};  // bit 0: usable both ways
    unsigned char connectionAreas[MAX_CONNECTIONS] = {};
    unsigned short connectionFlags[MAX_CONNECTIONS] = {};
    unsigned int connectionUserIds[MAX_CONNECTIONS] = {};  // the connection's index: the file has no ids
    int connectionCount = 0;
};

// A bump allocator over one fixed buffer for the temporary memory of a tile build. Blocks are never
// freed one by one: the tile cache resets the allocator before each build. No alignment is added.
class LinearAllocator : public dtTileCacheAlloc {
public:
    explicit LinearAllocator(int capacity);
    ~LinearAllocator() override;
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;

    // A new empty buffer of `capacity` bytes; the marks keep their values.
    void resize(int capacity);
    void reset() override;
    // Null when the buffer lacks the room.
    void* alloc(size_t size) override;
    void free(void* ptr) override;

    int getCapacity() const { return _capacity; }
    int getTop() const { return _top; }
    // The largest top seen at a reset.
    int getHigh() const { return _high; }

private:
    unsigned char* _buffer = nullptr;  // owned, from dtAlloc
    int _capacity = 0;
    int _top = 0;
    int _high = 0;
};

// The tile cache's compressor, over the FastLZ kit.
class FastLZCompressor : public dtTileCacheCompressor {
public:
    // 5 % more than the input, truncated.
    int maxCompressedSize(int bufferSize) override;
    // Fails when the result would not fit into `maxCompressedSize` bytes.
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed, int maxCompressedSize,
                      int* compressedSize) override;
    // Fails when the block is malformed or does not fit into the buffer.
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer, int maxBufferSize,
                        int* bufferSize) override;
};

// Called for every tile the tile cache builds: walkable polygons get area 0 and flags 1, and the
// geometry file's off-mesh connections are handed over.
class MeshProcess : public dtTileCacheMeshProcess {
public:
    // Not owned; must outlive the process.
    explicit MeshProcess(GeomData* geomData) : _geomData(geomData) {}
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;

private:
    GeomData* _geomData;
};

// Points are three floats, y up.

// True when b lies within radius r of a horizontally and within h of it vertically (both strict).
bool inRange(const float* a, const float* b, float r, float h);

// The next corner to steer to from `start` along the corridor: the first straight-path point that
// is an off-mesh connection or lies farther than minTargetDist from start, with start's height.
// False when there is none. When outPoints and outPointCount are both given they receive the
// straight path (up to 3 points).
bool getSteerTarget(dtNavMeshQuery* navQuery, const float* start, const float* end, float minTargetDist,
                    const dtPolyRef* path, int pathSize, float* steerPos, unsigned char& steerPosFlag,
                    dtPolyRef& steerPosRef, float* outPoints = nullptr, int* outPointCount = nullptr);

// After a move along the surface: replaces the corridor's start up to the furthest polygon it shares
// with the visited ones by the visited polygons. Returns the new length (at most maxPath).
int fixupCorridor(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);

// Cuts the corridor short when one of its next few polygons (up to the sixth) neighbours its first.
// Returns the new length.
int fixupShortcuts(dtPolyRef* path, int npath, dtNavMeshQuery* navQuery);

}  // namespace tern
