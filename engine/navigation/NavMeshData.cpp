/*
 * Bakes triangles into a Detour navigation mesh with Recast and answers path, sampling, random
 * point and surface move queries on it. A bake runs in a fixed order: settings and grid, then each
 * tile to plain bytes, then the assembly of those bytes into one linked mesh with its query object
 * and portal graph. A re-bake on an unchanged grid copies the bytes of tiles that no changed
 * triangle reaches. Queries write to a shared Detour query object, a corridor buffer and a kept
 * circle search even from const methods, so one instance must not be queried from two threads at
 * once.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPortalGraph.h"

namespace engine {

namespace {

// Caps the polygons of a path as well as its corners, which lets CalculatePath keep its buffers on
// the stack: 512 corners of three floats take 6144 bytes.
constexpr int kMaxPathPolygons = 512;
// Sizes both the node pool of Detour's searches and the list of polygons that one circle search
// may return.
constexpr int kMaxQueryNodes = 4096;
// Detour stores at most six vertices per polygon and refuses to build tile data from larger ones.
constexpr int kMaxVertsPerPoly = 6;
// Set on walkable polygons and required by the query filter, so a polygon with no flags is passed
// over by searches.
constexpr unsigned short kWalkFlag = 1;
// Largest voxel grid side: beyond this a bake would take seconds and hundreds of megabytes.
constexpr int kMaxGridSide = 4096;
// Tile numbers take 14 of the 22 bits that a polygon reference shares with its polygon number.
constexpr int kMaxTiles = 1 << 14;
constexpr int kRandomAttempts = 16;

// Owns a Recast object and releases it with the matching free function, so that a step that throws
// midway through a bake still frees what earlier steps allocated. The pointer is never null after
// construction, and copying is barred because two owners would free it twice.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p = nullptr;
    explicit RecastPtr(T* ptr) : p(ptr) {
        if (p == nullptr)
            throw std::runtime_error("navigation bake: out of memory");
    }
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};

void Require(bool ok, const char* step) {
    if (!ok)
        throw std::runtime_error(std::string("navigation bake failed at ") + step);
}

void CheckSetting(bool ok, const char* name, float value, const char* limit) {
    if (!ok) {
        throw std::invalid_argument("navigation bake: " + std::string(name) + " = " +
                                    std::to_string(value) + " (must be " + limit + ")");
    }
}

// Detour's random callback is a plain function pointer: route it to the caller's generator.
thread_local const std::function<float()>* tRandom = nullptr;
// Needs tRandom to be set, as RandomPoint does around its draws. Results are held to 0 <= r < 1:
// -0.2 becomes 0, and 1 becomes 0.99999994, the largest float below 1.
float CallRandom() {
    const float r = (*tRandom)();
    return r < 0.0f ? 0.0f : (r >= 1.0f ? 0.99999994f : r);
}

void ToFloats(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// Where the tiles lie: a grid of columns x rows square tiles of `cells` voxels from `origin`,
// each baked with `border` voxels of its neighbours' ground around it.
struct TileGrid {
    float origin[3] = {0, 0, 0};
    float top = 0.0f;
    float side = 0.0f;
    // Voxels along a tile's side, border not counted. 0 marks a bake of one tile over everything,
    // for which side and border stay 0 too.
    int cells = 0;
    int border = 0;
    int columns = 0;
    int rows = 0;
    // Compares exact values. Rebuild reuses old tiles only on an equal grid, because a tile's
    // bytes hold positions that depend on the origin and on the tile's place in the grid.
    bool operator==(const TileGrid&) const = default;
};

// A tile as Detour's builder made it, before any mesh linked it (adding a tile writes links
// into its data).
struct TileData {
    std::vector<unsigned char> bytes;
    int polygons = 0;
};

// Holds all that a bake makes, filled by Prepare, BakeTile and Assemble in that order. Mesh and
// query stay null when no tile has a polygon; Nearest then returns 0, which keeps queries away
// from the parts that were not made.
struct NavMeshData::Impl {
    NavMeshBuildSettings settings;
    // A copy of the input, kept so that BakedFrom can compare against it and Rebuild can find the
    // triangles that changed.
    NavMeshGeometry geometry;
    rcConfig config{};
    TileGrid grid;
    // Per tile, row by row; empty where nothing is walkable.
    std::vector<TileData> tiles;
    // Counts BakeTile calls for this object; tiles copied from an earlier bake are not included.
    int bakedTiles = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Half sizes of the box searched for the mesh around a query point.
    float extents[3] = {1, 1, 1};
    int polygons = 0;
    // Every tile's polygons, numbered tile after tile, searched by path queries; Detour's own
    // search is left for the partial paths to unreachable ends.
    NavMeshPortalGraph graph;
    // Translates a graph number back to a Detour reference; Index goes the other way.
    std::vector<dtPolyRef> polygonRefs;
    std::vector<int> tileFirst;
    mutable std::vector<int> corridor;
    // The pointers lead into the mesh's own tile data, so an entry must not outlive the mesh.
    struct Reached {
        dtPolyRef ref = 0;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        float area = 0.0f;
    };
    // The last circle search with the inputs it was made for. A start of 0 means that nothing is
    // kept, as 0 is never a valid polygon reference.
    struct CircleSearch {
        dtPolyRef start = 0;
        float centre[3] = {0, 0, 0};
        float radius = 0.0f;
        std::vector<Reached> reached;
    };
    mutable CircleSearch circle;

    static std::unique_ptr<Impl> Prepare(const NavMeshGeometry& geometry,
                                         const NavMeshBuildSettings& settings);
    void BakeTile(int column, int row);
    void Assemble();
    void BuildGraph();
    const std::vector<Reached>& Around(dtPolyRef start, const float* centre, float radius) const;
    bool Draw(const std::vector<Reached>& reached, float* point) const;
    // Graph number of a polygon: the first number of its tile plus its place in the tile. If tile
    // 0 has 5 polygons, polygon 2 of tile 1 gets 5 + 2 = 7.
    int Index(dtPolyRef ref) const {
        return tileFirst[mesh->decodePolyIdTile(ref)] +
               static_cast<int>(mesh->decodePolyIdPoly(ref));
    }

    // The query refers to the mesh and so goes first. Both free functions accept null, which
    // covers an empty bake and an assembly that threw halfway.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Returns 0 when no polygon passes the filter inside the box. `nearest` is then left
    // unwritten, so callers must test the reference before they read the point.
    dtPolyRef Nearest(const float* point, const float* halfExtents, float* nearest) const {
        dtPolyRef ref = 0;
        if (query == nullptr)
            return 0;
        if (dtStatusFailed(query->findNearestPoly(point, halfExtents, &filter, &ref, nearest)))
            return 0;
        return ref;
    }
};

namespace {

// Each check states the accepted range rather than the rejected one, so NaN, which fails every
// comparison here, throws as well. This runs before the sizes are used as divisors.
void CheckSettings(const NavMeshBuildSettings& s) {
    CheckSetting(s.agentRadius > 0.0f, "agentRadius", s.agentRadius, "> 0");
    CheckSetting(s.agentHeight > 0.0f, "agentHeight", s.agentHeight, "> 0");
    CheckSetting(s.agentClimb >= 0.0f, "agentClimb", s.agentClimb, ">= 0");
    CheckSetting(s.agentSlope >= 0.0f && s.agentSlope <= 90.0f, "agentSlope", s.agentSlope,
                 "in 0..90");
    CheckSetting(s.voxelSize >= 0.0f, "voxelSize", s.voxelSize, ">= 0");
    CheckSetting(s.minRegionArea >= 0.0f, "minRegionArea", s.minRegionArea, ">= 0");
    CheckSetting(s.tileSize >= 0.0f, "tileSize", s.tileSize, ">= 0");
}

}  // namespace

// The settings and tile grid of a bake of `geometry`, with no tile baked yet.
std::unique_ptr<NavMeshData::Impl> NavMeshData::Impl::Prepare(const NavMeshGeometry& geometry,
                                                              const NavMeshBuildSettings& s) {
    CheckSettings(s);
    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->geometry = geometry;
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    // With the default radius of 0.5 m the voxels are 0.25 m wide and 0.125 m high; the worked
    // numbers below use these.
    const float cs = s.voxelSize > 0.0f ? s.voxelSize : s.agentRadius / 2.0f;
    const float ch = cs * 0.5f;
    // The search reaches at least four voxels sideways, since the baked mesh may lie a few voxels
    // off the true ground. The defaults give 1 m both ways.
    impl->extents[0] = impl->extents[2] = std::fmax(s.agentRadius * 2.0f, cs * 4.0f);
    impl->extents[1] = s.agentHeight;

    rcConfig& cfg = impl->config;
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so that voxel rounding never grants the
    // agent more room or reach than asked: 2 m gives 16 voxels, a climb of 0.4 m gives floor(3.2)
    // = 3, and a radius of 0.5 m gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Recast counts areas in voxel columns: 2 square metres become 2 / 0.0625 = 32, and the merge
    // limit of 20 square metres becomes 320.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cs * cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    // Without triangles the grid keeps zero rows and columns and there are no tiles, so Build
    // bakes nothing and later queries find no mesh.
    if (geometry.empty())
        return impl;

    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices().data(), geometry.vertexCount(), bmin, bmax);
    TileGrid& grid = impl->grid;
    int width = 0, height = 0;
    if (s.tileSize <= 0.0f) {
        // One tile exactly over the geometry.
        rcCalcGridSize(bmin, bmax, cs, &width, &height);
        rcVcopy(grid.origin, bmin);
        grid.top = bmax[1];
        grid.columns = grid.rows = 1;
    } else {
        // Tiles on a grid fixed in the world, so that a change that leaves the geometry's
        // extent within the same tiles keeps every other tile as it was. Heights count from
        // the lowest point, as in a bake of one tile, up to the next whole tile side above the
        // highest: taking away the tallest piece need not bake everything again.
        grid.cells = std::max(1, static_cast<int>(std::ceil(s.tileSize / cs)));
        // Erosion eats walkableRadius voxels inward from any edge it sees. Without ground baked
        // beyond the tile it would shrink the tile's own rim, and neighbouring tiles would no
        // longer meet. The defaults give 2 + 3 = 5 voxels.
        grid.border = cfg.walkableRadius + 3;
        grid.side = static_cast<float>(grid.cells) * cs;
        // Rounds down to a whole tile side, below zero as well: with a side of 10 m, a lowest x of
        // -3 gives an origin of -10, and a highest x of 12 then needs ceil(22 / 10) = 3 columns.
        grid.origin[0] = std::floor(bmin[0] / grid.side) * grid.side;
        grid.origin[1] = bmin[1];
        grid.origin[2] = std::floor(bmin[2] / grid.side) * grid.side;
        // Lies strictly above the highest point: with a side of 10 m, a height of 3.2 gives 10 and
        // a height of exactly 10 gives 20.
        grid.top = (std::floor(bmax[1] / grid.side) + 1.0f) * grid.side;
        const float columns = std::ceil((bmax[0] - grid.origin[0]) / grid.side);
        const float rows = std::ceil((bmax[2] - grid.origin[2]) / grid.side);
        // Compared as floats before the casts below, because a tiny tileSize could give a count
        // that does not fit an int.
        if (columns * rows > static_cast<float>(kMaxTiles)) {
            throw std::invalid_argument("navigation bake: tileSize " + std::to_string(s.tileSize) +
                                        " m cuts the geometry into more than " +
                                        std::to_string(kMaxTiles) + " tiles");
        }
        // Geometry with no width that stands exactly on a tile line gives zero columns or rows,
        // and still needs one.
        grid.columns = std::max(1, static_cast<int>(columns));
        grid.rows = std::max(1, static_cast<int>(rows));
        width = grid.columns * grid.cells;
        height = grid.rows * grid.cells;
    }
    // Applies to the whole grid, not to one tile: voxels of 0.25 m allow 4096 * 0.25 = 1024 m a
    // side.
    if (width > kMaxGridSide || height > kMaxGridSide) {
        throw std::invalid_argument("navigation bake: geometry spans " +
                                    std::to_string(bmax[0] - bmin[0]) + " x " +
                                    std::to_string(bmax[2] - bmin[2]) +
                                    " m, too large for voxelSize " + std::to_string(cs));
    }
    impl->tiles.resize(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
    return impl;
}

// Runs the Recast steps for one tile and stores the result as Detour bytes in its slot. A tile
// with nothing to walk on leaves the slot empty, which is no error, while a step that fails
// throws. Reads only the geometry, config and grid, so tiles can be baked in any order.
void NavMeshData::Impl::BakeTile(int column, int row) {
    TileData& out = tiles[static_cast<size_t>(row * grid.columns + column)];
    out = TileData{};
    ++bakedTiles;
    rcConfig cfg = config;
    cfg.borderSize = grid.border;
    if (grid.cells == 0) {
        float bmax[3];
        rcCalcBounds(geometry.vertices().data(), geometry.vertexCount(), cfg.bmin, bmax);
        rcVcopy(cfg.bmax, bmax);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    } else {
        cfg.tileSize = grid.cells;
        // The border lies on both sides: 40 cells with a border of 5 make 50 voxels, and the
        // bounds below grow by 5 * 0.25 = 1.25 m each way.
        cfg.width = cfg.height = grid.cells + 2 * grid.border;
        const float pad = static_cast<float>(grid.border) * cfg.cs;
        cfg.bmin[0] = grid.origin[0] + static_cast<float>(column) * grid.side - pad;
        // All tiles share the same floor and top, so heights are rounded to the same voxel steps
        // and edges of neighbouring tiles match.
        cfg.bmin[1] = grid.origin[1];
        cfg.bmin[2] = grid.origin[2] + static_cast<float>(row) * grid.side - pad;
        cfg.bmax[0] = grid.origin[0] + static_cast<float>(column + 1) * grid.side + pad;
        cfg.bmax[1] = grid.top;
        cfg.bmax[2] = grid.origin[2] + static_cast<float>(row + 1) * grid.side + pad;
    }

    const float* verts = geometry.vertices().data();
    const int nverts = geometry.vertexCount();
    const int* tris = geometry.indices().data();
    const int ntris = geometry.triangleCount();
    rcContext ctx(false);
    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    Require(rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                cfg.ch),
            "heightfield");
    // Starts as unwalkable; the next call marks only triangles that face up within the slope
    // limit. Steeper ones are rasterised all the same, since they are the walls that block the
    // way.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    Require(rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid,
                                 cfg.walkableClimb),
            "rasterise");
    // The order matters. The first filter makes low obstacles such as kerbs walkable, and the next
    // two take away ledges and spots without headroom; run later, it could bring back what they
    // removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    Require(rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf),
            "compact heightfield");
    // Keeps the walkable area an agent radius away from walls and drops, so that path searches may
    // treat the agent as a point. It must come before the regions, which are built from what is
    // left.
    Require(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "erode");
    // Monotone partitioning: about twice as fast as watershed regions; its long thin polygons
    // do not matter once paths are straightened.
    Require(
        rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea),
        "regions");

    RecastPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Require(rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset),
            "contours");
    RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Require(rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh), "polygons");
    // Adds height samples inside the polygons, which are flat approximations; getPolyHeight later
    // reads the ground height from these.
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    Require(rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                  cfg.detailSampleMaxError, *dmesh),
            "detail mesh");
    // Must return before dtCreateNavMeshData, which rejects a mesh without polygons and would make
    // an empty tile look like a failed bake.
    if (pmesh->npolys == 0)
        return;
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these in metres, unlike the voxel counts in the Recast config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    // Detour finds a tile's neighbours by these coordinates when it links their edges.
    params.tileX = column;
    params.tileY = row;
    // The polygon mesh's bounds are used rather than the config's, because Recast has already cut
    // the border off them.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets box searches, and so Nearest, skip most of a tile's polygons.
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    Require(dtCreateNavMeshData(&params, &navData, &navDataSize), "detour data");
    // Copied into a vector so that the tile can be handed on to a later bake, whatever becomes of
    // this mesh.
    out.bytes.assign(navData, navData + navDataSize);
    out.polygons = pmesh->npolys;
    dtFree(navData);
}

// Puts the baked tiles together into a Detour mesh and its query.
void NavMeshData::Impl::Assemble() {
    // Runs once per Impl, as it adds to the polygon total and allocates the mesh and query.
    int mostPolygons = 0;
    for (const TileData& tile : tiles) {
        mostPolygons = std::max(mostPolygons, tile.polygons);
        polygons += tile.polygons;
    }
    if (polygons == 0)
        return;
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.origin);
    // A lone tile takes its place and size from its own header, so that tile 0, 0 covers exactly
    // what was baked.
    if (grid.cells == 0) {
        const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(tiles[0].bytes.data());
        params.tileWidth = header->bmax[0] - header->bmin[0];
        params.tileHeight = header->bmax[2] - header->bmin[2];
        rcVcopy(params.orig, header->bmin);
    } else {
        params.tileWidth = params.tileHeight = grid.side;
    }
    // The sum of both bit counts is limited below: 100 tiles round up to 128 and take 7 bits,
    // which leaves 15 bits, or 32768 polygons, for the fullest tile.
    params.maxTiles = static_cast<int>(tiles.size());
    params.maxPolys = mostPolygons;
    // Tile and polygon numbers share a 32-bit reference with at least 10 bits of salt.
    if (dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxTiles))) +
            dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxPolys))) >
        22) {
        throw std::invalid_argument("navigation bake: " + std::to_string(tiles.size()) +
                                    " tiles of up to " + std::to_string(mostPolygons) +
                                    " polygons are too many for tileSize " +
                                    std::to_string(settings.tileSize));
    }
    mesh = dtAllocNavMesh();
    if (mesh == nullptr || dtStatusFailed(mesh->init(&params)))
        throw std::runtime_error("navigation bake failed at detour init");
    for (const TileData& tile : tiles) {
        if (tile.bytes.empty())
            continue;
        const int size = static_cast<int>(tile.bytes.size());
        // The mesh gets a copy, so the stored bytes stay unlinked and fit for reuse. It must come
        // from dtAlloc, because DT_TILE_FREE_DATA makes the mesh release it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.bytes.size(), DT_ALLOC_PERM));
        if (data == nullptr)
            throw std::runtime_error("navigation bake: out of memory");
        std::copy(tile.bytes.begin(), tile.bytes.end(), data);
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A tile that was refused does not become the mesh's property, so its buffer is freed
            // here.
            dtFree(data);
            throw std::runtime_error("navigation bake failed at detour tile");
        }
    }
    query = dtAllocNavMeshQuery();
    Require(query != nullptr && dtStatusSucceed(query->init(mesh, kMaxQueryNodes)), "query init");
    BuildGraph();
}

// The walkable polygons of every tile and the portals between them, across tile edges too.
void NavMeshData::Impl::BuildGraph() {
    // Must run after all tiles were added, since adding a tile is what links it to its neighbours.
    const dtNavMesh* nav = mesh;
    tileFirst.assign(static_cast<size_t>(nav->getMaxTiles()), 0);
    polygonRefs.clear();
    // t is a slot of the mesh, not an index into `tiles`: empty tiles were never added and take no
    // slot.
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
        tileFirst[static_cast<size_t>(t)] = static_cast<int>(polygonRefs.size());
        const dtMeshTile* tile = nav->getTile(t);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const dtPolyRef base = nav->getPolyRefBase(tile);
        // Unwalkable polygons get a number too, otherwise adding a polygon's place to its tile's
        // first number would go wrong. They just get no portals.
        for (int i = 0; i < tile->header->polyCount; ++i)
            polygonRefs.push_back(base | static_cast<dtPolyRef>(i));
    }
    // The same test as Detour's filter makes, so that the graph and the other queries agree on
    // what can be walked.
    const auto walkable = [&](const dtPoly& poly) {
        return poly.getType() == DT_POLYTYPE_GROUND &&
               (poly.flags & filter.getIncludeFlags()) != 0 &&
               (poly.flags & filter.getExcludeFlags()) == 0;
    };
    std::vector<NavMeshPortalGraph::Portal> portals;
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav->getTile(t);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (!walkable(poly))
                continue;
            const int self = tileFirst[static_cast<size_t>(t)] + i;
            for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                const dtLink& link = tile->links[k];
                const dtMeshTile* otherTile = nullptr;
                const dtPoly* otherPoly = nullptr;
                nav->getTileAndPolyByRefUnsafe(link.ref, &otherTile, &otherPoly);
                const int other = Index(link.ref);
                // Each shared edge is linked from both sides: keep it once.
                if (other <= self || !walkable(*otherPoly))
                    continue;
                const float* a = &tile->verts[poly.verts[link.edge] * 3];
                const float* b = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
                // Across a tile edge the link holds only the part of the edge both share.
                float lo = 0.0f, hi = 1.0f;
                if (link.side != 0xff) {
                    // The limits are stored as 0..255 along the edge: 51 and 153 give 0.2 and 0.6,
                    // so the portal's point lies at 0.4 of the way from a to b.
                    lo = static_cast<float>(link.bmin) / 255.0f;
                    hi = static_cast<float>(link.bmax) / 255.0f;
                }
                const float middle = (lo + hi) * 0.5f;
                portals.push_back({self, other, Vector3::Lerp(ToVector(a), ToVector(b), middle)});
            }
        }
    }
    graph = NavMeshPortalGraph(static_cast<int>(polygonRefs.size()), portals);
}

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMeshData::~NavMeshData() = default;

const NavMeshBuildSettings& NavMeshData::settings() const {
    return impl_->settings;
}
int NavMeshData::polygonCount() const {
    return impl_->polygons;
}
// Counts every cell of the grid, also those where nothing is walkable.
int NavMeshData::tileCount() const {
    return static_cast<int>(impl_->tiles.size());
}
int NavMeshData::bakedTileCount() const {
    return impl_->bakedTiles;
}

// The settings are compared first, so the much larger geometry is looked at only when they agree.
bool NavMeshData::BakedFrom(const NavMeshGeometry& geometry,
                            const NavMeshBuildSettings& settings) const {
    return impl_->settings == settings && impl_->geometry == geometry;
}

// Bakes each tile of the grid and then links them. Empty geometry still gives an object, one with
// no mesh, on which queries simply find nothing.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& s) {
    std::unique_ptr<Impl> impl = Impl::Prepare(geometry, s);
    for (int row = 0; row < impl->grid.rows; ++row)
        for (int column = 0; column < impl->grid.columns; ++column)
            impl->BakeTile(column, row);
    if (!impl->tiles.empty())
        impl->Assemble();
    return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
}

namespace {

using TriangleBits = std::array<uint32_t, 9>;

// The triangles of `g` by the bits of their corners, sorted.
std::vector<TriangleBits> SortedTriangles(const NavMeshGeometry& g) {
    // Holds positions instead of indices, so renumbered vertices do not count as a change. Using
    // bits gives a strict order for any float, NaN included. A triangle whose corners start
    // elsewhere counts as changed, which costs a bake but does no harm.
    std::vector<TriangleBits> out(static_cast<size_t>(g.triangleCount()));
    const std::vector<float>& v = g.vertices();
    const std::vector<int>& idx = g.indices();
    for (size_t t = 0; t < out.size(); ++t)
        for (size_t c = 0; c < 3; ++c)
            for (size_t k = 0; k < 3; ++k)
                out[t][c * 3 + k] =
                    std::bit_cast<uint32_t>(v[static_cast<size_t>(idx[t * 3 + c]) * 3 + k]);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Gives the mesh that `geometry` calls for while baking only the tiles near a change; `previous`
// is left untouched. It falls back to a full Build when old tiles cannot be reused: an untiled
// bake, other settings, no earlier tiles or a different grid.
std::unique_ptr<NavMeshData> NavMeshData::Rebuild(const NavMeshData& previous,
                                                  const NavMeshGeometry& geometry,
                                                  const NavMeshBuildSettings& s) {
    const Impl& before = *previous.impl_;
    if (s.tileSize <= 0.0f || !(before.settings == s) || before.tiles.empty())
        return Build(geometry, s);
    std::unique_ptr<Impl> impl = Impl::Prepare(geometry, s);
    if (!(impl->grid == before.grid))
        return Build(geometry, s);

    // Triangles in one geometry and not the other reach the tiles whose bake (tile and border)
    // they overlap.
    const std::vector<TriangleBits> was = SortedTriangles(before.geometry);
    const std::vector<TriangleBits> now = SortedTriangles(geometry);
    std::vector<TriangleBits> changed;
    // Needs both lists sorted. A moved triangle turns up twice, at its old and its new place, so
    // the tiles it left are baked again as well.
    std::set_symmetric_difference(was.begin(), was.end(), now.begin(), now.end(),
                                  std::back_inserter(changed));
    const TileGrid& grid = impl->grid;
    const float pad = static_cast<float>(grid.border) * impl->config.cs;
    std::vector<uint8_t> dirty(impl->tiles.size(), 0);
    // Clamped because the padding can reach past the outermost tiles.
    const auto tileOf = [&](float at, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((at - origin) / grid.side)), 0, count - 1);
    };
    for (const TriangleBits& t : changed) {
        // Only x and z are looked at, as each tile covers the full height of the grid.
        float lo[2] = {std::bit_cast<float>(t[0]), std::bit_cast<float>(t[2])};
        float hi[2] = {lo[0], lo[1]};
        for (size_t c = 1; c < 3; ++c) {
            const float x = std::bit_cast<float>(t[c * 3]), z = std::bit_cast<float>(t[c * 3 + 2]);
            lo[0] = std::min(lo[0], x);
            hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], z);
            hi[1] = std::max(hi[1], z);
        }
        // Padding finds the tiles whose border holds the triangle: with tiles of 10 m from 0 and a
        // pad of 1.25 m, one spanning x 10.5 to 12 widens to 9.25 to 13.25 and marks columns 0 and
        // 1.
        const int c0 = tileOf(lo[0] - pad, grid.origin[0], grid.columns);
        const int c1 = tileOf(hi[0] + pad, grid.origin[0], grid.columns);
        const int r0 = tileOf(lo[1] - pad, grid.origin[2], grid.rows);
        const int r1 = tileOf(hi[1] + pad, grid.origin[2], grid.rows);
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                dirty[static_cast<size_t>(row * grid.columns + column)] = 1;
    }
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const size_t i = static_cast<size_t>(row * grid.columns + column);
            // An untouched tile's bytes can be copied as they are, since the settings and grid
            // were found equal above.
            if (dirty[i])
                impl->BakeTile(column, row);
            else
                impl->tiles[i] = before.tiles[i];
        }
    }
    impl->Assemble();
    return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
}

// Moves both ends onto the mesh, finds a corridor of polygons between them and pulls a line taut
// through it to get the corners. Returns false, with the path empty, when either end has no mesh
// near it or no corridor was found. An end that cannot be reached still returns true, with the
// status PathPartial.
bool NavMeshData::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.Clear();
    float start[3], end[3], startOnMesh[3], endOnMesh[3];
    ToFloats(from, start);
    ToFloats(to, end);
    const dtPolyRef startRef = impl_->Nearest(start, impl_->extents, startOnMesh);
    const dtPolyRef endRef = impl_->Nearest(end, impl_->extents, endOnMesh);
    if (startRef == 0 || endRef == 0)
        return false;

    dtPolyRef polys[kMaxPathPolygons];
    int npolys = 0;
    std::vector<int>& corridor = impl_->corridor;
    if (impl_->graph.FindCorridor(impl_->Index(startRef), ToVector(startOnMesh),
                                  impl_->Index(endRef), ToVector(endOnMesh), kMaxPathPolygons,
                                  corridor)) {
        for (const int polygon : corridor)
            polys[npolys++] = impl_->polygonRefs[static_cast<size_t>(polygon)];
    } else {
        const dtStatus status =
            impl_->query->findPath(startRef, endRef, startOnMesh, endOnMesh, &impl_->filter, polys,
                                   &npolys, kMaxPathPolygons);
        if (dtStatusFailed(status) || npolys == 0)
            return false;
    }
    // Detour's corridor stops at the polygon it found closest to the goal when the end cannot be
    // reached, or when the buffer is full.
    const bool partial = polys[npolys - 1] != endRef;
    float target[3];
    dtVcopy(target, endOnMesh);
    if (partial) {
        // The line must end inside the corridor, so the goal becomes the point of the last polygon
        // closest to it.
        impl_->query->closestPointOnPoly(polys[npolys - 1], endOnMesh, target, nullptr);
    }

    float straight[kMaxPathPolygons * 3];
    int ncorners = 0;
    impl_->query->findStraightPath(startOnMesh, target, polys, npolys, straight, nullptr, nullptr,
                                   &ncorners, kMaxPathPolygons);
    path.corners_.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners_.push_back(ToVector(straight + 3 * i));
    path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshData::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const {
    hit = NavMeshHit{};
    // Written this way round so that NaN is turned down along with zero and negative distances.
    if (!(maxDistance > 0.0f))
        return false;
    float p[3], nearest[3];
    ToFloats(point, p);
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    if (impl_->Nearest(p, half, nearest) == 0)
        return false;
    const Vector3 found = ToVector(nearest);
    const float distance = Vector3::Distance(found, point);
    // The search covers a box, whose corners lie up to 1.73 times maxDistance away, so a find may
    // still be too far.
    if (distance > maxDistance)
        return false;
    hit.position = found;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

// The ground polygons that a circle search from `start` reaches, in the order Detour's own
// random draw around a circle visits them, and their areas. Callers draw many points around one
// spot in a row: the search is kept for the next draw around the same spot.
const std::vector<NavMeshData::Impl::Reached>& NavMeshData::Impl::Around(dtPolyRef start,
                                                                         const float* centre,
                                                                         float radius) const {
    // Exact bits decide: a spot that differs in the slightest is searched anew.
    const auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    if (circle.start == start && same(circle.radius, radius) && same(circle.centre[0], centre[0]) &&
        same(circle.centre[1], centre[1]) && same(circle.centre[2], centre[2])) {
        return circle.reached;
    }
    // Dropped before the search, so that a failure does not leave old inputs paired with an empty
    // list.
    circle.start = 0;
    circle.reached.clear();
    std::vector<dtPolyRef> refs(static_cast<size_t>(kMaxQueryNodes));
    int count = 0;
    if (dtStatusFailed(query->findPolysAroundCircle(start, centre, radius, &filter, refs.data(),
                                                    nullptr, nullptr, &count, kMaxQueryNodes))) {
        return circle.reached;
    }
    for (int i = 0; i < count; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRefUnsafe(refs[static_cast<size_t>(i)], &tile, &poly);
        if (poly->getType() != DT_POLYTYPE_GROUND)
            continue;
        float area = 0.0f;
        // Splits the convex polygon into triangles that share vertex 0, a quad into 0-1-2 and
        // 0-2-3. dtTriArea2D gives twice the area, which does not matter as only ratios are used.
        for (int j = 2; j < poly->vertCount; ++j) {
            area +=
                dtTriArea2D(&tile->verts[poly->verts[0] * 3], &tile->verts[poly->verts[j - 1] * 3],
                            &tile->verts[poly->verts[j] * 3]);
        }
        circle.reached.push_back({refs[static_cast<size_t>(i)], tile, poly, area});
    }
    circle.start = start;
    circle.radius = radius;
    dtVcopy(circle.centre, centre);
    return circle.reached;
}

// One draw as Detour's findRandomPointAroundCircle makes it: a polygon by area (reservoir
// sampling, a number per polygon), then a point in it (two numbers).
bool NavMeshData::Impl::Draw(const std::vector<Reached>& reached, float* point) const {
    float areaSum = 0.0f;
    const Reached* chosen = nullptr;
    for (const Reached& r : reached) {
        areaSum += r.area;
        // Each polygon replaces the choice with a chance of its area over the sum so far: after an
        // area of 2, one of 6 wins when u * 8 <= 6, three times in four. The first always wins, so
        // nothing is chosen only when the list is empty.
        const float u = CallRandom();
        if (u * areaSum <= r.area)
            chosen = &r;
    }
    if (chosen == nullptr)
        return false;
    float verts[3 * DT_VERTS_PER_POLYGON];
    float areas[DT_VERTS_PER_POLYGON];
    for (int j = 0; j < chosen->poly->vertCount; ++j)
        dtVcopy(&verts[j * 3], &chosen->tile->verts[chosen->poly->verts[j] * 3]);
    // Drawn in separate statements because the order in which call arguments are evaluated is not
    // fixed, and a swap would change the point for a given random sequence.
    const float s = CallRandom();
    const float t = CallRandom();
    dtRandomPointInConvexPoly(verts, chosen->poly->vertCount, areas, s, t, point);
    float height = 0.0f;
    // The drawn point lies on the flat polygon; the height is replaced with that of the detailed
    // ground.
    if (dtStatusFailed(query->getPolyHeight(chosen->ref, point, &height))) {
        // On the very edge: the nearest point of the polygon has the height.
        float closest[3];
        query->closestPointOnPoly(chosen->ref, point, closest, nullptr);
        height = closest[1];
    }
    point[1] = height;
    return true;
}

// Returns false only when no mesh is near `center`. Otherwise `result` starts as the nearest mesh
// point and is replaced by the first draw that falls within the radius.
bool NavMeshData::RandomPoint(const Vector3& center, float radius,
                              const std::function<float()>& random01, Vector3& result) const {
    float c[3], nearest[3];
    ToFloats(center, c);
    const dtPolyRef startRef = impl_->Nearest(c, impl_->extents, nearest);
    if (startRef == 0)
        return false;
    result = ToVector(nearest);
    // A negative, NaN or infinite radius gives the nearest mesh point without a draw.
    if (!(radius >= 0.0f) || !std::isfinite(radius))
        return true;
    // Detour picks whole polygons touching the circle, so a point may lie well outside it:
    // draw again, and fall back to the nearest mesh point when every draw misses.
    const std::vector<Impl::Reached>& reached = impl_->Around(startRef, nearest, radius);
    // Set only while drawing, as it points at the caller's function. Being thread_local, it keeps
    // generators on different threads apart.
    tRandom = &random01;
    bool found = false;
    for (int attempt = 0; attempt < kRandomAttempts && !found; ++attempt) {
        float point[3];
        if (!impl_->Draw(reached, point))
            break;
        // Measured on the ground plane from the mesh point, so height does not count: with a
        // radius of 5, offsets 3 and 4 pass (25 <= 25), while 4 and 4 (32) are drawn again.
        const float dx = point[0] - nearest[0], dz = point[2] - nearest[2];
        if (dx * dx + dz * dz <= radius * radius) {
            result = ToVector(point);
            found = true;
        }
    }
    tRandom = nullptr;
    return true;
}

// Keeps the polygon along with the point, so MoveAlongSurface can start there without a new
// search. Off the mesh it returns a default location.
NavMeshLocation NavMeshData::Locate(const Vector3& point) const {
    float p[3], nearest[3];
    ToFloats(point, p);
    const dtPolyRef ref = impl_->Nearest(p, impl_->extents, nearest);
    if (ref == 0)
        return {};
    return {ToVector(nearest), ref};
}

// Slides from a known location towards `target` and stops at the mesh's edges. A failed move
// returns `from`, so the caller stays where it was.
NavMeshLocation NavMeshData::MoveAlongSurface(const NavMeshLocation& from,
                                              const Vector3& target) const {
    if (!from.valid() || impl_->query == nullptr)
        return from;
    const auto startRef = static_cast<dtPolyRef>(from.polygon);
    // A polygon that this mesh does not have gives a default location, and the caller has to
    // locate the point again.
    if (!impl_->mesh->isValidPolyRef(startRef))
        return {};
    float start[3], end[3], moved[3];
    ToFloats(from.position, start);
    ToFloats(target, end);
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(impl_->query->moveAlongSurface(startRef, start, end, &impl_->filter, moved,
                                                      visited, &nvisited, 16)) ||
        nvisited == 0) {
        return from;
    }
    // The visited list runs from the start polygon onward, and its last entry becomes the polygon
    // of the new location.
    const dtPolyRef ref = visited[nvisited - 1];
    float height = moved[1];
    // Detour moves the point across the polygons without following the ground, so its height is
    // read here; if that fails, the moved height stays.
    if (dtStatusSucceed(impl_->query->getPolyHeight(ref, moved, &height)))
        moved[1] = height;
    return {ToVector(moved), ref};
}

}  // namespace engine
