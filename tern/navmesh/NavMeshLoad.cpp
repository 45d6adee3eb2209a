// Loading a navigation mesh: the geometry file's off-mesh connections and the navigation-data file's
// tiles. Both files are untrusted: every header, record head and tile body is checked against the
// bytes present, and every parameter Detour would trust, before Detour sees it.
#include "tern/navmesh/NavMesh.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/navmesh/NavMeshFile.h"
#include "tern/navmesh/NavMeshUtils.h"
#include "tern/platform/FileUtils.h"

namespace tern {

namespace {

constexpr int kAllocatorCapacity = 32000;
constexpr int kQueryNodes = 2048;
// Detour packs obstacle references into 16 bits and tile references into at most 22; bigger tables
// would only be a way for a file to ask for gigabytes.
constexpr int kMaxTables = 1 << 16;
constexpr int kGeomRowLength = 512;
// World sizes a file may give. Paths, crowds and obstacles query with extents of a few units (2 x 4 x 2
// for paths, the agents' radii for the crowd): tiles, cells or a crowd radius far smaller would make
// each query walk millions of tiles or grid cells. Far from the other end, squared distances of
// coordinates near 1e19 overflow a float and Detour's geometry turns to infinities.
constexpr float kMinTileSize = 0.1f;
constexpr float kMinCellSize = 0.01f;
constexpr float kMinAgentRadius = 0.01f;
constexpr float kMaxCoordinate = 1e6f;  // origins, layer bounds, tile sizes
constexpr float kMaxCellSize = 1e3f;    // cells, agent sizes, simplification error
constexpr int kLayerHeaderSize = int(sizeof(dtTileCacheLayerHeader) + 3) & ~3;  // Detour aligns it to 4

bool within(float v, float least, float most) { return std::isfinite(v) && v >= least && v <= most; }
bool coordinate(float v) { return within(v, -kMaxCoordinate, kMaxCoordinate); }
bool point(const float* p) { return coordinate(p[0]) && coordinate(p[1]) && coordinate(p[2]); }

uint64_t nextPowerOfTwo(int n) {
    uint64_t p = 1;
    while (p < uint64_t(n)) p <<= 1;
    return p;
}

const char* checkHeader(const NavMeshFileHeader& h) {
    if (h.magic != NavMeshFileHeader::MAGIC) return "bad magic";
    if (h.version != NavMeshFileHeader::VERSION) return "unknown version";
    const dtNavMeshParams& m = h.meshParams;
    if (!point(m.orig) || !within(m.tileWidth, kMinTileSize, kMaxCoordinate) ||
        !within(m.tileHeight, kMinTileSize, kMaxCoordinate) || m.maxTiles < 1 || m.maxTiles > kMaxTables ||
        m.maxPolys < 1)
        return "navigation-mesh parameters out of range";
    // A polygon reference packs salt, tile and polygon bits into 32; Detour's own test lets tile and
    // polygon bits past 22 through (its unsigned arithmetic wraps), and references then collide.
    if (nextPowerOfTwo(m.maxTiles) * nextPowerOfTwo(m.maxPolys) > (uint64_t(1) << 22))
        return "more tiles and polygons than polygon references can tell apart";
    const dtTileCacheParams& c = h.cacheParams;
    if (!point(c.orig) || !within(c.cs, kMinCellSize, kMaxCellSize) || !within(c.ch, kMinCellSize, kMaxCellSize) ||
        c.width < 1 || c.width > 255 || c.height < 1 || c.height > 255 || float(c.width) * c.cs < kMinTileSize ||
        float(c.height) * c.cs < kMinTileSize || !within(c.walkableHeight, 0, kMaxCellSize) ||
        !within(c.walkableRadius, kMinAgentRadius, kMaxCellSize) || !within(c.walkableClimb, 0, kMaxCellSize) ||
        !within(c.maxSimplificationError, 0, kMaxCellSize) || c.maxTiles < 1 || c.maxTiles > kMaxTables ||
        c.maxObstacles < 0 || c.maxObstacles > kMaxTables)
        return "tile-cache parameters out of range";
    return nullptr;
}

// A compressed layer Detour could build from: sane header, a body that decompresses to exactly the
// layer's three grids, and connections that stay inside the grid.
const char* checkTileLayer(const unsigned char* data, int size, FastLZCompressor& compressor) {
    if (size < kLayerHeaderSize) return "tile shorter than its layer header";
    dtTileCacheLayerHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION)
        return "tile layer of unknown kind";
    const int w = header.width;
    const int h = header.height;
    if (w < 1 || h < 1 || header.minx > header.maxx || header.maxx >= w || header.miny > header.maxy ||
        header.maxy >= h || header.hmin > header.hmax)
        return "tile layer dimensions out of range";
    for (int i = 0; i < 3; ++i)
        if (!coordinate(header.bmin[i]) || !coordinate(header.bmax[i]) || header.bmin[i] > header.bmax[i])
            return "tile layer bounds out of range";

