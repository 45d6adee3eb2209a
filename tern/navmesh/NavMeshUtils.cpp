/*
 * Supplies the parts Detour's tile cache calls while building a tile, and the corridor functions
 * for following a path. In a build the allocator is reset and lends the working memory, the
 * compressor unpacks the stored layer, and the mesh process sets areas and flags and attaches the
 * connections before the tile's mesh data is made. The corridor functions work in place on an
 * array of polygon references whose first entry is the mover's polygon. They share no state and
 * return the new length, or a steering point, to the caller.
 */
#include "tern/navmesh/NavMeshUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include "tern/navmesh/FastLZ.h"

namespace tern {

LinearAllocator::LinearAllocator(int capacity) { resize(capacity); }

LinearAllocator::~LinearAllocator() { dtFree(_buffer); }

// Blocks handed out earlier die with the old buffer. When no memory is given the capacity becomes
// 0, and alloc then returns null for every request.
void LinearAllocator::resize(int capacity) {
    dtFree(_buffer);
    _buffer = capacity > 0 ? static_cast<unsigned char*>(dtAlloc(size_t(capacity), DT_ALLOC_PERM)) : nullptr;
    _capacity = _buffer ? capacity : 0;
}

void LinearAllocator::reset() {
    // The mark must be taken before the top is cleared. A build's use therefore shows in it only
    // after the next reset: with a top of 9000 and a mark of 7000, the mark becomes 9000.
    _high = std::max(_high, _top);
    _top = 0;
}

void* LinearAllocator::alloc(size_t size) {
    // With a capacity of 32000 and a top of 31000, a request for 1000 bytes still fits and one for
    // 1001 gets null.
    if (!_buffer || size > size_t(_capacity - _top)) return nullptr;
    unsigned char* block = _buffer + _top;
    _top += int(size);
    return block;
}

void LinearAllocator::free(void* /*ptr*/) {}

// Truncation leaves small inputs little or no slack: 50 bytes allow 52, 10 bytes allow just 10.
// The second path in compress exists for these.
int FastLZCompressor::maxCompressedSize(int bufferSize) { return int(float(bufferSize) * 1.05f); }

dtStatus FastLZCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                    int maxCompressedSize, int* compressedSize) {
    // fastlz_compress is given no output limit, so it may write straight to the caller's buffer
    // only when the worst case fits there.
    if (maxCompressedSize >= fastlz_compress_bound(bufferSize)) {
        *compressedSize = fastlz_compress(buffer, bufferSize, compressed);
        return DT_SUCCESS;
    }
    // Tiny inputs may need more than the 5 % the tile cache allows: compress aside, copy when it fits.
    std::vector<unsigned char> scratch(size_t(std::max(fastlz_compress_bound(bufferSize), 1)));
    const int size = fastlz_compress(buffer, bufferSize, scratch.data());
    if (size > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, scratch.data(), size_t(size));
    *compressedSize = size;
    return DT_SUCCESS;
}

dtStatus FastLZCompressor::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                      int maxBufferSize, int* bufferSize) {
    *bufferSize = fastlz_decompress(compressed, compressedSize, buffer, maxBufferSize);
    // FastLZ reports a malformed or oversized block as 0, so an empty result counts as failure
    // too.
    return *bufferSize <= 0 ? DT_FAILURE : DT_SUCCESS;
}

void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // The area is rewritten first so that the next test also catches these polygons. Other
        // areas keep the flags they came with; Detour's default query filter passes over polygons
        // that have no flag set.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        if (polyAreas[i] == 0) polyFlags[i] = 1;
    }
    // Only pointers are handed over. The record must exist before the first tile is built, and its
    // arrays must stay in place while Detour makes the tile's data from them.
    params->offMeshConVerts = _geomData->connectionVerts;
    params->offMeshConRad = _geomData->connectionRadii;
    params->offMeshConDir = _geomData->connectionDirections;
    params->offMeshConAreas = _geomData->connectionAreas;
    params->offMeshConFlags = _geomData->connectionFlags;
    params->offMeshConUserID = _geomData->connectionUserIds;
    params->offMeshConCount = _geomData->connectionCount;
}

bool inRange(const float* a, const float* b, float r, float h) {
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    // Comparing squares saves the root. For an offset of (3, 1, 4) and r = 5 the test is 25 < 25,
    // so a point exactly on the circle is outside.
    return (dx * dx + dz * dz) < r * r && std::fabs(dy) < h;
}

