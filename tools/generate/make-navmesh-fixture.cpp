// Writes the navigation-mesh fixture of the tests, fuzz seeds and benchmarks: a 28.8 x 28.8 floor
// with a 6 x 6 box, 2 high, in the middle (its top walkable but out of climbing reach) and one
// off-mesh connection from the floor onto the box. Built with Recast into tile-cache layers that the
// engine's FastLZ compresses, in the engine's navigation-data layout.
//
//   tern-make-navmesh-fixture OUTPUT_FOLDER   (the committed copy lives in tests/data/navmesh/)
//
// The output is deterministic: tools/checks/check-resources.sh regenerates it and compares.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <DetourAlloc.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "tern/navmesh/NavMeshFile.h"
#include "tern/navmesh/NavMeshUtils.h"

namespace {

constexpr float kWorldSize = 28.8f;
constexpr float kBoxMin = 12.0f, kBoxMax = 18.0f, kBoxHeight = 2.0f;
// The box's edges fall on cell borders (12 / 0.3 = 40, 18 / 0.3 = 60) and its top is 10 cell
// heights up, so rasterising does not blur its shape.
constexpr float kCellSize = 0.3f, kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f, kAgentRadius = 0.6f, kAgentClimb = 0.9f;
constexpr float kMaxSlope = 45.0f, kEdgeMaxError = 1.3f;
constexpr int kTileSize = 48;  // cells: 14.4 units, so 2 x 2 tiles
// Limits the layers kept of one tile and sizes the tile tables: 2 x 2 tiles x 4 = 16.
constexpr int kLayersPerTile = 4;
constexpr int kMaxObstacles = 128;

// The connection onto the box, one row of the geometry file.
const char* const kGeometry =
    "# off-mesh connections: c start(x y z)  end(x y z) radius direction area flags\n"
    "c 10 0 15  13.5 2 15 0.6 1 0 1\n";

// A triangle soup in the form Recast reads: three floats to a vertex, three vertex indices to a
// triangle. Quads do not share vertices, so a corner can occur several times.
struct Mesh {
    std::vector<float> verts;
    std::vector<int> tris;

    int vertex(float x, float y, float z) {
        verts.insert(verts.end(), {x, y, z});
        return int(verts.size() / 3 - 1);
    }
    // A quad given corner by corner; Recast takes a triangle as walkable when it winds so that its
    // normal points up.
    void quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }
    // A floor rectangle at y = 0.
    void floor(float x0, float z0, float x1, float z1) {
        // The corners go from (x0, z0) along z first and then along x, which points the normal up.
        // C++ leaves the order in which the four vertex() calls run open, so their numbers may
        // differ between compilers, but each index still reaches its own corner.
        quad(vertex(x0, 0, z0), vertex(x0, 0, z1), vertex(x1, 0, z1), vertex(x1, 0, z0));
    }
};

// The floor around the box (nothing under it: Recast rasterises surfaces, not solids), the box's top
// and its four walls.
Mesh buildScene() {
    Mesh m;
    // Two strips over the full width, then two pieces beside the box for z from 12 to 18; together
    // they leave a 6 x 6 hole and do not overlap.
    m.floor(0, 0, kWorldSize, kBoxMin);
    m.floor(0, kBoxMax, kWorldSize, kWorldSize);
    m.floor(0, kBoxMin, kBoxMin, kBoxMax);
    m.floor(kBoxMax, kBoxMin, kWorldSize, kBoxMax);
    const float h = kBoxHeight;
    m.quad(m.vertex(kBoxMin, h, kBoxMin), m.vertex(kBoxMin, h, kBoxMax), m.vertex(kBoxMax, h, kBoxMax),
           m.vertex(kBoxMax, h, kBoxMin));
    // The box's corners in order round its outline. Wall i runs from corner i to the next, and the
    // modulo joins the last to the first. Vertical walls exceed the slope limit, so they block
    // without becoming walkable.
    const float xs[4] = {kBoxMin, kBoxMax, kBoxMax, kBoxMin};
    const float zs[4] = {kBoxMin, kBoxMin, kBoxMax, kBoxMax};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        m.quad(m.vertex(xs[i], 0, zs[i]), m.vertex(xs[i], h, zs[i]), m.vertex(xs[j], h, zs[j]),
               m.vertex(xs[j], 0, zs[j]));
    }
    return m;
}