    const int gridSize = w * h;
    std::vector<unsigned char> grids(size_t(gridSize) * 3);
    int produced = 0;
    if (dtStatusFailed(compressor.decompress(data + kLayerHeaderSize, size - kLayerHeaderSize, grids.data(),
                                             int(grids.size()), &produced)) ||
        produced != gridSize * 3)
        return "tile body does not decompress to its layer";
    // Directions 0..3 step to -x, +z, +x, -z; a connection over the border would read outside the grid.
    const unsigned char* cons = grids.data() + gridSize * 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char con = cons[x + y * w] & 0xf;
            if (((con & 1) && x == 0) || ((con & 2) && y == h - 1) || ((con & 4) && x == w - 1) ||
                ((con & 8) && y == 0))
                return "tile layer connects outside its grid";
        }
    }
    return nullptr;
}

}  // namespace

const char* parseRow(const char* buf, const char* bufEnd, char* row, int len) {
    bool start = true;
    bool done = false;
    int n = 0;
    while (!done && buf < bufEnd) {
        const char c = *buf++;
        switch (c) {
        case '\n':
            if (!start) done = true;
            break;
        case '\r':
            break;
        case '\t':
        case ' ':
            if (start) break;
            [[fallthrough]];
        default:
            start = false;
            row[n++] = c;
            if (n >= len - 1) done = true;
            break;
        }
    }
    row[n] = '\0';
    return buf;
}

bool NavMesh::loadGeomFile() {
    const Data data = FileUtils::getInstance()->getDataFromFile(_geomFilePath);
    if (data.isNull()) {
        log("NavMesh: %s: geometry file missing or empty; mesh not loaded", _geomFilePath.c_str());
        return false;
    }
    return loadGeomData(data);
}