bool getSteerTarget(dtNavMeshQuery* navQuery, const float* start, const float* end, float minTargetDist,
                    const dtPolyRef* path, int pathSize, float* steerPos, unsigned char& steerPosFlag,
                    dtPolyRef& steerPosRef, float* outPoints, int* outPointCount) {
    // The straight path begins with the start point itself, so three points leave at most two
    // corners to choose from.
    constexpr int kMaxSteerPoints = 3;
    float steerPath[kMaxSteerPoints * 3];
    unsigned char steerPathFlags[kMaxSteerPoints];
    dtPolyRef steerPathPolys[kMaxSteerPoints];
    int nsteerPath = 0;
    navQuery->findStraightPath(start, end, path, pathSize, steerPath, steerPathFlags, steerPathPolys, &nsteerPath,
                               kMaxSteerPoints);
    if (nsteerPath == 0) return false;

    // These outputs are filled before the search below, so they hold the path even when the
    // function then returns false for lack of a far enough point.
    if (outPoints && outPointCount) {
        *outPointCount = nsteerPath;
        std::memcpy(outPoints, steerPath, sizeof(float) * 3 * size_t(nsteerPath));
    }

    // The first point that is a connection or lies far enough from start.
    int ns = 0;
    // The limit of 1000 makes height differences below it irrelevant. With a minimum distance of
    // 0.5, the start at distance 0 and a corner at 0.3 are passed over and one at 4 is taken; a
    // connection is taken at any distance.
    while (ns < nsteerPath) {
        if ((steerPathFlags[ns] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) ||
            !inRange(&steerPath[ns * 3], start, minTargetDist, 1000.0f))
            break;
        ns++;
    }
    if (ns >= nsteerPath) return false;

    dtVcopy(steerPos, &steerPath[ns * 3]);
    // The target takes the start's height, which keeps the steering direction horizontal.
    steerPos[1] = start[1];
    steerPosFlag = steerPathFlags[ns];
    steerPosRef = steerPathPolys[ns];
    return true;
}

// The visited polygons come in the order of the move and go into the corridor reversed, so that it
// starts where the mover now stands. With path A B C D and visited A X Y, the shared polygon is A
// at index 0 in both, req is 3, and the tail B C D moves up behind it: the result is Y X A B C D,
// length 6.
int fixupCorridor(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited) {
    int furthestPath = -1;
    int furthestVisited = -1;

    // The furthest common polygon; of several visited matches the earliest wins.
    for (int i = npath - 1; i >= 0; --i) {
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j) {
            if (path[i] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        }
        if (found) break;
    }
    if (furthestPath == -1 || furthestVisited == -1) return npath;

    // Keep the corridor past the common polygon, behind the visited polygons.
    const int req = nvisited - furthestVisited;
    const int orig = std::min(furthestPath + 1, npath);
    int size = std::max(0, npath - orig);
    // A corridor that would grow too long loses its far end: with maxPath 5 the example above
    // keeps B and C and drops D.
    if (req + size > maxPath) size = maxPath - req;
    // The tail moves before the front is written, which would otherwise overwrite it; source and
    // target can overlap, hence memmove.
    if (size > 0) std::memmove(path + req, path + orig, size_t(size) * sizeof(dtPolyRef));

    for (int i = 0; i < req; ++i) path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

int fixupShortcuts(dtPolyRef* path, int npath, dtNavMeshQuery* navQuery) {
    if (npath < 3) return npath;

    constexpr int kMaxNeighbours = 16;
    dtPolyRef neighbours[kMaxNeighbours];
    int nneighbours = 0;

    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(navQuery->getAttachedNavMesh()->getTileAndPolyByRef(path[0], &tile, &poly))) return npath;

    for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const dtLink* link = &tile->links[k];
        // Links past the sixteenth are ignored, which can only miss a shortcut, not produce a
        // wrong one.
        if (link->ref != 0 && nneighbours < kMaxNeighbours) neighbours[nneighbours++] = link->ref;
    }

    // A polygon a few steps ahead that touches the first: go there directly.
    constexpr int kMaxLookAhead = 6;
    int cut = 0;
    // Searching from the far end finds the longest cut first. Index 1 is left out because cutting
    // to it would remove nothing.
    for (int i = std::min(kMaxLookAhead, npath) - 1; i > 1 && cut == 0; i--) {
        for (int j = 0; j < nneighbours; j++) {
            if (path[i] == neighbours[j]) {
                cut = i;
                break;
            }
        }
    }
    // With path A B C D E and D touching A, cut is 3 and offset 2, so D and E move to indices 1
    // and 2 and the corridor becomes A D E. Copying upward works in place, since each read lies
    // ahead of the write.
    if (cut > 1) {
        const int offset = cut - 1;
        npath -= offset;
        for (int i = 1; i < npath; i++) path[i] = path[i + offset];
    }
    return npath;
}

}  // namespace tern