// A plain holder that frees nothing: the buffer comes from dtBuildTileCacheLayer() and main()
// releases it with dtFree().
struct TileData {
    unsigned char* data = nullptr;  // dtAlloc'd
    int size = 0;
};

// The compressed layers of tile (tx, ty).
bool buildTile(const Mesh& mesh, int tx, int ty, tern::FastLZCompressor& compressor, std::vector<TileData>& out) {
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kMaxSlope;
    // Sizes in whole cells, rounded to the strict side: height 2.0 / 0.2 = 10 and radius 0.6 / 0.3
    // = 2 round up, while climb 0.9 / 0.2 = 4.5 rounds down to 4. The agent is thus not let
    // through a gap too small or up a step too high.
    cfg.walkableHeight = int(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(kAgentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(kAgentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = kEdgeMaxError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = kTileSize;
    // Extra cells on each side let erosion and the filters see what lies past the tile's edge, so
    // neighbouring tiles agree there. Here it is 2 + 3 = 5 cells, which makes the grid 58 x 58.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tileWorld = float(kTileSize) * cfg.cs;
    // The bounds include the border: tile 0 spans -1.5 to 15.9 instead of 0 to 14.4. They must
    // match width and height times the cell size.
    cfg.bmin[0] = float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = -1.0f;
    cfg.bmin[2] = float(ty) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    // Leaves 3 units above the box, more than the agent's height of 2.
    cfg.bmax[1] = kBoxHeight + 3.0f;
    cfg.bmax[2] = float(ty + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;

    const int nverts = int(mesh.verts.size() / 3);
    const int ntris = int(mesh.tris.size() / 3);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
    std::vector<unsigned char> areas(size_t(ntris), 0);
    // From here a failure only clears ok, which skips the later steps, so control still reaches
    // the three frees at the end.
    bool ok = solid && chf && lset &&
              rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (ok) {
        // All areas start at 0, Recast's unwalkable value; this marks only triangles within the
        // slope limit, so the walls stay 0.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, mesh.verts.data(), nverts, mesh.tris.data(), ntris,
                                areas.data());
        ok = rcRasterizeTriangles(&ctx, mesh.verts.data(), nverts, mesh.tris.data(), areas.data(), ntris, *solid,
                                  cfg.walkableClimb);
    }
    if (ok) {
        // The filters change which spans are walkable, so they must run before the compact
        // heightfield is built from the walkable ones. Erosion in turn comes before the layers,
        // which copy the eroded areas.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
    }
    // Layers past kLayersPerTile are dropped, since the tile tables have no room planned for them.
    for (int i = 0; ok && i < lset->nlayers && i < kLayersPerTile; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        // Whole, padding included: the header is copied into the file byte for byte.
        dtTileCacheLayerHeader header;
        std::memset(&header, 0, sizeof(header));
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
        std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
        // The header stores these in one byte each; a layer is 48 cells wide without its border,
        // so they fit.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        TileData tile;
        ok = dtStatusSucceed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                   &tile.data, &tile.size));
        // Only a finished layer is handed over; from then on the list in main() is what keeps its
        // buffer reachable.
        if (ok) out.push_back(tile);
    }
    rcFreeHeightfieldLayerSet(lset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(solid);
    return ok;
}

bool writeFile(const std::string& path, const void* bytes, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    // fclose() stands first so that the file is closed even after a short write. Its result
    // counts, because buffered bytes may fail only when they are flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const Mesh mesh = buildScene();
    tern::FastLZCompressor compressor;

    // 28.8 / 14.4 gives 2.
    const int tilesPerSide = int(std::ceil(kWorldSize / (float(kTileSize) * kCellSize)));
    std::vector<TileData> tiles;
    for (int ty = 0; ty < tilesPerSide; ++ty) {
        for (int tx = 0; tx < tilesPerSide; ++tx) {
            // Tiles are appended row by row, and this order decides both their place in the file
            // and the order in which the cache hands out references.
            if (!buildTile(mesh, tx, ty, compressor, tiles)) {
                std::fprintf(stderr, "tile %d,%d could not be built\n", tx, ty);
                return 1;
            }
        }
    }

    tern::NavMeshFileHeader header;
    const int maxTiles = tilesPerSide * tilesPerSide * kLayersPerTile;
    header.meshParams.orig[0] = header.meshParams.orig[1] = header.meshParams.orig[2] = 0;
    header.meshParams.tileWidth = header.meshParams.tileHeight = float(kTileSize) * kCellSize;
    header.meshParams.maxTiles = maxTiles;
    // 16384 polygons per tile take 14 bits and 16 tiles take 4, which leaves 14 bits of a 32-bit
    // Detour reference for its salt.
    header.meshParams.maxPolys = 1 << 14;
    header.cacheParams.orig[0] = header.cacheParams.orig[1] = header.cacheParams.orig[2] = 0;
    header.cacheParams.cs = kCellSize;
    header.cacheParams.ch = kCellHeight;
    header.cacheParams.width = kTileSize;
    header.cacheParams.height = kTileSize;
    header.cacheParams.walkableHeight = kAgentHeight;
    header.cacheParams.walkableRadius = kAgentRadius;
    header.cacheParams.walkableClimb = kAgentClimb;
    header.cacheParams.maxSimplificationError = kEdgeMaxError;
    header.cacheParams.maxTiles = maxTiles;
    header.cacheParams.maxObstacles = kMaxObstacles;

    // The references the tiles get in a tile cache, as a saved mesh records them.
    dtTileCache* cache = dtAllocTileCache();
    // The cache keeps pointers to the allocator, the compressor and the mesh process, so all three
    // must outlive it.
    tern::LinearAllocator allocator(32000);
    tern::GeomData geom;
    tern::MeshProcess process(&geom);
    if (!cache || dtStatusFailed(cache->init(&header.cacheParams, &allocator, &compressor, &process))) return 1;
    // Reserves room for the header, which is copied in after the loop, once tileCount is final.
    std::vector<unsigned char> file(sizeof(header));
    for (const TileData& tile : tiles) {
        dtCompressedTileRef ref = 0;
        // Flags of 0 leave the buffer's ownership with this program; the cache only refers to it.
        if (dtStatusFailed(cache->addTile(tile.data, tile.size, 0, &ref))) return 1;
        tern::NavMeshTileHeader record;
        record.tileRef = ref;
        record.dataSize = tile.size;
        const auto* head = reinterpret_cast<const unsigned char*>(&record);
        // Each tile is a record followed directly by dataSize bytes, without padding. The structs
        // are copied as they lie in memory, so their layout is the file's layout.
        file.insert(file.end(), head, head + sizeof(record));
        file.insert(file.end(), tile.data, tile.data + tile.size);
        header.tileCount++;
    }
    std::memcpy(file.data(), &header, sizeof(header));
    // The cache goes first, as it still points into the tile buffers.
    dtFreeTileCache(cache);
    for (TileData& tile : tiles) dtFree(tile.data);

    // strlen() leaves the terminating zero out of the text file.
    if (!writeFile(folder + "/floor_box_link.bin", file.data(), file.size()) ||
        !writeFile(folder + "/floor_box_link.gset", kGeometry, std::strlen(kGeometry))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
