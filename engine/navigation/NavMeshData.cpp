#include "engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPortalGraph.h"

namespace engine {

namespace {

constexpr int kMaxPathPolygons = 512;
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxVertsPerPoly = 6;
constexpr unsigned short kWalkFlag = 1;
// Largest voxel grid side: beyond this a bake would take seconds and hundreds of megabytes.
constexpr int kMaxGridSide = 4096;
constexpr int kRandomAttempts = 16;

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

struct NavMeshData::Impl {
    NavMeshBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    float extents[3] = {1, 1, 1};
    int polygons = 0;
    // The one tile's polygons, searched by path queries; Detour's own search is left for the
    // partial paths to unreachable ends.
    NavMeshPortalGraph graph;
    std::vector<int> corridor;

    void BuildGraph();

    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    dtPolyRef Nearest(const float* point, const float* halfExtents, float* nearest) const {
        dtPolyRef ref = 0;
        if (query == nullptr)
            return 0;
        if (dtStatusFailed(query->findNearestPoly(point, halfExtents, &filter, &ref, nearest)))
            return 0;
        return ref;
    }
};

// The walkable polygons of the single tile and the portals between them.
void NavMeshData::Impl::BuildGraph() {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(0);
    if (tile == nullptr || tile->header == nullptr)
        return;
    const auto walkable = [&](const dtPoly& poly) {
        return poly.getType() == DT_POLYTYPE_GROUND &&
               (poly.flags & filter.getIncludeFlags()) != 0 &&
               (poly.flags & filter.getExcludeFlags()) == 0;
    };
    std::vector<NavMeshPortalGraph::Portal> portals;
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        if (!walkable(poly))
            continue;
        for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtLink& link = tile->links[k];
            const int other = static_cast<int>(mesh->decodePolyIdPoly(link.ref));
            // Each shared edge is linked from both sides: keep it once.
            if (link.side != 0xff || other <= i || !walkable(tile->polys[other]))
                continue;
            const float* a = &tile->verts[poly.verts[link.edge] * 3];
            const float* b = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
            portals.push_back({i, other, (ToVector(a) + ToVector(b)) * 0.5f});
        }
    }
    graph = NavMeshPortalGraph(tile->header->polyCount, portals);
}

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMeshData::~NavMeshData() = default;

const NavMeshBuildSettings& NavMeshData::settings() const {
    return impl_->settings;
}
int NavMeshData::polygonCount() const {
    return impl_->polygons;
}