bool NavMesh::loadGeomData(const Data& data) {
    if (data.isNull()) return false;
    _geomData = new GeomData();
    const char* src = reinterpret_cast<const char*>(data.getBytes());
    const char* srcEnd = src + data.getSize();
    char row[kGeomRowLength];
    while (src < srcEnd) {
        src = parseRow(src, srcEnd, row, kGeomRowLength);
        GeomData& g = *_geomData;
        if (row[0] != 'c' || g.connectionCount >= GeomData::MAX_CONNECTIONS) continue;
        const int i = g.connectionCount;
        float* v = &g.connectionVerts[i * 6];
        float rad = 0;
        int dir = 0;
        int area = 0;
        int flags = 0;
        const int scanned = std::sscanf(row + 1, "%f %f %f  %f %f %f %f %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                                        &v[5], &rad, &dir, &area, &flags);
        // A row without both end points, the radius and the direction describes no connection.
        if (scanned < 8) {
            log("NavMesh: geometry row \"%.40s\" has %d of at least 8 values; row dropped", row,
                scanned < 0 ? 0 : scanned);
            continue;
        }
        if (!point(v) || !point(v + 3) || !within(rad, 0, kMaxCellSize)) {
            log("NavMesh: geometry row \"%.40s\" lies out of range; row dropped", row);
            continue;
        }
        g.connectionRadii[i] = rad;
        g.connectionDirections[i] = static_cast<unsigned char>(dir);
        g.connectionAreas[i] = static_cast<unsigned char>(area);
        g.connectionFlags[i] = static_cast<unsigned short>(flags);
        g.connectionUserIds[i] = static_cast<unsigned int>(i);
        g.connectionCount++;
    }
    return true;
}

bool NavMesh::loadNavMeshFile() {
    const Data data = FileUtils::getInstance()->getDataFromFile(_navFilePath);
    if (data.isNull()) {
        log("NavMesh: %s: navigation-data file missing or empty; mesh not loaded", _navFilePath.c_str());
        return false;
    }
    return loadNavMeshData(data);
}

bool NavMesh::loadNavMeshData(const Data& data) {
    const char* name = _navFilePath.empty() ? "navigation data" : _navFilePath.c_str();
    if (data.isNull()) return false;
    const unsigned char* bytes = data.getBytes();
    const int64_t size = data.getSize();
    if (size < int64_t(sizeof(NavMeshFileHeader))) {
        log("NavMesh: %s: %lld bytes, shorter than the header; mesh not loaded", name, static_cast<long long>(size));
        return false;
    }
    NavMeshFileHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    int64_t pos = sizeof(header);
    if (const char* fault = checkHeader(header)) {
        log("NavMesh: %s: %s; mesh not loaded", name, fault);
        return false;
    }

    _navMesh = dtAllocNavMesh();
    if (!_navMesh || dtStatusFailed(_navMesh->init(&header.meshParams))) {
        log("NavMesh: %s: Detour refused the navigation-mesh parameters; mesh not loaded", name);
        return false;
    }
    _tileCache = dtAllocTileCache();
    if (!_tileCache) return false;
    _allocator = new LinearAllocator(kAllocatorCapacity);
    _compressor = new FastLZCompressor();
    _meshProcess = new MeshProcess(_geomData);
    if (dtStatusFailed(_tileCache->init(&header.cacheParams, _allocator, _compressor, _meshProcess))) {
        log("NavMesh: %s: Detour refused the tile-cache parameters; mesh not loaded", name);
        return false;
    }

    for (int i = 0; i < header.tileCount; ++i) {
        if (size - pos < int64_t(sizeof(NavMeshTileHeader))) {
            log("NavMesh: %s: tile %d: record head past the end of the data; mesh not loaded", name, i);
            return false;
        }
        NavMeshTileHeader tileHeader;
        std::memcpy(&tileHeader, bytes + pos, sizeof(tileHeader));
        pos += int64_t(sizeof(tileHeader));
        if (tileHeader.tileRef == 0 || tileHeader.dataSize == 0) break;
        if (tileHeader.dataSize < 0 || tileHeader.dataSize > size - pos) {
            log("NavMesh: %s: tile %d: %d bytes announced, %lld present; mesh not loaded", name, i, tileHeader.dataSize,
                static_cast<long long>(size - pos));
            return false;
        }
        if (const char* fault = checkTileLayer(bytes + pos, tileHeader.dataSize, *_compressor)) {
            log("NavMesh: %s: tile %d: %s; mesh not loaded", name, i, fault);
            return false;
        }
        auto* tileData = static_cast<unsigned char*>(dtAlloc(size_t(tileHeader.dataSize), DT_ALLOC_PERM));
        if (!tileData) break;
        std::memcpy(tileData, bytes + pos, size_t(tileHeader.dataSize));
        pos += tileHeader.dataSize;

        dtCompressedTileRef tile = 0;
        if (dtStatusFailed(_tileCache->addTile(tileData, tileHeader.dataSize, DT_COMPRESSEDTILE_FREE_DATA, &tile))) {
            // Not taken: the tile cache frees only what it holds.
            dtFree(tileData);
            log("NavMesh: %s: tile %d: refused by the tile cache (its place is taken or the cache is full); tile "
                "skipped",
                name, i);
            continue;
        }
        if (tile) _tileCache->buildNavMeshTile(tile, _navMesh);
    }

    _crowd = dtAllocCrowd();
    if (!_crowd) return false;
    _crowd->init(MAX_AGENTS, header.cacheParams.walkableRadius, _navMesh);
    _navMeshQuery = dtAllocNavMeshQuery();
    if (!_navMeshQuery) return false;
    _navMeshQuery->init(_navMesh, kQueryNodes);

    _agentList.assign(MAX_AGENTS, nullptr);
    _obstacleList.assign(size_t(header.cacheParams.maxObstacles), nullptr);
    return true;
}

}  // namespace tern