std::unique_ptr<NavMeshData> NavMeshData::Build(const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& s) {
    CheckSetting(s.agentRadius > 0.0f, "agentRadius", s.agentRadius, "> 0");
    CheckSetting(s.agentHeight > 0.0f, "agentHeight", s.agentHeight, "> 0");
    CheckSetting(s.agentClimb >= 0.0f, "agentClimb", s.agentClimb, ">= 0");
    CheckSetting(s.agentSlope >= 0.0f && s.agentSlope <= 90.0f, "agentSlope", s.agentSlope,
                 "in 0..90");
    CheckSetting(s.voxelSize >= 0.0f, "voxelSize", s.voxelSize, ">= 0");
    CheckSetting(s.minRegionArea >= 0.0f, "minRegionArea", s.minRegionArea, ">= 0");

    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    const float cs = s.voxelSize > 0.0f ? s.voxelSize : s.agentRadius / 2.0f;
    const float ch = cs * 0.5f;
    impl->extents[0] = impl->extents[2] = std::fmax(s.agentRadius * 2.0f, cs * 4.0f);
    impl->extents[1] = s.agentHeight;
    if (geometry.empty())
        return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cs * cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    const float* verts = geometry.vertices().data();
    const int nverts = geometry.vertexCount();
    const int* tris = geometry.indices().data();
    const int ntris = geometry.triangleCount();
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        throw std::invalid_argument("navigation bake: geometry spans " +
                                    std::to_string(cfg.bmax[0] - cfg.bmin[0]) + " x " +
                                    std::to_string(cfg.bmax[2] - cfg.bmin[2]) +
                                    " m, too large for voxelSize " + std::to_string(cs));
    }

    rcContext ctx(false);
    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    Require(rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                cfg.ch),
            "heightfield");
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    Require(rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid,
                                 cfg.walkableClimb),
            "rasterise");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    Require(rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf),
            "compact heightfield");
    Require(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "erode");
    // Monotone partitioning: about twice as fast as watershed regions; its long thin polygons
    // do not matter once paths are straightened.
    Require(rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea),
            "regions");

    RecastPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Require(rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset),
            "contours");
    RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Require(rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh), "polygons");
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    Require(rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                  cfg.detailSampleMaxError, *dmesh),
            "detail mesh");
    if (pmesh->npolys == 0)
        return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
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
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    Require(dtCreateNavMeshData(&params, &navData, &navDataSize), "detour data");
    impl->mesh = dtAllocNavMesh();
    if (impl->mesh == nullptr) {
        dtFree(navData);
        throw std::runtime_error("navigation bake: out of memory");
    }
    if (dtStatusFailed(impl->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        throw std::runtime_error("navigation bake failed at detour init");
    }
    impl->query = dtAllocNavMeshQuery();
    Require(
        impl->query != nullptr && dtStatusSucceed(impl->query->init(impl->mesh, kMaxQueryNodes)),
        "query init");
    impl->polygons = pmesh->npolys;
    impl->BuildGraph();
    return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
}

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
    const dtPolyRef base =
        impl_->mesh->getPolyRefBase(static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0));
    std::vector<int>& corridor = impl_->corridor;
    const auto index = [&](dtPolyRef ref) {
        return static_cast<int>(impl_->mesh->decodePolyIdPoly(ref));
    };
    if (impl_->graph.FindCorridor(index(startRef), ToVector(startOnMesh), index(endRef),
                                  ToVector(endOnMesh), kMaxPathPolygons, corridor)) {
        for (const int polygon : corridor)
            polys[npolys++] = base | static_cast<dtPolyRef>(polygon);
    } else {
        const dtStatus status =
            impl_->query->findPath(startRef, endRef, startOnMesh, endOnMesh, &impl_->filter, polys,
                                   &npolys, kMaxPathPolygons);
        if (dtStatusFailed(status) || npolys == 0)
            return false;
    }
    const bool partial = polys[npolys - 1] != endRef;
    float target[3];
    dtVcopy(target, endOnMesh);
    if (partial) {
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
    if (!(maxDistance > 0.0f))
        return false;
    float p[3], nearest[3];
    ToFloats(point, p);
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    if (impl_->Nearest(p, half, nearest) == 0)
        return false;
    const Vector3 found = ToVector(nearest);
    const float distance = Vector3::Distance(found, point);
    if (distance > maxDistance)
        return false;
    hit.position = found;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMeshData::RandomPoint(const Vector3& center, float radius,
                              const std::function<float()>& random01, Vector3& result) const {
    float c[3], nearest[3];
    ToFloats(center, c);
    const dtPolyRef startRef = impl_->Nearest(c, impl_->extents, nearest);
    if (startRef == 0)
        return false;
    // Detour picks whole polygons touching the circle, so a point may lie well outside it:
    // draw again, and fall back to the nearest mesh point when every draw misses.
    tRandom = &random01;
    bool found = false;
    for (int attempt = 0; attempt < kRandomAttempts && !found; ++attempt) {
        dtPolyRef ref = 0;
        float point[3];
        if (dtStatusFailed(impl_->query->findRandomPointAroundCircle(
                startRef, nearest, radius, &impl_->filter, CallRandom, &ref, point)) ||
            ref == 0) {
            break;
        }
        const float dx = point[0] - nearest[0], dz = point[2] - nearest[2];
        if (dx * dx + dz * dz <= radius * radius) {
            result = ToVector(point);
            found = true;
        }
    }
    tRandom = nullptr;
    if (!found)
        result = ToVector(nearest);
    return true;
}

NavMeshLocation NavMeshData::Locate(const Vector3& point) const {
    float p[3], nearest[3];
    ToFloats(point, p);
    const dtPolyRef ref = impl_->Nearest(p, impl_->extents, nearest);
    if (ref == 0)
        return {};
    return {ToVector(nearest), ref};
}

NavMeshLocation NavMeshData::MoveAlongSurface(const NavMeshLocation& from,
                                              const Vector3& target) const {
    if (!from.valid() || impl_->query == nullptr)
        return from;
    const auto startRef = static_cast<dtPolyRef>(from.polygon);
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
    const dtPolyRef ref = visited[nvisited - 1];
    float height = moved[1];
    if (dtStatusSucceed(impl_->query->getPolyHeight(ref, moved, &height)))
        moved[1] = height;
    return {ToVector(moved), ref};
}

}  // namespace engine
